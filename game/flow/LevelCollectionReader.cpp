/*
 * Builds a level catalogue from a JSON document, checking each entry as it goes. Load resolves the
 * asset path and hands the document to Read, which fills a new collection in file order. The
 * result is whole or null: the first bad entry ends the read, and its error stays in the reader,
 * from where Load copies it out.
 */
#include "game/flow/LevelCollectionReader.h"

#include <set>

#include "game/progression/GameLevelInfo.h"

namespace game {

std::shared_ptr<LevelCollection> LevelCollectionReader::Read(const AssetReader& reader, std::string name,
                                                             const SceneCheck& knownScene) {
    if (!reader.ok()) return nullptr;
    const AssetReader::Field levels = reader.root()["levels"];
    const size_t count = levels.size();
    if (!reader.ok()) return nullptr;
    if (count == 0 || count > kMaxLevels) {
        levels.Fail("must hold from 1 to " + std::to_string(kMaxLevels) + " levels");
        return nullptr;
    }
    auto collection = std::make_shared<LevelCollection>(std::move(name));
    std::set<std::string> names;
    for (size_t i = 0; i < count; ++i) {
        const AssetReader::Field entry = levels.At(i);
        const AssetReader::Field nameField = entry["name"];
        const std::string levelName = nameField.String();
        const AssetReader::Field sceneField = entry["sceneName"];
        const std::string sceneName = sceneField.String();
        // The reward is optional: an entry without coinsReward gets 100.
        const int coins = entry["coinsReward"].IntOr(100, 0, kMaxCoinsReward);
        // One check covers the three reads above, before their values are judged.
        if (!reader.ok()) return nullptr;
        if (levelName.empty() || levelName.size() > kMaxNameLength) {
            nameField.Fail("must be 1 to " + std::to_string(kMaxNameLength) + " characters");
            return nullptr;
        }
        // insert reports false for a name already in the set, so the second of two equal names is
        // refused.
        if (!names.insert(levelName).second) {
            nameField.Fail("names a level listed before");
            return nullptr;
        }
        if (sceneName.empty() || sceneName.size() > kMaxNameLength) {
            sceneField.Fail("must be 1 to " + std::to_string(kMaxNameLength) + " characters");
            return nullptr;
        }
        // An empty check tests false, so without one no scene name is refused here.
        if (knownScene && !knownScene(sceneName)) {
            sceneField.Fail("names no scene of the game");
            return nullptr;
        }
        auto level = std::make_shared<GameLevelInfo>(levelName);
        level->m_sceneName = sceneName;
        level->m_coinsReward = coins;
        collection->m_levels.push_back(std::move(level));
    }
    return collection;
}

std::shared_ptr<LevelCollection> LevelCollectionReader::Load(const std::string& name, AssetError& error,
                                                             const SceneCheck& knownScene) {
    AssetReader reader(AssetPaths::Resolve(name + ".json"));
    auto collection = Read(reader, name, knownScene);
    // The reader ends with this call, so its error is copied out first.
    if (!collection) error = reader.error();
    return collection;
}

}  // namespace game
