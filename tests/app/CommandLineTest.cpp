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
    };
    for (const Case& c : cases) {
        const auto r = ParseCommandLine(c.args);
        EXPECT_NE(r.error.find(c.mentions), std::string::npos) << r.error;
    }
}
