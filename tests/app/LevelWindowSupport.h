// What the level's window tests share: a real window on an OpenGL 3.3 core or an OpenGL ES 3
// context (one test case each), the shipped level loaded in it, and frames played and read back.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

#include "engine/platform/Screenshot.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture2D.h"
#include "engine/render/gl/GLRenderBackend.h"
#include "engine/scene/SceneManager.h"
#include "game/core/DataTables.h"
#include "game/scenes/LevelContent.h"
#include "game/scenes/LevelScene.h"
#include "tests/support/EngineTest.h"
#include "tests/support/MenuTap.h"
#include "tests/support/WindowFrames.h"

namespace level_window {

constexpr int kWidth = 540;
constexpr int kHeight = 960;
constexpr int kSettleFrames = 60;

// How strict the colour checks are on one kind of context.
struct ContextCase {
    const char* name;
    bool openGLES;
    float slack;  // subtracted from every margin; the ES case is checked more loosely
};

inline void PrintTo(const ContextCase& c, std::ostream* os) {
    *os << c.name;
}

class LevelWindowTest : public testing_support::EngineTest,
                        public ::testing::WithParamInterface<ContextCase> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(engine::Window::HasDisplay())
            << "the window tests need a display; scripts/test runs them under Xvfb";
        engine::WindowOptions options;
        options.width = kWidth;
        options.height = kHeight;
        options.resizable = false;
        options.vsync = false;
        options.openGLES = GetParam().openGLES;
        if (!window_.Open(options)) {
            if (options.openGLES) GTEST_SKIP() << "this display offers no OpenGL ES 3.0 context";
            FAIL() << "no OpenGL 3.3 core context";
        }
        engine::RenderSettings::Reset();
        auto& render = engine_.GetSystem<engine::RenderSystem>();
        ASSERT_TRUE(window_.AttachRenderer(render));
        auto* gl = dynamic_cast<engine::GLRenderBackend*>(&render.backend());
        ASSERT_NE(gl, nullptr);
        ASSERT_EQ(gl->openGLES(), options.openGLES) << gl->versionString();

        game::ResetDataTablesForTests();
        auto content = std::make_shared<game::LevelContent>();
        const auto error = game::LevelContent::Load(*content);
        ASSERT_FALSE(error.has_value()) << error->ToString();
        content_ = content;
        game::LevelScene::Register(engine_.scenes(), content);
        testing_support::AsAReturningPlayer();
        engine_.scenes().LoadScene(game::LevelScene::kSceneName);
        Step();
        ASSERT_TRUE(testing_support::TapMenu());
        Step();
    }

    void TearDown() override {
        window_.Close();
        game::ResetDataTablesForTests();
    }

    // Plays `frames` frames of fixed time and reads the last one back before it is shown.
    engine::Texture2D PlayAndCapture(int frames) {
        return testing_support::PlayAndCapture(window_, engine_.GetSystem<engine::RenderSystem>().backend(),
                                               frames, [&] { Step(); });
    }

    engine::Window window_;
    std::shared_ptr<const game::LevelContent> content_;
};

}  // namespace level_window
