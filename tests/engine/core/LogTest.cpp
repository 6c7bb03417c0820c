/*
 * Checks that a LogCapture records messages with their levels while it lives, and that captures
 * can be nested.
 */
#include "engine/core/Log.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(Log, CaptureSeesMessagesWithTheirLevels) {
    LogCapture capture;
    Log::Error("[ERROR] Max level reached, can't load next level.");
    Log::Warning("[WARNING] Game is already paused by: Menu");
    Log::Info("plain");
    ASSERT_EQ(capture.entries().size(), 3u);
    EXPECT_EQ(capture.entries()[0].level, LogLevel::Error);
    EXPECT_EQ(capture.entries()[1].level, LogLevel::Warning);
    EXPECT_TRUE(capture.Contains("paused by: Menu"));
    EXPECT_EQ(capture.Count("[ERROR]"), 1);
}

// The outer capture sees the message logged while the inner one was alive as well as the later
// one, hence two entries.
TEST(Log, CaptureStopsWhenGone) {
    LogCapture outer;
    {
        LogCapture inner;
        Log::Info("both");
        EXPECT_EQ(inner.Count("both"), 1);
    }
    Log::Info("outer only");
    EXPECT_EQ(outer.entries().size(), 2u);
}
