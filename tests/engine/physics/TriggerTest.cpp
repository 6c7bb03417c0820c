/*
 * Checks when a trigger collider reports another collider entering or leaving it, and when it
 * stays silent. The tests place boxes and balls, hang a Recorder on an object of interest, then
 * move things by writing a transform or letting a body fall, and run physics steps before looking
 * at the calls. The Recorder keeps calls as text such as "enter:minion", in order, so comparing a
 * whole list also catches doubled or stray calls. HubAndMinion starts its pair apart and walks the
 * minion between x 5 and x 0.5; LeavingInside builds on it for departures that are not a walk out.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using physics_test::PhysicsTest;
using physics_test::Recorder;

namespace {
// A still trigger area ("hub") and a small collider without a body ("minion") that walks in and out
// of it by moving its transform, as a navigation agent would.
class HubAndMinion : public PhysicsTest {
  protected:
    HubAndMinion() {
        hub = Box("hub", {0, 0, 0}, {2, 2, 2});
        hub->GetComponent<BoxCollider>()->setIsTrigger(true);
        hubCalls = hub->AddComponent<Recorder>();
        minion = Box("minion", {5, 0, 0}, {0.5f, 0.5f, 0.5f}, 9);
        minionCalls = minion->AddComponent<Recorder>();
        // The fixture owns both logs and the recorders only point at them, so a test can still
        // read the calls after an object and its Recorder have been destroyed.
        hubCalls->copyTo = &hubLog;
        minionCalls->copyTo = &minionLog;
        // One step with the two apart: the tests begin with empty call lists and a minion known to
        // be outside, so the first move in counts as an entry.
        PhysicsStep();
    }
    void WalkIn() {
        minion->transform()->setPosition({0.5f, 0, 0});
        // Three steps rather than one, so that a call repeated while the minion rests inside would
        // show up in the tests that compare exact lists.
        PhysicsStep(3);
    }
    void WalkOut() {
        minion->transform()->setPosition({5, 0, 0});
        PhysicsStep(3);
    }

    GameObject* hub;
    GameObject* minion;
    Recorder* hubCalls;
    Recorder* minionCalls;
    // The same calls, kept by the test: they outlive destroyed objects.
    std::vector<std::string> hubLog, minionLog;
};
using Calls = std::vector<std::string>;
}  // namespace

TEST_F(HubAndMinion, EnterAndExitReachBothObjectsOnce) {
    WalkIn();
    EXPECT_EQ(hubCalls->calls, (Calls{"enter:minion"}));
    EXPECT_EQ(minionCalls->calls, (Calls{"enter:hub"}));
    WalkOut();
    EXPECT_EQ(hubCalls->calls, (Calls{"enter:minion", "exit:minion"}));
    EXPECT_EQ(minionCalls->calls, (Calls{"enter:hub", "exit:hub"}));
}

TEST_F(HubAndMinion, TheEnterComesAtTheFirstStepInside) {
    // Moves by hand instead of calling WalkIn, whose three steps would hide an entry that came one
    // or two steps late.
    minion->transform()->setPosition({0.5f, 0, 0});
    PhysicsStep();
    EXPECT_EQ(hubCalls->Count("enter:minion"), 1);
    minion->transform()->setPosition({0.9f, 0, 0});
    PhysicsStep();
    EXPECT_EQ(hubCalls->Count("enter:minion"), 1) << "moving about inside enters no more";
}

TEST_F(HubAndMinion, EveryComponentOfTheObjectIsCalledDisabledOnesToo) {
    auto* second = hub->AddComponent<Recorder>();
    // Disabled before the walk, so its single "enter:minion" can only have arrived while it was
    // disabled.
    second->setEnabled(false);
    WalkIn();
    EXPECT_EQ(second->calls, (Calls{"enter:minion"}));
    EXPECT_EQ(hubCalls->calls, (Calls{"enter:minion"}));
}

// After an exit the pair must count as new again: three rounds give three enters and three exits,
// not one of each.
TEST_F(HubAndMinion, EachVisitCountsAgain) {
    for (int i = 0; i < 3; ++i) {
        WalkIn();
        WalkOut();
    }
    EXPECT_EQ(hubCalls->Count("enter:minion"), 3);
    EXPECT_EQ(hubCalls->Count("exit:minion"), 3);
}

TEST_F(HubAndMinion, TwoOfThemAreCountedApart) {
    GameObject* other = Box("other", {-5, 0, 0}, {0.5f, 0.5f, 0.5f}, 9);
    PhysicsStep();
    WalkIn();
    // The minion stands at x 0.5 by now and the other goes to x -0.5, so both are inside together,
    // and the order of the calls follows the order of arrival.
    other->transform()->setPosition({-0.5f, 0, 0});
    PhysicsStep();
    EXPECT_EQ(hubCalls->calls, (Calls{"enter:minion", "enter:other"}));
    // Moves the minion alone. The other stays inside, so exactly one exit is added and it must
    // carry the minion's name.
    WalkOut();
    EXPECT_EQ(hubCalls->calls, (Calls{"enter:minion", "enter:other", "exit:minion"}));
}

namespace {
// One way for the pair to part without the minion walking out while its collider is enabled. The
// text in `how` becomes part of the test's name, so it must be unique and made of letters, digits
// or underscores, as GoogleTest demands.
struct Leaving {
    const char* how;
    // Gets both objects because some cases act on the trigger's side and others on the minion's.
    std::function<void(GameObject& hub, GameObject& minion)> leave;
};
}  // namespace

class LeavingInside : public HubAndMinion, public ::testing::WithParamInterface<Leaving> {};

TEST_P(LeavingInside, RaisesNoExitOnEitherSide) {
    WalkIn();
    // Without an entry first, the missing exit below would prove nothing.
    ASSERT_EQ(hubCalls->Count("enter:minion"), 1);
    GetParam().leave(*hub, *minion);
    // Steps the physics both before and after the end of the frame: a destroyed object is still
    // waiting for its removal in the first three steps and is gone in the last three, and neither
    // stretch may raise an exit.
    PhysicsStep(3);
    Step();  // the end of a frame, where destruction happens
    PhysicsStep(3);
    // Reads the fixture's logs and not hubCalls or minionCalls, since in the "objectDestroyed"
    // case the minion's Recorder no longer exists here.
    EXPECT_EQ(std::count(hubLog.begin(), hubLog.end(), "exit:minion"), 0);
    EXPECT_EQ(std::count(minionLog.begin(), minionLog.end(), "exit:hub"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, LeavingInside,
    ::testing::Values(
        Leaving{"colliderDisabled",
                [](GameObject&, GameObject& m) { m.GetComponent<BoxCollider>()->setEnabled(false); }},
        Leaving{"objectDeactivated", [](GameObject&, GameObject& m) { m.SetActive(false); }},
        Leaving{"objectDestroyed", [](GameObject&, GameObject& m) { Destroy(&m); }},
        Leaving{"colliderDestroyed",
                [](GameObject&, GameObject& m) { Destroy(m.GetComponent<BoxCollider>()); }},
        Leaving{"triggerDisabled",
                [](GameObject& h, GameObject&) { h.GetComponent<BoxCollider>()->setEnabled(false); }},
        Leaving{"triggerDeactivated", [](GameObject& h, GameObject&) { h.SetActive(false); }},
        Leaving{"disabledThenMovedOutAndEnabled",
                [](GameObject&, GameObject& m) {
                    // No physics step runs between these three lines, so the next step finds an
                    // enabled collider at x 5 that was inside at the step before. The disabling in
                    // between must still have ended the contact silently.
                    m.GetComponent<BoxCollider>()->setEnabled(false);
                    m.transform()->setPosition({5, 0, 0});
                    m.GetComponent<BoxCollider>()->setEnabled(true);
                }}),
    [](const ::testing::TestParamInfo<Leaving>& info) { return std::string(info.param.how); });

TEST_F(HubAndMinion, AColliderEnabledAgainInsideEntersAgain) {
    WalkIn();
    minion->GetComponent<BoxCollider>()->setEnabled(false);
    PhysicsStep(2);
    minion->GetComponent<BoxCollider>()->setEnabled(true);
    // The move from 0.5 to 0.4 stays within the trigger, so the second entry comes from the
    // collider being enabled again and not from a walk out and back. The list holds two enters
    // with no exit between them, because disabling raises none.
    minion->transform()->setPosition({0.4f, 0, 0});
    PhysicsStep(2);
    EXPECT_EQ(hubCalls->calls, (Calls{"enter:minion", "enter:minion"}));
}

// The hub's call comes first and switches the minion's collider off in the middle of the
// notification. The minion's own call must then be dropped, and the later walk out has no contact
// left to end.
TEST_F(HubAndMinion, ACallbackMayDisableTheOtherCollider) {
    struct Closer : Component {
        void OnTriggerEnter(Collider& other) override { other.setEnabled(false); }
    };
    hub->AddComponent<Closer>();
    WalkIn();
    EXPECT_FALSE(minion->GetComponent<BoxCollider>()->enabled());
    EXPECT_EQ(minionCalls->Count("enter:hub"), 0) << "the minion left the world before its own call";
    WalkOut();
    EXPECT_EQ(hubCalls->Count("exit:minion"), 0);
}

TEST_F(PhysicsTest, TwoStillCollidersNeverMeet) {
    GameObject* zone = Box("zone", {0, 0, 0}, {4, 4, 4});
    zone->GetComponent<BoxCollider>()->setIsTrigger(true);
    auto* calls = zone->AddComponent<Recorder>();
    // Lies at the zone's own centre, so the two overlap from the start. Neither has a Rigidbody or
    // is ever moved, unlike the minion, which has no body either but changes its transform.
    Box("rock", {0, 0, 0});
    PhysicsStep(5);
    EXPECT_TRUE(calls->calls.empty());
}

TEST_F(PhysicsTest, ATriggerOnAKinematicBodySweepsOverStillBlocks) {
    for (int i = 0; i < 4; ++i)
        Box("block" + std::to_string(i), {2.0f * (i + 1), 0, 0});
    GameObject* drill = Ball("drill", {0, 0, 0}, 0.3f);
    drill->GetComponent<SphereCollider>()->setIsTrigger(true);
    drill->AddComponent<Rigidbody>()->setIsKinematic(true);
    auto* calls = drill->AddComponent<Recorder>();
    // The blocks stand at x 2, 4, 6 and 8, and the last frame puts the drill at 0.2 * 59 = 11.8,
    // beyond them all. The expected list also shows that each block is left before the next is
    // entered.
    for (int frame = 0; frame < 60; ++frame) {
        drill->transform()->setPosition({0.2f * frame, 0, 0});
        PhysicsStep();
    }
    EXPECT_EQ(calls->calls, (Calls{"enter:block0", "exit:block0", "enter:block1", "exit:block1",
                                   "enter:block2", "exit:block2", "enter:block3", "exit:block3"}));
}

TEST_F(PhysicsTest, AFallingBodyEntersATriggerBelowIt) {
    GameObject* zone = Box("zone", {0, -3, 0}, {4, 1, 4});
    zone->GetComponent<BoxCollider>()->setIsTrigger(true);
    auto* zoneCalls = zone->AddComponent<Recorder>();
    GameObject* ball = Ball("ball", {0, 0, 0});
    ball->AddComponent<Rigidbody>();
    PhysicsStep(50);  // about 5 m of fall in a second: through the zone and out below
    EXPECT_EQ(zoneCalls->calls, (Calls{"enter:ball", "exit:ball"}));
}

TEST_F(PhysicsTest, ABodyWithCollisionsOffTouchesNoTrigger) {
    GameObject* zone = Box("zone", {0, -3, 0}, {4, 1, 4});
    zone->GetComponent<BoxCollider>()->setIsTrigger(true);
    auto* zoneCalls = zone->AddComponent<Recorder>();
    GameObject* ball = Ball("ball", {0, 0, 0});
    ball->AddComponent<Rigidbody>()->setDetectCollisions(false);
    PhysicsStep(50);
    EXPECT_TRUE(zoneCalls->calls.empty());
    // Guards the check above: a ball that hung at y 0 would leave the list empty too. Being below
    // -4 means it passed the zone's centre at y -3.
    EXPECT_LT(ball->transform()->position().y, -4) << "it still falls";
}

TEST_F(PhysicsTest, AKinematicBodyWalkedByItsTransformEntersAndLeavesAStillTrigger) {
    GameObject* hub = Box("hub", {0, 0, 0}, {2, 2, 2});
    hub->GetComponent<BoxCollider>()->setIsTrigger(true);
    auto* calls = hub->AddComponent<Recorder>();
    GameObject* minion = Box("minion", {5, 0, 0}, {0.5f, 0.5f, 0.5f}, 9);
    minion->AddComponent<Rigidbody>()->setIsKinematic(true);
    // Runs 51 frames, since the last index is included: 5 - 0.2 * 50 = -5, as far beyond the hub
    // as the start was before it.
    for (int frame = 0; frame <= 50; ++frame) {
        minion->transform()->setPosition({5 - 0.2f * frame, 0, 0});  // from x 5 to x -5
        PhysicsStep();
    }
    EXPECT_EQ(calls->calls, (Calls{"enter:minion", "exit:minion"}));
}

TEST_F(PhysicsTest, ASolidWalkedByItsTransformEntersAndLeavesTriggersAtAnyPace) {
    // Steps from a crawl to one that crosses most of the trigger at once, past a still trigger and
    // a trigger carried by a kinematic body that stands still; each is entered and left once.
    for (const float pace : {0.02f, 0.2f, 1.5f}) {
        SCOPED_TRACE(testing::Message() << "pace " << pace);
        GameObject* hub = Box("hub", {0, 0, 0}, {2, 2, 2});
        hub->GetComponent<BoxCollider>()->setIsTrigger(true);
        auto* hubCalls = hub->AddComponent<Recorder>();
        GameObject* carried = Box("carried", {6, 0, 0}, {2, 2, 2});
        carried->GetComponent<BoxCollider>()->setIsTrigger(true);
        carried->AddComponent<Rigidbody>()->setIsKinematic(true);
        auto* carriedCalls = carried->AddComponent<Recorder>();
        GameObject* minion = Box("minion", {-4, 0, 0}, {0.5f, 0.5f, 0.5f}, 9);
        PhysicsStep();
        // At pace 1.5 the minion stands at x -4, -2.5, -1, 0.5, 2, 3.5, 5, 6.5, 8 and 9.5, so just
        // a few steps fall near the hub at 0 and the carried trigger at 6. At 0.02 the same way
        // takes about 700 steps, many of them close to the edges, where a flickering contact would
        // add calls.
        for (float x = -4; x <= 10; x += pace) {
            minion->transform()->setPosition({x, 0, 0});
            PhysicsStep();
        }
        EXPECT_EQ(hubCalls->calls, (Calls{"enter:minion", "exit:minion"}));
        EXPECT_EQ(carriedCalls->calls, (Calls{"enter:minion", "exit:minion"}));
        for (GameObject* o : {hub, carried, minion})
            Destroy(o);
        PhysicsStep();
    }
}
