// The shipped level's menu and its first tutorial prompt in a real window, from a fresh data
// folder: the title, "tap to dig" and the options button drawn over the mine, then, after the tap
// that starts play, the first Chinese prompt drawn on its band with the hand over the first
// machine. QS_FRAMES_DIR, when set, keeps the frames there (menu_*.png) for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/platform/Screenshot.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/DataTables.h"
#include "game/machines/MinionCrowdMovementManager.h"
#include "game/machines/MinionUnit.h"
#include "game/scenes/LevelContent.h"
#include "game/scenes/LevelScene.h"
#include "game/tutorial/Hand3DTutorial.h"
#include "game/tutorial/OnboardingTutorialManager.h"
#include "game/tutorial/TutorialManager.h"
#include "game/ui/GameUI.h"
#include "tests/support/EngineTest.h"
#include "tests/support/FrameColours.h"
#include "tests/support/MenuTap.h"
#include "tests/support/WindowFrames.h"

namespace {

using engine::Color;
using engine::Texture2D;
using engine::Vector2;
using Onboarding = game::OnboardingTutorialManager;

constexpr int kWidth = 540;
constexpr int kHeight = 960;

struct Box {
    int x0, y0, x1, y1;
};

Box ScreenBox(engine::GameObject* object) {
    const auto corners = engine::RectTransform::Require(*object)->GetWorldCorners();
    return {static_cast<int>(corners[0].x), static_cast<int>(corners[0].y), static_cast<int>(corners[2].x),
            static_cast<int>(corners[2].y)};
}

// Pixels inside `box` for which `pick` holds.
int Count(const Texture2D& image, Box box, const std::function<bool(Color)>& pick) {
    int count = 0;
    for (int y = std::max(box.y0, 0); y < std::min(box.y1, image.height()); ++y)
        for (int x = std::max(box.x0, 0); x < std::min(box.x1, image.width()); ++x)
            if (pick(image.GetPixel(x, y))) ++count;
    return count;
}
bool NearWhite(Color c) {
    return c.r > 0.85f && c.g > 0.85f && c.b > 0.85f;
}
bool Near(Color c, Color to) {
    return std::abs(c.r - to.r) < 0.08f && std::abs(c.g - to.g) < 0.08f && std::abs(c.b - to.b) < 0.08f;
}

class MenuWindow : public testing_support::EngineTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(engine::Window::HasDisplay())
            << "the window tests need a display; scripts/test runs them under Xvfb";
        engine::WindowOptions options;
        options.width = kWidth;
        options.height = kHeight;
        options.resizable = false;
        options.vsync = false;
        ASSERT_TRUE(window_.Open(options));
        engine::RenderSettings::Reset();
        ASSERT_TRUE(window_.AttachRenderer(engine_.GetSystem<engine::RenderSystem>()));
        game::ResetDataTablesForTests();
        auto content = std::make_shared<game::LevelContent>();
        const auto error = game::LevelContent::Load(*content);
        ASSERT_FALSE(error.has_value()) << error->ToString();
        game::LevelScene::Register(engine_.scenes(), content);
        engine_.scenes().LoadScene(game::LevelScene::kSceneName);
    }
    void TearDown() override {
        window_.Close();
        game::ResetDataTablesForTests();
    }

    Texture2D Frames(int frames, const std::string& keepAs) {
        const Texture2D image = testing_support::PlayAndCapture(
            window_, engine_.GetSystem<engine::RenderSystem>().backend(), frames, [&] { Step(); });
        if (const char* dir = std::getenv("QS_FRAMES_DIR"))
            engine::Screenshot::WritePNG(std::filesystem::path(dir) / keepAs, image);
        return image;
    }
    static engine::GameObject* MenuText(const std::string& text) {
        for (engine::Text* label : engine::FindObjectsOfType<engine::Text>())
            if (label->text() == text && label->gameObject()->activeInHierarchy()) return label->gameObject();
        return nullptr;
    }
    static engine::GameObject* Node(const char* name) { return game::GameUI::Instance()->GetNode(name); }
    static engine::GameObject* Find(engine::Transform* t, const std::string& name) {
        for (int i = 0; i < t->childCount(); ++i) {
            engine::Transform* child = t->GetChild(i);
            if (child->gameObject()->name() == name) return child->gameObject();
            if (engine::GameObject* found = Find(child, name)) return found;
        }
        return nullptr;
    }

    engine::Window window_;
};

TEST_F(MenuWindow, TheMenuShowsItsTitleTapToDigAndTheOptionsButtonOverTheMine) {
    const Texture2D menu = Frames(60, "menu_start.png");
    engine::GameObject* title = MenuText("QUARRY SWARM");
    engine::GameObject* tapToDig = MenuText("tap to dig");
    engine::GameObject* options = Find(Node("Menu")->transform(), "OptionsButton");
    ASSERT_NE(title, nullptr);
    ASSERT_NE(tapToDig, nullptr);
    ASSERT_NE(options, nullptr);
    const Box titleBox = ScreenBox(title);
    const Box tapBox = ScreenBox(tapToDig);
    const Box optionsBox = ScreenBox(options);
    EXPECT_GT(titleBox.y0, tapBox.y1) << "the title above \"tap to dig\"";

    // The same places once play has taken the menu away.
    ASSERT_TRUE(testing_support::TapMenu());
    const Texture2D play = Frames(10, "menu_gone.png");
    ASSERT_FALSE(Node("Menu")->activeInHierarchy());

    struct Check {
        const char* what;
        Box box;
        std::function<bool(Color)> pick;
        int atLeast;
        // Whether the place shows nothing of the kind in play (the shop button's white caption
        // takes the options button's corner there).
        bool goneInPlay = true;
    } checks[] = {
        // Twelve bold capitals and nine small letters in white, where the mine shows no white.
        {"the title", titleBox, NearWhite, 1500},
        {"tap to dig", tapBox, NearWhite, 600},
        // The button's slate face, and its white caption on it.
        {"the options button", optionsBox, [](Color c) { return Near(c, Color::FromHex("#5A6B7D")); }, 1500},
        {"the options caption", optionsBox, NearWhite, 150, false},
    };
    for (const Check& check : checks) {
        SCOPED_TRACE(check.what);
        const int shown = Count(menu, check.box, check.pick);
        const int gone = Count(play, check.box, check.pick);
        EXPECT_GT(shown, check.atLeast);
        if (check.goneInPlay) {
            EXPECT_GT(shown, 3 * gone + 100) << "with the menu " << shown << ", without " << gone;
        }
    }
}

TEST_F(MenuWindow, TheFirstPromptIsDrawnInChineseWithTheHandOverTheFirstMachine) {
    Frames(30, "menu_before_play.png");
    ASSERT_TRUE(testing_support::TapMenu());
    // Play has started, the prompt is not up yet.
    const Texture2D before = Frames(12, "menu_play_started.png");
    auto* tutorial = engine::FindObjectOfType<Onboarding>();
    ASSERT_NE(tutorial, nullptr);
    ASSERT_TRUE(tutorial->isRunning());
    ASSERT_EQ(tutorial->awaiting(), Onboarding::Awaiting::None);
    for (int frame = 0; frame < 120 && tutorial->awaiting() != Onboarding::Awaiting::SelectMinion; ++frame)
        Step();
    ASSERT_EQ(tutorial->awaiting(), Onboarding::Awaiting::SelectMinion);
    // The prompt fades in over half a second.
    const Texture2D prompt = Frames(45, "menu_first_prompt.png");

    auto* teacher = engine::FindObjectOfType<game::TutorialManager>();
    ASSERT_TRUE(teacher != nullptr && teacher->gesturesText);
    ASSERT_EQ(teacher->gesturesText->text(), Onboarding::SELECT_MACHINE_TEXT);
    const Box caption = ScreenBox(teacher->gesturesText->gameObject());
    const int glyphs = Count(prompt, caption, NearWhite);
    const int without = Count(before, caption, NearWhite);
    // Six CJK glyphs of the caption's size leave a few hundred white pixels at this window's scale.
    EXPECT_GT(glyphs, without + 200) << "with the prompt " << glyphs << ", before it " << without;

    // The hand stands over the first machine, drawn where it stands.
    auto* hand = engine::FindObjectOfType<game::Hand3DTutorial>();
    ASSERT_TRUE(hand != nullptr && hand->_rectTransformHand);
    engine::GameObject* picture = hand->_rectTransformHand->gameObject();
    ASSERT_TRUE(picture->activeInHierarchy());
    const auto& machine = game::MinionCrowdMovementManager::Instance()->minionUnits().front();
    ASSERT_TRUE(machine);
    const engine::Vector3 seen = engine::Camera::main()->WorldToScreenPoint(machine->transform()->position());
    const engine::Vector3 at = picture->transform()->position();
    const Vector2 pivot{at.x, at.y};
    EXPECT_LT(glm::length(pivot - Vector2{seen.x, seen.y}), 40.0f)
        << "the hand at " << pivot.x << ", " << pivot.y << "; the machine at " << seen.x << ", " << seen.y;
    const Box handBox = ScreenBox(picture);
    const int handWhite = Count(prompt, handBox, NearWhite);
    EXPECT_GT(handWhite, Count(before, handBox, NearWhite) + 100) << "the hand's white picture";
}

}  // namespace
