// Quarry Swarm: starts the engine with the game's scenes and runs the frame loop, in a window
// where there is a display, headless otherwise.
#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameRun.h"
#include "engine/core/Application.h"
#include "engine/core/Random.h"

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
    return app::RunGame(options);
}
