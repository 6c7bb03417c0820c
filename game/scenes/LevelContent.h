// Everything the game's scenes are built from, read from the asset folder before the first frame:
// the catalogue of the mine scenes the splash starts (MainLevels.json), the game's state machine
// (flow/GameFlow.json, with the game's state behaviours), the level's layout
// (level.json), the mine scenes' environments (environments.json), the level
// bank with the level templates whose mines it plays (levels.json), the upgrades (upgrades.json),
// the machines' paint jobs (skins.json), the buttons' feels (ui/button_feels.json) and the interface's
// animation clips. A broken file stops the start with a message naming the file and field.
//
// levels.json adds to the bank's own fields (see LevelsBankReader.h) the templates its sub-levels
// name, each a mine read over level.json's "mine" (a field left out keeps that mine's value):
//
//     "levelTemplates": [ { "name": "Mine_GrassCliff_1",
//                           "mine": { "generatedLayerCount": 3, "blockLifeStrength": 5 } }, … ]
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "game/assets/AssetReader.h"
#include "game/flow/StateMachineDescription.h"
#include "game/input/ButtonAnimations.h"
#include "game/machines/MachineSkinSet.h"
#include "game/progression/LevelCollection.h"
#include "game/progression/LevelsBank.h"
#include "game/progression/UpgradeData.h"
#include "game/scenes/EnvironmentSettings.h"
#include "game/scenes/LevelSettings.h"

namespace engine {
class AnimationClip;
}

namespace game {

struct LevelContent {
    static constexpr const char* kLevelsAssetName = "levels.json";
    static constexpr const char* kUpgradesAssetName = "upgrades.json";
    static constexpr const char* kMainLevelsName = "MainLevels";
    static constexpr const char* kGameFlowName = "GameFlow";
    // The observable values the menu and win states note the catalogue's levels in: the loaded
    // level's position, and the one after a win.
    static constexpr const char* kMenuLevelIndexName = "MenuLevelIndex";
    static constexpr const char* kCurrentLevelName = "CurrentLevel";
    // The values the gameplay reads, which the upgrades may write.
    static constexpr std::string_view kUpgradeValues[] = {"MachineCount", "DiggingSpeed", "MachineSpeed",
                                                          "Capacity", "MoneyBoost"};
    static constexpr size_t kMaxTemplates = 256;

    // The mine scenes in play order with their coin rewards; the splash loads the first.
    std::shared_ptr<const LevelCollection> mainLevels;
    // The game's state machine (flow/GameFlow.json), shared by every load of a mine scene as a
    // data asset is.
    std::shared_ptr<StateMachineDescription> gameFlow;
    LevelSettings settings;
    // The mine scenes' environments (environments.json).
    EnvironmentSettings environments;
    // One bank for every load of the scene: it keeps the level id and the sub-levels' states
    // from one level to the next, as a data asset does.
    std::shared_ptr<LevelsBank> levelsBank;
    // Data assets too: each keeps its level from one load of the scene to the next.
    std::vector<std::shared_ptr<UpgradeData>> upgrades;
    // The paint jobs of the shop (skins.json).
    MachineSkinSet skins;
    ButtonAnimations::Feels buttonFeels;
    // The clips the level's interface plays: the floating "+N" texts' and the money popup's.
    std::shared_ptr<const engine::AnimationClip> textFloatClip;
    std::shared_ptr<const engine::AnimationClip> moneyPopupClip;

    // The upgrade of `playerPrefName`, or null.
    std::shared_ptr<UpgradeData> Upgrade(std::string_view playerPrefName) const;

    // Reads the files from the asset folder.
    static std::optional<AssetError> Load(LevelContent& content);
    // Reads the bank from a levels file already parsed, its templates over `settings`' mine and
    // each checked against its layout; errors go to the reader, and a refused file gives no bank.
    static std::shared_ptr<LevelsBank> ReadBank(const AssetReader& reader, const LevelSettings& settings);

    // A bank of one looped sub-level whose template builds `mine`, stored under its own level-id
    // key, and the content of `settings` playing it with the shipped upgrades and feels: for tests
    // and tools that play one mine.
    static std::shared_ptr<LevelsBank> OneMineBank(const MineSettings& mine);
    static std::shared_ptr<LevelContent> OneMine(const LevelSettings& settings);
};

}  // namespace game
