// The tutorial's overlay drawn in a real window over a plain green level: each Chinese prompt on
// its band, the cheer in its box, and the hand over a point. QS_FRAMES_DIR, when set, keeps the
// frames there (tutorial_*.png) for a person to look at.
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
#include "engine/scene/Transform.h"
#include "game/tutorial/OnboardingTutorialManager.h"
#include "game/tutorial/Tutorial3DFollower.h"
#include "game/tutorial/TutorialManager.h"
#include "game/tutorial/TutorialOverlay.h"
#include "tests/support/EngineTest.h"
#include "tests/support/FrameColours.h"
#include "tests/support/WindowFrames.h"

using game::OnboardingTutorialManager;
using Phases = game::TutorialManager::TutorialPhases;

namespace {

constexpr float kFrame = 1.0f / 64.0f;

class TutorialWindow : public testing_support::EngineTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(engine::Window::HasDisplay())
            << "the window tests need a display; scripts/test runs them under Xvfb";
        engine::WindowOptions options;
        options.vsync = false;
        ASSERT_TRUE(window_.Open(options));
        engine::RenderSettings::Reset();
        ASSERT_TRUE(window_.AttachRenderer(engine_.GetSystem<engine::RenderSystem>()));
        engine::GameObject* camera = engine::GameObject::Create("Main Camera");
        camera->setTag("MainCamera");
        camera->transform()->setPosition({0, 0, -10});
        camera->AddComponent<engine::Camera>()->setBackgroundColor(engine::Color::FromHex("#6DBE45"));
        overlay = game::BuildTutorialOverlay();
    }
    void TearDown() override { window_.Close(); }

    engine::Texture2D Frames(int frames, const std::string& keepAs) {
        const engine::Texture2D image = testing_support::PlayAndCapture(
            window_, engine_.GetSystem<engine::RenderSystem>().backend(), frames, [&] { Step(1, kFrame); });
        if (const char* dir = std::getenv("QS_FRAMES_DIR"))
            engine::Screenshot::WritePNG(std::filesystem::path(dir) / keepAs, image);
        return image;
    }

    // Pixels of the frame that are near white (the captions' glyphs and the hand).
    static int WhitePixels(const engine::Texture2D& image) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const engine::Color c = image.GetPixel(x, y);
                if (c.r > 0.85f && c.g > 0.85f && c.b > 0.85f) ++count;
            }
        return count;
    }

    game::TutorialOverlay overlay;
    engine::Window window_;
};

TEST_F(TutorialWindow, EachChinesePromptIsDrawnOnItsBand) {
    overlay.teacher->ToggleGestureTutorial(Phases::HOLD, true, 0, 0, " ");
    const int blank = WhitePixels(Frames(2, "tutorial_blank.png"));
    const struct {
        std::string_view text;
        const char* file;
    } prompts[] = {
        {OnboardingTutorialManager::SELECT_MACHINE_TEXT, "tutorial_select.png"},
        {OnboardingTutorialManager::TAP_TARGET_TEXT, "tutorial_target.png"},
        {OnboardingTutorialManager::SELL_TEXT, "tutorial_sell.png"},
    };
    for (const auto& prompt : prompts) {
        SCOPED_TRACE(prompt.file);
        overlay.teacher->ToggleGestureTutorial(Phases::HOLD, true, 0, 0, std::string(prompt.text));
        const int drawn = WhitePixels(Frames(2, prompt.file));
        // Six or more glyphs of a 64-unit font leave well over a few hundred white pixels.
        EXPECT_GT(drawn, blank + 300) << "blank " << blank << ", with the prompt " << drawn;
    }
}

TEST_F(TutorialWindow, TheCheerShowsInItsBoxAndTheHandStandsOverThePoint) {
    engine::GameObject* point = engine::GameObject::Create("Point");
    point->transform()->setPosition({0, 0, 0});
    const int before = WhitePixels(Frames(2, "tutorial_none.png"));
    overlay.follower->SetStatic(point->transform());
    overlay.teacher->SimpleMessage(true, std::string(OnboardingTutorialManager::CHEER_TEXT), 0);
    const engine::Texture2D frame = Frames(3, "tutorial_cheer.png");
    EXPECT_GT(WhitePixels(frame), before + 300);
    // The hand's dark tip sits on the point, the middle of the screen here, its white body
    // under it on the screen.
    const engine::Vector2 middle{frame.width() / 2.0f, frame.height() / 2.0f};
    const engine::Color tip = testing_support::MeanAround(frame, middle, 1);
    EXPECT_LT(testing_support::Brightness(tip), 0.3f) << testing_support::Describe(tip);
    const engine::Color up = testing_support::MeanAround(frame, middle + engine::Vector2(0, 35), 1);
    const engine::Color down = testing_support::MeanAround(frame, middle - engine::Vector2(0, 35), 1);
    EXPECT_NE(testing_support::Brightness(up) > 0.85f, testing_support::Brightness(down) > 0.85f)
        << testing_support::Describe(up) << " / " << testing_support::Describe(down);
}

}  // namespace
