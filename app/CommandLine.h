// The executable's command line: what a run should do, checked before anything starts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    bool headless = false;
    // Frames to run before exiting; none means until the window closes (or a default headless run).
    std::optional<int64_t> frames;
    std::optional<uint32_t> seed;
    std::string dataDir;
    // Seconds of game time for the level to play itself (headless), then a summary line.
    std::optional<double> autoplaySeconds;
    // A PNG of the last frame, written when the run ends (with --frames).
    std::string screenshot;
    bool showHelp = false;
    bool showVersion = false;
};

struct ParseResult {
    Options options;
    // Empty when the arguments are valid; otherwise what is wrong with them.
    std::string error;
};

// Parses the arguments after the program name.
ParseResult ParseCommandLine(const std::vector<std::string>& args);

std::string Usage(const std::string& program);

}  // namespace app
