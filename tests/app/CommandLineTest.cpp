#include "app/CommandLine.h"

#include <gtest/gtest.h>

using app::ParseCommandLine;

TEST(CommandLine, ValidArguments) {
    const auto r = ParseCommandLine({"--headless", "--frames", "120", "--seed", "7", "--data-dir", "/tmp/x"});
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.options.headless);
    EXPECT_EQ(r.options.frames, 120);
    EXPECT_EQ(r.options.seed, 7u);
    EXPECT_EQ(r.options.dataDir, "/tmp/x");
    EXPECT_FALSE(ParseCommandLine({}).options.headless);

    const auto autoplay = ParseCommandLine({"--headless", "--autoplay", "300"});
    ASSERT_EQ(autoplay.error, "");
    EXPECT_EQ(autoplay.options.autoplaySeconds, 300.0);
    const auto shot = ParseCommandLine({"--screenshot", "/tmp/a.png", "--frames", "10"});
    ASSERT_EQ(shot.error, "");
    EXPECT_EQ(shot.options.screenshot, "/tmp/a.png");
}

TEST(CommandLine, BadArgumentsNameTheProblem) {
    struct Case {
        std::vector<std::string> args;
        const char* mentions;
    };
    const Case cases[] = {
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "-3"}, "whole number"},
        {{"--frames", "12x"}, "whole number"},
        {{"--frames", "99999999999"}, "whole number"},
        {{"--seed", "-1"}, "--seed"},
        {{"--data-dir", ""}, "folder"},
        {{"--window-size"}, "unknown argument '--window-size'"},
        {{"--headless", "--autoplay", "0"}, "--autoplay takes whole seconds"},
        {{"--autoplay", "60"}, "add --headless"},
        {{"--screenshot", "a.png"}, "--screenshot needs --frames"},
    };
    for (const Case& c : cases) {
        const auto r = ParseCommandLine(c.args);
        EXPECT_NE(r.error.find(c.mentions), std::string::npos) << r.error;
    }
}
