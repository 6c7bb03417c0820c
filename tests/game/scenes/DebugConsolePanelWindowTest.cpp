// The debug console in a real window: closed, nothing shows of it (its hidden button included);
// open, a dim backdrop over the game, the white panel with its level and coin lines written in
// dark text, blue buttons and a red one to clear the save. QS_FRAMES_DIR, when set, keeps the
// frames as debug_console_closed.png and debug_console_open.png there for a person to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/platform/Screenshot.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/DataTables.h"
#include "game/persistence/SaveManager.h"
#include "game/scenes/DebugConsolePanel.h"
#include "game/scenes/SceneParts.h"
#include "tests/support/EngineTest.h"
#include "tests/support/FrameColours.h"
#include "tests/support/WindowFrames.h"

using engine::Color;
using engine::Vector2;
using game::DebugConsolePanel;
using testing_support::Brightness;
using testing_support::Chroma;
using testing_support::Describe;
using testing_support::MeanAround;

namespace {

const Color kSky = Color::FromHex("#87CEEB");

class DebugConsoleWindow : public testing_support::EngineTest {
  protected:
    void SetUp() override {
        game::ResetDataTablesForTests();
        PGSDK::SaveManager::ResetStaticState();
        ASSERT_TRUE(engine::Window::HasDisplay())
            << "the window tests need a display; scripts/test runs them under Xvfb";
        engine::WindowOptions options;
        options.vsync = false;
        ASSERT_TRUE(window_.Open(options));
        engine::RenderSettings::Reset();
        ASSERT_TRUE(window_.AttachRenderer(engine_.GetSystem<engine::RenderSystem>()));

        engine::Engine::BuildScope scene;
        engine::GameObject::Create("SaveManager")->AddComponent<PGSDK::SaveManager>();
        engine::GameObject* cameraObject = engine::GameObject::Create("Main Camera");
        cameraObject->setTag("MainCamera");
        cameraObject->AddComponent<engine::Camera>()->setBackgroundColor(kSky);
        engine::RectTransform* canvas = game::parts::ReferenceCanvas("Canvas");
        engine::RectTransform* gameplay = game::parts::Stretch("GameplayLayer", canvas->transform());
        panel = DebugConsolePanel::Build(gameplay->transform(), canvas->transform());
    }
    void TearDown() override {
        window_.Close();
        PGSDK::SaveManager::ResetStaticState();
        game::ResetDataTablesForTests();
    }

    engine::Texture2D Frame(const char* file) {
        engine::Texture2D image = testing_support::PlayAndCapture(
            window_, engine_.GetSystem<engine::RenderSystem>().backend(), 2, [this] { Step(); });
        if (const char* dir = std::getenv("QS_FRAMES_DIR"))
            engine::Screenshot::WritePNG(std::filesystem::path(dir) / file, image);
        return image;
    }

    // The screen point at fraction `at` of the element's rectangle (0, 0 its lower left corner).
    static Vector2 Inside(engine::Component* element, Vector2 at) {
        const auto corners = engine::RectTransform::Require(*element->gameObject())->GetWorldCorners();
        return {corners[0].x + (corners[2].x - corners[0].x) * at.x,
                corners[0].y + (corners[2].y - corners[0].y) * at.y};
    }
    // Pixels of the element's rectangle darker than `limit`: the strokes of its text.
    static int DarkPixels(const engine::Texture2D& image, engine::Component* element, float limit = 0.4f) {
        const auto corners = engine::RectTransform::Require(*element->gameObject())->GetWorldCorners();
        int dark = 0;
        for (int y = static_cast<int>(corners[0].y); y < static_cast<int>(corners[2].y); ++y)
            for (int x = static_cast<int>(corners[0].x); x < static_cast<int>(corners[2].x); ++x)
                if (x >= 0 && y >= 0 && x < image.width() && y < image.height() &&
                    Brightness(image.GetPixel(x, y)) < limit)
                    ++dark;
        return dark;
    }

    engine::Window window_;
    DebugConsolePanel panel;
};

TEST_F(DebugConsoleWindow, ClosedNothingShowsAndOpenThePanelShowsItsLinesAndButtons) {
    const engine::Texture2D closed = Frame("debug_console_closed.png");
    for (const Vector2 at : {Inside(panel.hiddenButton, {0.5f, 0.5f}), Inside(panel.levelText, {0.5f, 0.5f}),
                             Inside(panel.clearButton, {0.5f, 0.5f})}) {
        const Color seen = MeanAround(closed, at, 2);
        EXPECT_NEAR(seen.r, kSky.r, 0.03f) << Describe(seen);
        EXPECT_NEAR(seen.b, kSky.b, 0.03f) << Describe(seen);
    }

    for (int press = 0; press < 11; ++press)
        panel.hiddenButton->onClick().Invoke();
    const engine::Texture2D open = Frame("debug_console_open.png");
    ASSERT_EQ(panel.levelText->text(), "Level 1");
    ASSERT_EQ(panel.coinsText->text(), "Coins 0");

    // Beside the panel the game shows dimmed through the backdrop.
    const Color dimmed = MeanAround(open, Inside(panel.hiddenButton, {0.5f, 0.5f}), 2);
    EXPECT_LT(Brightness(dimmed), Brightness(kSky) * 0.6f) << Describe(dimmed);
    EXPECT_GT(dimmed.b, dimmed.r) << Describe(dimmed);
    // The panel is white where nothing is written: at the left end of the level line.
    const Color white = MeanAround(open, Inside(panel.levelText, {0.02f, 0.5f}), 2);
    EXPECT_GT(Brightness(white), 0.9f) << Describe(white);
    // Both lines are written, in dark text on the white.
    EXPECT_GT(DarkPixels(open, panel.levelText), 200);
    EXPECT_GT(DarkPixels(open, panel.coinsText), 200);
    // The buttons: blue ones, and the red one that clears the save.
    for (engine::Button* button : {panel.nextLevelButton, panel.previousLevelButton, panel.addCoinsButton,
                                   panel.removeCoinsButton, panel.closeButton}) {
        const Color blue = MeanAround(open, Inside(button, {0.05f, 0.5f}), 2);
        EXPECT_GT(blue.b, blue.r + 0.3f) << button->gameObject()->name() << " " << Describe(blue);
    }
    const Color red = MeanAround(open, Inside(panel.clearButton, {0.05f, 0.5f}), 2);
    EXPECT_GT(red.r, red.b + 0.3f) << Describe(red);
    EXPECT_GT(Chroma(red), 0.3f) << Describe(red);
}

}  // namespace
