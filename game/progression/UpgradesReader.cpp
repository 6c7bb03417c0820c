/*
 * Turns the data file into upgrade objects, all or none. Read checks the list entry by entry and
 * reports problems through the reader, whose ok() then ends the loop and empties the result; Load
 * wraps it for a file and hands over the list once everything has passed. The upgrades come out
 * with their curves and assets set but without a stored level, so Init still has to run on each.
 */
#include "game/progression/UpgradesReader.h"

#include <climits>
#include <set>
#include <string>

#include "engine/render/Texture2D.h"
#include "game/core/IntScriptableData.h"
#include "game/core/ReferenceBase.h"

namespace game {

namespace {

// Plain ASCII ranges, so the answer does not depend on the locale and accented letters are
// refused.
bool IsKeyCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// A non-empty text of at most `limit` bytes; `seen`, when given, must not hold it yet.
std::string ReadText(const AssetReader::Field& field, size_t limit, std::set<std::string>* seen,
                     const char* what) {
    std::string text = field.String();
    if (text.empty()) {
        field.Fail("must not be empty");
    } else if (text.size() > limit) {
        field.Fail("is longer than " + std::to_string(limit) + " characters");
    } else if (seen != nullptr && !seen->insert(text).second) {
        // insert both tests and records: its second is false when the name was there already, so a
        // repeated name fails at the later entry.
        field.Fail(std::string("names ") + what + " another upgrade names already");
    }
    // Returned even after a failure, so callers check reader.ok() before they rely on it.
    return text;
}

}  // namespace

std::vector<std::shared_ptr<UpgradeData>> UpgradesReader::Read(const AssetReader& reader,
                                                               const Lookups& lookups) {
    std::vector<std::shared_ptr<UpgradeData>> upgrades;
    const AssetReader::Field list = reader.root()["upgrades"];
    const size_t count = list.size();
    // The count is judged while the reader is still ok, so an earlier error does not get this one
    // on top.
    if (reader.ok() && (count == 0 || count > kMaxUpgrades))
        list.Fail("must list from 1 to " + std::to_string(kMaxUpgrades) + " upgrades");

    // Two separate sets: one upgrade may use "MachineCount" as both its key and its value, but no
    // two upgrades may share either.
    std::set<std::string> names;
    std::set<std::string> values;
    for (size_t i = 0; reader.ok() && i < count; ++i) {
        const AssetReader::Field entry = list.At(i);
        auto upgrade = std::make_shared<UpgradeData>();

        const AssetReader::Field nameField = entry["playerPrefName"];
        upgrade->playerPrefName = ReadText(nameField, kMaxNameLength, &names, "a stored level");
        for (char c : upgrade->playerPrefName)
            if (reader.ok() && !IsKeyCharacter(c)) nameField.Fail("may hold only letters, digits and '_'");

        upgrade->publicNameTitle = ReadText(entry["title"], kMaxTitleLength, nullptr, "");

        const AssetReader::Field writesField = entry["writes"];
        const std::string valueName = ReadText(writesField, kMaxNameLength, &values, "a value");
        // Skipped after an error, so no value is looked up or created under a name that has just
        // been refused.
        if (reader.ok()) {
            upgrade->valueIntData =
                lookups.values ? lookups.values(valueName) : CreateAsset<FloatScriptableData>(valueName);
            if (!upgrade->valueIntData)
                writesField.Fail("names no value the game reads (\"" + valueName + "\")");
        }

        const AssetReader::Field iconField = entry["icon"];
        upgrade->iconName = ReadText(iconField, kMaxNameLength, nullptr, "");
        if (reader.ok() && lookups.icons) {
            upgrade->upgrade_iconSprite = lookups.icons(upgrade->iconName);
            if (!upgrade->upgrade_iconSprite)
                iconField.Fail("names no icon the game can draw (\"" + upgrade->iconName + "\")");
        }

        upgrade->baseValue = entry["baseValue"].Float(-kValueLimit, kValueLimit);
        upgrade->valuePerLevel = entry["valuePerLevel"].Float(-kValueLimit, kValueLimit);
        // The minimum of 1 still leaves nothing to buy: isMaxed() is then true at level 0, as 0 >=
        // 1 - 1.
        upgrade->maxLevel = entry["maxLevel"].Int(1, kMaxLevel);
        upgrade->basePrice = entry["basePrice"].Int(0, INT_MAX);
        // Even the largest step at level 100 fits the 64-bit product in ComputePrice, which caps
        // the resulting price at INT_MAX.
        upgrade->pricePerLevel = entry["pricePerLevel"].Int(0, INT_MAX);
        // Leaves before the price asset is made and the entry is added, so a half-read upgrade
        // never enters the list.
        if (!reader.ok()) break;
        upgrade->priceIntData = CreateAsset<IntScriptableData>(upgrade->playerPrefName + "Price");
        upgrades.push_back(std::move(upgrade));
    }
    // One bad entry also drops the sound ones before it, so a caller gets the whole list or an
    // empty one.
    if (!reader.ok()) upgrades.clear();
    return upgrades;
}

std::optional<AssetError> UpgradesReader::Load(const std::filesystem::path& file, const Lookups& lookups,
                                               std::vector<std::shared_ptr<UpgradeData>>& upgrades) {
    AssetReader reader(file);
    // Read into a local list first; the caller's list is replaced after the last check, which is
    // what leaves it untouched on failure.
    std::vector<std::shared_ptr<UpgradeData>> read;
    if (reader.ok()) read = Read(reader, lookups);
    if (!reader.ok()) return reader.error();
    upgrades = std::move(read);
    return std::nullopt;
}

}  // namespace game
