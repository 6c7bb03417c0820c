#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "engine/platform/FramePacer.h"

using namespace engine;
using namespace std::chrono_literals;
using Clock = FramePacer::Clock;
using Duration = Clock::duration;

namespace {

// A window loop on a clock that moves only when told: each frame begins, works for a while, then
// sleeps what the pacer asks (and, like a real sleep, a little longer).
class PacedRun {
  public:
    explicit PacedRun(FramePacer& pacer) : pacer_(pacer) {}

    float Frame(Duration work, Duration oversleep = Duration::zero()) {
        starts.push_back(now);
        const float dt = pacer_.BeginFrame(now);
        deltas.push_back(dt);
        now += work;
        const Duration wait = pacer_.WaitAfterFrame(now);
        waits.push_back(wait);
        if (wait > Duration::zero()) now += wait + oversleep;
        return dt;
    }
    void Frames(int count, Duration work, Duration oversleep = Duration::zero()) {
        for (int i = 0; i < count; ++i)
            Frame(work, oversleep);
    }
    Duration Interval(size_t frame) const { return starts[frame + 1] - starts[frame]; }

    Clock::time_point now = Clock::time_point(1000s);
    std::vector<Clock::time_point> starts;
    std::vector<float> deltas;
    std::vector<Duration> waits;

  private:
    FramePacer& pacer_;
};

double Seconds(Duration d) {
    return std::chrono::duration<double>(d).count();
}

}  // namespace

TEST(FramePacer, TargetFrameRateSetsThePeriodAndTheFirstFrameCoversOne) {
    struct Case {
        int asked;
        int kept;
    };
    const Case cases[] = {{-1, 60}, {0, 60}, {30, 30}, {60, 60}, {144, 144}};
    for (const Case& c : cases) {
        FramePacer pacer(c.asked);
        EXPECT_EQ(pacer.targetFrameRate(), c.kept) << c.asked;
        EXPECT_NEAR(Seconds(pacer.period()), 1.0 / c.kept, 1e-9) << c.asked;
        EXPECT_EQ(pacer.WaitAfterFrame(Clock::now()), Duration::zero()) << "no frame began yet";
        PacedRun run(pacer);
        EXPECT_NEAR(run.Frame(2ms), 1.0 / c.kept, 1e-6) << c.asked;
        EXPECT_EQ(run.waits[0], pacer.period() - 2ms) << c.asked;
    }
}

TEST(FramePacer, FramesKeepToTheGridWithoutDrift) {
    struct Case {
        int fps;
        Duration work;
        Duration oversleep;
    };
    const Case cases[] = {
        {60, 0ms, 0us}, {60, 5ms, 300us}, {60, 15ms, 1ms}, {30, 10ms, 2ms}, {144, 3ms, 200us}};
    constexpr int kFrames = 600;
    for (const Case& c : cases) {
        FramePacer pacer(c.fps);
        PacedRun run(pacer);
        run.Frames(kFrames + 1, c.work, c.oversleep);
        const Duration period = pacer.period();
        // Each frame begins no later than one oversleep past its grid point, however many came
        // before: the oversleeps do not add up.
        for (int i = 0; i <= kFrames; ++i) {
            const Clock::time_point due = run.starts[0] + i * period;
            ASSERT_GE(run.starts[i], due) << c.fps << " fps, frame " << i;
            ASSERT_LE(run.starts[i] - due, c.oversleep) << c.fps << " fps, frame " << i;
        }
        // The game is told the grid's time, which adds up to the time that passed.
        double played = 0;
        for (int i = 1; i <= kFrames; ++i)
            played += run.deltas[i];
        EXPECT_NEAR(played, Seconds(kFrames * period), 1e-3) << c.fps << " fps";
    }
}

TEST(FramePacer, ALongFrameIsNotMadeUpForByABurstOfShortOnes) {
    const Duration longFrames[] = {18ms, 20ms, 25ms, 30ms, 40ms, 100ms, 2s};
    for (const Duration longFrame : longFrames) {
        FramePacer pacer;
        const Duration period = pacer.period();
        PacedRun run(pacer);
        run.Frames(10, 2ms);
        const size_t slow = run.starts.size();
        run.Frame(longFrame);
        run.Frames(20, 2ms);
        EXPECT_EQ(run.waits[slow], Duration::zero()) << "the frame after a late one is not held back";
        // It covers the time the long frame took, so game time keeps up with the clock.
        EXPECT_NEAR(run.deltas[slow + 1], Seconds(std::max(longFrame, period)), Seconds(period / 4) + 1e-6)
            << Seconds(longFrame);
        for (size_t i = slow + 1; i + 1 < run.starts.size(); ++i) {
            EXPECT_GE(run.Interval(i), period * 3 / 4) << Seconds(longFrame) << " s, frame " << i;
        }
        // And a few frames later the pace is the usual one again.
        for (size_t i = slow + 3; i + 1 < run.starts.size(); ++i) {
            EXPECT_EQ(run.Interval(i), period) << Seconds(longFrame) << " s, frame " << i;
        }
    }
}

TEST(FramePacer, AfterAPauseTheFirstFrameCoversOnePeriodAndStartsAFreshGrid) {
    FramePacer pacer;
    PacedRun run(pacer);
    run.Frames(5, 3ms);
    pacer.Pause();
    EXPECT_FALSE(pacer.running());
    EXPECT_EQ(pacer.WaitAfterFrame(run.now), Duration::zero());
    run.now += 10min + 7ms;  // minimised for a while, back off the old grid
    const Clock::time_point back = run.now;
    EXPECT_NEAR(run.Frame(4ms), Seconds(pacer.period()), 1e-6) << "the time away is not played";
    EXPECT_EQ(run.waits.back(), pacer.period() - 4ms);
    run.Frames(3, 4ms);
    for (size_t i = 5; i < run.starts.size(); ++i)
        EXPECT_EQ(run.starts[i], back + static_cast<int>(i - 5) * pacer.period()) << i;
}

TEST(FramePacer, ADisplayThatPacesIsNotSleptForUnlessItLetsFramesThroughFar) {
    struct Case {
        int refreshRate;  // 0: unknown
        Duration frame;   // how long the swap of each frame takes to return
        bool paces;
    };
    const Case cases[] = {
        {60, 16667us, true}, {144, 6944us, true}, {30, 33333us, true}, {0, 16667us, true},
        {60, 9ms, true},     {60, 1ms, false},    {144, 2ms, false},   {0, 3ms, false},
    };
    for (const Case& c : cases) {
        FramePacer pacer;
        pacer.SetDisplayPaced(true, c.refreshRate);
        PacedRun run(pacer);
        run.Frames(120, c.frame);
        EXPECT_EQ(pacer.displayPaced(), c.paces) << c.refreshRate << " Hz, " << Seconds(c.frame);
        if (c.paces) {
            for (size_t i = 1; i < run.starts.size(); ++i) {
                ASSERT_EQ(run.waits[i], Duration::zero()) << c.refreshRate << " Hz, frame " << i;
                ASSERT_NEAR(run.deltas[i], Seconds(c.frame), 1e-6) << c.refreshRate << " Hz, frame " << i;
            }
        } else {
            // Once found out, the frames keep to the target rate instead.
            const size_t last = run.starts.size() - 2;
            EXPECT_EQ(run.Interval(last), pacer.period()) << c.refreshRate << " Hz";
            EXPECT_GT(run.waits.back(), Duration::zero()) << c.refreshRate << " Hz";
        }
    }
}
