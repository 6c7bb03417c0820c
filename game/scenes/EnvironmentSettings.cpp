/*
 * Turns the environments data file into one look per environment. Load opens a reader and passes
 * its root to Read, which walks the environments in array order and calls ReadGroup for each kind
 * of prop. A bad value is recorded through the field's Fail and the walk mostly goes on, so what
 * Read returns is only meaningful while the reader is still ok. Load therefore asks the reader
 * again after the walk, before it touches the caller's settings.
 */
#include "game/scenes/EnvironmentSettings.h"

#include <string>
#include <tuple>
#include <utility>

namespace game {

namespace {

struct ShapeName {
    PropShape shape;
    const char* name;
};
// Both the lookup in ReadGroup and the list in its error message come from this table, so a new
// PropShape needs an entry here before a file can name it.
constexpr ShapeName kShapeNames[] = {{PropShape::Rock, "rock"},     {PropShape::Bush, "bush"},
                                     {PropShape::Cactus, "cactus"}, {PropShape::Dune, "dune"},
                                     {PropShape::Shard, "shard"},   {PropShape::Drift, "drift"}};

std::string ShapeList() {
    std::string list;
    for (const ShapeName& s : kShapeNames)
        list += std::string(list.empty() ? "" : ", ") + s.name;
    return list;
}

// A [min, max] pair of numbers, each within [lo, hi].
std::pair<float, float> ReadRange(const AssetReader::Field& field, float lo, float hi) {
    // The pair is returned early here so that At(0) and At(1) are asked for only when both exist.
    if (field.size() != 2) {
        field.Fail("must be a list of two numbers [min, max]");
        return {lo, lo};
    }
    const float min = field.At(0).Float(lo, hi);
    const float max = field.At(1).Float(lo, hi);
    // Equal ends are accepted: [0.5, 0.5] gives every prop the same size.
    if (min > max) field.Fail("must not start above its end");
    return {min, max};
}

PropGroup ReadGroup(const AssetReader::Field& entry) {
    PropGroup group;
    const std::string shape = entry["shape"].String();
    bool known = false;
    for (const ShapeName& s : kShapeNames) {
        if (shape == s.name) {
            group.shape = s.shape;
            known = true;
        }
    }
    // An unknown name leaves the shape at its default, with the failure recorded.
    if (!known) entry["shape"].Fail("must be one of " + ShapeList());
    group.count = entry["count"].Int(0, PropGroup::kMaxCount);
    group.inView = entry["inView"].IntOr(0, 0, PropGroup::kMaxCount);
    if (group.inView > group.count)
        entry["inView"].Fail("must not be more than the count (" + std::to_string(group.count) + ")");
    std::tie(group.radiusMin, group.radiusMax) = ReadRange(entry["radius"], 0.1f, 10);
    std::tie(group.heightMin, group.heightMax) = ReadRange(entry["height"], 0.05f, 20);
    const AssetReader::Field colors = entry["colors"];
    const size_t count = colors.size();
    if (count == 0 || count > PropGroup::kMaxColors)
        colors.Fail("must list from 1 to " + std::to_string(PropGroup::kMaxColors) + " colours");
    // A list that is too long is skipped whole, not cut short: 8 colours are all read, 9 give
    // none.
    for (size_t i = 0; i < count && count <= PropGroup::kMaxColors; ++i)
        group.colors.push_back(colors.At(i).Color());
    return group;
}

}  // namespace

engine::Color BlockTint::Apply(engine::Color stone) const {
    engine::Color tinted = engine::math::Lerp(stone, color, amount);
    // The blend covers alpha too, so the stone's own is put back. With amount 0.2, a red of 0.5
    // moving toward 0.9 becomes 0.58, while alpha stays as it was.
    tinted.a = stone.a;
    return tinted;
}

std::string_view EnvironmentSettings::KeyOf(EnvironmentKind kind) {
    switch (kind) {
        case EnvironmentKind::GRASSCLIFF:
            return "grassCliff";
        case EnvironmentKind::DESERT:
            return "desert";
        case EnvironmentKind::ICE:
            return "ice";
    }
    return "";
}

std::array<EnvironmentLookSettings, 3> EnvironmentSettings::Defaults() {
    std::array<EnvironmentLookSettings, 3> all;
    // In the order of kEnvironmentKinds, as both are read with the same index.
    const char* grounds[] = {"#6DBE45", "#E8C170", "#DDEFF7"};
    for (size_t i = 0; i < all.size(); ++i) {
        all[i].kind = kEnvironmentKinds[i];
        all[i].groundColor = engine::Color::FromHex(grounds[i]);
        all[i].seed = static_cast<uint32_t>(i + 1);
    }
    return all;
}

EnvironmentSettings EnvironmentSettings::Read(const AssetReader::Field& root) {
    EnvironmentSettings settings;
    // Each entry already has its kind from Defaults, which is what picks its key.
    for (EnvironmentLookSettings& env : settings.environments) {
        const std::string_view key = KeyOf(env.kind);
        const AssetReader::Field e = root[key];
        if (!root.Has(key)) {
            e.Fail("is missing");
            // The first missing environment ends the walk; those after it keep their defaults.
            break;
        }
        env.groundColor = e["groundColor"].Color();
        env.skyColor = e["skyColor"].Color();
        const AssetReader::Field tint = e["blockTint"];
        env.blockTint.color = tint["color"].Color();
        env.blockTint.amount = tint["amount"].Float(0, BlockTint::kMaxAmount);
        const AssetReader::Field placement = e["placement"];
        // The upper bound fits an int and the lower is 0, so the cast changes no value.
        env.seed = static_cast<uint32_t>(placement["seed"].Int(0, 1 << 30));
        // The fallback is the value already in the entry, so a missing field keeps the header's
        // default.
        env.clearance = placement["clearance"].FloatOr(env.clearance, 0, 20);
        env.ringWidth = placement["ringWidth"].FloatOr(env.ringWidth, 1, 200);
        env.spacing = placement["spacing"].FloatOr(env.spacing, 0, 10);
        const AssetReader::Field props = e["props"];
        const size_t count = props.size();
        constexpr size_t kMaxGroups = 16;
        if (count > kMaxGroups)
            props.Fail("lists " + std::to_string(count) + " kinds of prop, more than " +
                       std::to_string(kMaxGroups));
        for (size_t i = 0; i < count && count <= kMaxGroups; ++i)
            env.props.push_back(ReadGroup(props.At(i)));
    }
    return settings;
}

std::optional<AssetError> EnvironmentSettings::Load(const std::filesystem::path& file,
                                                    EnvironmentSettings& settings) {
    const AssetReader reader(file);
    EnvironmentSettings read;
    // A reader that failed to open its file is not walked. The check below then covers both that
    // failure and those recorded by Read.
    if (reader.ok()) read = Read(reader.root());
    if (!reader.ok()) return reader.error();
    // Reached only without a problem, so a failed load leaves the caller's settings as they were.
    settings = std::move(read);
    return std::nullopt;
}

}  // namespace game
