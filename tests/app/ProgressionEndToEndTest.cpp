// The progression played as a person would, through input only: dig and sell until a machine can
// be bought, buy it on its card, dig out the whole first mine, collect its gain with a hurried
// double tap, and find the second mine after the reload and after a restart of the game.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Delegate.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/assets/AssetReader.h"
#include "game/core/DataTables.h"
#include "game/core/FloatScriptableData.h"
#include "game/core/ReferenceBase.h"
#include "game/economy/Inventory.h"
#include "game/economy/MoneyData.h"
#include "game/economy/MoneyManager.h"
#include "game/flow/LoadingScreen.h"
#include "game/input/ButtonHolding.h"
#include "game/machines/MinionCrowdMovementManager.h"
#include "game/machines/MinionUnit.h"
#include "game/mine/StoneBlock.h"
#include "game/mine/StoneBlockNotifications.h"
#include "game/mine/StoneMineManager.h"
#include "game/persistence/SaveContainer.h"
#include "game/persistence/SaveManager.h"
#include "game/progression/BuyButton.h"
#include "game/progression/EndingGainManager.h"
#include "game/progression/Level.h"
#include "game/progression/LevelData.h"
#include "game/progression/LevelLoader.h"
#include "game/progression/MineProgressTracker.h"
#include "game/progression/UpgradeButton.h"
#include "game/progression/UpgradeData.h"
#include "game/scenes/GameScenes.h"
#include "game/scenes/LevelContent.h"
#include "game/scenes/UpgradeCards.h"
#include "tests/support/EngineTest.h"
#include "tests/support/MenuTap.h"

namespace {

using Crowd = game::MinionCrowdMovementManager;
using engine::Vector2;
using engine::Vector3;

constexpr float kFrame = 1.0f / 60.0f;
// Game time for the play below, generous on the shipped first mine: three machines earn the first
// purchase in about half a minute, and four dig the whole mine out in about five.
constexpr double kFirstPurchaseBudgetSeconds = 180;
constexpr double kDigOutBudgetSeconds = 900;

// The keys of the preference store's file that start with `prefix`, as the next start reads them.
std::set<std::string> StoredKeys(const std::filesystem::path& file, const std::string& prefix) {
    std::set<std::string> keys;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* query = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key FROM prefs WHERE substr(key, 1, ?1) = ?2", -1, &query,
                               nullptr) == SQLITE_OK) {
            sqlite3_bind_int(query, 1, static_cast<int>(prefix.size()));
            sqlite3_bind_text(query, 2, prefix.c_str(), static_cast<int>(prefix.size()), SQLITE_TRANSIENT);
            while (sqlite3_step(query) == SQLITE_ROW)
                keys.insert(reinterpret_cast<const char*>(sqlite3_column_text(query, 0)));
        }
        sqlite3_finalize(query);
    }
    sqlite3_close(db);
    return keys;
}

// What the shipped files say the second sub-level plays: its template and that mine's block life.
struct SubLevelOnFile {
    std::string levelTemplate;
    int blockLife = 0;
};

SubLevelOnFile SecondSubLevelOnFile() {
    const game::AssetReader levels(game::AssetPaths::Resolve(game::LevelContent::kLevelsAssetName));
    const game::AssetReader level(game::AssetPaths::Resolve("level.json"));
    SubLevelOnFile out;
    out.levelTemplate = levels.root()["chapters"].At(0)["subLevels"].At(1)["levelTemplate"].String();
    const int layoutLife = level.root()["mine"]["blockLifeStrength"].Int(1, 1 << 20);
    const auto templates = levels.root()["levelTemplates"];
    for (size_t i = 0; i < templates.size(); ++i) {
        if (templates.At(i)["name"].String() != out.levelTemplate) continue;
        out.blockLife = templates.At(i)["mine"]["blockLifeStrength"].IntOr(layoutLife, 1, 1 << 20);
    }
    EXPECT_TRUE(levels.ok()) << levels.error().ToString();
    EXPECT_TRUE(level.ok()) << level.error().ToString();
    return out;
}

class ProgressionEndToEnd : public ::testing::Test {
  protected:
    ProgressionEndToEnd() {
        engine::Application::SetPersistentDataPath(folder_.path());
        game::StoneBlockNotifications::StoneBlockMined().Add(
            engine::Delegate<void()>(this, [this] { ++blocksDestroyed_; }));
        Start();
    }
    ~ProgressionEndToEnd() override {
        game::StoneBlockNotifications::StoneBlockMined().Remove(engine::Delegate<void()>(this, [] {}));
        engine_.reset();
        game::ResetDataTablesForTests();
    }

    // A launch of the game on the folder as the executable makes it: a new engine, the content
    // read from the files, the game's scenes from the splash on, until the mine it loads shows
    // from behind the loading screen, and half a second played.
    void Start() {
        game::ResetDataTablesForTests();
        engine::Time::UseManualClock();
        engine_ = std::make_unique<engine::Engine>();
        // Nobody sees a headless frame, and drawing none changes nothing of the play.
        engine_->GetSystem<engine::RenderSystem>().setRenderingEnabled(false);
        content_ = std::make_shared<game::LevelContent>();
        const auto error = game::LevelContent::Load(*content_);
        ASSERT_FALSE(error.has_value()) << error->ToString();
        game::GameScenes::Register(engine_->scenes(), content_);
        engine_->scenes().LoadScene(game::GameScenes::kFirstScene);
        launch_ = {};
        for (int frame = 0; frame < 600; ++frame) {
            engine_->Step(kFrame);
            const std::string scene = engine_->scenes().GetActiveScene()->name();
            if (launch_.scenes.empty() || launch_.scenes.back() != scene) launch_.scenes.push_back(scene);
            const bool covered = engine::FindObjectOfType<game::LoadingScreen>() != nullptr;
            if (covered && launch_.scenes.size() == 1) launch_.coveredOverTheSplash = true;
            if (!covered && scene == game::GameScenes::kMineScenes[0]) break;
        }
        ASSERT_EQ(engine_->scenes().GetActiveScene()->name(), game::GameScenes::kMineScenes[0]);
        StepChecked(30);
        ASSERT_TRUE(testing_support::TapMenu());
        StepChecked(2);
    }
    // What the last launch showed: the active scenes in turn, and whether the loading screen
    // covered the splash before the mine came.
    struct Launch {
        std::vector<std::string> scenes;
        bool coveredOverTheSplash = false;
    };
    Launch launch_;
    // Quits as the player's system asks the game to (the forced save, the store's last commit).
    void Quit() {
        engine_->SendApplicationQuit();
        engine_.reset();
    }
    // Closes the game (the engine commits and closes the preference store) and launches it again.
    void Restart() {
        engine_.reset();
        Start();
    }

    // Frames, each followed by the check that no block is claimed by two machines; a broken
    // check ends the play.
    void StepChecked(int frames) {
        for (int i = 0; i < frames && !::testing::Test::HasFatalFailure(); ++i) {
            engine_->Step(kFrame);
            CheckClaims();
        }
    }
    // Steps until `done`, at most `seconds` of game time.
    bool RunUntil(const std::function<bool()>& done, float seconds) {
        for (float t = 0; t < seconds && !done() && !::testing::Test::HasFatalFailure(); t += kFrame)
            StepChecked(1);
        return done();
    }
    static void CheckClaims() {
        std::set<const game::StoneBlock*> claimed;
        for (const auto& unit : Crowd::Instance()->minionUnits()) {
            if (!unit || !unit->stoneBlockTarget) continue;
            ASSERT_TRUE(claimed.insert(unit->stoneBlockTarget.get()).second) << "a block claimed twice";
        }
    }

    // A press and release at the screen point where `world` is seen, as a finger would; first the
    // camera is panned until the point shows where a tap reaches the ground.
    void Tap(Vector3 world) {
        ASSERT_NO_FATAL_FAILURE(BringIntoView(world));
        const Vector3 screen = engine::Camera::main()->WorldToScreenPoint(world);
        engine::Input::Feed::Click({screen.x, screen.y});
        StepChecked(6);
    }
    // One-finger drags from above the joystick's area, each sliding the board a little toward
    // the middle of the ground's part of the screen, until `world` shows there.
    void BringIntoView(Vector3 world) {
        const float w = static_cast<float>(engine::Screen::width());
        const float h = static_cast<float>(engine::Screen::height());
        const Vector2 middle{w / 2, h * (TapBottom() + kTapTop) / 2};
        for (int pan = 0; pan < 40; ++pan) {
            const Vector3 screen = engine::Camera::main()->WorldToScreenPoint(world);
            ASSERT_GT(screen.z, 0) << "behind the camera";
            if (OnTheGround({screen.x, screen.y})) return;
            const Vector2 toward = middle - Vector2{screen.x, screen.y};
            const float length = glm::length(toward);
            const Vector2 step = toward / length * std::min(length / kPanFrames, kPanStep);
            Vector2 finger{w / 2, h * kPanStartHeight};
            engine::Input::Feed::TouchDown(1, finger);
            StepChecked(1);
            for (int i = 0; i < kPanFrames; ++i) {
                finger += step;
                engine::Input::Feed::TouchMove(1, finger);
                StepChecked(1);
            }
            engine::Input::Feed::TouchUp(1, finger);
            // The camera glides after the board.
            StepChecked(20);
        }
        FAIL() << "the camera never showed " << world.x << ", " << world.z;
    }
    // A tap on the middle of an interface element, where the screen shows it.
    void TapElement(engine::GameObject* element) {
        ASSERT_NE(element, nullptr);
        auto* rect = element->GetComponent<engine::RectTransform>();
        ASSERT_NE(rect, nullptr) << element->name();
        const auto corners = rect->GetWorldCorners();
        engine::Input::Feed::Click({(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2});
    }
    // Where a tap reaches the ground: clear of the screen's sides, above the upgrade cards and
    // below the counters (shares of the screen's height).
    static constexpr float kTapSide = 0.06f;
    static constexpr float kTapTop = 0.85f;
    static float TapBottom() { return (game::kUpgradeCardsTop + 30) / 1920; }
    static bool OnTheGround(Vector2 screen) {
        const float w = static_cast<float>(engine::Screen::width());
        const float h = static_cast<float>(engine::Screen::height());
        return screen.x > w * kTapSide && screen.x < w * (1 - kTapSide) && screen.y > h * TapBottom() &&
               screen.y < h * kTapTop;
    }
    // Pans start high enough to miss the joystick's area over the lower half of the screen.
    static constexpr float kPanStartHeight = 0.7f;
    static constexpr int kPanFrames = 12;
    static constexpr float kPanStep = 14;

    static game::StoneMineManager* Mine() {
        auto* tracker = engine::FindObjectOfType<game::MineProgressTracker>();
        return tracker != nullptr ? tracker->mine() : nullptr;
    }
    static int BlocksLeft() { return Mine()->BlockCount() - Mine()->DestroyedBlockCount(); }
    static int Stone() { return game::Inventory::Instance()->stoneCount(); }
    static int Capacity() { return game::Inventory::Instance()->inventoryCapacity; }
    static int Money() { return game::MoneyManager::Instance()->moneyData->Value(); }
    static size_t Machines() { return Crowd::Instance()->minionUnits().size(); }
    static bool CrowdIdle() {
        for (const auto& unit : Crowd::Instance()->minionUnits())
            if (unit && (unit->_minionState != game::MinionUnit::MinionStateEnumeration::IDLE ||
                         unit->stoneBlockTarget))
                return false;
        return true;
    }

    // The crowd selected with a tap on a machine, then sent with a tap on the ground at `where`.
    void Send(Vector3 where) {
        ASSERT_NO_FATAL_FAILURE(SelectCrowd());
        ASSERT_NO_FATAL_FAILURE(Tap(where));
        ASSERT_EQ(Crowd::Instance()->CurrentCrowdState, Crowd::CrowdSelectionEnumeration::NONE);
    }
    // A tap on a machine, one that stands still where the screen shows it if there is one, as a
    // person picks the easiest to hit; the camera pans to the first machine when none shows.
    void SelectCrowd() {
        const game::MinionUnit* pick = nullptr;
        for (const auto& unit : Crowd::Instance()->minionUnits()) {
            if (!unit) continue;
            if (pick == nullptr) pick = unit.get();
            const Vector3 screen = engine::Camera::main()->WorldToScreenPoint(MachineTop(*unit));
            if (screen.z > 0 && OnTheGround({screen.x, screen.y}) &&
                unit->_minionState != game::MinionUnit::MinionStateEnumeration::WALKING) {
                pick = unit.get();
                break;
            }
        }
        ASSERT_NE(pick, nullptr) << "no machine";
        ASSERT_NO_FATAL_FAILURE(BringIntoView(MachineTop(*pick)));
        // Where the machine is now, after the pan.
        ASSERT_NO_FATAL_FAILURE(Tap(MachineTop(*pick)));
        ASSERT_EQ(Crowd::Instance()->CurrentCrowdState, Crowd::CrowdSelectionEnumeration::SELECTED);
    }
    static Vector3 MachineTop(const game::MinionUnit& unit) {
        return unit.transform()->position() + Vector3{0, 0.5f, 0};
    }
    // Sends the crowd to the selling area and waits for the sale (a machine still at its block
    // may add a stone or two after it). A machine that meets a block on its way takes that block
    // instead, and the sale waits for most of the crowd: it is sent again, as a player would.
    void SellAll() {
        const int before = Stone();
        for (int attempt = 0; attempt < 4; ++attempt) {
            ASSERT_NO_FATAL_FAILURE(Send(content_->settings.sellingAreaPosition));
            if (RunUntil([&] { return Stone() < before; }, 20)) return;
        }
        FAIL() << "the stone was not sold";
    }
    // Sends the crowd to the ground in front of the free block nearest to the selling area that
    // can be dug now (the crowd eats the mine from the side it sells on, so its way to the pad
    // stays clear),
    // and lets it dig until the inventory is full, the spot is dug out (the crowd stands idle for
    // a second) or `stop` holds. False when no block could be dug now (all taken, or none left).
    bool DigOnce(const std::function<bool()>& stop) {
        const game::StoneBlock* best =
            Mine()->GetNearestBlockStoneToMine(content_->settings.sellingAreaPosition, 10000);
        if (best == nullptr) return false;
        Send(best->miningPoint->position());
        if (::testing::Test::HasFatalFailure()) return false;
        int idleFrames = 0;
        RunUntil(
            [&] {
                idleFrames = CrowdIdle() ? idleFrames + 1 : 0;
                return stop() || Stone() >= Capacity() || idleFrames > 60;
            },
            120);
        return true;
    }

    game::UpgradeButton* Card(const std::string& playerPrefName) const {
        for (game::UpgradeButton* card : engine::FindObjectsOfType<game::UpgradeButton>())
            if (card->myUpgradeData && card->myUpgradeData->playerPrefName == playerPrefName) return card;
        ADD_FAILURE() << "no card for " << playerPrefName;
        return nullptr;
    }

    testing_support::TempFolder folder_;
    std::unique_ptr<engine::Engine> engine_;
    std::shared_ptr<game::LevelContent> content_;
    // Blocks broken since the fixture started.
    int blocksDestroyed_ = 0;
};

}  // namespace

TEST_F(ProgressionEndToEnd, BuyAMachineDigOutTheMineCollectOnceAndPlayTheNextMine) {
    ASSERT_NE(game::LevelLoader::Instance(), nullptr);
    ASSERT_EQ(game::LevelLoader::Instance()->GetLevelNumber(), 0)
        << "a fresh folder starts at the first mine";
    ASSERT_EQ(game::LevelLoader::Instance()->GetCurrentLevelData()->name(),
              content_->levelsBank->chapters[0]->subLevels[0]->name());
    const game::StoneMineManager* firstMine = Mine();
    ASSERT_NE(firstMine, nullptr);
    ASSERT_EQ(firstMine->DestroyedBlockCount(), 0);
    ASSERT_GT(firstMine->BlockCount(), 0);
    const int firstLife = firstMine->stoneBlocks().front()->blockLifeStrength;
    const auto machineCount = content_->Upgrade("MachineCount");
    ASSERT_NE(machineCount, nullptr);
    ASSERT_EQ(machineCount->GetLevel(), 0);
    const size_t machinesAtStart = Machines();
    ASSERT_EQ(machinesAtStart, static_cast<size_t>(machineCount->baseValue));
    auto clock = [] { return engine::Time::time(); };
    const double start = clock();

    // Dig and sell until the first machine can be bought.
    while (Money() < machineCount->basePrice) {
        ASSERT_LT(clock() - start, kFirstPurchaseBudgetSeconds) << "money " << Money();
        const bool dug = DigOnce([] { return false; });
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(dug) << "nothing to dig in a fresh mine";
        if (Stone() >= Capacity()) {
            ASSERT_NO_FATAL_FAILURE(SellAll());
        }
    }

    // The machine-count card's price button, green once the counter shows the money.
    game::UpgradeButton* card = Card("MachineCount");
    ASSERT_NE(card, nullptr);
    game::BuyButton* price = card->myBuyButton.get();
    ASSERT_NE(price, nullptr);
    ASSERT_TRUE(RunUntil([&] { return price->buyable(); }, 5)) << "the price stays grey";
    EXPECT_EQ(price->priceText->text(), std::to_string(machineCount->basePrice) + "$");
    EXPECT_EQ(card->upgrade_textLevelRef->text(), "Lv.1");
    const int moneyBefore = Money();
    TapElement(price->gameObject());
    StepChecked(6);
    EXPECT_EQ(Money(), moneyBefore - machineCount->basePrice);
    EXPECT_EQ(machineCount->GetLevel(), 1);
    ASSERT_EQ(Machines(), machinesAtStart + 1) << "a fourth machine";
    EXPECT_TRUE(Crowd::Instance()->minionUnits().back()->gameObject()->activeInHierarchy());
    EXPECT_EQ(card->upgrade_textLevelRef->text(), "Lv.2");
    // At the first level id the price grows by one step per level bought.
    EXPECT_EQ(price->priceText->text(),
              std::to_string(machineCount->basePrice + machineCount->pricePerLevel) + "$");

    // Dig the whole mine out.
    std::vector<std::string> oldKeys;
    for (const auto& block : Mine()->stoneBlocks())
        oldKeys.push_back(block->lifeKey());
    const double digStart = clock();
    while (BlocksLeft() > 0) {
        ASSERT_LT(clock() - digStart, kDigOutBudgetSeconds) << BlocksLeft() << " blocks left";
        if (Stone() >= Capacity()) {
            ASSERT_NO_FATAL_FAILURE(SellAll());
        }
        if (!DigOnce([] { return BlocksLeft() == 0; })) StepChecked(30);
        ASSERT_FALSE(HasFatalFailure());
    }
    RecordProperty("dug_out_after_game_seconds", static_cast<int>(clock() - start));

    // The level-end panel, with the gain of every block of the mine at the boost's rate.
    auto* ending = engine::FindObjectOfType<game::EndingGainManager>();
    ASSERT_NE(ending, nullptr);
    ASSERT_TRUE(RunUntil([&] { return ending->keepButton && ending->keepButton->activeInHierarchy(); }, 2))
        << "no collect button";
    const float boost = game::CreateAsset<game::FloatScriptableData>("MoneyBoost")->Value();
    EXPECT_EQ(blocksDestroyed_, Mine()->BlockCount());
    const int gain = static_cast<int>(boost * static_cast<float>(blocksDestroyed_));
    ASSERT_GT(gain, 0);
    ASSERT_NE(ending->cashGainText.get(), nullptr);
    EXPECT_EQ(ending->cashGainText->text(), "+" + std::to_string(gain) + "$");
    EXPECT_TRUE(ending->cashGainText->gameObject()->activeInHierarchy());
    // Whatever the crowd still carries stays in the inventory: nothing else moves the money.
    StepChecked(30);
    const int moneyAtTheEnd = Money();

    // "collect", twice in quick succession.
    const engine::WeakRef<game::LevelLoader> loaderBefore(game::LevelLoader::Instance());
    const double tapped = clock();
    TapElement(ending->keepButton.get());
    StepChecked(3);
    TapElement(ending->keepButton.get());
    StepChecked(60);
    EXPECT_EQ(Money(), moneyAtTheEnd + gain) << "paid once";
    EXPECT_EQ(engine::PlayerPrefs::GetInt("CurrentLevelID", -1), 1);
    std::set<std::string> keysLeft;
    for (const std::string& key : oldKeys)
        if (engine::PlayerPrefs::HasKey(key)) keysLeft.insert(key);
    EXPECT_EQ(keysLeft.size(), 0u) << "first left: " << (keysLeft.empty() ? "" : *keysLeft.begin());
    const std::set<std::string> keysOnFile = StoredKeys(folder_.path() / "prefs.sqlite3", "STONEBK_");
    EXPECT_EQ(keysOnFile.size(), 0u) << "the finished mine's lives are still in the file, first "
                                     << (keysOnFile.empty() ? "" : *keysOnFile.begin());

    // The reload, 2 s after the first tap: the second sub-level's mine, whole.
    ASSERT_TRUE(RunUntil([&] { return !loaderBefore; }, 3)) << "no reload";
    EXPECT_GE(clock() - tapped, game::EndingGainManager::kReloadDelaySeconds - 1e-3);
    EXPECT_LE(clock() - tapped, game::EndingGainManager::kReloadDelaySeconds + 0.2);
    StepChecked(2);
    const SubLevelOnFile second = SecondSubLevelOnFile();
    ASSERT_NE(second.blockLife, firstLife)
        << "the two mines must differ for the checks below to tell them apart";
    auto checkSecondMine = [&](const char* when) {
        SCOPED_TRACE(when);
        game::LevelLoader* loader = game::LevelLoader::Instance();
        ASSERT_NE(loader, nullptr);
        EXPECT_EQ(loader->GetLevelNumber(), 1);
        EXPECT_EQ(loader->GetCurrentLevelData()->name(),
                  content_->levelsBank->chapters[0]->subLevels[1]->name());
        ASSERT_FALSE(loader->_currentLevelTexts.empty());
        ASSERT_TRUE(loader->_currentLevelTexts.front());
        EXPECT_EQ(loader->_currentLevelTexts.front()->text(), "Level 2");
        game::Level* level = loader->GetCurrentLevel();
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->gameObject()->name().rfind(second.levelTemplate, 0), 0u)
            << level->gameObject()->name();
        game::StoneMineManager* mine = Mine();
        ASSERT_NE(mine, nullptr);
        EXPECT_TRUE(mine->transform()->IsChildOf(level->transform())) << "the mine is the template's";
        ASSERT_GT(mine->BlockCount(), 0);
        EXPECT_EQ(mine->DestroyedBlockCount(), 0);
        std::vector<std::string> notWhole;
        for (const auto& block : mine->stoneBlocks()) {
            ASSERT_TRUE(block);
            if (block->blockLifeStrength != second.blockLife ||
                block->BlockLife() != static_cast<float>(second.blockLife) || block->IsDestroyed())
                notWhole.push_back(block->lifeKey() + " " + std::to_string(block->BlockLife()) + "/" +
                                   std::to_string(block->blockLifeStrength));
        }
        EXPECT_EQ(notWhole.size(), 0u) << "blocks not at the template's life " << second.blockLife
                                       << ", first: " << (notWhole.empty() ? "" : notWhole.front());
        EXPECT_EQ(Money(), moneyAtTheEnd + gain);
        EXPECT_EQ(Machines(), machinesAtStart + 1) << "the machine bought stays";
        auto* panel = engine::FindObjectOfType<game::EndingGainManager>();
        ASSERT_NE(panel, nullptr);
        EXPECT_FALSE(panel->levelEndOpen());
        EXPECT_FALSE(panel->keepButton && panel->keepButton->activeInHierarchy())
            << "no panel over the new mine";
    };
    checkSecondMine("after the reload");
    Restart();
    checkSecondMine("after a restart");
}

// A first start on a fresh folder, played through input only: the splash, then the loading
// screen, then the first mine; dig and sell until the cheapest upgrade can be bought, buy it, and
// quit. The save file is valid XML with the byte-order mark and counts every block broken, the
// analytics hold the blocks, the upgrade, the session and the play time, and the second start is
// no longer the first.
TEST_F(ProgressionEndToEnd, AFirstStartShowsTheSplashThenTheMineAndLeavesTheSaveAndTheAnalytics) {
    // Between the two, behind the screen, the empty scene the old one is cleared into.
    EXPECT_EQ(launch_.scenes, (std::vector<std::string>{"Splash", "Empty", "Mine_GrassCliff"}));
    EXPECT_TRUE(launch_.coveredOverTheSplash) << "the loading screen came over the splash";
    EXPECT_TRUE(PGSDK::SaveManager::saveContainer.isFirstLaunch);

    std::shared_ptr<game::UpgradeData> cheapest;
    for (const auto& upgrade : content_->upgrades)
        if (!cheapest || upgrade->GetPrice() < cheapest->GetPrice()) cheapest = upgrade;
    ASSERT_NE(cheapest, nullptr);
    const double start = engine::Time::time();
    while (Money() < cheapest->GetPrice()) {
        ASSERT_LT(engine::Time::time() - start, kFirstPurchaseBudgetSeconds) << "money " << Money();
        ASSERT_TRUE(DigOnce([] { return false; })) << "nothing to dig in a fresh mine";
        ASSERT_FALSE(HasFatalFailure());
        if (Stone() >= Capacity()) {
            ASSERT_NO_FATAL_FAILURE(SellAll());
        }
    }
    game::UpgradeButton* card = Card(cheapest->playerPrefName);
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(RunUntil([&] { return card->myBuyButton->buyable(); }, 5)) << "the price stays grey";
    TapElement(card->myBuyButton->gameObject());
    StepChecked(6);
    ASSERT_EQ(cheapest->GetLevel(), 1) << "bought";
    // Past the first ten seconds of play, for a play-time milestone.
    ASSERT_GT(engine::Time::time(), 10.0);
    ASSERT_GE(blocksDestroyed_, 5);
    const int blocks = blocksDestroyed_;
    Quit();

    const std::filesystem::path save = folder_.path() / PGSDK::SaveManager::filename;
    std::ifstream saved(save, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(saved), std::istreambuf_iterator<char>()};
    EXPECT_EQ(text.substr(0, 3), "\xEF\xBB\xBF") << "starts with the byte-order mark";
    EXPECT_EQ(std::system(("xmllint --noout '" + save.string() + "'").c_str()), 0) << text;
    const auto record = PGSDK::SaveContainer::Load(save);
    ASSERT_TRUE(record.has_value()) << text;
    EXPECT_EQ(record->progression.stoneBlockMined, blocks);
    EXPECT_TRUE(record->isFirstLaunch) << "written by the first start";

    std::set<std::string> events;
    std::ifstream analytics(folder_.path() / "analytics.jsonl");
    for (std::string line; std::getline(analytics, line);) {
        const auto event = nlohmann::json::parse(line, nullptr, /*allow_exceptions=*/false);
        ASSERT_TRUE(event.is_object() && event.contains("value") && event.contains("time")) << line;
        events.insert(event.value("name", ""));
    }
    for (int block = 1; block <= blocks; ++block)
        EXPECT_EQ(events.count("Progression:StoneBlock:StoneBlockMined_" + std::to_string(block)), 1u)
            << block;
    EXPECT_EQ(events.count("Upgrades:" + cheapest->playerPrefName + "_Level_2"), 1u);
    EXPECT_EQ(events.count("Miscellaneous:DailySessions:0"), 1u);
    EXPECT_EQ(events.count("Playtime:TimePlayed:InSeconds:10"), 1u);

    Restart();
    EXPECT_FALSE(PGSDK::SaveManager::saveContainer.isFirstLaunch);
    EXPECT_EQ(PGSDK::SaveManager::saveContainer.progression.stoneBlockMined, blocks);
    EXPECT_EQ(cheapest->GetLevel(), 1);
}
