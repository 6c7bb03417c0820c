/*
 * Turns the argument list into an Options value or a single error message, and supplies the
 * display check, the usage text and the escaping used when arguments are echoed. A table maps each
 * spelling to a flag and to the kind of value it takes; the parser looks every argument up there,
 * converts the value in a switch and stops at the first problem. Rules between options run after
 * that loop, on the finished Options, so they hold whatever order the flags were typed in. The
 * display check comes after a successful parse, because it may have to call back into the
 * platform.
 */
#include "app/CommandLine.h"

#include <array>
#include <charconv>
#include <limits>
#include <utility>

namespace app {

namespace {
// The values index the `given` array in ParseCommandLine, so they must run from zero without gaps
// and Count must stay last. A new flag goes before Count and needs a row in kFlags and a case in
// the parser's switch.
enum class Flag {
    Headless,
    Frames,
    Seed,
    DataDir,
    Assets,
    Autoplay,
    Report,
    Screenshot,
    Scene,
    Record,
    Replay,
    Window,
    Help,
    Version,
    Count
};

// None leaves the next argument alone; the other three consume it. Path also adds the ./ hint when
// the value starts with --, while Number and Name are treated alike until the switch interprets
// the text.
enum class Value { None, Number, Path, Name };

struct FlagSpelling {
    const char* name;
    Flag flag;
    Value value;
};

// Two spellings may share one flag, as --help and -h do; they then also share one slot for the
// repeat check, so giving both is refused.
constexpr FlagSpelling kFlags[] = {
    {"--headless", Flag::Headless, Value::None},   {"--frames", Flag::Frames, Value::Number},
    {"--seed", Flag::Seed, Value::Number},         {"--data-dir", Flag::DataDir, Value::Path},
    {"--autoplay", Flag::Autoplay, Value::Number}, {"--screenshot", Flag::Screenshot, Value::Path},
    {"--help", Flag::Help, Value::None},           {"-h", Flag::Help, Value::None},
    {"--version", Flag::Version, Value::None},     {"--assets", Flag::Assets, Value::Path},
    {"--report", Flag::Report, Value::Path},       {"--scene", Flag::Scene, Value::Name},
    {"--record", Flag::Record, Value::Path},       {"--replay", Flag::Replay, Value::Path},
    {"--window", Flag::Window, Value::None},
};

// The match is exact, so "--frames=5" finds nothing and ends as an unknown argument. The result
// points into the constant table and needs no freeing.
const FlagSpelling* FindFlag(const std::string& arg) {
    for (const FlagSpelling& spelling : kFlags)
        if (arg == spelling.name) return &spelling;
    return nullptr;
}

// A whole decimal number in [min, max], or nothing.
template <class T>
std::optional<T> ParseNumber(const std::string& text, T min, T max) {
    T value{};
    const char* end = text.data() + text.size();
    // from_chars skips no spaces, takes no plus sign and ignores the locale; for an unsigned T it
    // rejects a minus sign as well.
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // Comparing ptr with end refuses trailing characters: "12x" yields 12 but stops at the x. A
    // number too large for T is reported through ec, while one that fits T but not the range, such
    // as 2147483648 for --frames, falls to the last comparison.
    if (text.empty() || ec != std::errc() || ptr != end || value < min || value > max) return std::nullopt;
    return value;
}

// Bytes of the well-formed UTF-8 character at text[at] when it is safe to show as it is, else 0.
size_t PrintableCharacterLength(const std::string& text, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    // The backslash is refused although it is visible, so that Printable doubles it and a typed \n
    // cannot be mistaken for an escaped newline.
    if (lead < 0x80) return lead >= 0x20 && lead != 0x7f && lead != '\\' ? 1 : 0;
    size_t length = 0;
    uint32_t code = 0;
    // The masks keep the lead byte's payload bits. Bytes 0x80 to 0xc1 are continuation bytes or
    // could begin only overlong forms, and leads above 0xf4 would pass 0x10ffff, so both groups
    // reach the final else.
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
        code = lead & 0x1fu;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        code = lead & 0x0fu;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        code = lead & 0x07u;
    } else {
        return 0;
    }
    // The caller keeps `at` below the size, so the subtraction cannot wrap. A character cut off by
    // the end of the string returns 0 here, before the loop could read past the text.
    if (text.size() - at < length) return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xc0u) != 0x80u) return 0;
        // Each continuation byte adds six bits: for c3 a9 the lead gives 3, and 3 << 6 | 0x29
        // makes 0xe9.
        code = (code << 6) | (byte(at + i) & 0x3fu);
    }
    // Overlong forms, surrogates and code points past Unicode's end are not UTF-8; U+0080 to
    // U+009F are the C1 controls, which some terminals obey even when encoded.
    constexpr std::array<uint32_t, 5> kLeast = {0, 0, 0xa0, 0x800, 0x10000};
    // kLeast is indexed by length, so its slots 0 and 1 are mere padding. The two-byte minimum is
    // 0xa0 instead of 0x80, which is what drops the C1 controls: c2 85 decodes to 0x85 and returns
    // 0.
    if (code < kLeast[length] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return 0;
    return length;
}

std::string Quoted(const std::string& text) {
    return "'" + Printable(text) + "'";
}
}  // namespace

// Each pass consumes either one whole printable character or exactly one byte, which is escaped,
// so the loop ends on any input and picks up again right after a malformed byte. The reserved size
// is a lower bound, since escapes lengthen the text.
std::string Printable(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        if (const size_t length = PrintableCharacterLength(text, at)) {
            out.append(text, at, length);
            at += length;
            continue;
        }
        const auto c = static_cast<unsigned char>(text[at++]);
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default: {
                constexpr char kHex[] = "0123456789abcdef";
                // Both digits are written even for small values, so byte 0x07 becomes \x07 and the
                // escape has a fixed width.
                out += "\\x";
                out += kHex[c >> 4];
                out += kHex[c & 0xf];
            }
        }
    }
    return out;
}

// On refusal the returned options hold whatever was set up to then, so a caller must look at the
// error before using them. --help and --version do not cut the parse short: an invalid argument
// beside them is still refused.
ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    Options o;
    const auto refuse = [&](std::string error) { return ParseResult{o, std::move(error)}; };
    // How each flag was first spelled, so that a second use of it can be named.
    std::array<const char*, static_cast<size_t>(Flag::Count)> given{};
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const FlagSpelling* spelling = FindFlag(arg);
        if (spelling == nullptr) return refuse("unknown argument " + Quoted(arg));
        // A reference into the array, so the assignment below marks the flag as used. A null entry
        // means it has not been seen yet.
        const char*& first = given[static_cast<size_t>(spelling->flag)];
        // The comparison is by content: a second --seed "is given twice", whereas -h after --help
        // "repeats --help". From here on `arg` equals a table spelling, so messages can show it
        // without escaping.
        if (first != nullptr)
            return refuse(arg == first ? arg + " is given twice" : arg + " repeats " + first);
        first = spelling->name;

        std::string text;
        if (spelling->value != Value::None) {
            if (i + 1 >= args.size()) return refuse(arg + " needs a value");
            // Advancing i here keeps the loop from reading the value as the next flag.
            text = args[++i];
            // A forgotten value would otherwise swallow the next option: "--data-dir --headless"
            // keeping the player's data in a folder named "--headless".
            if (text.starts_with("--")) {
                // A single dash is let through to the switch, where "-5" fails as a number for
                // --frames, --seed and --autoplay alike.
                std::string error = arg + " needs a value, not " + Quoted(text);
                if (spelling->value == Value::Path)
                    error += " (write ./" + Printable(text) + " for a path that starts with --)";
                return refuse(error);
            }
        }
        switch (spelling->flag) {
            case Flag::Headless:
                o.headless = true;
                break;
            case Flag::Frames:
                // Zero frames is accepted. The upper limit is that of a 32-bit integer although
                // the field is 64 bits wide.
                o.frames = ParseNumber<int64_t>(text, 0, std::numeric_limits<int32_t>::max());
                if (!o.frames) return refuse("--frames takes a whole number of frames, not " + Quoted(text));
                break;
            case Flag::Seed:
                o.seed = ParseNumber<uint32_t>(text, 0, std::numeric_limits<uint32_t>::max());
                if (!o.seed)
                    return refuse("--seed takes a whole number from 0 to 4294967295, not " + Quoted(text));
                break;
            case Flag::DataDir:
                // An empty argument passes the -- test above, so it is stopped here. The checks
                // after the loop rely on this for the other string options: there, an empty string
                // means the option was not given.
                if (text.empty()) return refuse("--data-dir needs a folder");
                o.dataDir = text;
                break;
            case Flag::Assets:
                if (text.empty()) return refuse("--assets needs a folder");
                o.assetsDir = text;
                break;
            case Flag::Autoplay: {
                // Zero is refused, so a set autoplaySeconds is at least 1, and values up to
                // 1000000 convert to double exactly.
                const auto seconds = ParseNumber<int64_t>(text, 1, 1000000);
                if (!seconds)
                    return refuse("--autoplay takes whole seconds of game time from 1 to 1000000, not " +
                                  Quoted(text));
                o.autoplaySeconds = static_cast<double>(*seconds);
                break;
            }
            case Flag::Report:
                if (text.empty()) return refuse("--report needs a folder");
                o.reportDir = text;
                break;
            case Flag::Screenshot:
                if (text.empty()) return refuse("--screenshot needs a file");
                o.screenshot = text;
                break;
            case Flag::Scene:
                // Whether the game has a scene of that name is known only once its scenes are in.
                if (text.empty()) return refuse("--scene needs a scene name");
                o.scene = text;
                break;
            case Flag::Record:
                if (text.empty()) return refuse("--record needs a file");
                o.recordFile = text;
                break;
            case Flag::Replay:
                if (text.empty()) return refuse("--replay needs a file");
                o.replayFile = text;
                break;
            case Flag::Window:
                o.replayInWindow = true;
                break;
            case Flag::Help:
                o.showHelp = true;
                break;
            case Flag::Version:
                o.showVersion = true;
                break;
            // No table row carries Count; the case only makes the switch cover the whole enum.
            case Flag::Count:
                break;
        }
    }
    // Options that contradict each other are refused rather than one quietly winning.
    if (o.autoplaySeconds && o.frames)
        return refuse("--frames cannot go with --autoplay, which runs for its seconds of game time");
    if (o.autoplaySeconds && !o.headless) return refuse("--autoplay runs headless: add --headless");
    // Together with the check above, this means an accepted --report also implies --headless.
    if (!o.reportDir.empty() && !o.autoplaySeconds)
        return refuse("--report goes with --autoplay: it reports on the self-playing run");
    if (!o.screenshot.empty() && o.headless)
        return refuse("--screenshot needs a window, so it cannot go with --headless");
    // Past this point a screenshot run has a frame count and a window, and it cannot be an
    // autoplay run, since --autoplay excludes --frames.
    if (!o.screenshot.empty() && !o.frames) return refuse("--screenshot needs --frames N");
    if (o.replayInWindow && o.replayFile.empty())
        return refuse("--window goes with --replay: it shows the record being played back");
    if (o.replayInWindow && o.headless) return refuse("--window cannot go with --headless");
    // --headless, --data-dir and --assets stay allowed with a replay. --report needs no entry in
    // the list below because it already requires --autoplay, which is there.
    if (!o.replayFile.empty()) {
        // The record decides what these would: the run is the recorded one, frame for frame.
        const std::pair<bool, const char*> chosen[] = {
            {o.frames.has_value(), "--frames"},  {o.autoplaySeconds.has_value(), "--autoplay"},
            {o.seed.has_value(), "--seed"},      {!o.scene.empty(), "--scene"},
            {!o.recordFile.empty(), "--record"}, {!o.screenshot.empty(), "--screenshot"},
        };
        // The first set entry in list order is the one named, whatever was typed first: --seed 1
        // --frames 2 beside --replay complains about --frames. The `given` here is the pair's bool
        // and hides the array of that name.
        for (const auto& [given, name] : chosen)
            if (given)
                return refuse(std::string(name) +
                              " cannot go with --replay: the record holds the run's seed, scene and frames");
    }
    return {o, ""};
}

// For options that ParseCommandLine accepted, `hasDisplay` runs at most once: --window requires
// --replay, which excludes --screenshot, so the two conditions cannot both hold.
std::string CheckDisplay(const Options& options, const std::function<bool()>& hasDisplay) {
    // Without a display the game would run headless and end without the picture it was asked for.
    if (!options.screenshot.empty() && !hasDisplay())
        return "--screenshot needs a window, and there is no display here";
    if (options.replayInWindow && !hasDisplay())
        return "--window needs a display, and there is no display here";
    return "";
}

// The text is written by hand and not built from kFlags, so a new option or a changed limit has to
// be entered here too. The program name appears twice because --replay rules out most options of
// the first form and gets a synopsis of its own.
std::string Usage(const std::string& program) {
    return "usage: " + program +
           " [--headless] [--frames N] [--autoplay SECONDS [--report DIR]] [--screenshot FILE] [--seed N]\n"
           "       [--scene NAME] [--record FILE] [--data-dir DIR] [--assets DIR] [--version] [--help]\n"
           "       " +
           program +
           " --replay FILE [--window] [--data-dir DIR] [--assets DIR]\n"
           "  --headless      run without a window\n"
           "  --frames N      run N frames, then exit (not with --autoplay)\n"
           "  --autoplay S    headless: let the level play itself for S seconds of game time, then print a "
           "summary\n"
           "  --report DIR    with --autoplay: write timeline.csv and levels.csv of the run into DIR\n"
           "  --screenshot F  with --frames, in a window: write a PNG of the last frame to F\n"
           "  --scene NAME    start at the scene NAME instead of the splash (Mine_Desert, ...)\n"
           "  --seed N        seed the random source, so a run can be repeated\n"
           "  --record FILE   write every frame's input and time step to FILE, to be replayed\n"
           "  --replay FILE   play FILE back headless on the data folder it was recorded on, then print a "
           "summary\n"
           "  --window        with --replay: show the replay in a window, at the pace it was played\n"
           "  --data-dir DIR  keep the player's data in DIR instead of $XDG_DATA_HOME/quarry-swarm\n"
           "  --assets DIR    read the game's data files (level.json and the rest) from DIR\n"
           "  --version       print the version this build was made from\n"
           "Each option is given at most once; a value never starts with --.\n";
}

}  // namespace app
