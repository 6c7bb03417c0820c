/*
 * Builds a level bank from a parsed file and checks that it can be played through. Problems are
 * reported through the fields to the reader rather than returned, and the loops go on only while
 * it is still ok. Read therefore hands back a bank even after an error, and Load passes it on only
 * once the reader has been checked.
 */
#include "game/progression/LevelsBankReader.h"

#include <set>
#include <string>

#include "engine/scene/Prefab.h"

namespace game {

namespace {

// Returns the name even when it was rejected; the caller's loops stop on the reader's state. A
// name enters seen only after passing the other two checks.
std::string ReadName(const AssetReader::Field& field, std::set<std::string>& seen, const char* what) {
    std::string name = field.String();
    if (name.empty()) {
        field.Fail("must not be empty");
    } else if (name.size() > LevelsBankReader::kMaxNameLength) {
        field.Fail("is longer than " + std::to_string(LevelsBankReader::kMaxNameLength) + " characters");
    } else if (!seen.insert(name).second) {
        field.Fail(std::string("names a ") + what + " already named before");
    }
    return name;
}

}  // namespace

std::shared_ptr<LevelsBank> LevelsBankReader::Read(const AssetReader& reader, std::string name,
                                                   const TemplateLookup& lookup) {
    auto bank = std::make_shared<LevelsBank>(std::move(name));
    const AssetReader::Field root = reader.root();
    // The bank's own default stands in for an absent key, while one given as empty is rejected.
    bank->playerPrefIDKey = root["playerPrefIDKey"].StringOr(bank->playerPrefIDKey);
    if (bank->playerPrefIDKey.empty()) root["playerPrefIDKey"].Fail("must not be empty");

    const AssetReader::Field chapters = root["chapters"];
    const size_t chapterCount = chapters.size();
    // Reported only while the reader is ok, so an earlier failure is not followed by a complaint
    // about the count.
    if (reader.ok() && chapterCount == 0) chapters.Fail("must list at least one chapter");
    if (chapterCount > kMaxChapters)
        chapters.Fail("lists " + std::to_string(chapterCount) + " chapters, more than " +
                      std::to_string(kMaxChapters));

    std::set<std::string> chapterNames;
    // One set for the whole bank, because the state key holds just the sub-level's name: two
    // chapters each with an L1 would share one state.
    std::set<std::string> subLevelNames;
    bool anyLooped = false;
    size_t subLevelTotal = 0;
    for (size_t c = 0; reader.ok() && c < chapterCount; ++c) {
        const AssetReader::Field entry = chapters.At(c);
        auto chapter = std::make_shared<ChapterData>(ReadName(entry["name"], chapterNames, "chapter"));
        const AssetReader::Field subLevels = entry["subLevels"];
        const size_t subLevelCount = subLevels.size();
        if (subLevelCount > kMaxSubLevelsPerChapter)
            subLevels.Fail("lists " + std::to_string(subLevelCount) + " sub-levels, more than " +
                           std::to_string(kMaxSubLevelsPerChapter));
        for (size_t s = 0; reader.ok() && s < subLevelCount; ++s) {
            const AssetReader::Field level = subLevels.At(s);
            auto subLevel = std::make_shared<LevelData>(ReadName(level["name"], subLevelNames, "sub-level"));
            subLevel->isLooped = level["isLooped"].BoolOr(true);
            const AssetReader::Field templateField = level["levelTemplate"];
            subLevel->levelTemplate = templateField.String();
            if (reader.ok() && subLevel->levelTemplate.empty()) templateField.Fail("must not be empty");
            if (reader.ok() && lookup) {
                subLevel->levelPrefab = lookup(subLevel->levelTemplate);
                if (!subLevel->levelPrefab)
                    templateField.Fail("names no level template the game knows (\"" +
                                       subLevel->levelTemplate + "\")");
            }
            anyLooped = anyLooped || subLevel->isLooped;
            chapter->subLevels.push_back(std::move(subLevel));
        }
        subLevelTotal += chapter->subLevels.size();
        bank->chapters.push_back(std::move(chapter));
    }
    // A chapter without sub-levels is accepted, as the bank walks past it; only a bank with none
    // at all fails.
    if (reader.ok() && subLevelTotal == 0) chapters.Fail("hold no sub-level: there is no level to play");
    // Needed because SetCurrentLevelID refuses ids from the plain total on when the looped list is
    // empty.
    if (reader.ok() && !anyLooped)
        chapters.Fail("flag no sub-level isLooped: play could not go on after the last level");
    return bank;
}

std::optional<AssetError> LevelsBankReader::Load(const std::filesystem::path& file,
                                                 const TemplateLookup& lookup,
                                                 std::shared_ptr<LevelsBank>& bank) {
    AssetReader reader(file);
    std::shared_ptr<LevelsBank> read;
    // The file's stem names the bank: levels.json gives levels.
    if (reader.ok()) read = Read(reader, file.stem().string(), lookup);
    // Checked again, as Read reports content errors through the reader; returning here leaves the
    // caller's bank as it was.
    if (!reader.ok()) return reader.error();
    bank = std::move(read);
    return std::nullopt;
}

}  // namespace game
