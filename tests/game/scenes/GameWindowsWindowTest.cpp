// The level's windows in a real window, each opened through the game's directory over a bright
// scene: the backdrop dims what is under it, the white panel shows, and the parts of each window
// show in their colours: the win's gold coin and green button, the shop's cards in their paints
// with the locked ones grey and the chosen one ringed, the switches' green on and grey off faces,
// which swap when flipped, and the question's two answers. QS_FRAMES_DIR, when set, keeps each
// frame as game_window_<name>.png there for a person to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/platform/Screenshot.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "game/assets/AssetReader.h"
#include "game/core/DataTables.h"
#include "game/core/IntScriptableData.h"
#include "game/machines/MachineSkin.h"
#include "game/machines/MachineSkinSet.h"
#include "game/progression/GameLevelInfo.h"
#include "game/scenes/GameWindows.h"
#include "game/scenes/LevelContent.h"
#include "game/scenes/SceneParts.h"
#include "game/ui/EndGameWindow.h"
#include "game/ui/GameUI.h"
#include "game/ui/GameWindowDirectory.h"
#include "game/ui/OptionsWindow.h"
#include "game/ui/ShopWindow.h"
#include "game/ui/WindowDirectory.h"
#include "game/ui/YesNoWindow.h"
#include "tests/support/EngineTest.h"
#include "tests/support/FrameColours.h"
#include "tests/support/WindowFrames.h"

using namespace game;
using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;
using testing_support::Brightness;
using testing_support::Chroma;
using testing_support::Describe;
using testing_support::MeanAround;

namespace {

// Bright and clearly bluer than it is red (135 red against 235 blue), so the backdrop check can
// measure both the dimming and the tint that still comes through.
const Color kSky = Color::FromHex("#87CEEB");

// Draws the level's windows with the real renderer and judges them by the mean colour of small
// patches of the captured frame. The scene is a plain sky with the interface over it, at level 3
// with the second paint chosen, so the shop has open, locked and chosen cards at the same time.
class GameWindowsWindow : public testing_support::EngineTest {
  protected:
    // Done here and not in a constructor because ASSERT needs a function it can return from. A
    // fatal failure in SetUp also keeps the test's body from running.
    void SetUp() override {
        ResetDataTablesForTests();
        // Without a display the test fails instead of being skipped.
        ASSERT_TRUE(engine::Window::HasDisplay())
            << "the window tests need a display; scripts/test runs them under Xvfb";
        engine::WindowOptions options;
        // Frames need not wait for the display's refresh.
        options.vsync = false;
        ASSERT_TRUE(window_.Open(options));
        engine::RenderSettings::Reset();
        ASSERT_TRUE(window_.AttachRenderer(engine_.GetSystem<engine::RenderSystem>()));

        // The scope lasts to the end of SetUp, so the camera, the skin and the whole interface are
        // built within it.
        engine::Engine::BuildScope scene;
        GameObject* cameraObject = GameObject::Create("Main Camera");
        cameraObject->setTag("MainCamera");
        cameraObject->AddComponent<engine::Camera>()->setBackgroundColor(kSky);
        levelID_ = CreateAsset<IntScriptableData>(MachineSkin::kLevelIdAsset);
        // Zero-based, so this is level 3: the first three paints are open and the later ones
        // locked.
        levelID_->SetValue(2);
        skin_ = GameObject::Create("MachineSkin")->AddComponent<MachineSkin>();
        const auto skins =
            MachineSkinSet::Load(AssetPaths::BuildTree() / MachineSkinSet::kAssetName, skin_->skins);
        ASSERT_FALSE(skins) << skins->ToString();
        skin_->levelID = levelID_;
        // Has to come after the paints are loaded and the level is set: red opens at level 2 and
        // would still be locked at the starting level.
        ASSERT_TRUE(skin_->Choose(1));
        const auto feels = ButtonAnimations::Load(AssetPaths::BuildTree() / ButtonAnimations::kAssetName,
                                                  content_.buttonFeels);
        // The button feels must be in content_ before BuildGameWindows is given it.
        ASSERT_FALSE(feels) << feels->ToString();

        RectTransform* canvas = parts::ReferenceCanvas("Canvas");
        ui_ = canvas->gameObject()->AddComponent<GameUI>();
        windows_ = BuildGameWindows(*ui_, content_);
    }
    void TearDown() override {
        window_.Close();
        ResetDataTablesForTests();
    }

    // The frame once the opening animation is over.
    engine::Texture2D Frame(const std::string& name) {
        // Steps the engine 30 frames and captures the window. A test that changes something calls
        // this again for a new image.
        engine::Texture2D image = testing_support::PlayAndCapture(
            window_, engine_.GetSystem<engine::RenderSystem>().backend(), 30, [this] { Step(); });
        // With the variable unset, getenv returns null and no file is written. The checks work on
        // the image in memory either way.
        if (const char* dir = std::getenv("QS_FRAMES_DIR"))
            engine::Screenshot::WritePNG(std::filesystem::path(dir) / ("game_window_" + name + ".png"),
                                         image);
        return image;
    }

    // The screen point at fraction `at` of an object's rectangle (0, 0 its lower left corner).
    static Vector2 Inside(GameObject* object, Vector2 at) {
        // Interpolates between the lower left and upper right corners: for corners at (100, 200)
        // and (300, 260), the fraction (0.04, 0.5) gives (108, 230). Fractions keep the sample
        // points in place when a part's size changes.
        const auto corners = RectTransform::Require(*object)->GetWorldCorners();
        return {corners[0].x + (corners[2].x - corners[0].x) * at.x,
                corners[0].y + (corners[2].y - corners[0].y) * at.y};
    }
    // Depth first over all levels, returning the first match or null. It records no failure
    // itself, so a test can also use it to show that a part is absent.
    static GameObject* Find(engine::Transform* t, const std::string& name) {
        for (int i = 0; i < t->childCount(); ++i) {
            engine::Transform* child = t->GetChild(i);
            if (child->gameObject()->name() == name) return child->gameObject();
            if (GameObject* found = Find(child, name)) return found;
        }
        return nullptr;
    }
    // For parts that must be there: a missing one is reported by name.
    static GameObject* Part(Window* window, const std::string& name) {
        GameObject* found = Find(window->transform(), name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // What every window shows: the dimmed scene around it and its white panel, at its left margin.
    static void ExpectBackdropAndPanel(const engine::Texture2D& image, Window* window) {
        // A patch near the screen's corner, outside the panel, where only the backdrop lies over
        // the sky.
        const Color around = MeanAround(image, {12, 12}, 3);
        EXPECT_LT(Brightness(around), Brightness(kSky) * 0.6f) << Describe(around);
        // Dimming the sky keeps it bluer than it is red. A fully black backdrop would pass the
        // brightness check but leave both at zero and fail here.
        EXPECT_GT(around.b, around.r) << "the scene still shows through " << Describe(around);
        // Sampled 4% in from the left edge, in the margin, so the window's contents do not get
        // into the mean.
        const Color panel = MeanAround(image, Inside(Part(window, "Panel"), {0.04f, 0.5f}), 2);
        // High brightness together with almost no colour is what counts as white here.
        EXPECT_GT(Brightness(panel), 0.85f) << Describe(panel);
        EXPECT_LT(Chroma(panel), 0.08f) << Describe(panel);
    }
    static void ExpectNear(Color actual, Color expected, float tolerance, const std::string& what) {
        EXPECT_NEAR(actual.r, expected.r, tolerance) << what << " " << Describe(actual);
        EXPECT_NEAR(actual.g, expected.g, tolerance) << what << " " << Describe(actual);
        EXPECT_NEAR(actual.b, expected.b, tolerance) << what << " " << Describe(actual);
    }
    // Green must lead red by more than 0.25 and blue by more than 0.2. A mean of (0.3, 0.8, 0.4)
    // passes, while a grey, with its channels equal, fails. This leaves room for shading that an
    // exact colour would not.
    static void ExpectGreen(Color c, const std::string& what) {
        EXPECT_GT(c.g, c.r + 0.25f) << what << " " << Describe(c);
        EXPECT_GT(c.g, c.b + 0.2f) << what << " " << Describe(c);
    }

    engine::Window window_;
    LevelContent content_;
    std::shared_ptr<IntScriptableData> levelID_;
    MachineSkin* skin_ = nullptr;
    GameUI* ui_ = nullptr;
    GameWindows windows_;
};

TEST_F(GameWindowsWindow, TheWinScreenShowsItsGoldCoinRewardAndGreenButton) {
    GameLevelInfo level("Mine_Desert");
    level.m_coinsReward = 150;
    ASSERT_TRUE(GameWindowDirectory::OpenEndGameWindow(true, &level, [] {})->isOpened());
    const engine::Texture2D image = Frame("win");
    ExpectBackdropAndPanel(image, windows_.win);
    // Taken high on the coin, away from its middle. The tolerance is per channel, about 1.0, 0.82
    // and 0.25 for this gold.
    const Color coin = MeanAround(image, Inside(Part(windows_.win, "Coin"), {0.5f, 0.8f}), 2);
    ExpectNear(coin, Color::FromHex("#FFD23F"), 0.1f, "coin");
    // Near the button's left end, so that the face is measured and not what is drawn at its
    // middle.
    ExpectGreen(MeanAround(image, Inside(windows_.win->m_endGameButton->gameObject(), {0.06f, 0.5f}), 2),
                "next");
}

TEST_F(GameWindowsWindow, TheLoseScreenShowsItsRetryButtonAndNoCoin) {
    // A lost level has no reward to show, and the window is opened here without any level at all.
    ASSERT_TRUE(GameWindowDirectory::OpenEndGameWindow(false, nullptr, [] {})->isOpened());
    const engine::Texture2D image = Frame("lose");
    ExpectBackdropAndPanel(image, windows_.lose);
    ExpectGreen(MeanAround(image, Inside(windows_.lose->m_endGameButton->gameObject(), {0.06f, 0.5f}), 2),
                "retry");
    // Uses Find and not Part, since here null is the expected result and Part would count it as a
    // failure.
    EXPECT_EQ(Find(windows_.lose->transform(), "Coin"), nullptr);
}

TEST_F(GameWindowsWindow, TheShopShowsTheOpenPaintsInTheirColoursTheLockedGreyAndTheChosenRinged) {
    ASSERT_TRUE(GameWindowDirectory::OpenShopWindow()->isOpened());
    const engine::Texture2D image = Frame("shop");
    ExpectBackdropAndPanel(image, windows_.shop);
    auto* gallery = windows_.shop->m_uiGallery->GetComponent<SkinGallery>();
    ASSERT_NE(gallery, nullptr);
    const auto cards = skin_->Cards();
    // The loop indexes the views and the cards together, so a difference in number has to stop the
    // test first.
    ASSERT_EQ(gallery->cards().size(), cards.size());
    for (size_t i = 0; i < cards.size(); ++i) {
        const std::string name = cards[i].name;
        const SkinGallery::CardView& view = gallery->cards()[i];
        // The machine's body, left of the lock's badge.
        const Color body = MeanAround(image, Inside(view.body->gameObject(), {0.17f, 0.45f}), 1);
        // A locked card must have lost its paint's colour, whichever paint it is, and must carry
        // the dark lock. An open one must match its own paint.
        if (cards[i].locked) {
            EXPECT_LT(Chroma(body), 0.06f) << name << " " << Describe(body);
            const Color lock = MeanAround(image, Inside(view.lock.get(), {0.5f, 0.12f}), 1);
            EXPECT_LT(Brightness(lock), 0.35f) << name << " lock " << Describe(lock);
        } else {
            // The list of paints has the same order as the cards, so one index serves both.
            ExpectNear(body, skin_->skins.skins[i].color, 0.08f, name);
        }
        // Just outside the card's left edge: the green ring of the chosen card, the panel elsewhere.
        const auto corners = RectTransform::Require(*view.root.get())->GetWorldCorners();
        // 2.5 units left of the card at half its height: a card whose left edge is at 100 is
        // sampled around 97.5.
        const Color edge = MeanAround(image, {corners[0].x - 2.5f, (corners[0].y + corners[2].y) / 2}, 1);
        if (cards[i].chosen) {
            ExpectGreen(edge, name + " ring");
        } else {
            EXPECT_GT(Brightness(edge), 0.85f) << name << " " << Describe(edge);
        }
    }
    // SetUp chose this card, so the ring branch above was really taken for it.
    EXPECT_TRUE(cards[1].chosen);
}

TEST_F(GameWindowsWindow, TheSwitchesShowGreenWhenOnGreyWhenOffAndSwapWhenFlipped) {
    ASSERT_TRUE(GameWindowDirectory::OpenOptionsWindow(
                    true, false, [](bool) {}, [](bool) {})
                    ->isOpened());
    // The face is sampled low on the switch, at a tenth of its height, to stay off the picture,
    // while the glyph is sampled inside the picture, left of the middle.
    auto face = [](const engine::Texture2D& image, engine::Toggle* toggle) {
        return MeanAround(image, Inside(toggle->gameObject(), {0.5f, 0.1f}), 2);
    };
    auto glyph = [](const engine::Texture2D& image, engine::Toggle* toggle) {
        return MeanAround(image, Inside(toggle->gameObject(), {0.33f, 0.5f}), 1);
    };
    engine::Toggle* sound = windows_.options->m_soundToggle.get();
    engine::Toggle* music = windows_.options->m_musicToggle.get();
    const engine::Texture2D before = Frame("options");
    ExpectBackdropAndPanel(before, windows_.options);
    // The window was opened with sound on and music off, so one frame shows both faces.
    ExpectGreen(face(before, sound), "sound on");
    EXPECT_LT(Chroma(face(before, music)), 0.06f) << Describe(face(before, music));
    EXPECT_GT(Brightness(glyph(before, sound)), 0.9f) << "the speaker " << Describe(glyph(before, sound));

    // Flipped through the toggles directly, with no tap, since this test is about what is drawn.
    sound->setIsOn(false);
    music->setIsOn(true);
    // A name of its own keeps this frame from replacing the first one when frames are saved.
    const engine::Texture2D after = Frame("options_flipped");
    EXPECT_LT(Chroma(face(after, sound)), 0.06f) << Describe(face(after, sound));
    ExpectGreen(face(after, music), "music on");
}

TEST_F(GameWindowsWindow, TheQuestionShowsItsGreenStayAndRedLeaveAnswers) {
    // No answer callbacks are registered: the question must open and draw with just its two texts.
    GenericDataContainer parameters;
    parameters.RegisterKeyValue(YesNoWindow::TITLE_KEY, "Exit");
    parameters.RegisterKeyValue(YesNoWindow::MESSAGE_KEY, "Do you want to leave the game?");
    Window* window = nullptr;
    ASSERT_TRUE(WindowDirectory::OpenWindowById(kYesNoWindowId, window, "Test", WindowOpenModes::Overlay,
                                                parameters, false, true, true));
    const engine::Texture2D image = Frame("yes_no");
    ExpectBackdropAndPanel(image, windows_.yesNo);
    // The answer that stays is the green one, and the one that leaves, sampled at the same place
    // on its button, is red.
    ExpectGreen(MeanAround(image, Inside(windows_.yesNo->m_noButton->gameObject(), {0.08f, 0.5f}), 2), "no");
    const Color yes = MeanAround(image, Inside(windows_.yesNo->m_yesButton->gameObject(), {0.08f, 0.5f}), 2);
    EXPECT_GT(yes.r, yes.g + 0.3f) << Describe(yes);
    EXPECT_GT(yes.r, yes.b + 0.3f) << Describe(yes);
}

}  // namespace
