// The debug console in the level's interface, driven by taps only: the hidden button in the top
// left corner opens it from its 11th tap on, its labels read the save record, each button changes
// the record and rewrites Save.s at once, and the open console keeps taps off the game below.
#include "game/scenes/DebugConsolePanel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/persistence/DebugConsole.h"
#include "game/persistence/SaveContainer.h"
#include "game/persistence/SaveManager.h"
#include "game/scenes/SceneParts.h"
#include "tests/support/EngineTest.h"

using game::DebugConsolePanel;
using PGSDK::SaveManager;

namespace {

// Builds a small level holding just what the console needs: a SaveManager, an EventSystem and a
// canvas with a game button for the taps to fall through to.
class DebugConsolePanelTest : public testing_support::EngineTest {
  protected:
    DebugConsolePanelTest() {
        // The save state is static and outlives a scene, so it is cleared before the level is
        // built and again in the destructor. Otherwise coins and level from one test would show in
        // the next one's labels.
        SaveManager::ResetStaticState();
        // The builder runs when the scene is loaded, not here. `panel` and `underButton` are
        // filled only after LoadScene below.
        engine_.scenes().RegisterScene("Level", [this](engine::Scene&) {
            engine::GameObject::Create("SaveManager")->AddComponent<SaveManager>();
            engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
            engine::RectTransform* canvas = game::parts::ReferenceCanvas("Canvas");
            engine::RectTransform* gameplay = game::parts::Stretch("GameplayLayer", canvas->transform());
            // A button of the game under the console's panel, to see whether taps reach it.
            engine::RectTransform* under =
                game::parts::UiRect("UnderButton", gameplay->transform(), {0.5f, 0.5f}, {0, 0}, {300, 300});
            under->setPivot({0.5f, 0.5f});
            under->gameObject()->AddComponent<engine::Image>();
            underButton = under->gameObject()->AddComponent<engine::Button>();
            underButton->onClick().AddListener(
                engine::Delegate<void()>(this, &DebugConsolePanelTest::UnderTapped));
            game::parts::Stretch("WalletLayer", canvas->transform());
            panel = DebugConsolePanel::Build(gameplay->transform(), canvas->transform());
        });
        engine_.scenes().LoadScene("Level");
        // One frame runs before a test reads corners or sends a tap.
        Step();
    }
    ~DebugConsolePanelTest() override { SaveManager::ResetStaticState(); }

    void UnderTapped() { ++underTaps; }

    static engine::Vector2 Middle(engine::RectTransform* rect) {
        // Corners 0 and 2 are opposite, lower left and upper right, so their mean is the middle:
        // (0, 0) and (300, 100) give (150, 50).
        const auto corners = rect->GetWorldCorners();
        return {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
    }
    // The press and the release go into separate frames, so the event system sees the button down
    // in one and up in the next. Fed together before one step, the press could be missed.
    void TapAt(engine::Vector2 point) {
        engine::Input::Feed::MouseMove(point);
        engine::Input::Feed::MouseButton(0, true);
        Step();
        engine::Input::Feed::MouseButton(0, false);
        Step();
    }
    void Tap(engine::Component* element) {
        TapAt(Middle(engine::RectTransform::Require(*element->gameObject())));
    }
    bool Open() const { return panel.panel->activeInHierarchy(); }
    // Reads the save file from disk at each call, so the assertions see what a button really wrote
    // and not the record held in memory.
    static std::optional<PGSDK::SaveContainer> Written() {
        return PGSDK::SaveContainer::Load(SaveManager::SavePath());
    }

    DebugConsolePanel panel;
    engine::Button* underButton = nullptr;
    int underTaps = 0;
};

TEST_F(DebugConsolePanelTest, TheHiddenButtonSitsClearInTheTopLeftCorner) {
    const auto corners = engine::RectTransform::Require(*panel.hiddenButton->gameObject())->GetWorldCorners();
    EXPECT_NEAR(corners[0].x, 0, 1);
    EXPECT_NEAR(corners[2].y, engine::Screen::height(), 1);
    // Alpha 0 hides the button from the player, though the other tests show that it still takes
    // taps.
    EXPECT_EQ(panel.hiddenButton->GetComponent<engine::Image>()->color().a, 0);
    EXPECT_FALSE(Open());
}

TEST_F(DebugConsolePanelTest, ElevenTapsOpenTheConsoleOnTheRecordsLevelAndCoins) {
    // Ten taps must leave the console closed, checked after each one, so opening too early fails
    // with the number of the tap.
    for (int tap = 1; tap <= 10; ++tap) {
        Tap(panel.hiddenButton);
        ASSERT_FALSE(Open()) << tap;
    }
    Tap(panel.hiddenButton);
    ASSERT_TRUE(Open());
    EXPECT_EQ(panel.levelText->text(), "Level 1");
    EXPECT_EQ(panel.coinsText->text(), "Coins 0");

    // Open, it keeps taps off the game below it.
    Tap(underButton);
    EXPECT_EQ(underTaps, 0);
    Tap(panel.closeButton);
    EXPECT_FALSE(Open());
    Tap(underButton);
    // The same tap now gets through, which shows that the zero above came from the open console
    // and not from a tap that missed the button.
    EXPECT_EQ(underTaps, 1);
}

TEST_F(DebugConsolePanelTest, EachButtonRewritesTheSaveFileAtOnce) {
    for (int tap = 0; tap < 11; ++tap)
        Tap(panel.hiddenButton);
    ASSERT_TRUE(Open());
    // Opening the console writes nothing, so the file found after the next tap is the work of that
    // button.
    ASSERT_FALSE(std::filesystem::exists(SaveManager::SavePath()));

    Tap(panel.addCoinsButton);
    ASSERT_TRUE(Written().has_value());
    EXPECT_EQ(Written()->progression.coins, DebugConsolePanel::kCoinStep);
    EXPECT_EQ(panel.coinsText->text(), "Coins 1000");
    Tap(panel.nextLevelButton);
    Tap(panel.nextLevelButton);
    // The record starts at level 1, and two taps make it 3.
    EXPECT_EQ(Written()->progression.level, 3);
    EXPECT_EQ(panel.levelText->text(), "Level 3");
    Tap(panel.previousLevelButton);
    EXPECT_EQ(Written()->progression.level, 2);
    Tap(panel.removeCoinsButton);
    Tap(panel.removeCoinsButton);
    // One step was added and two are taken, so the second removal starts from 0 and must stay
    // there instead of going negative.
    EXPECT_EQ(Written()->progression.coins, 0);
    // Coins go up to 1000 again while the level stands at 2, so clearing has both values to put
    // back.
    Tap(panel.addCoinsButton);
    Tap(panel.clearButton);
    EXPECT_EQ(Written()->progression.level, 1);
    EXPECT_EQ(Written()->progression.coins, 0);
    EXPECT_EQ(panel.levelText->text(), "Level 1");
    EXPECT_EQ(panel.coinsText->text(), "Coins 0");
}

}  // namespace
