/*
 * Checks routines that run on a component: where in the frame they resume, what each kind of wait
 * counts, how they nest, and what ends them. StartCoroutine runs a body at once up to its first
 * wait, and Step() then lets frames pass. Results come back through the shared trace list or
 * through references to a test's local variables, which must outlive the routine. Routines made
 * from temporary lambdas take parameters instead of captures, because a coroutine keeps its
 * parameters but would reach captures through a lambda object that is already gone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/routine/Routine.h"
#include "engine/scene/GameObject.h"
#include "tests/support/EngineTest.h"

using namespace engine;
using testing_support::EngineTest;

namespace {
// Shared by all tests here, so the fixture empties it before each one.
std::vector<std::string> trace;

// Runs whatever routine a test hands it.
class Host : public Component {
  public:
    // The last callback that ran, which lets a routine record at what point of the frame it was
    // resumed.
    std::string phase = "none";
    void Update() override { phase = "update"; }
    void LateUpdate() override { phase = "late"; }
};

class Routines : public EngineTest {
  protected:
    Routines() {
        trace.clear();
        host = GameObject::Create("host")->AddComponent<Host>();
    }
    // The time scale is global, so a test that leaves it at 0 or 0.5 would slow or freeze the
    // tests after it.
    ~Routines() override { Time::setTimeScale(1); }
    Host* host;
};

// Counts the frames a routine has been resumed in.
Routine CountFrames(int& frames) {
    // Never finishes by itself, so it runs until something stops it, and its counter shows in
    // which frame that happened. Nothing is counted before the first Step().
    for (;;) {
        co_await NextFrame{};
        ++frames;
    }
}
}  // namespace

TEST_F(Routines, BodyRunsToTheFirstWaitAtOnceThenResumesAfterUpdates) {
    auto body = [](Host* h) -> Routine {
        trace.push_back("first:" + h->phase);
        co_await NextFrame{};
        trace.push_back("second:" + h->phase);
    };
    const RoutineHandle handle = host->StartCoroutine(body(host));
    // "none" shows that the body ran inside StartCoroutine, before any Update.
    EXPECT_EQ(trace, (std::vector<std::string>{"first:none"}));
    EXPECT_FALSE(handle.isDone());
    Step(1);
    // "update" and not "late": the routine resumed after Update but before LateUpdate of the same
    // frame.
    EXPECT_EQ(trace, (std::vector<std::string>{"first:none", "second:update"}));
    EXPECT_TRUE(handle.isDone());
}

TEST_F(Routines, WaitsCountTheirKindOfTime) {
    struct Case {
        const char* name;
        std::function<Routine(bool&)> make;
        float timeScale;
        // At half speed a frame of 0.1 s adds only 0.05 s of scaled time, so a wait of 0.5 s takes
        // 10 frames. Real time ignores the scale and takes 5, even when frozen.
        int framesOfTenthSecond;  // frames of 0.1 s before the wait is over
    };
    const std::vector<Case> cases = {
        {"scaled",
         [](bool& d) -> Routine {
             co_await WaitForSeconds{0.5f};
             d = true;
         },
         1.0f, 5},
        {"scaled at half speed",
         [](bool& d) -> Routine {
             co_await WaitForSeconds{0.5f};
             d = true;
         },
         0.5f, 10},
        {"real time at half speed",
         [](bool& d) -> Routine {
             co_await WaitForSecondsRealtime{0.5f};
             d = true;
         },
         0.5f, 5},
        {"real time frozen",
         [](bool& d) -> Routine {
             co_await WaitForSecondsRealtime{0.5f};
             d = true;
         },
         0.0f, 5},
    };
    for (const Case& c : cases) {
        Time::setTimeScale(c.timeScale);
        bool done = false;
        host->StartCoroutine(c.make(done));
        int frames = 0;
        // The limit turns a wait that never ends into a failed check instead of a hang.
        while (!done && frames < 100) {
            Step(1, 0.1f);
            ++frames;
        }
        // One frame of slack, because summing 0.1 in floating point may land just below or above
        // 0.5.
        EXPECT_NEAR(frames, c.framesOfTenthSecond, 1) << c.name;
    }
}

TEST_F(Routines, ScaledWaitNeverEndsUnderTimeScaleZero) {
    Time::setTimeScale(0);
    bool done = false;
    host->StartCoroutine([](bool& d) -> Routine {
        co_await WaitForSeconds{0.1f};
        d = true;
    }(done));
    // Ten seconds of real time against a wait of 0.1 s, none of which counts while the scale is 0.
    Step(100, 0.1f);
    EXPECT_FALSE(done);
    Time::setTimeScale(1);
    Step(2, 0.1f);
    EXPECT_TRUE(done);
}

TEST_F(Routines, ConditionsFixedStepsAndEndOfFrame) {
    int value = 0;
    host->StartCoroutine([](int& v) -> Routine {
        co_await WaitUntil{[&v] { return v >= 3; }};
        trace.push_back("until");
        co_await WaitWhile{[&v] { return v < 5; }};
        trace.push_back("while");
        co_await WaitForFixedUpdate{};
        trace.push_back("fixed:" + std::to_string(Time::inFixedTimeStep()));
        co_await WaitForEndOfFrame{};
        trace.push_back("end");
    }(value));
    for (int i = 0; i < 8; ++i) {
        // Raised before the step, so the third frame sees 3 and ends the first wait, and the fifth
        // sees 5 and ends the second. The remaining frames leave time for the fixed step and the
        // end of the frame.
        ++value;
        Step(1, 0.02f);
    }
    EXPECT_EQ(trace, (std::vector<std::string>{"until", "while", "fixed:1", "end"}));
}

TEST_F(Routines, RoutineWaitsForAnother) {
    auto child = []() -> Routine {
        trace.push_back("child start");
        co_await WaitForSeconds{0.2f};
        trace.push_back("child end");
    };
    auto parent = [child](Host* h) -> Routine {
        co_await child();  // nested: started on the same owner
        trace.push_back("after nested");
        const RoutineHandle other = h->StartCoroutine(child());
        // Waits for a routine that is already running on its own, through its handle, unlike the
        // nested call above.
        co_await other;
        trace.push_back("after handle");
        // The child finishes without ever waiting, so the parent has to carry on by itself and not
        // wait to be woken.
        co_await []() -> Routine { co_return; }();
        trace.push_back("instant nested");
    };
    host->StartCoroutine(parent(host));
    // 1.5 seconds in all, enough for the two waits of 0.2 s that follow each other.
    Step(30, 0.05f);
    EXPECT_EQ(trace, (std::vector<std::string>{"child start", "child end", "after nested", "child start",
                                               "child end", "after handle", "instant nested"}));
}

TEST_F(Routines, StoppedOneByOneAllAtOnceByDeactivationAndByDestruction) {
    int a = 0, b = 0;
    const RoutineHandle ha = host->StartCoroutine(CountFrames(a));
    host->StartCoroutine(CountFrames(b));
    Step(2);
    host->StopCoroutine(ha);
    Step(2);
    // a stopped after two frames, while b ran on through all four.
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 4);
    host->StopAllCoroutines();
    Step(1);
    EXPECT_EQ(b, 4);

    host->StartCoroutine(CountFrames(a));
    host->setEnabled(false);
    Step(1);
    EXPECT_EQ(a, 3) << "disabling the component alone keeps its routines";
    host->setEnabled(true);
    host->gameObject()->SetActive(false);
    Step(1);
    host->gameObject()->SetActive(true);
    Step(1);
    // Switching the object on again does not bring the routine back, so the count stays at 3.
    EXPECT_EQ(a, 3) << "deactivating the object ended them";

    LogCapture log;
    host->gameObject()->SetActive(false);
    // An inactive object cannot run routines: the start is refused with a logged error, and the
    // handle reports done at once.
    EXPECT_TRUE(host->StartCoroutine(CountFrames(a)).isDone());
    EXPECT_TRUE(log.Contains("[ERROR]"));
    host->gameObject()->SetActive(true);

    host->StartCoroutine(CountFrames(a));
    Destroy(host->gameObject());
    Step(3);
    EXPECT_EQ(a, 4) << "one more frame before the end-of-frame destruction";
    EXPECT_EQ(engine_.routines().runningCount(), 0u);
}

TEST_F(Routines, ARoutineStoppingItselfEndsAtItsNextWait) {
    // Passed to the body by reference, because the body already runs up to its first wait before
    // this variable is assigned. Reading it any earlier would give an empty handle.
    RoutineHandle self;
    // The body reads its own handle after its first wait, once StartCoroutine has returned it.
    self = host->StartCoroutine([](RoutineHandle& me, Host* h) -> Routine {
        co_await NextFrame{};
        // Stopping the routine that is executing takes effect only when it gives up control, so
        // the lines up to the next co_await still run.
        h->StopCoroutine(me);
        trace.push_back("still running until the wait");
        co_await NextFrame{};
        trace.push_back("never");
    }(self, host));
    Step(3);
    EXPECT_EQ(trace, (std::vector<std::string>{"still running until the wait"}));
    EXPECT_TRUE(self.isDone());
}

TEST_F(Routines, CustomWaitObjects) {
    struct Countdown {
        int left;
        // Asked once per frame: starting from 3, the first two calls leave 2 and 1 and keep
        // waiting, the third leaves 0 and ends the wait.
        bool keepWaiting() { return --left > 0; }
    };
    bool done = false;
    host->StartCoroutine([](bool& d) -> Routine {
        co_await Countdown{3};
        d = true;
    }(done));
    Step(2);
    EXPECT_FALSE(done);
    Step(1);
    EXPECT_TRUE(done);
}

TEST_F(Routines, StoppingOneOwnersRoutinesLeavesOthersAndThoseStartedMeanwhile) {
    Host* other = GameObject::Create("other")->AddComponent<Host>();
    int a1 = 0, a2 = 0, b = 0, late = 0;
    // Ending the first routine starts one for the other host, as a routine's locals may.
    struct StartOnEnd {
        Host* target;
        int* frames;
        // Runs when the routine's local variables are destroyed, which here happens in the middle
        // of StopAllCoroutines, so a routine is added while others are being removed.
        ~StartOnEnd() { target->StartCoroutine(CountFrames(*frames)); }
    };
    host->StartCoroutine([](Host* target, int& frames, int& late) -> Routine {
        StartOnEnd guard{target, &late};
        for (;;) {
            co_await NextFrame{};
            ++frames;
        }
    }(other, a1, late));
    host->StartCoroutine(CountFrames(a2));
    other->StartCoroutine(CountFrames(b));
    Step(1);
    host->StopAllCoroutines();
    Step(2);
    EXPECT_EQ(a1, 1);
    EXPECT_EQ(a2, 1);
    EXPECT_EQ(b, 3);
    EXPECT_EQ(late, 2) << "a routine started while another owner's stop ran keeps running";
    // The two are b's routine and the late one, both owned by the other host.
    EXPECT_EQ(engine_.routines().runningCount(), 2u);

    // An owner whose routines were all stopped runs new ones as before.
    host->StartCoroutine(CountFrames(a2));
    Step(1);
    EXPECT_EQ(a2, 2);
    // Destruction comes at the end of the next frame and ends both of the other host's routines,
    // which leaves only the new one on host.
    Destroy(other->gameObject());
    Step(1);
    EXPECT_EQ(engine_.routines().runningCount(), 1u);
    EXPECT_EQ(a2, 3);
}
