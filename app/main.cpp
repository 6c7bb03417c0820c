// Quarry Swarm: starts the engine with the game's scenes and runs the frame loop, in a window
// where there is a display, headless otherwise.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameRun.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Window.h"
#include "engine/prefs/DataFolderLock.h"
#include "game/assets/AssetReader.h"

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

    // The data files: the folder the player names, else the installed copy beside the binary
    // (found through /proc/self/exe, so a link to it or a relative start finds the same), else
    // the tree it was built from. Not found is said in one line, with every place looked at.
    game::AssetPaths::Candidates places;
    places.explicitDir = options.assetsDir;
    if (const char* value = std::getenv(game::AssetPaths::kEnvironmentVariable)) places.environment = value;
    std::error_code exeError;
    places.executable = std::filesystem::read_symlink("/proc/self/exe", exeError);
    places.buildTree = game::AssetPaths::BuildTree();
    const game::AssetPaths::Found assets = game::AssetPaths::Find(places, game::AssetPaths::HoldsFiles);
    if (assets.root.empty()) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), app::Printable(assets.error).c_str());
        return 2;
    }
    game::AssetPaths::SetRoot(assets.root);

    // Two copies on one data folder would each write their own progress over the other's: the
    // second one leaves before anything opens the store. The hold lasts until the process ends.
    engine::DataFolderLock dataFolderLock;
    const std::filesystem::path& dataFolder = engine::Application::persistentDataPath();
    switch (dataFolderLock.Acquire(dataFolder)) {
        case engine::DataFolderLock::Result::Held:
        case engine::DataFolderLock::Result::ReadOnly:
            break;
        case engine::DataFolderLock::Result::InUse:
            std::fprintf(stderr, "%s: the data folder %s is in use by another running copy of the game\n",
                         program.c_str(), app::Printable(dataFolder.string()).c_str());
            return 2;
        case engine::DataFolderLock::Result::Failed: {
            // A folder that could not be made has had its error already, and holds nothing to guard.
            std::error_code ec;
            if (std::filesystem::is_directory(dataFolder, ec))
                engine::Log::Warning("[WARNING] The data folder is not locked (" + dataFolderLock.error() +
                                     "): another copy of the game could write it at the same time.");
            break;
        }
    }

    if (options.seed) engine::Random::InitState(*options.seed);
    const int status = app::RunGame(options);
    // Flushed here, not by exit: in a sanitizer build the leak checker runs in an exit handler
    // and, when it reports, ends the process before the C library flushes stdout into a pipe,
    // which would lose the autoplay summary with the report.
    std::fflush(stdout);
    return status;
}
