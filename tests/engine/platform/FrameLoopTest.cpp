/*
 * Runs the window's frame loop turn by turn and checks when it draws, how much time a frame gets
 * and which frame rate it keeps to. Turns plays the game's part: it asks BeginFrame for a frame
 * and, when given one, steps the engine by those seconds and calls EndFrame. Watcher counts
 * updates and notes pauses in two globals that SetUp resets. The tests hide the window or change
 * the application's target rate between turns, then compare the loop, its pacer, Time and
 * Application.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/platform/FrameLoop.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderSystem.h"
#include "tests/support/EngineTest.h"

using namespace engine;

namespace {

std::vector<std::string> notices;
int updates = 0;

class Watcher : public Component {
  public:
    void Update() override { ++updates; }
    void OnApplicationPause(bool paused) override { notices.push_back(paused ? "pause" : "resume"); }
};

// A visible window drawing through OpenGL, run turn by turn as the game's window loop runs it.
class FrameLoopTest : public testing_support::EngineTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(Window::HasDisplay())
            << "the window tests need a display; scripts/test runs them under Xvfb";
        WindowOptions options;
        options.vsync = false;
        ASSERT_TRUE(window_.Open(options));
        ASSERT_TRUE(window_.AttachRenderer(engine_.GetSystem<RenderSystem>()));
        loop_ = std::make_unique<FrameLoop>(window_);
        loop_->setIdleWaitMilliseconds(5);
        GameObject::Create("Watcher")->AddComponent<Watcher>();
        // Differs from the default of 60, so an expected frame of 1/50 s cannot come from the
        // default by chance.
        Application::setTargetFrameRate(50);
        Turns(2);  // whatever the window system sends on opening
        notices.clear();
        updates = 0;
    }
    void TearDown() override {
        // The target rate and the pause flag belong to the application and not to the fixture.
        // Both are put back, also for a test that stopped while its window was hidden.
        Application::setTargetFrameRate(-1);
        // The loop was built on window_, so it goes before the window closes.
        loop_.reset();
        window_.Close();
        Application::StateWriter::SetPaused(false);
    }

    // Runs `count` turns of the loop; returns how many drew a frame, and the seconds of each.
    int Turns(int count, std::vector<float>* seconds = nullptr) {
        int drawn = 0;
        for (int i = 0; i < count; ++i) {
            const auto dt = loop_->BeginFrame();
            // An empty result means there is no frame this turn. EndFrame is then skipped too, as
            // it belongs to a frame that has begun.
            if (!dt) continue;
            if (seconds != nullptr) seconds->push_back(*dt);
            engine_.Step(*dt);
            loop_->EndFrame();
            ++drawn;
        }
        return drawn;
    }

    void Push(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
        e.window.event = what;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }

    Window window_;
    std::unique_ptr<FrameLoop> loop_;
};

}  // namespace

TEST_F(FrameLoopTest, NoFrameIsDrawnWhileTheWindowIsHiddenOrMinimisedAndTheGamePauses) {
    struct Case {
        const char* name;
        std::function<void()> hide;
        std::function<void()> show;
    };
    const Case cases[] = {
        {"hidden", [] { SDL_HideWindow(SDL_GL_GetCurrentWindow()); },
         [] { SDL_ShowWindow(SDL_GL_GetCurrentWindow()); }},
        {"minimised", [this] { Push(SDL_WINDOWEVENT_MINIMIZED); },
         [this] { Push(SDL_WINDOWEVENT_RESTORED); }},
        {"minimised, then hidden",
         [this] {
             // Two reasons for being out of sight overlap here, and the checks below still want a
             // single pause and a single resume.
             Push(SDL_WINDOWEVENT_MINIMIZED);
             SDL_HideWindow(SDL_GL_GetCurrentWindow());
         },
         [this] {
             SDL_ShowWindow(SDL_GL_GetCurrentWindow());
             Push(SDL_WINDOWEVENT_RESTORED);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        notices.clear();
        // Puts the loop in steady running first, so that the pause and the fresh start are real
        // changes in each case.
        ASSERT_EQ(Turns(3), 3);
        EXPECT_TRUE(window_.visible());

        c.hide();
        // Hiding takes effect on the game when the loop next handles events, so these values, read
        // before any further turn, are the last ones from before the pause.
        const int64_t frames = Time::frameCount();
        const double gameTime = Time::time();
        updates = 0;
        EXPECT_EQ(Turns(6), 0) << "no frame while the window cannot be seen";
        EXPECT_FALSE(window_.visible());
        EXPECT_EQ(Time::frameCount(), frames);
        EXPECT_EQ(Time::time(), gameTime) << "game time stands still";
        EXPECT_EQ(updates, 0);
        EXPECT_TRUE(Application::isPaused());
        // A stopped pacer has no earlier frame to measure from. That is why the first frame back
        // gets 1/50 = 0.02 s, however long the six empty turns took.
        EXPECT_FALSE(loop_->pacer().running());

        c.show();
        std::vector<float> seconds;
        EXPECT_EQ(Turns(2, &seconds), 2);
        EXPECT_TRUE(window_.visible());
        EXPECT_FALSE(Application::isPaused());
        ASSERT_FALSE(seconds.empty());
        EXPECT_FLOAT_EQ(seconds[0], 1.0f / 50) << "the first frame back covers one frame, not the time away";
        EXPECT_EQ(notices, (std::vector<std::string>{"pause", "resume"})) << "told once each way";
    }
}

TEST_F(FrameLoopTest, FramesKeepToTheApplicationsTargetFrameRate) {
    EXPECT_FALSE(loop_->pacer().displayPaced()) << "this window was opened without vsync";
    ASSERT_EQ(Turns(1), 1);
    EXPECT_EQ(loop_->pacer().targetFrameRate(), 50);
    // A value of -1 asks for the default. One turn is enough for the pacer to take over a changed
    // rate, with no need to build the loop anew.
    Application::setTargetFrameRate(-1);
    ASSERT_EQ(Turns(1), 1);
    EXPECT_EQ(loop_->pacer().targetFrameRate(), FramePacer::kDefaultFrameRate);
}
