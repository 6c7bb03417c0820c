// The splash and the game's loading screen in a real window: the sky behind the title, the mask
// closing as a round hole over it, the cover over the whole frame once closed, and the next
// scene once it opens again. QS_FRAMES_DIR, when set, keeps the frames there (splash.png,
// loading_half.png, loading_closed.png) for a person to look at.
#include <gtest/gtest.h>

#include <cmath>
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
#include "game/flow/LoadingManager.h"
#include "game/progression/GameLevelInfo.h"
#include "game/progression/LevelCollection.h"
#include "game/scenes/LoadingScreenLook.h"
#include "game/scenes/SplashScene.h"
#include "tests/support/EngineTest.h"
#include "tests/support/FrameColours.h"
#include "tests/support/WindowFrames.h"

using namespace game;
using engine::Color;
using testing_support::Describe;
using testing_support::MeanAround;

namespace {

constexpr float kFrame = 1.0f / 64.0f;

float Distance(Color a, Color b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

class SplashWindow : public testing_support::EngineTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(engine::Window::HasDisplay())
            << "the window tests need a display; scripts/test runs them under Xvfb";
        engine::WindowOptions options;
        options.vsync = false;
        ASSERT_TRUE(window_.Open(options));
        engine::RenderSettings::Reset();
        ASSERT_TRUE(window_.AttachRenderer(engine_.GetSystem<engine::RenderSystem>()));
        auto levels = std::make_shared<LevelCollection>("MainLevels");
        auto first = std::make_shared<GameLevelInfo>("First");
        first->m_sceneName = "FirstLevel";
        levels->m_levels = {first};
        SplashScene::Register(engine_.scenes(), levels);
        engine_.scenes().RegisterScene("FirstLevel", [](engine::Scene&) {
            engine::GameObject* camera = engine::GameObject::Create("Main Camera");
            camera->setTag("MainCamera");
            camera->AddComponent<engine::Camera>()->setBackgroundColor(kGrass);
        });
    }
    void TearDown() override { window_.Close(); }

    // Runs `frames` frames and reads the last one back.
    engine::Texture2D Frames(int frames, const char* keepAs) {
        const engine::Texture2D image = testing_support::PlayAndCapture(
            window_, engine_.GetSystem<engine::RenderSystem>().backend(), frames, [&] { Step(1, kFrame); });
        if (const char* dir = std::getenv("QS_FRAMES_DIR"))
            engine::Screenshot::WritePNG(std::filesystem::path(dir) / keepAs, image);
        return image;
    }

    static inline const Color kSky = Color::FromHex("#9FD8F0");
    static inline const Color kGrass = Color::FromHex("#6DBE45");
    engine::Window window_;
};

TEST_F(SplashWindow, TheSplashClosesBehindARoundMaskAndOpensOnTheFirstLevel) {
    engine_.scenes().LoadScene(SplashScene::kSceneName);
    const engine::Texture2D splash = Frames(1, "splash.png");
    const engine::Vector2 corner{6, 6};
    const engine::Vector2 centre{splash.width() / 2.0f, splash.height() / 2.0f};
    const Color cover = LoadingScreenLook::CoverColor();
    EXPECT_LT(Distance(MeanAround(splash, corner, 3), kSky), 0.1f) << Describe(MeanAround(splash, corner, 3));

    // A quarter of a second in, the hole (a radius of 600 canvas units) still shows the splash
    // in the middle while the corners are covered.
    const engine::Texture2D half = Frames(16, "loading_half.png");
    EXPECT_LT(Distance(MeanAround(half, corner, 3), cover), 0.1f) << Describe(MeanAround(half, corner, 3));
    EXPECT_GT(Distance(MeanAround(half, centre, 3), cover), 0.2f) << Describe(MeanAround(half, centre, 3));

    const engine::Texture2D closed = Frames(17, "loading_closed.png");
    for (const engine::Vector2 at :
         {corner, centre, engine::Vector2{closed.width() - 6.0f, closed.height() - 6.0f}})
        EXPECT_LT(Distance(MeanAround(closed, at, 3), cover), 0.1f) << Describe(MeanAround(closed, at, 3));

    const engine::Texture2D opened = Frames(90, "first_level.png");
    EXPECT_EQ(engine_.scenes().GetActiveScene()->name(), "FirstLevel");
    for (const engine::Vector2 at : {corner, centre})
        EXPECT_LT(Distance(MeanAround(opened, at, 3), kGrass), 0.1f) << Describe(MeanAround(opened, at, 3));
}

}  // namespace
