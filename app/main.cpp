// Quarry Swarm: starts the engine with the game's scenes and runs the frame loop, in a window or
// headless.
#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/scene/Engine.h"

namespace {
// Frames of a headless run when none are asked for: ten seconds of game time.
constexpr int64_t kDefaultHeadlessFrames = 600;
constexpr float kHeadlessFrameSeconds = 1.0f / 60.0f;

int RunHeadless(const app::Options& options) {
    // Headless runs are simulations: time moves by whole frames, not with the wall clock.
    engine::Time::UseManualClock();
    engine::Engine engine;
    engine.scenes().CreateScene("Empty");
    engine.scenes().SetActiveScene(engine.scenes().GetSceneByName("Empty"));
    const int64_t frames = options.frames.value_or(kDefaultHeadlessFrames);
    for (int64_t i = 0; i < frames && !engine::Application::quitRequested(); ++i)
        engine.Step(kHeadlessFrameSeconds);
    engine.SendApplicationQuit();
    std::printf("ran %lld frames headless\n", static_cast<long long>(engine::Time::frameCount()));
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    const std::string program = argc > 0 ? argv[0] : "quarry-swarm";
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const app::ParseResult parsed = app::ParseCommandLine(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "%s: %s\n%s", program.c_str(), parsed.error.c_str(),
                     app::Usage(program).c_str());
        return 2;
    }
    const app::Options& options = parsed.options;
    if (options.showHelp) {
        std::printf("%s", app::Usage(program).c_str());
        return 0;
    }
    if (options.showVersion) {
        std::printf("quarry-swarm %s\n", engine::Application::version().c_str());
        return 0;
    }
    if (!options.dataDir.empty()) engine::Application::SetPersistentDataPath(options.dataDir);
    if (options.seed) engine::Random::InitState(*options.seed);
    if (!options.headless) engine::Log::Info("This build has no window yet; running headless.");
    return RunHeadless(options);
}
