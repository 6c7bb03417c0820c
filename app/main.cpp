// Quarry Swarm: starts the engine with the game's scenes and runs the frame loop, in a window
// where there is a display, headless otherwise.
#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameRun.h"
#include "engine/core/Application.h"
#include "engine/core/Random.h"
#include "engine/platform/Window.h"

int main(int argc, char** argv) {
    // Whoever starts the process chooses argv[0] too: it is echoed only in its printable form.
    const std::string program = app::Printable(argc > 0 && argv[0] != nullptr ? argv[0] : "quarry-swarm");
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const auto refuse = [&](const std::string& error) {
        std::fprintf(stderr, "%s: %s\n%s", program.c_str(), error.c_str(), app::Usage(program).c_str());
        return 2;
    };
    const app::ParseResult parsed = app::ParseCommandLine(args);
    if (!parsed.error.empty()) return refuse(parsed.error);
    const app::Options& options = parsed.options;
    if (options.showHelp) {
        std::printf("%s", app::Usage(program).c_str());
        return 0;
    }
    if (options.showVersion) {
        std::printf("quarry-swarm %s\n", engine::Application::version().c_str());
        return 0;
    }
    if (const std::string error = app::CheckDisplay(options, engine::Window::HasDisplay); !error.empty())
        return refuse(error);
    if (!options.dataDir.empty()) engine::Application::SetPersistentDataPath(options.dataDir);
    if (options.seed) engine::Random::InitState(*options.seed);
    return app::RunGame(options);
}
