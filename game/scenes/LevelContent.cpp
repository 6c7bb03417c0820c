/*
 * Reads the asset files into one LevelContent and stops at the first error. Load parses into
 * locals in dependency order: the level catalogue goes into the state behaviours before the state
 * machine is read, and the level settings come before the bank, whose template mines are read over
 * the settings' mine. ReadBank turns those templates into prefabs that the bank's sub-levels look
 * up by name. OneMine runs the same Load, then puts its caller's settings and a one-mine bank in
 * place of the loaded ones.
 */
#include "game/scenes/LevelContent.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <string>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Log.h"
#include "engine/scene/Prefab.h"
#include "game/assets/AnimationClipReader.h"
#include "game/core/IntScriptableData.h"
#include "game/core/ReferenceBase.h"
#include "game/flow/GameStateBehaviours.h"
#include "game/flow/LevelCollectionReader.h"
#include "game/flow/StateBehaviourRegistry.h"
#include "game/flow/StateMachineDescriptionReader.h"
#include "game/progression/ChapterData.h"
#include "game/progression/LevelData.h"
#include "game/progression/LevelsBankReader.h"
#include "game/progression/UpgradesReader.h"
#include "game/scenes/GameScenes.h"
#include "game/scenes/LevelEndPanel.h"
#include "game/scenes/MineLevelTemplate.h"
#include "game/scenes/PlayerMessage.h"
#include "game/scenes/UpgradeCards.h"

namespace game {

std::optional<AssetError> LevelContent::Load(LevelContent& content) {
    AssetError catalogueError;
    auto mainLevels =
        LevelCollectionReader::Load(kMainLevelsName, catalogueError, [](std::string_view scene) {
            // True only for a name listed in kMineScenes, compared exactly.
            return std::ranges::find(GameScenes::kMineScenes, scene) != std::end(GameScenes::kMineScenes);
        });
    if (!mainLevels) return catalogueError;
    StateBehaviourRegistry behaviours;
    GameStateBehaviourSettings behaviourSettings;
    // The shop opens from play and closes back into it.
    behaviourSettings.shopReturnState = "InGame";
    // A shared reference: the behaviours and the content end up with the same catalogue, and the
    // later move gives away only the local's reference.
    behaviourSettings.allLevels = mainLevels;
    behaviourSettings.menuLevelIndex = CreateAsset<IntScriptableData>(kMenuLevelIndexName);
    behaviourSettings.currentLevel = CreateAsset<IntScriptableData>(kCurrentLevelName);
    // Must come before the state machine is loaded, because that load is handed this registry.
    RegisterGameStateBehaviours(behaviours, std::move(behaviourSettings));
    std::shared_ptr<StateMachineDescription> gameFlow;
    if (auto error = StateMachineDescriptionReader::LoadByName(kGameFlowName, behaviours, gameFlow))
        return error;
    LevelSettings settings;
    if (auto error = LevelSettings::Load(AssetPaths::Resolve(LevelSettings::kAssetName), settings))
        return error;
    EnvironmentSettings environments;
    if (auto error =
            EnvironmentSettings::Load(AssetPaths::Resolve(EnvironmentSettings::kAssetName), environments))
        return error;
    std::shared_ptr<LevelsBank> bank;
    {
        const AssetReader reader(AssetPaths::Resolve(kLevelsAssetName));
        if (reader.ok()) bank = ReadBank(reader, settings);
        // Checked after ReadBank, not just before it, since ReadBank reports its own refusals
        // through the reader; one test covers both an unreadable file and a refused bank.
        if (!reader.ok()) return reader.error();
    }
    std::vector<std::shared_ptr<UpgradeData>> upgrades;
    const UpgradesReader::Lookups lookups{
        [](const std::string& name) -> std::shared_ptr<FloatScriptableData> {
            // Only the names in kUpgradeValues get a value: "Capacity" does, while "capacity" or
            // an unknown name gives null.
            for (const std::string_view known : kUpgradeValues)
                if (name == known) return CreateAsset<FloatScriptableData>(name);
            return nullptr;
        },
        UpgradeIcon};
    if (auto error = UpgradesReader::Load(AssetPaths::Resolve(kUpgradesAssetName), lookups, upgrades))
        return error;
    MachineSkinSet skins;
    if (auto error = MachineSkinSet::Load(AssetPaths::Resolve(MachineSkinSet::kAssetName), skins))
        return error;
    ButtonAnimations::Feels feels;
    if (auto error = ButtonAnimations::Load(feels)) return error;
    AssetError clipError;
    auto textFloat = AnimationClipReader::Load(PlayerMessage::kTextClipFile, &clipError);
    if (!textFloat) return clipError;
    auto moneyPopup = AnimationClipReader::Load(LevelEndPanel::kPopupClipFile, &clipError);
    if (!moneyPopup) return clipError;
    // Nothing below returns an error, so the content is filled completely or, after any failure
    // above, left as the caller passed it.
    content.mainLevels = std::move(mainLevels);
    content.gameFlow = std::move(gameFlow);
    content.settings = std::move(settings);
    content.environments = std::move(environments);
    content.levelsBank = std::move(bank);
    content.upgrades = std::move(upgrades);
    content.skins = std::move(skins);
    content.buttonFeels = std::move(feels);
    content.textFloatClip = std::move(textFloat);
    content.moneyPopupClip = std::move(moneyPopup);
    return std::nullopt;
}

// Walks the list in order, so if two upgrades carried the same name the first would be returned.
std::shared_ptr<UpgradeData> LevelContent::Upgrade(std::string_view playerPrefName) const {
    for (const auto& upgrade : upgrades)
        if (upgrade->playerPrefName == playerPrefName) return upgrade;
    return nullptr;
}

// Errors are kept in the reader rather than returned, so each stage tests reader.ok() before it
// relies on what it read.
std::shared_ptr<LevelsBank> LevelContent::ReadBank(const AssetReader& reader, const LevelSettings& settings) {
    std::map<std::string, std::shared_ptr<const engine::Prefab>> templates;
    const AssetReader::Field list = reader.root()["levelTemplates"];
    const size_t count = list.size();
    if (reader.ok() && count == 0) list.Fail("must list at least one level template");
    // A list of 256 passes and one of 257 is refused; the loop's own reader.ok() test then keeps
    // it from running.
    if (count > kMaxTemplates)
        list.Fail("lists " + std::to_string(count) + " level templates, more than " +
                  std::to_string(kMaxTemplates));
    for (size_t i = 0; reader.ok() && i < count; ++i) {
        const AssetReader::Field entry = list.At(i);
        std::string name = entry["name"].String();
        if (reader.ok() && name.empty()) entry["name"].Fail("must not be empty");
        // Without this test emplace would keep the first template and silently drop the second.
        if (reader.ok() && templates.count(name) > 0)
            entry["name"].Fail("repeats the template \"" + name + "\"");
        const MineSettings mine = MineSettings::Read(entry, "mine", settings.mine);
        // A mine that did not read properly must not reach the overlap check, whose message would
        // hide the real cause.
        if (!reader.ok()) break;
        // Each template is checked by itself, because its fields may give it a mine of another
        // shape than the level's own. The error is placed on this template's entry but quotes the
        // level settings' section and field that it collides with.
        if (const auto overlap = settings.FindMineOverlap(mine)) {
            entry["mine"].Fail(std::string("does not fit the level: ") + LevelSettings::kAssetName + "'s " +
                               overlap->section + "." + overlap->field + " " + overlap->message);
            break;
        }
        templates.emplace(name, MineLevelTemplate::Make(name, mine));
    }
    if (!reader.ok()) return nullptr;
    // The lookup borrows the local map, so it is usable only during this call. Sub-levels that
    // name the same template receive the same prefab, and an unknown name gives null.
    auto bank = LevelsBankReader::Read(reader, "LevelsBank", [&templates](const std::string& name) {
        const auto found = templates.find(name);
        return found != templates.end() ? found->second : nullptr;
    });
    return reader.ok() ? bank : nullptr;
}

// Builds the bank directly, without the reader or its overlap check, so `mine` must already fit
// the layout it will be played in.
std::shared_ptr<LevelsBank> LevelContent::OneMineBank(const MineSettings& mine) {
    auto bank = std::make_shared<LevelsBank>("OneMine");
    bank->playerPrefIDKey = "OneMineLevelID";
    auto chapter = std::make_shared<ChapterData>("OneMine");
    auto level = std::make_shared<LevelData>("OneMine_1");
    level->levelTemplate = "Mine_OneMine";
    // Set here by hand, as no name lookup runs for this bank.
    level->levelPrefab = MineLevelTemplate::Make(level->levelTemplate, mine);
    chapter->subLevels.push_back(std::move(level));
    bank->chapters.push_back(std::move(chapter));
    return bank;
}

// Needs every asset file to load, even those it then overrides; a failure is logged and gives
// null.
std::shared_ptr<LevelContent> LevelContent::OneMine(const LevelSettings& settings) {
    auto content = std::make_shared<LevelContent>();
    if (const auto error = Load(*content)) {
        engine::Log::Error("[ERROR] " + error->ToString());
        return nullptr;
    }
    // These two replacements must follow Load, which would otherwise overwrite them. The
    // environments, upgrades, paint jobs, feels and clips stay as loaded.
    content->settings = settings;
    content->levelsBank = OneMineBank(settings.mine);
    return content;
}

}  // namespace game
