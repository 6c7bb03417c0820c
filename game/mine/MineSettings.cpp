/*
 * Fills a mine's settings from a data file and measures how far the mine reaches. Both Read
 * overloads go through ReadOver, which differs only in whether a base supplies the values a field
 * may leave out. Problems do not stop the reading: they are recorded in the shared AssetReader
 * while the remaining fields are still read. A caller of Read therefore has to ask the reader
 * whether the result is usable, as Load does before it hands anything over.
 */
#include "game/mine/MineSettings.h"

#include <cmath>
#include <string>

#include "game/mine/StoneMineGenerator.h"

namespace game {

MineSettings MineSettings::Read(const AssetReader::Field& parent, std::string_view key) {
    return ReadOver(parent, key, nullptr);
}

MineSettings MineSettings::Read(const AssetReader::Field& parent, std::string_view key,
                                const MineSettings& base) {
    return ReadOver(parent, key, &base);
}

MineSettings MineSettings::ReadOver(const AssetReader::Field& parent, std::string_view key,
                                    const MineSettings* base) {
    // Each field's current value doubles as its fallback below, so this copy decides whether a gap
    // is filled from the base or from the defaults.
    MineSettings settings = base != nullptr ? *base : MineSettings{};
    // Taken before the presence check so that the failure can be recorded against the missing
    // field itself.
    const AssetReader::Field mine = parent[key];
    if (!parent.Has(key)) {
        mine.Fail("is missing");
        return settings;
    }
    // Without a base every ring number must be given; over one, a field left out keeps the base's.
    const auto number = [&](const char* name, float current, float min, float max) {
        return base != nullptr ? mine[name].FloatOr(current, min, max) : mine[name].Float(min, max);
    };
    const auto whole = [&](const char* name, int current, int min, int max) {
        return base != nullptr ? mine[name].IntOr(current, min, max) : mine[name].Int(min, max);
    };
    settings.initialRadiusDistance =
        number("initialRadiusDistance", settings.initialRadiusDistance, 0, 10000);
    settings.generatedLayerCount = whole("generatedLayerCount", settings.generatedLayerCount, 1, 10000);
    settings.stoneSize = number("stoneSize", settings.stoneSize, 0.05f, 100);
    settings.rowSpacing = number("rowSpacing", settings.rowSpacing, 0, 100);
    settings.blockLifeStrength = whole("blockLifeStrength", settings.blockLifeStrength, 1, 1000000);
    // This field and faceShading may be left out even without a base; the defaults then stand.
    settings.fracturePiecesPerSide =
        mine["fracturePiecesPerSide"].IntOr(settings.fracturePiecesPerSide, 2, 5);
    settings.faceShading = mine["faceShading"].FloatOr(settings.faceShading, 0, 1);
    if (mine.Has("variants")) {
        const AssetReader::Field list = mine["variants"];
        const size_t count = list.size();
        if (count == 0) list.Fail("must list at least one block variant");
        if (count > kMaxVariants)
            list.Fail("lists " + std::to_string(count) + " block variants, more than the " +
                      std::to_string(kMaxVariants) + " a mine may have");
        // A given list replaces the base's variants as a whole; the two are not merged.
        settings.variants.clear();
        // The second condition skips the whole loop when the list is too long, so its entries are
        // not read after the failure.
        for (size_t i = 0; i < count && count <= kMaxVariants; ++i) {
            const AssetReader::Field entry = list.At(i);
            StoneBlockVariant variant;
            variant.name = entry["name"].String();
            if (variant.name.empty()) entry["name"].Fail("must not be empty");
            variant.color = entry["color"].Color();
            settings.variants.push_back(std::move(variant));
        }
    }
    // Without a base the check is skipped when one of these three fields is absent, since the
    // block count would then rest on a number the file never gave. Over a base, gaps are already
    // filled.
    if (base != nullptr ||
        (mine.Has("generatedLayerCount") && mine.Has("initialRadiusDistance") && mine.Has("stoneSize"))) {
        const long long blocks =
            StoneMineGenerator::CountBlocks(settings.initialRadiusDistance, settings.generatedLayerCount,
                                            settings.stoneSize, settings.rowSpacing);
        if (blocks > StoneMineGenerator::kMaxBlocks)
            mine["generatedLayerCount"].Fail(
                "gives a mine of " + std::to_string(blocks) + " blocks, more than the " +
                std::to_string(StoneMineGenerator::kMaxBlocks) + " a level can hold");
    }
    return settings;
}

double MineSettings::OuterReach() const {
    if (generatedLayerCount < 1) return 0;
    const double size = stoneSize;
    // With the defaults the outer ring lies at 6 + 2 * (1 + 0) = 8, and the corner at hypot(8.5,
    // 0.5), about 8.51.
    const double outerRing = static_cast<double>(initialRadiusDistance) +
                             static_cast<double>(generatedLayerCount - 1) * (size + rowSpacing);
    // A block is a cube centred on its ring, so its outer corners stand half a block further out
    // and half a block to each side.
    return std::hypot(outerRing + 0.5 * size, 0.5 * size);
}

std::optional<AssetError> MineSettings::Load(const std::filesystem::path& file, MineSettings& settings) {
    AssetReader reader(file);
    MineSettings read;
    if (reader.ok()) read = Read(reader.root());
    // Asked again because Read reports its problems through the reader, not through its return
    // value.
    if (!reader.ok()) return reader.error();
    // Reached only when no problem was recorded, so after a failure the caller's settings are
    // unchanged.
    settings = std::move(read);
    return std::nullopt;
}

}  // namespace game
