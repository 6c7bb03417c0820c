/*
 * Checks how a command line becomes run options or one refusal message, how arguments are made fit
 * to echo on a terminal, and when a run asks whether a display exists. Nearly all the checks are
 * tables of cases walked by a loop, with the offending arguments printed on failure. The list of
 * single uses of each option serves two tests: each entry must pass alone, and the same entry
 * doubled must be refused. The display check runs on options that have already parsed without
 * error, so it judges only the run they describe.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using app::ParseCommandLine;

namespace {
using Args = std::vector<std::string>;

// Brackets keep empty arguments and inner spaces visible in a failure message: {"--data-dir", ""}
// gives "[--data-dir] [] ". The arguments go through Printable because some cases carry real
// escape sequences, which would otherwise reach the terminal of whoever runs the tests.
std::string Joined(const Args& args) {
    std::string text;
    for (const std::string& arg : args)
        text += "[" + app::Printable(arg) + "] ";
    return text;
}

// What a terminal would act on rather than show: C0 controls, DEL and C1 controls encoded as UTF-8
// (raw C1 bytes are checked by the cases themselves).
bool HasControlBytes(const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        // Where char is signed, bytes from 0x80 up are negative and would pass as below 0x20, so
        // accented letters would count as controls without this cast.
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte == 0x7f) return true;
        // UTF-8 writes U+0080 to U+009F as 0xc2 followed by 0x80 to 0x9f. From 0xa0 on the pair is
        // a visible character or a no-break space, hence the limit. The length test keeps a 0xc2
        // in last place from reading past the text.
        if (byte == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xa0)
            return true;
    }
    return false;
}

// Each option with a use of it that is accepted on its own.
struct OneUse {
    // The option expected to be named as repeated once the arguments are doubled.
    std::string flag;
    // Holds the companions the option depends on as well, such as --headless for --autoplay, so
    // that the list parses without error.
    Args args;
};
const std::vector<OneUse>& EachOptionOnce() {
    // In each entry the flag comes first in its own arguments. Doubled, {"--autoplay", "5",
    // "--headless"} therefore repeats --autoplay before --headless, and the refusal is expected to
    // name --autoplay. Keep that order when adding an option.
    static const std::vector<OneUse> uses = {
        {"--headless", {"--headless"}},
        {"--frames", {"--frames", "3"}},
        {"--seed", {"--seed", "7"}},
        {"--data-dir", {"--data-dir", "/tmp/x"}},
        {"--assets", {"--assets", "/opt/qs"}},
        {"--autoplay", {"--autoplay", "5", "--headless"}},
        {"--report", {"--report", "out", "--autoplay", "5", "--headless"}},
        {"--screenshot", {"--screenshot", "a.png", "--frames", "3"}},
        {"--help", {"--help"}},
        {"-h", {"-h"}},
        {"--version", {"--version"}},
        {"--scene", {"--scene", "Mine_Ice"}},
        {"--record", {"--record", "play.qsrec"}},
        {"--replay", {"--replay", "play.qsrec"}},
        {"--window", {"--window", "--replay", "play.qsrec"}},
    };
    return uses;
}
}  // namespace

TEST(CommandLine, ValidArguments) {
    const auto r = ParseCommandLine({"--headless", "--frames", "120", "--seed", "7", "--data-dir", "/tmp/x"});
    // An empty error means the line was accepted. ASSERT ends the test here, so options from a
    // refused line are not compared below.
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.options.headless);
    EXPECT_EQ(r.options.frames, 120);
    EXPECT_EQ(r.options.seed, 7u);
    EXPECT_EQ(r.options.dataDir, "/tmp/x");
    EXPECT_EQ(r.options.assetsDir, "");
    EXPECT_FALSE(ParseCommandLine({}).options.headless);
    // The data files and the player's data are separate folders, each kept as given.
    const auto assets = ParseCommandLine({"--assets", "./-data files", "--data-dir", "/tmp/x", "--headless"});
    ASSERT_EQ(assets.error, "");
    EXPECT_EQ(assets.options.assetsDir, "./-data files");
    EXPECT_EQ(assets.options.dataDir, "/tmp/x");

    const auto autoplay = ParseCommandLine({"--headless", "--autoplay", "300"});
    ASSERT_EQ(autoplay.error, "");
    EXPECT_EQ(autoplay.options.autoplaySeconds, 300.0);
    // The frame count is optional rather than zero by default, since "--frames 0" is itself an
    // accepted request.
    EXPECT_FALSE(autoplay.options.frames.has_value());
    EXPECT_EQ(autoplay.options.reportDir, "");
    const auto report = ParseCommandLine({"--report", "./--runs/one", "--headless", "--autoplay", "30"});
    ASSERT_EQ(report.error, "");
    // The leading "./" is what lets a value with two dashes through; a bare "--runs/one" would
    // look like another option.
    EXPECT_EQ(report.options.reportDir, "./--runs/one");
    const auto shot = ParseCommandLine({"--screenshot", "/tmp/a.png", "--frames", "10"});
    ASSERT_EQ(shot.error, "");
    EXPECT_EQ(shot.options.screenshot, "/tmp/a.png");
    // A screenshot needs a window, so asking for one must not turn headless on.
    EXPECT_FALSE(shot.options.headless);
    const auto scene = ParseCommandLine({"--scene", "Mine_Desert", "--headless"});
    ASSERT_EQ(scene.error, "");
    EXPECT_EQ(scene.options.scene, "Mine_Desert");
    EXPECT_EQ(ParseCommandLine({}).options.scene, "");
    // A run of any kind can be recorded; a replay takes only where its data are.
    const auto recorded =
        ParseCommandLine({"--record", "a.qsrec", "--headless", "--autoplay", "60", "--seed", "3"});
    ASSERT_EQ(recorded.error, "");
    EXPECT_EQ(recorded.options.recordFile, "a.qsrec");
    const auto replay = ParseCommandLine({"--replay", "./-a.qsrec", "--data-dir", "/tmp/x", "--headless"});
    ASSERT_EQ(replay.error, "");
    EXPECT_EQ(replay.options.replayFile, "./-a.qsrec");
    EXPECT_EQ(replay.options.recordFile, "");
    // Replaying in a window is asked for separately with --window; --replay alone leaves it off.
    EXPECT_FALSE(replay.options.replayInWindow);
    const auto watched = ParseCommandLine({"--window", "--replay", "a.qsrec"});
    ASSERT_EQ(watched.error, "");
    EXPECT_TRUE(watched.options.replayInWindow);
}

TEST(CommandLine, StillAccepted) {
    struct Case {
        Args args;
        // An empty string here, as for the screenshot, means the option was not given and its
        // field must stay empty.
        std::string dataDir;
        std::string screenshot;
    };
    // The last case holds the upper limits: 4294967295 is the largest unsigned 32-bit number and
    // 2147483647 the largest signed one. It also shows that --version and --help may stand
    // together with other options.
    const Case cases[] = {
        {{}, "", ""},
        {{"--frames", "0", "--headless"}, "", ""},
        // A path may start with one dash, or with two when written relative to the folder.
        {{"--headless", "--autoplay", "2", "--data-dir", "./--headless"}, "./--headless", ""},
        {{"--data-dir", "-data", "--headless"}, "-data", ""},
        {{"--screenshot", "-shot.png", "--frames", "1"}, "", "-shot.png"},
        {{"--data-dir", "/tmp/caf\xc3\xa9 \xe2\x9b\x8f"}, "/tmp/caf\xc3\xa9 \xe2\x9b\x8f", ""},
        {{"--seed", "4294967295", "--frames", "2147483647", "--headless", "--version", "--help"}, "", ""},
    };
    for (const Case& c : cases) {
        const auto r = ParseCommandLine(c.args);
        EXPECT_EQ(r.error, "") << Joined(c.args);
        EXPECT_EQ(r.options.dataDir, c.dataDir) << Joined(c.args);
        EXPECT_EQ(r.options.screenshot, c.screenshot) << Joined(c.args);
    }
    // This also supports the doubled cases in the next test: as each use passes alone, its refusal
    // there comes from the repetition.
    for (const OneUse& use : EachOptionOnce())
        EXPECT_EQ(ParseCommandLine(use.args).error, "") << Joined(use.args);
}

TEST(CommandLine, BadArgumentsNameTheProblem) {
    struct Case {
        Args args;
        // A part of the expected message, not the whole, so the wording around it may change
        // freely.
        std::string mentions;
    };
    // A vector, because generated cases are appended below. A value with one dash, as in "--frames
    // -3", is read and then fails as a number, while one with two dashes counts as a missing
    // value. The literals with \x9b are split before "2J" because a hex escape takes every hex
    // digit that follows, and 2 is one.
    std::vector<Case> cases = {
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "-3"}, "whole number"},
        {{"--frames", "12x"}, "whole number"},
        {{"--frames", "99999999999"}, "whole number"},
        {{"--seed", "-1"}, "--seed"},
        {{"--data-dir", ""}, "folder"},
        {{"--assets", ""}, "--assets needs a folder"},
        {{"--assets"}, "--assets needs a value"},
        {{"--scene", ""}, "--scene needs a scene name"},
        {{"--window-size"}, "unknown argument '--window-size'"},
        {{"--headless", "--autoplay", "0"}, "--autoplay takes whole seconds"},
        {{"--autoplay", "60"}, "add --headless"},
        {{"--screenshot", "a.png"}, "--screenshot needs --frames"},
        // The report is the self-playing run's: without one there is nothing to write.
        {{"--report", "out"}, "--report goes with --autoplay"},
        {{"--headless", "--frames", "30", "--report", "out"}, "--report goes with --autoplay"},
        {{"--headless", "--autoplay", "5", "--report", ""}, "--report needs a folder"},
        {{"--headless", "--autoplay", "5", "--report"}, "--report needs a value"},
        // A forgotten value does not swallow the next option.
        {{"--data-dir", "--headless", "--autoplay", "2"}, "--data-dir needs a value, not '--headless'"},
        {{"--data-dir", "--headless"}, "write ./--headless"},
        {{"--screenshot", "--", "--frames", "1"}, "--screenshot needs a value, not '--'"},
        // Contradictions are refused, not resolved by one side quietly winning.
        {{"--headless", "--autoplay", "5", "--frames", "30"}, "--frames cannot go with --autoplay"},
        {{"--record", ""}, "--record needs a file"},
        {{"--replay", ""}, "--replay needs a file"},
        // The record holds what these would choose.
        {{"--replay", "r", "--frames", "30"}, "--frames cannot go with --replay"},
        {{"--replay", "r", "--headless", "--autoplay", "5"}, "--autoplay cannot go with --replay"},
        {{"--seed", "2", "--replay", "r"}, "--seed cannot go with --replay"},
        {{"--replay", "r", "--scene", "Mine_Ice"}, "--scene cannot go with --replay"},
        {{"--replay", "r", "--record", "s"}, "--record cannot go with --replay"},
        {{"--window"}, "--window goes with --replay"},
        {{"--window", "--frames", "3"}, "--window goes with --replay"},
        {{"--replay", "r", "--window", "--headless"}, "--window cannot go with --headless"},
        {{"--frames", "30", "--autoplay", "5", "--headless"}, "--frames cannot go with --autoplay"},
        {{"--headless", "--screenshot", "a.png", "--frames", "3"}, "--screenshot needs a window"},
        {{"--screenshot", "a.png", "--frames", "3", "--headless"}, "--headless"},
        {{"-h", "--help"}, "--help repeats -h"},
        {{"--seed", "1", "--frames", "2", "--seed", "1"}, "--seed is given twice"},
        // Echoed arguments cannot drive the terminal.
        {{"--\x1b[2J"}, "unknown argument '--\\x1b[2J'"},
        {{"--frames", "\x1b]0;owned\x07"}, "not '\\x1b]0;owned\\x07'"},
        {{"--a\nb"}, "'--a\\nb'"},
        {{"\x9b"
          "2J\xc2\x9b"
          "2J"},
         "'\\x9b2J\\xc2\\x9b2J'"},
    };
    // Every option that takes a value refuses another option in its place, and every option
    // refuses being given again.
    for (const char* flag : {"--frames", "--seed", "--data-dir", "--assets", "--autoplay", "--report",
                             "--screenshot", "--scene", "--record", "--replay"})
        cases.push_back({{flag, "--version"}, std::string(flag) + " needs a value, not '--version'"});
    for (const OneUse& use : EachOptionOnce()) {
        Args twice = use.args;
        // Copies from use.args, not from the vector being grown, whose iterators an insertion may
        // invalidate. {"--frames", "3"} becomes {"--frames", "3", "--frames", "3"}.
        twice.insert(twice.end(), use.args.begin(), use.args.end());
        cases.push_back({twice, use.flag + " is given twice"});
    }
    for (const Case& c : cases) {
        const auto r = ParseCommandLine(c.args);
        // Fails for an accepted line too, since an empty error contains none of these texts.
        EXPECT_NE(r.error.find(c.mentions), std::string::npos) << Joined(c.args) << " -> " << r.error;
        // Line breaks count as control bytes here, so each refusal must also stay on one line.
        EXPECT_FALSE(HasControlBytes(r.error)) << Joined(c.args);
    }
}

TEST(CommandLine, PrintableEscapesWhatATerminalWouldObey) {
    struct Case {
        std::string text;
        std::string shown;
    };
    // The length given with "x\0y" keeps the text from ending at its zero byte. Among the
    // malformed sequences, \xc0\x9b is an overlong ESC (0x1b) and \xe0\x82\x9b an overlong U+009B;
    // \xed\xa0\x80 would be the surrogate U+D800, and \xf4\x90\x80\x80 would be U+110000, one past
    // the last code point.
    const Case cases[] = {
        {"--frames", "--frames"},
        {"a\tb\r\n", "a\\tb\\r\\n"},
        {"\x1b[31mred", "\\x1b[31mred"},
        {std::string("x\0y", 3), "x\\x00y"},
        {"\x7f", "\\x7f"},
        // A backslash is escaped too, so that an escape shown is never one the user typed.
        {"\\x1b", "\\\\x1b"},
        // UTF-8 text is shown as it is; C1 controls, lone bytes, cut and overlong sequences are not.
        {"caf\xc3\xa9 \xe2\x9b\x8f \xf0\x9f\xaa\xa8", "caf\xc3\xa9 \xe2\x9b\x8f \xf0\x9f\xaa\xa8"},
        {"\xc2\x9b"
         "31m",
         "\\xc2\\x9b31m"},
        {"\xc2\xa0", "\xc2\xa0"},
        {"\xff\xfe", "\\xff\\xfe"},
        {"\xe2\x9b", "\\xe2\\x9b"},
        {"\xc0\x9b", "\\xc0\\x9b"},
        {"\xe0\x82\x9b", "\\xe0\\x82\\x9b"},
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},
        {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(app::Printable(c.text), c.shown) << c.shown;
}

TEST(CommandLine, AScreenshotNeedsADisplay) {
    struct Case {
        Args args;
        bool hasDisplay;
        bool refused;
    };
    // Runs that need a window appear with and without a display; the others appear only without
    // one, where they must still be let through.
    const Case cases[] = {
        {{"--screenshot", "a.png", "--frames", "3"}, false, true},
        {{"--screenshot", "a.png", "--frames", "3"}, true, false},
        {{"--frames", "3"}, false, false},
        {{"--headless", "--frames", "3"}, false, false},
        {{"--headless", "--autoplay", "3"}, false, false},
        {{"--replay", "r", "--window"}, false, true},
        {{"--replay", "r", "--window"}, true, false},
        {{"--replay", "r"}, false, false},
    };
    for (const Case& c : cases) {
        const auto parsed = ParseCommandLine(c.args);
        ASSERT_EQ(parsed.error, "") << Joined(c.args);
        int asked = 0;
        // The display is passed as a question to call, not as a ready answer, so the test can both
        // play either kind of machine and count how often it is asked.
        const std::string error = app::CheckDisplay(parsed.options, [&] {
            ++asked;
            return c.hasDisplay;
        });
        // Compares both ways: a missing refusal and an unwanted one each fail.
        EXPECT_EQ(!error.empty(), c.refused) << Joined(c.args) << " -> " << error;
        if (c.refused) {
            EXPECT_NE(error.find(parsed.options.replayInWindow ? "--window" : "--screenshot"),
                      std::string::npos)
                << error;
        }
        // Finding out starts the video system: only a run that needs a window asks.
        const bool needsWindow = !parsed.options.screenshot.empty() || parsed.options.replayInWindow;
        // {"--replay", "r"} must ask zero times, and the same with --window exactly once, whatever
        // the answer.
        EXPECT_EQ(asked, needsWindow ? 1 : 0) << Joined(c.args);
    }
}
