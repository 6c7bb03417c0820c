/*
 * Checks scaled and unscaled frame time, the manual clock and the fixed step. Time is shared
 * static state, so the tests set up the part they read first.
 */
#include "engine/core/Time.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(Time, ScaledAndUnscaledFrameTime) {
    Time::UseManualClock();
    Time::FrameWriter::Reset();
    Time::setTimeScale(0.5f);
    Time::FrameWriter::BeginFrame(0.1f);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.05f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.1f);
    EXPECT_EQ(Time::frameCount(), 1);
    // Long frames are cut to the maximum.
    Time::FrameWriter::BeginFrame(5.0f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), Time::maximumDeltaTime());
    // A negative scale is held at 0: time can stop but not run backwards.
    Time::setTimeScale(-1);
    EXPECT_EQ(Time::timeScale(), 0);
    Time::FrameWriter::Reset();
}

TEST(Time, ManualClockMovesOnlyWhenAdvanced) {
    Time::UseManualClock();
    const double start = Time::realtimeSinceStartup();
    EXPECT_EQ(Time::realtimeSinceStartup(), start);
    Time::AdvanceManualClock(1.5);
    EXPECT_DOUBLE_EQ(Time::realtimeSinceStartup(), start + 1.5);
    // The system clock carries on from where the manual one stood, so the time does not jump back.
    Time::UseSystemClock();
    EXPECT_GE(Time::realtimeSinceStartup(), start + 1.5);
}

TEST(Time, FixedStepReportsFixedDelta) {
    Time::FrameWriter::Reset();
    Time::FrameWriter::BeginFrame(0.016f);
    Time::FrameWriter::BeginFixedStep();
    // Within a fixed step deltaTime gives the fixed 0.02 in place of the frame's 0.016.
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.02f);
    Time::FrameWriter::EndFixedStep();
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.016f);
}
