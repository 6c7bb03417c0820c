// The menus, the windows and the onboarding played as a person would, through input only (taps,
// drags and the back key), from the splash on a fresh data folder: the menu, the guided first
// session in Chinese with its prompts in order and its progress stored, the options window that
// freezes the game, the back key, the paint shop, and a chapter's end whose win window goes on to
// the next environment. The levels come from a copy of the game's data with tiny mines, so a
// chapter ends in seconds of play.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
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
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/assets/AssetReader.h"
#include "game/core/DataTables.h"
#include "game/core/IntScriptableData.h"
#include "game/core/ReferenceBase.h"
#include "game/economy/Inventory.h"
#include "game/flow/LoadingScreen.h"
#include "game/flow/PauseGameHelper.h"
#include "game/machines/MachineSkin.h"
#include "game/machines/MinionCrowdMovementManager.h"
#include "game/machines/MinionUnit.h"
#include "game/mine/StoneBlock.h"
#include "game/mine/StoneBlockNotifications.h"
#include "game/mine/StoneMineManager.h"
#include "game/progression/EndingGainManager.h"
#include "game/progression/MineProgressTracker.h"
#include "game/scenes/GameScenes.h"
#include "game/scenes/GameWindows.h"
#include "game/scenes/LevelContent.h"
#include "game/scenes/UpgradeCards.h"
#include "game/tutorial/OnboardingTutorialManager.h"
#include "game/tutorial/Tutorial3DFollower.h"
#include "game/tutorial/TutorialManager.h"
#include "game/ui/EndGameWindow.h"
#include "game/ui/GameUI.h"
#include "game/ui/GameWindowDirectory.h"
#include "game/ui/Window.h"
#include "game/ui/WindowDirectory.h"
#include "tests/support/EngineTest.h"
#include "tests/support/MenuTap.h"

namespace {

namespace fs = std::filesystem;
using Crowd = game::MinionCrowdMovementManager;
using Onboarding = game::OnboardingTutorialManager;
using Awaiting = Onboarding::Awaiting;
using engine::Vector2;
using engine::Vector3;

constexpr float kFrame = 1.0f / 60.0f;

// A copy of the game's data whose every mine is one ring of blocks that break at the first hit.
void WriteTinyMines(const fs::path& folder) {
    fs::copy(game::AssetPaths::Root(), folder, fs::copy_options::recursive);
    const fs::path file = folder / game::LevelContent::kLevelsAssetName;
    std::ifstream in(file);
    nlohmann::json levels = nlohmann::json::parse(in);
    in.close();
    for (auto& level : levels["levelTemplates"])
        level["mine"] = {{"initialRadiusDistance", 3}, {"generatedLayerCount", 1}, {"blockLifeStrength", 1}};
    std::ofstream(file) << levels.dump(2);
}

class MenusEndToEnd : public ::testing::Test {
  protected:
    MenusEndToEnd() : shippedAssets_(game::AssetPaths::Root()) {
        engine::Application::SetPersistentDataPath(data_.path());
        engine::Application::StateWriter::ClearQuitRequest();
        WriteTinyMines(assets_.path() / "assets");
        game::AssetPaths::SetRoot(assets_.path() / "assets");
        game::StoneBlockNotifications::StoneMined().Add(engine::Delegate<void()>(this, [this] { ++hits_; }));
    }
    ~MenusEndToEnd() override {
        game::StoneBlockNotifications::StoneMined().Remove(engine::Delegate<void()>(this, [] {}));
        engine_.reset();
        engine::Time::setTimeScale(1);
        engine::Application::StateWriter::ClearQuitRequest();
        game::AssetPaths::SetRoot(shippedAssets_);
        game::ResetDataTablesForTests();
    }

    // A launch of the game on the folder as the executable makes it, from the splash until the
    // first mine shows from behind the loading screen, and half a second more. `before` runs on
    // the new engine before the first scene loads (the preference store is open by then).
    void Start(const std::function<void()>& before = [] {}) {
        game::ResetDataTablesForTests();
        engine::Time::UseManualClock();
        engine_ = std::make_unique<engine::Engine>();
        engine_->GetSystem<engine::RenderSystem>().setRenderingEnabled(false);
        content_ = std::make_shared<game::LevelContent>();
        const auto error = game::LevelContent::Load(*content_);
        ASSERT_FALSE(error.has_value()) << error->ToString();
        before();
        game::GameScenes::Register(engine_->scenes(), content_);
        engine_->scenes().LoadScene(game::GameScenes::kFirstScene);
        scenes_.clear();
        coveredOverTheSplash_ = false;
        for (int frame = 0; frame < 600; ++frame) {
            engine_->Step(kFrame);
            const std::string scene = engine_->scenes().GetActiveScene()->name();
            if (scenes_.empty() || scenes_.back() != scene) scenes_.push_back(scene);
            const bool covered = engine::FindObjectOfType<game::LoadingScreen>() != nullptr;
            if (covered && scenes_.size() == 1) coveredOverTheSplash_ = true;
            if (!covered && scene == game::GameScenes::kMineScenes[0]) break;
        }
        ASSERT_EQ(engine_->scenes().GetActiveScene()->name(), game::GameScenes::kMineScenes[0]);
        Step(30);
    }
    void Quit() {
        engine_->SendApplicationQuit();
        engine_.reset();
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            engine_->Step(kFrame);
    }
    bool RunUntil(const std::function<bool()>& done, float seconds) {
        for (int frame = 0; frame < static_cast<int>(seconds / kFrame) && !done(); ++frame)
            Step();
        return done();
    }
    void Key(engine::KeyCode key) {
        engine::Input::Feed::Key(key, true);
        Step();
        engine::Input::Feed::Key(key, false);
        Step();
    }

    static bool Shown(const char* node) {
        engine::GameObject* object = game::GameUI::Instance()->GetNode(node);
        return object != nullptr && object->activeInHierarchy();
    }
    static engine::GameObject* Find(engine::Transform* t, const std::string& name) {
        for (int i = 0; i < t->childCount(); ++i) {
            engine::Transform* child = t->GetChild(i);
            if (child->gameObject()->name() == name) return child->gameObject();
            if (engine::GameObject* found = Find(child, name)) return found;
        }
        return nullptr;
    }
    static engine::GameObject* InNode(const char* node, const std::string& name) {
        engine::GameObject* root = game::GameUI::Instance()->GetNode(node);
        return root != nullptr ? Find(root->transform(), name) : nullptr;
    }
    static game::Window* WindowById(const char* id) { return game::WindowDirectory::FindWindowById(id); }
    // Closed and gone from the screen, its close animation over.
    static bool IsClosed(const char* id) {
        game::Window* window = WindowById(id);
        return window != nullptr && !window->isOpened() && !window->isAnimating() &&
               !window->gameObject()->activeInHierarchy();
    }
    static bool IsOpen(const char* id) {
        game::Window* window = WindowById(id);
        return window != nullptr && window->isOpened() && !window->isAnimating();
    }

    // A tap on the middle of an interface element, where the screen shows it.
    void TapElement(engine::GameObject* element) {
        ASSERT_NE(element, nullptr);
        const auto corners = engine::RectTransform::Require(*element)->GetWorldCorners();
        engine::Input::Feed::Click({(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2});
        Step(6);
    }
    // A tap where `world` shows, after panning it onto the ground's part of the screen.
    void Tap(Vector3 world) {
        ASSERT_NO_FATAL_FAILURE(BringIntoView(world));
        const Vector3 screen = engine::Camera::main()->WorldToScreenPoint(world);
        engine::Input::Feed::Click({screen.x, screen.y});
        Step(6);
    }
    static bool OnTheGround(Vector2 p) {
        const float w = static_cast<float>(engine::Screen::width());
        const float h = static_cast<float>(engine::Screen::height());
        return p.x > w * 0.06f && p.x < w * 0.94f && p.y > h * TapBottom() && p.y < h * 0.85f;
    }
    static float TapBottom() { return (game::kUpgradeCardsTop + 30) / 1920; }
    void BringIntoView(Vector3 world) {
        const float w = static_cast<float>(engine::Screen::width());
        const float h = static_cast<float>(engine::Screen::height());
        const Vector2 middle{w / 2, h * (TapBottom() + 0.85f) / 2};
        for (int pan = 0; pan < 40; ++pan) {
            const Vector3 screen = engine::Camera::main()->WorldToScreenPoint(world);
            ASSERT_GT(screen.z, 0) << "behind the camera";
            if (OnTheGround({screen.x, screen.y})) return;
            const Vector2 toward = middle - Vector2{screen.x, screen.y};
            const Vector2 step = toward / glm::length(toward) * std::min(glm::length(toward) / 12, 14.0f);
            Vector2 finger{w / 2, h * 0.7f};
            engine::Input::Feed::TouchDown(1, finger);
            Step();
            for (int i = 0; i < 12; ++i) {
                finger += step;
                engine::Input::Feed::TouchMove(1, finger);
                Step();
            }
            engine::Input::Feed::TouchUp(1, finger);
            Step(20);
        }
        FAIL() << "the camera never showed " << world.x << ", " << world.z;
    }
    static Vector3 MachineTop(const game::MinionUnit& unit) {
        return unit.transform()->position() + Vector3{0, 0.5f, 0};
    }
    static bool Selected() {
        return Crowd::Instance()->CurrentCrowdState == Crowd::CrowdSelectionEnumeration::SELECTED;
    }
    // A tap on the first machine.
    void SelectCrowd() {
        ASSERT_FALSE(Crowd::Instance()->minionUnits().empty());
        const auto& first = Crowd::Instance()->minionUnits().front();
        ASSERT_TRUE(first);
        ASSERT_NO_FATAL_FAILURE(BringIntoView(MachineTop(*first)));
        ASSERT_NO_FATAL_FAILURE(Tap(MachineTop(*first)));
        ASSERT_TRUE(Selected());
    }
    void Send(Vector3 where) {
        ASSERT_NO_FATAL_FAILURE(SelectCrowd());
        ASSERT_NO_FATAL_FAILURE(Tap(where));
        ASSERT_FALSE(Selected());
    }
    static game::StoneMineManager* Mine() {
        auto* tracker = engine::FindObjectOfType<game::MineProgressTracker>();
        return tracker != nullptr ? tracker->mine() : nullptr;
    }
    static Vector3 NearestBlock() {
        const game::StoneBlock* best =
            Mine()->GetNearestBlockStoneToMine(game::LevelContent().settings.sellingAreaPosition, 10000);
        return best != nullptr ? best->miningPoint->position() : Vector3{0, 0, 0};
    }
    static bool CrowdIdle() {
        for (const auto& unit : Crowd::Instance()->minionUnits())
            if (unit && (unit->_minionState != game::MinionUnit::MinionStateEnumeration::IDLE ||
                         unit->stoneBlockTarget))
                return false;
        return true;
    }
    static Onboarding* Tutorial() { return engine::FindObjectOfType<Onboarding>(); }
    static std::string Prompt() {
        auto* teacher = engine::FindObjectOfType<game::TutorialManager>();
        return teacher != nullptr && teacher->gesturesText ? teacher->gesturesText->text() : "";
    }

    // The design events in the file's order.
    std::vector<std::string> Events() const {
        std::vector<std::string> names;
        std::ifstream analytics(data_.path() / "analytics.jsonl");
        for (std::string line; std::getline(analytics, line);) {
            const auto event = nlohmann::json::parse(line, nullptr, /*allow_exceptions=*/false);
            if (event.is_object()) names.push_back(event.value("name", ""));
        }
        return names;
    }

    testing_support::TempFolder data_;
    testing_support::TempFolder assets_;
    fs::path shippedAssets_;
    std::unique_ptr<engine::Engine> engine_;
    std::shared_ptr<game::LevelContent> content_;
    std::vector<std::string> scenes_;
    bool coveredOverTheSplash_ = false;
    int hits_ = 0;
};

TEST_F(MenusEndToEnd, AFreshStartTeachesTheLoopInChineseOnceAndStoresItsProgress) {
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_EQ(scenes_, (std::vector<std::string>{"Splash", "Empty", "Mine_GrassCliff"}));
    EXPECT_TRUE(coveredOverTheSplash_);
    // The menu over the mine, waiting for its tap.
    EXPECT_TRUE(Shown("Menu"));
    EXPECT_TRUE(Shown("MenuTouchArea"));
    EXPECT_FALSE(Shown("GameplayLayer"));
    Step(60);
    ASSERT_NE(Tutorial(), nullptr);
    EXPECT_FALSE(Tutorial()->isRunning()) << "no tutorial before play starts";

    ASSERT_TRUE(testing_support::TapMenu());
    Step(2);
    EXPECT_TRUE(Shown("GameplayLayer"));
    EXPECT_FALSE(Shown("Menu"));

    // The first prompt, with the pointer over the first machine.
    ASSERT_TRUE(RunUntil([] { return Tutorial()->awaiting() == Awaiting::SelectMinion; }, 3));
    Step(40);
    EXPECT_EQ(Prompt(), Onboarding::SELECT_MACHINE_TEXT);
    auto* follower = engine::FindObjectOfType<game::Tutorial3DFollower>();
    ASSERT_NE(follower, nullptr);
    EXPECT_TRUE(follower->isFollowing);
    const auto& first = Crowd::Instance()->minionUnits().front();
    EXPECT_LT(glm::length(follower->transform()->position() - first->transform()->position()), 0.01f);

    // Select: the pointer goes, the next prompt comes.
    ASSERT_NO_FATAL_FAILURE(SelectCrowd());
    ASSERT_TRUE(RunUntil([] { return Tutorial()->awaiting() == Awaiting::GiveOrder; }, 2));
    Step(40);
    EXPECT_EQ(Prompt(), Onboarding::TAP_TARGET_TEXT);
    EXPECT_FALSE(follower->isFollowing);

    // The order, then the crowd's hits: one is not enough, the second brings the selling prompt.
    ASSERT_NO_FATAL_FAILURE(Tap(NearestBlock()));
    ASSERT_FALSE(Selected());
    hits_ = 0;
    ASSERT_TRUE(RunUntil([this] { return hits_ >= 1; }, 30)) << "no hit";
    EXPECT_NE(Tutorial()->awaiting(), Awaiting::SellStone) << "after one hit";
    ASSERT_TRUE(RunUntil([] { return Tutorial()->awaiting() == Awaiting::SellStone; }, 30));
    EXPECT_GE(hits_, 2);
    Step(60);
    EXPECT_EQ(Prompt(), Onboarding::SELL_TEXT);
    EXPECT_TRUE(follower->isFollowing);

    // The sale, with the inventory far from full; then the cheer, and the progress stored.
    const int stone = game::Inventory::Instance()->stoneCount();
    ASSERT_GT(stone, 0);
    ASSERT_LT(stone, game::Inventory::Instance()->inventoryCapacity);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(Onboarding::TUTORIAL_STEP_001_DONE, 0), 0);
    ASSERT_NO_FATAL_FAILURE(Send(content_->settings.sellingAreaPosition));
    ASSERT_TRUE(RunUntil([] { return !Tutorial()->isRunning(); }, 20)) << "no sale";
    auto* teacher = engine::FindObjectOfType<game::TutorialManager>();
    ASSERT_TRUE(teacher->messageText);
    EXPECT_EQ(teacher->messageText->text(), Onboarding::CHEER_TEXT);
    EXPECT_FALSE(follower->isFollowing);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(Onboarding::ONBOARDING_COMPLETED, 0), 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(Onboarding::TUTORIAL_STEP_001_DONE, 0), 1);
    Quit();

    std::vector<std::string> onboarding;
    for (const std::string& name : Events())
        if (name.rfind("Onboarding:", 0) == 0) onboarding.push_back(name);
    EXPECT_EQ(onboarding, (std::vector<std::string>{"Onboarding:Tutorial:tutorialStep001Done",
                                                    "Onboarding:Tutorial:onboardingCompleted"}));

    // The second start: the menu again, and play without a prompt.
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_TRUE(Shown("Menu"));
    ASSERT_TRUE(testing_support::TapMenu());
    Step(120);
    EXPECT_TRUE(Shown("GameplayLayer"));
    EXPECT_TRUE(Tutorial()->IsTutorialCompleted());
    EXPECT_FALSE(Tutorial()->isRunning());
    EXPECT_EQ(Prompt(), "");
    follower = engine::FindObjectOfType<game::Tutorial3DFollower>();
    EXPECT_FALSE(follower != nullptr && follower->isFollowing);
}

TEST_F(MenusEndToEnd, OptionsFreezeTheGameTheBackKeyClosesTheTopWindowAndTheShopPaintsTheMachines) {
    // A returning player on the second level id, where the red paint job is unlocked.
    ASSERT_NO_FATAL_FAILURE(Start([] {
        testing_support::AsAReturningPlayer();
        engine::PlayerPrefs::SetInt("CurrentLevelID", 1);
    }));
    ASSERT_TRUE(Shown("Menu"));

    // The options from the menu: the game stops; the back key closes the window and it goes on.
    ASSERT_NO_FATAL_FAILURE(TapElement(InNode("Menu", "OptionsButton")));
    ASSERT_TRUE(RunUntil([] { return IsOpen("OptionsWindow"); }, 2));
    EXPECT_TRUE(game::PauseGameHelper::IsPaused());
    EXPECT_EQ(engine::Time::timeScale(), 0);
    const double frozenAt = engine::Time::time();
    Step(30);
    EXPECT_EQ(engine::Time::time(), frozenAt) << "game time moved under the options";
    Key(engine::KeyCode::Escape);
    ASSERT_TRUE(RunUntil([] { return IsClosed("OptionsWindow"); }, 2));
    EXPECT_FALSE(game::PauseGameHelper::IsPaused());
    EXPECT_EQ(engine::Time::timeScale(), 1);
    EXPECT_TRUE(Shown("Menu")) << "the back key closed the window, not the menu";
    EXPECT_FALSE(engine::Application::quitRequested());

    // Play: the machines walk where they are sent.
    ASSERT_TRUE(testing_support::TapMenu());
    Step(2);
    ASSERT_TRUE(Shown("GameplayLayer"));
    ASSERT_NO_FATAL_FAILURE(Send(NearestBlock()));
    Step(10);
    const Vector3 walking = Crowd::Instance()->minionUnits().front()->transform()->position();
    Step(10);
    EXPECT_GT(glm::length(Crowd::Instance()->minionUnits().front()->transform()->position() - walking), 0.01f)
        << "the crowd walks";

    // The back key on the bare game asks before leaving; asked again it takes the question away.
    Key(engine::KeyCode::Escape);
    ASSERT_TRUE(RunUntil([] { return IsOpen(game::kYesNoWindowId); }, 2)) << "no question";
    Key(engine::KeyCode::Escape);
    ASSERT_TRUE(RunUntil([] { return IsClosed(game::kYesNoWindowId); }, 2));
    EXPECT_FALSE(engine::Application::quitRequested());

    // The shop: a locked paint job changes nothing, the red one paints every machine at once and
    // is stored; its close button goes back to play.
    ASSERT_NO_FATAL_FAILURE(TapElement(InNode("GameplayLayer", "ShopButton")));
    ASSERT_TRUE(RunUntil([] { return IsOpen("ShopWindow"); }, 2));
    auto* gallery = engine::FindObjectOfType<game::SkinGallery>();
    ASSERT_NE(gallery, nullptr);
    ASSERT_GE(gallery->cards().size(), 3u);
    auto paints = [] {
        std::vector<engine::Color> colours;
        for (game::MachinePaint* paint : engine::FindObjectsOfType<game::MachinePaint>())
            colours.push_back(paint->color());
        return colours;
    };
    const engine::Color yellow = engine::Color::FromHex("#FFC21A");
    const engine::Color red = engine::Color::FromHex("#E5484D");
    ASSERT_FALSE(paints().empty());
    for (const engine::Color& c : paints())
        EXPECT_LT(glm::length(glm::vec4(c.r - yellow.r, c.g - yellow.g, c.b - yellow.b, 0)), 0.02f);
    ASSERT_NO_FATAL_FAILURE(TapElement(gallery->cards()[2].root.get()));
    EXPECT_EQ(engine::PlayerPrefs::GetInt(game::MachineSkin::kPrefsKey, 0), 0) << "a locked paint job";
    ASSERT_NO_FATAL_FAILURE(TapElement(gallery->cards()[1].root.get()));
    EXPECT_EQ(engine::PlayerPrefs::GetInt(game::MachineSkin::kPrefsKey, 0), 1);
    EXPECT_EQ(paints().size(), Crowd::Instance()->minionUnits().size());
    for (const engine::Color& c : paints())
        EXPECT_LT(glm::length(glm::vec4(c.r - red.r, c.g - red.g, c.b - red.b, 0)), 0.02f);
    ASSERT_NO_FATAL_FAILURE(TapElement(Find(WindowById("ShopWindow")->transform(), "CloseButton")));
    // The shop's state ends once the window has finished closing.
    EXPECT_TRUE(RunUntil([] { return IsClosed("ShopWindow") && Shown("GameplayLayer"); }, 2));

    // The back key over the shop closes the shop, the top window, and asks nothing.
    ASSERT_NO_FATAL_FAILURE(TapElement(InNode("GameplayLayer", "ShopButton")));
    ASSERT_TRUE(RunUntil([] { return IsOpen("ShopWindow"); }, 2));
    Key(engine::KeyCode::Escape);
    EXPECT_TRUE(RunUntil([] { return IsClosed("ShopWindow") && Shown("GameplayLayer"); }, 2));
    EXPECT_FALSE(WindowById(game::kYesNoWindowId)->isOpened());
    EXPECT_EQ(engine::PlayerPrefs::GetInt(game::MachineSkin::kPrefsKey, 0), 1) << "the choice stays";
}

TEST_F(MenusEndToEnd, TheChaptersLastMineDugOutOpensTheWinScreenWhoseButtonLoadsTheDesert) {
    // The last sub-level of the first chapter.
    ASSERT_NO_FATAL_FAILURE(Start([] {
        testing_support::AsAReturningPlayer();
        engine::PlayerPrefs::SetInt("CurrentLevelID", 2);
    }));
    ASSERT_TRUE(testing_support::TapMenu());
    Step(2);
    ASSERT_NE(Mine(), nullptr);
    for (int send = 0; send < 40 && Mine()->DestroyedBlockCount() < Mine()->BlockCount(); ++send) {
        if (game::Inventory::Instance()->stoneCount() >= game::Inventory::Instance()->inventoryCapacity) {
            ASSERT_NO_FATAL_FAILURE(Send(content_->settings.sellingAreaPosition));
            RunUntil([] { return game::Inventory::Instance()->stoneCount() == 0; }, 15);
            continue;
        }
        ASSERT_NO_FATAL_FAILURE(Send(NearestBlock()));
        int idle = 0;
        RunUntil(
            [&] {
                idle = CrowdIdle() ? idle + 1 : 0;
                return idle > 60 || Mine()->DestroyedBlockCount() == Mine()->BlockCount();
            },
            30);
    }
    ASSERT_EQ(Mine()->DestroyedBlockCount(), Mine()->BlockCount()) << "the mine was not dug out";
    auto* ending = engine::FindObjectOfType<game::EndingGainManager>();
    ASSERT_TRUE(RunUntil([&] { return ending->keepButton && ending->keepButton->activeInHierarchy(); }, 5));
    ASSERT_NO_FATAL_FAILURE(TapElement(ending->keepButton.get()));

    // Moving on into the next chapter: the win window instead of the reload.
    ASSERT_TRUE(RunUntil([] { return IsOpen("WinScreen"); }, 5)) << "no win window";
    EXPECT_EQ(game::CreateAsset<game::IntScriptableData>("ChapterCompleted")->Value(), 1);
    auto* win = static_cast<game::EndGameWindow*>(WindowById("WinScreen"));
    ASSERT_TRUE(win->m_endGameButton);
    ASSERT_NO_FATAL_FAILURE(TapElement(win->m_endGameButton->gameObject()));
    ASSERT_TRUE(RunUntil(
        [this] {
            return engine_->scenes().GetActiveScene()->name() == game::GameScenes::kMineScenes[1] &&
                   engine::FindObjectOfType<game::LoadingScreen>() == nullptr;
        },
        10))
        << engine_->scenes().GetActiveScene()->name();
    Step(30);
    EXPECT_TRUE(Shown("Menu")) << "the desert's menu";
    EXPECT_EQ(engine::PlayerPrefs::GetInt("CurrentLevelID", -1), 3);
}

}  // namespace
