/*
 * Checks a designer's file strictly and accepts it whole or not at all. Read relies on the reader
 * to remember a failure: once it is no longer ok, the later checks are skipped, the loop ends and
 * the default set is returned. Load reads into a local set first, so the caller's set is replaced
 * only on success.
 */
#include "game/machines/MachineSkinSet.h"

#include <set>
#include <utility>

namespace game {

bool MachineSkinSet::IsUnlocked(int index, int levelNumber) const {
    if (index < 0 || static_cast<size_t>(index) >= skins.size()) return false;
    return levelNumber >= skins[static_cast<size_t>(index)].unlockLevel;
}

MachineSkinSet MachineSkinSet::Read(const AssetReader& reader) {
    const AssetReader::Field list = reader.root()["skins"];
    const size_t count = list.size();
    // A failure recorded here also keeps the loop below from running, so an oversized list is
    // never walked.
    if (reader.ok() && (count == 0 || count > kMaxSkins))
        list.Fail("must list from 1 to " + std::to_string(kMaxSkins) + " paint jobs");
    MachineSkinSet read;
    // A new set already holds the default yellow, which would otherwise stay in front of the
    // file's entries.
    read.skins.clear();
    std::set<std::string> names;
    for (size_t i = 0; i < count && reader.ok(); ++i) {
        const AssetReader::Field entry = list.At(i);
        MachineSkinInfo skin;
        skin.name = entry["name"].String();
        if (reader.ok() && (skin.name.empty() || skin.name.size() > kMaxNameLength))
            entry["name"].Fail("must be from 1 to " + std::to_string(kMaxNameLength) + " characters");
        // The insert both tests and records the name: its second value is false when an earlier
        // entry has it.
        if (reader.ok() && !names.insert(skin.name).second)
            entry["name"].Fail("'" + skin.name + "' is already the name of another paint job");
        skin.color = entry["color"].Color();
        skin.unlockLevel = entry["unlockLevel"].Int(1, kMaxUnlockLevel);
        // A fresh player wears the first one: it cannot wait for a level.
        if (reader.ok() && i == 0 && skin.unlockLevel != 1)
            entry["unlockLevel"].Fail("must be 1: the first paint job is every player's first");
        read.skins.push_back(std::move(skin));
    }
    // Drops the entries read before the failure.
    if (!reader.ok()) return MachineSkinSet{};
    return read;
}

std::optional<AssetError> MachineSkinSet::Load(const std::filesystem::path& file, MachineSkinSet& set) {
    const AssetReader reader(file);
    MachineSkinSet read;
    if (reader.ok()) read = Read(reader);
    if (!reader.ok()) return reader.error();
    set = std::move(read);
    return std::nullopt;
}

}  // namespace game
