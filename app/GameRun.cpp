#include "app/GameRun.h"

#include "app/Autoplay.h"
#include "app/AutoplayReport.h"

#include <signal.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/FrameLoop.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/Screenshot.h"
#include "engine/platform/SdlHaptics.h"
#include "engine/platform/Window.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "game/assets/AssetReader.h"
#include "game/scenes/GameScenes.h"
#include "game/scenes/LevelContent.h"

namespace app {

namespace {
// The signal that asked the game to quit, 0 while none did. The handler only sets it: the frame
// loops see it between frames.
volatile std::sig_atomic_t quitSignal = 0;

extern "C" void OnQuitSignal(int signal) {
    quitSignal = signal;
}

// A session that ends (SIGTERM), Ctrl+C (SIGINT) or a closed terminal (SIGHUP) ends the game as a
// quit does: the frame in progress finishes, the store commits and folds its log into the file,
// and a self-playing run prints its summary. A second signal of the kind acts as it always does,
// should the first not get the game out.
void InstallQuitSignals() {
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signal, &action, nullptr);
}

// Checked between frames. The engine clears quit requests when it starts, so a signal is turned
// into one each time.
bool QuitAsked() {
    if (quitSignal != 0) engine::Application::Quit();
    return engine::Application::quitRequested();
}

// The end of a run that reached its quit: the engine has sent the quit (the store's final commit),
// the store folds its log into the file and closes, and the process leaves without taking the
// scene apart object by object (a big mine's hundred thousand objects took 130-190 ms), as the
// system frees its memory, files, window and sound device at once.
[[noreturn]] void LeaveAfterFinalCommit(int status) {
    engine::PlayerPrefs::Close();
    std::fflush(nullptr);
    std::_Exit(status);
}

// Frames of a headless run when none are asked for: ten seconds of game time.
constexpr int64_t kDefaultHeadlessFrames = 600;
constexpr float kFrameSeconds = 1.0f / 60.0f;

std::shared_ptr<const game::LevelContent> LoadLevel() {
    auto content = std::make_shared<game::LevelContent>();
    if (const auto error = game::LevelContent::Load(*content)) {
        std::fprintf(stderr, "quarry-swarm: %s\n", error->ToString().c_str());
        return nullptr;
    }
    return content;
}

// A scene named on the command line must be one of the game's: the error lists them.
std::string CheckSceneName(const Options& options) {
    if (options.scene.empty()) return "";
    engine::SceneManager scenes;
    game::GameScenes::Register(scenes, std::make_shared<game::LevelContent>());
    if (scenes.IsRegistered(options.scene)) return "";
    std::string names;
    for (int i = 0; i < scenes.sceneCountInBuildSettings(); ++i)
        names += (i == 0 ? "" : ", ") + scenes.SceneNameAt(i);
    return "--scene " + Printable(options.scene) + " names no scene of the game (" + names + ")";
}

// The scene a run starts at: the one named on the command line, else the game's first.
std::string StartScene(const Options& options) {
    return options.scene.empty() ? std::string(game::GameScenes::kFirstScene) : options.scene;
}

void StartLevel(engine::Engine& engine, std::shared_ptr<const game::LevelContent> content,
                const Options& options) {
    game::GameScenes::Register(engine.scenes(), std::move(content));
    engine.scenes().LoadScene(StartScene(options));
}

int RunHeadless(const Options& options, std::shared_ptr<const game::LevelContent> content) {
    // Headless runs are simulations: time moves by whole frames, not with the wall clock.
    engine::Time::UseManualClock();
    engine::Engine engine;
    StartLevel(engine, std::move(content), options);
    const int64_t frames = options.frames.value_or(kDefaultHeadlessFrames);
    for (int64_t i = 0; i < frames && !QuitAsked(); ++i)
        engine.Step(kFrameSeconds);
    engine.SendApplicationQuit();
    std::printf("ran %lld frames headless\n", static_cast<long long>(engine::Time::frameCount()));
    LeaveAfterFinalCommit(0);
}

int RunAutoplay(const Options& options, std::shared_ptr<const game::LevelContent> content) {
    engine::Time::UseManualClock();
    engine::Engine engine;
    // Nobody sees a self-playing run's frames, so none is drawn; the play is the same without.
    engine.GetSystem<engine::RenderSystem>().setRenderingEnabled(false);
    StartLevel(engine, content, options);
    AutoplayReport report;
    Autoplay bot(content->settings, options.reportDir.empty() ? nullptr : &report);
    const auto wallStart = std::chrono::steady_clock::now();
    const double seconds = *options.autoplaySeconds;
    while (engine::Time::time() < seconds && !QuitAsked()) {
        bot.BeforeFrame();
        engine.Step(kFrameSeconds);
        bot.AfterFrame();
    }
    bot.Finish();
    AutoplayTotals totals = bot.totals();
    totals.simSeconds = engine::Time::time();
    totals.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    const std::string broken = bot.FinalCheck();
    engine.SendApplicationQuit();
    std::printf("%s\n", Autoplay::SummaryLine(totals).c_str());
    // Written also when a check broke: the run's course is what shows where it went wrong.
    const std::string unwritten = options.reportDir.empty() ? "" : report.Write(options.reportDir);
    if (!unwritten.empty()) engine::Log::Error("[ERROR] Autoplay: the report was not written: " + unwritten);
    if (!broken.empty()) engine::Log::Error("[ERROR] Autoplay: " + broken);
    LeaveAfterFinalCommit(broken.empty() && unwritten.empty() ? 0 : 1);
}

int RunWindowed(const Options& options, std::shared_ptr<const game::LevelContent> content) {
    engine::Engine engine;
    engine::Window window;
    if (!window.Open()) {
        // Headless, the run would end without the picture it was asked for, yet exit 0.
        if (!options.screenshot.empty()) {
            engine::Log::Error("[ERROR] No window opened, so there is no frame for --screenshot " +
                               Printable(options.screenshot));
            return 1;
        }
        return RunHeadless(options, std::move(content));
    }
    window.AttachRenderer(engine.GetSystem<engine::RenderSystem>());
    // Without a sound device the game stays silent, with a warning; without a rumble device the
    // haptic pulses go nowhere.
    engine.GetSystem<engine::AudioSystem>().OpenDevice();
    engine::Haptics::SetBackend(std::make_unique<engine::SdlHaptics>());
    StartLevel(engine, std::move(content), options);

    // Frames come at the display's pace (or Application's target rate); while the window is
    // minimised or hidden none are drawn and the game stays paused.
    engine::FrameLoop loop(window);
    int64_t frame = 0;
    while (!QuitAsked() && (!options.frames || frame < *options.frames)) {
        const std::optional<float> dt = loop.BeginFrame();
        if (!dt) continue;
        engine.Step(*dt);
        ++frame;
        if (!options.screenshot.empty() && options.frames && frame == *options.frames) {
            if (!engine::Screenshot::WritePNG(options.screenshot)) return 1;
        }
        loop.EndFrame();
    }
    engine.SendApplicationQuit();
    LeaveAfterFinalCommit(0);
}
}  // namespace

int RunGame(const Options& options) {
    InstallQuitSignals();
    // A report that could not be written would be found missing only after the whole run.
    if (!options.reportDir.empty()) {
        if (const std::string error = AutoplayReport::PrepareFolder(options.reportDir); !error.empty()) {
            std::fprintf(stderr, "quarry-swarm: %s\n", error.c_str());
            return 2;
        }
    }
    auto content = LoadLevel();
    if (!content) return 2;
    if (const std::string error = CheckSceneName(options); !error.empty()) {
        std::fprintf(stderr, "quarry-swarm: %s\n", error.c_str());
        return 2;
    }
    if (options.autoplaySeconds) return RunAutoplay(options, std::move(content));
    if (options.headless) return RunHeadless(options, std::move(content));
    if (!engine::Window::HasDisplay()) {
        engine::Log::Info("No display here: running headless.");
        return RunHeadless(options, std::move(content));
    }
    return RunWindowed(options, std::move(content));
}

}  // namespace app
