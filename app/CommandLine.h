// The executable's command line: what a run should do, checked before anything starts.
#pragma once

#include <cstdint>
#include <functional>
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
    // The game's data files (level.json and the rest); empty means look in the usual places.
    std::string assetsDir;
    // Seconds of game time for the level to play itself (headless), then a summary line.
    std::optional<double> autoplaySeconds;
    // With --autoplay: the folder that takes the run's report (timeline.csv and levels.csv).
    std::string reportDir;
    // A PNG of the last frame, written when the run ends (with --frames, in a window).
    std::string screenshot;
    // The scene to start at instead of the first one (for tests and tools); checked against the
    // game's scenes once they are registered.
    std::string scene;
    // A record of the run's play to write, so that it can be replayed.
    std::string recordFile;
    // A record to play back (headless, unless in a window) on the data folder it was made on; it
    // holds the seed, the scene and every frame, so it goes with no option that would choose them.
    std::string replayFile;
    // With --replay: show it in a window, at the pace it was played.
    bool replayInWindow = false;
    bool showHelp = false;
    bool showVersion = false;
};

struct ParseResult {
    Options options;
    // Empty when the arguments are valid; otherwise what is wrong with them, naming the argument.
    std::string error;
};

// Parses the arguments after the program name. Looks at nothing but the arguments.
ParseResult ParseCommandLine(const std::vector<std::string>& args);

// Refuses a parsed run that needs a window when there is no display to open one on; empty when
// the run can go ahead. `hasDisplay` is asked only when the run needs a window, since finding out
// starts the video system.
std::string CheckDisplay(const Options& options, const std::function<bool()>& hasDisplay);

// `text` as it may be echoed to a terminal: control characters (C0, DEL and C1), bytes that are
// not UTF-8 and the backslash are written as escapes (\n, \x1b, \\), so an argument cannot move
// the cursor, recolour or retitle the terminal, or pass an escape off as plain text.
std::string Printable(const std::string& text);

std::string Usage(const std::string& program);

}  // namespace app
