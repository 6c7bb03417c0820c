/*
 * Checks how a contact tracker turns touches into started and ended pairs. Touch reports a pair,
 * and Finish closes the round, comparing it with the round before and filling the two lists the
 * fixture shares between rounds.
 */
#include "engine/physics/ContactTracker.h"

#include <gtest/gtest.h>

#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using physics_test::PhysicsTest;

namespace {
class Tracker : public PhysicsTest {
  protected:
    // Creation order a, b, c decides which collider leads a pair and how pairs are sorted.
    Tracker() {
        a = Box("a", {0, 0, 0})->GetComponent<BoxCollider>();
        b = Box("b", {5, 0, 0})->GetComponent<BoxCollider>();
        c = Box("c", {9, 0, 0})->GetComponent<BoxCollider>();
    }
    using Changes = std::vector<ContactTracker::Change>;
    static std::vector<std::string> Text(const Changes& changes) {
        std::vector<std::string> text;
        for (const auto& ch : changes)
            text.push_back(ch.first->name() + "-" + ch.second->name() + "#" + std::to_string(ch.tag));
        return text;
    }
    ContactTracker tracker;
    Changes started, ended;
    Collider* a;
    Collider* b;
    Collider* c;
};
using Texts = std::vector<std::string>;
}  // namespace

TEST_F(Tracker, APairStartsOnceLastsAndEndsOnce) {
    tracker.Touch(b, a, 7);
    tracker.Finish(started, ended);
    EXPECT_EQ(Text(started), (Texts{"a-b#7"})) << "pairs come with the older collider first";
    EXPECT_TRUE(ended.empty());
    EXPECT_TRUE(tracker.WasTouching(b, a));

    tracker.Touch(a, b);
    tracker.Finish(started, ended);
    EXPECT_TRUE(started.empty());
    EXPECT_TRUE(ended.empty());

    // No Touch came since the last Finish, so the pair ends. The lists go in uncleared each time,
    // so Finish has to replace their contents.
    tracker.Finish(started, ended);
    EXPECT_TRUE(started.empty());
    EXPECT_EQ(Text(ended), (Texts{"a-b#-1"}));
    EXPECT_FALSE(tracker.WasTouching(a, b));
}

TEST_F(Tracker, RepeatsKeepTheFirstTagAndChangesComeInPairOrder) {
    tracker.Touch(c, b, 1);
    tracker.Touch(b, a, 2);
    // The same pair with its sides swapped: tag 2 stays, 3 is dropped, and four touches make three
    // pairs.
    tracker.Touch(a, b, 3);
    tracker.Touch(a, c, 4);
    tracker.Finish(started, ended);
    EXPECT_EQ(Text(started), (Texts{"a-b#2", "a-c#4", "b-c#1"}));
    EXPECT_EQ(tracker.pairCount(), 3u);
}

TEST_F(Tracker, AForgottenColliderEndsNothing) {
    tracker.Touch(a, b);
    tracker.Touch(b, c);
    tracker.Finish(started, ended);
    // Both pairs held b, so both vanish without being reported as ended.
    tracker.Forget(b);
    tracker.Finish(started, ended);
    EXPECT_TRUE(ended.empty());
    EXPECT_EQ(tracker.pairCount(), 0u);
}
