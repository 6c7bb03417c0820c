#include "app/CommandLine.h"

#include <charconv>
#include <limits>

namespace app {

namespace {
// A whole decimal number in [min, max], or nothing.
template <class T>
std::optional<T> ParseNumber(const std::string& text, T min, T max) {
    T value{};
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end || value < min || value > max) return std::nullopt;
    return value;
}
}  // namespace

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    ParseResult result;
    Options& o = result.options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Options that take a value read it from the next argument.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                result.error = arg + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string text;
        if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--frames") {
            if (!value(text)) return result;
            o.frames = ParseNumber<int64_t>(text, 0, std::numeric_limits<int32_t>::max());
            if (!o.frames) return {o, "--frames takes a whole number of frames, not '" + text + "'"};
        } else if (arg == "--seed") {
            if (!value(text)) return result;
            o.seed = ParseNumber<uint32_t>(text, 0, std::numeric_limits<uint32_t>::max());
            if (!o.seed) return {o, "--seed takes a whole number from 0 to 4294967295, not '" + text + "'"};
        } else if (arg == "--data-dir") {
            if (!value(o.dataDir)) return result;
            if (o.dataDir.empty()) return {o, "--data-dir needs a folder"};
        } else if (arg == "--autoplay") {
            if (!value(text)) return result;
            const auto seconds = ParseNumber<int64_t>(text, 1, 1000000);
            if (!seconds)
                return {o,
                        "--autoplay takes whole seconds of game time from 1 to 1000000, not '" + text + "'"};
            o.autoplaySeconds = static_cast<double>(*seconds);
        } else if (arg == "--screenshot") {
            if (!value(o.screenshot)) return result;
            if (o.screenshot.empty()) return {o, "--screenshot needs a file"};
        } else if (arg == "--help" || arg == "-h") {
            o.showHelp = true;
        } else if (arg == "--version") {
            o.showVersion = true;
        } else {
            return {o, "unknown argument '" + arg + "'"};
        }
    }
    if (o.autoplaySeconds && !o.headless) return {o, "--autoplay runs headless: add --headless"};
    if (!o.screenshot.empty() && !o.frames) return {o, "--screenshot needs --frames N"};
    return result;
}

std::string Usage(const std::string& program) {
    return "usage: " + program +
           " [--headless] [--frames N] [--autoplay SECONDS] [--screenshot FILE] [--seed N] [--data-dir DIR]\n"
           "       [--version] [--help]\n"
           "  --headless      run without a window\n"
           "  --frames N      run N frames, then exit\n"
           "  --autoplay S    headless: let the level play itself for S seconds of game time, then print a "
           "summary\n"
           "  --screenshot F  with --frames: write a PNG of the last frame to F (in a window)\n"
           "  --seed N        seed the random source, so a run can be repeated\n"
           "  --data-dir DIR  keep the player's data in DIR instead of $XDG_DATA_HOME/quarry-swarm\n";
}

}  // namespace app
