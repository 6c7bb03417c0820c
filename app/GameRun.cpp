#include "app/GameRun.h"

#include "app/Autoplay.h"
#include "app/AutoplayReport.h"
#include "app/DataFolderIdentity.h"
#include "app/Replay.h"

#include <signal.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <thread>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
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

// The data folder's identity as the run starts, for its record; read before anything opens the
// store. The seed is the one given, or the random source's own.
struct RecordStart {
    uint64_t identity = 0;
    uint32_t seed = kDefaultSeed;
};

// Opens the run's record, if it keeps one; false (with the error said) when it cannot be written.
bool StartRecord(const Options& options, const RecordStart& start, PlayRecorder& recorder, bool framesDrawn) {
    if (options.recordFile.empty()) return true;
    const RecordHeader header = HeaderForRun(start.identity, start.seed, StartScene(options), framesDrawn,
                                             options.autoplaySeconds.has_value());
    if (const std::string error = recorder.Start(options.recordFile, header); !error.empty()) {
        std::fprintf(stderr, "quarry-swarm: the record %s: %s\n", Printable(options.recordFile).c_str(),
                     error.c_str());
        return false;
    }
    return true;
}

// Ends the run's record; false (with an "[ERROR]") when some of it was not written.
bool FinishRecord(const Options& options, PlayRecorder& recorder) {
    if (!recorder.recording()) return true;
    const std::string error = recorder.Finish();
    if (!error.empty())
        engine::Log::Error("[ERROR] The record " + Printable(options.recordFile) + " is not whole: " + error);
    return error.empty();
}

// A recorded run that does not play itself prints the summary its replay prints, so the two can
// be set side by side.
void PrintRecordedSummary(const Autoplay& counts, double wallSeconds) {
    AutoplayTotals totals = counts.totals();
    totals.simSeconds = engine::Time::time();
    totals.wallSeconds = wallSeconds;
    std::printf("%s\n", Autoplay::SummaryLine(totals).c_str());
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int RunHeadless(const Options& options, std::shared_ptr<const game::LevelContent> content,
                const RecordStart& start) {
    // Headless runs are simulations: time moves by whole frames, not with the wall clock.
    engine::Time::UseManualClock();
    engine::Engine engine;
    PlayRecorder recorder;
    if (!StartRecord(options, start, recorder, true)) return 2;
    const auto wallStart = std::chrono::steady_clock::now();
    StartLevel(engine, content, options);
    std::optional<Autoplay> counts;
    if (recorder.recording()) counts.emplace(content->settings);
    const int64_t frames = options.frames.value_or(kDefaultHeadlessFrames);
    for (int64_t i = 0; i < frames && !QuitAsked(); ++i) {
        recorder.Step(engine, kFrameSeconds);
        if (counts) counts->AfterFrame();
    }
    const bool recorded = FinishRecord(options, recorder);
    engine.SendApplicationQuit();
    std::printf("ran %lld frames headless\n", static_cast<long long>(engine::Time::frameCount()));
    if (counts) PrintRecordedSummary(*counts, SecondsSince(wallStart));
    LeaveAfterFinalCommit(recorded ? 0 : 1);
}

int RunAutoplay(const Options& options, std::shared_ptr<const game::LevelContent> content,
                const RecordStart& start) {
    engine::Time::UseManualClock();
    engine::Engine engine;
    // Nobody sees a self-playing run's frames, so none is drawn; the play is the same without.
    engine.GetSystem<engine::RenderSystem>().setRenderingEnabled(false);
    PlayRecorder recorder;
    if (!StartRecord(options, start, recorder, false)) return 2;
    StartLevel(engine, content, options);
    AutoplayReport report;
    Autoplay bot(content->settings, options.reportDir.empty() ? nullptr : &report);
    const auto wallStart = std::chrono::steady_clock::now();
    const double seconds = *options.autoplaySeconds;
    while (engine::Time::time() < seconds && !QuitAsked()) {
        bot.BeforeFrame();
        recorder.Step(engine, kFrameSeconds);
        bot.AfterFrame();
    }
    bot.Finish();
    const bool recorded = FinishRecord(options, recorder);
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
    LeaveAfterFinalCommit(broken.empty() && unwritten.empty() && recorded ? 0 : 1);
}

// Plays a record back headless, or in a window at the pace it was played (`inWindow`): its frames
// with their time steps, real time and events, then the summary of what they did. The run started
// in the same folder with the same seed, so it is the recorded game again; it ends where the
// record ends, or where the window is closed.
int RunReplay(std::shared_ptr<const game::LevelContent> content, const PlayRecord& record, bool inWindow) {
    const RecordHeader& header = record.header;
    if (header.gameVersion != engine::Application::version())
        engine::Log::Warning("[WARNING] The record was made by version " + Printable(header.gameVersion) +
                             " of the game, and this is " + engine::Application::version() +
                             ": it replays exactly only where the two play alike.");
    engine::Random::InitState(header.seed);
    UseRecordedCalendar(header.calendarStart);
    engine::Time::UseManualClock();
    engine::Engine engine;
    // The window shows the record's frames and hands the game nothing of its own: neither input,
    // nor focus, nor its size, which stays the recorded screen's.
    std::unique_ptr<engine::Window> window;
    if (inWindow) {
        window = std::make_unique<engine::Window>();
        engine::WindowOptions shape;
        shape.width = header.screenWidth;
        shape.height = header.screenHeight;
        shape.resizable = false;
        if (!window->Open(shape) || !window->AttachRenderer(engine.GetSystem<engine::RenderSystem>())) {
            engine::Log::Error("[ERROR] Replay: no window to show the record in");
            return 1;
        }
        window->SetPlaybackOnly(true);
    }
    engine.GetSystem<engine::RenderSystem>().setRenderingEnabled(header.framesDrawn || inWindow);
    SetRecordedScreen(header);
    game::GameScenes::Register(engine.scenes(), content);
    engine.scenes().LoadScene(header.scene);
    Autoplay counts(content->settings);
    const auto wallStart = std::chrono::steady_clock::now();
    int64_t played = 0;
    for (const RecordedFrame& frame : record.frames) {
        if (QuitAsked()) break;
        for (const RecordedEvent& event : frame.events)
            HandOver(event, engine);
        engine::Time::AdvanceManualClock(frame.realtimeBeyond);
        if (window) {
            window->PumpEvents();
            // Each frame is shown when it came in the recorded run.
            const double due = engine::Time::realtimeSinceStartup() + frame.deltaTime;
            std::this_thread::sleep_until(
                wallStart + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                std::chrono::duration<double>(std::min(due, SecondsSince(wallStart) + 1.0))));
        }
        engine.Step(frame.deltaTime);
        if (window && window->visible()) window->SwapBuffers();
        counts.AfterFrame();
        ++played;
    }
    if (played == static_cast<int64_t>(record.frames.size()))
        for (const RecordedEvent& event : record.closingEvents)
            HandOver(event, engine);
    counts.Finish();
    const std::string broken = counts.FinalCheck();
    engine.SendApplicationQuit();
    std::printf("replayed %lld of %zu frames\n", static_cast<long long>(played), record.frames.size());
    PrintRecordedSummary(counts, SecondsSince(wallStart));
    if (!broken.empty()) engine::Log::Error("[ERROR] Replay: " + broken);
    LeaveAfterFinalCommit(broken.empty() ? 0 : 1);
}

int RunWindowed(const Options& options, std::shared_ptr<const game::LevelContent> content,
                const RecordStart& start) {
    // A recorded run keeps real time by the frame, so that its replay reads the same real time at
    // every point of every frame.
    if (!options.recordFile.empty()) engine::Time::UseManualClock();
    engine::Engine engine;
    engine::Window window;
    if (!window.Open()) {
        // Headless, the run would end without the picture it was asked for, yet exit 0.
        if (!options.screenshot.empty()) {
            engine::Log::Error("[ERROR] No window opened, so there is no frame for --screenshot " +
                               Printable(options.screenshot));
            return 1;
        }
        return RunHeadless(options, std::move(content), start);
    }
    window.AttachRenderer(engine.GetSystem<engine::RenderSystem>());
    // Without a sound device the game stays silent, with a warning; without a rumble device the
    // haptic pulses go nowhere.
    engine.GetSystem<engine::AudioSystem>().OpenDevice();
    engine::Haptics::SetBackend(std::make_unique<engine::SdlHaptics>());
    PlayRecorder recorder;
    if (!StartRecord(options, start, recorder, true)) return 2;
    recorder.Watch(window);
    const auto wallStart = std::chrono::steady_clock::now();
    const game::LevelSettings settings = content->settings;
    StartLevel(engine, std::move(content), options);
    std::optional<Autoplay> counts;
    if (recorder.recording()) counts.emplace(settings);

    // Frames come at the display's pace (or Application's target rate); while the window is
    // minimised or hidden none are drawn and the game stays paused.
    engine::FrameLoop loop(window);
    int64_t frame = 0;
    while (!QuitAsked() && (!options.frames || frame < *options.frames)) {
        const std::optional<float> dt = loop.BeginFrame();
        if (!dt) continue;
        // The manual clock moves by each frame's step; the rest of the real time that passed is
        // handed over before it.
        const double beyond =
            recorder.recording()
                ? std::max(0.0, SecondsSince(wallStart) - engine::Time::realtimeSinceStartup() - *dt)
                : 0.0;
        recorder.Step(engine, *dt, beyond);
        if (counts) counts->AfterFrame();
        ++frame;
        if (!options.screenshot.empty() && options.frames && frame == *options.frames) {
            if (!engine::Screenshot::WritePNG(options.screenshot)) return 1;
        }
        loop.EndFrame();
    }
    const bool recorded = FinishRecord(options, recorder);
    engine.SendApplicationQuit();
    if (counts) PrintRecordedSummary(*counts, SecondsSince(wallStart));
    LeaveAfterFinalCommit(recorded ? 0 : 1);
}
}  // namespace

int RunGame(const Options& options) {
    InstallQuitSignals();
    // Taken before anything of the game reads the folder, which its first frame changes.
    const FolderIdentity folder = options.recordFile.empty() && options.replayFile.empty()
                                      ? FolderIdentity{}
                                      : IdentifyDataFolder(engine::Application::persistentDataPath());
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
    if (!options.replayFile.empty()) {
        const RecordReadResult read = ReadRecordFile(options.replayFile);
        if (!read.error.empty()) {
            std::fprintf(stderr, "quarry-swarm: the record %s cannot be replayed: %s\n",
                         Printable(options.replayFile).c_str(), read.error.c_str());
            return 2;
        }
        // Another folder holds another game: its replay would go elsewhere from the first frame.
        if (!folder.error.empty() || folder.digest != read.record.header.folderIdentity) {
            std::fprintf(
                stderr,
                "quarry-swarm: the record %s was made on another data folder than %s (its identity is %s, "
                "the folder's %s%s): replay it on a copy of the folder it started from\n",
                Printable(options.replayFile).c_str(),
                Printable(engine::Application::persistentDataPath().string()).c_str(),
                IdentityText(read.record.header.folderIdentity).c_str(), IdentityText(folder.digest).c_str(),
                folder.error.empty() ? "" : (", as " + folder.error).c_str());
            return 2;
        }
        engine::SceneManager scenes;
        game::GameScenes::Register(scenes, std::make_shared<game::LevelContent>());
        if (!scenes.IsRegistered(read.record.header.scene)) {
            std::fprintf(
                stderr, "quarry-swarm: the record %s starts at the scene %s, which this game does not have\n",
                Printable(options.replayFile).c_str(), Printable(read.record.header.scene).c_str());
            return 2;
        }
        return RunReplay(std::move(content), read.record, options.replayInWindow);
    }
    RecordStart start;
    if (!options.recordFile.empty()) {
        if (!folder.error.empty()) {
            std::fprintf(stderr, "quarry-swarm: the run cannot be recorded: %s\n", folder.error.c_str());
            return 2;
        }
        start.identity = folder.digest;
        start.seed = options.seed.value_or(kDefaultSeed);
    }
    if (options.autoplaySeconds) return RunAutoplay(options, std::move(content), start);
    if (options.headless) return RunHeadless(options, std::move(content), start);
    if (!engine::Window::HasDisplay()) {
        engine::Log::Info("No display here: running headless.");
        return RunHeadless(options, std::move(content), start);
    }
    return RunWindowed(options, std::move(content), start);
}

}  // namespace app
