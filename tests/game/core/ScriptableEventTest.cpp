/*
 * Checks how a named event without parameters delivers a raise: which listeners run, how often,
 * and which other assets it reaches. A test adds delegates through OnInvoked, raises with Invoke
 * and reads the counters. Listener supplies a counting callback tied to its own address, so it has
 * to stay in place while it is subscribed.
 */
#include "game/core/ScriptableEvent.h"

#include <gtest/gtest.h>

#include <any>
#include <memory>

#include "game/core/IntScriptableData.h"
#include "tests/game/core/DataTestSupport.h"

using namespace game;
using data_test::DataTest;

namespace {

struct Listener {
    int calls = 0;
    void OnRaised() { ++calls; }
    // Each call builds a new delegate, yet those of one Listener compare equal, which is what lets
    // -= a.callback() remove an entry added earlier.
    engine::Delegate<void()> callback() { return {this, &Listener::OnRaised}; }
};

TEST_F(DataTest, RaisingAnEventWithoutListenersDoesNothing) {
    auto event = CreateAsset<ScriptableEvent>("Nobody");
    event->Invoke();
    Listener late;
    event->OnInvoked() += late.callback();
    EXPECT_EQ(late.calls, 0);
}

TEST_F(DataTest, EachListenerIsCalledOncePerRaise) {
    auto event = CreateAsset<ScriptableEvent>("LevelWon");
    Listener a, b;
    event->OnInvoked() += a.callback();
    // The repeated add leaves one entry, so the raise below takes a to 1 and not 2.
    event->OnInvoked() += a.callback();
    event->OnInvoked() += b.callback();
    event->Invoke();
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(b.calls, 1);

    event->OnInvoked() -= a.callback();
    event->Invoke();
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(b.calls, 2);
}

TEST_F(DataTest, EventsAreKeyedByNameWhateverUseNameAsKeySays) {
    // Two separate objects with one name: the raise on one can reach a listener on the other only
    // through the shared key.
    ScriptableEvent raiser("UpgradeBought");
    raiser.UseNameAsKey = false;
    ScriptableEvent other("UpgradeBought");
    other.UseNameAsKey = false;
    Listener listener;
    other.OnInvoked() += listener.callback();
    raiser.Invoke();
    EXPECT_EQ(listener.calls, 1);
    EXPECT_EQ(raiser.Key(), DataKey::Named("UpgradeBought"));
}

TEST_F(DataTest, AOneShotListenerRemovesItselfAtTheFirstRaise) {
    auto event = CreateAsset<ScriptableEvent>("Transition");
    bool raised = false;
    int calls = 0;
    engine::Delegate<void()> once;
    // The lambda reads once by reference when it runs, after the assignment is done, so it removes
    // the very delegate that was added. Removal in the middle of a raise must not skip other,
    // which stands behind it in the list.
    once = engine::Delegate<void()>(&raised, [&] {
        raised = true;
        ++calls;
        event->OnInvoked() -= once;
    });
    Listener other;
    event->OnInvoked() += once;
    event->OnInvoked() += other.callback();
    event->Invoke();
    event->Invoke();
    EXPECT_TRUE(raised);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(other.calls, 2);
}

TEST_F(DataTest, EventsAndValuesOfOneNameDoNotMeet) {
    auto event = CreateAsset<ScriptableEvent>("Shared");
    auto value = CreateAsset<IntScriptableData>("Shared");
    Listener onEvent;
    int valueCalls = 0;
    std::any lastRaw;
    event->OnInvoked() += onEvent.callback();
    event->OnRawInvoked() +=
        engine::Delegate<void(const std::any&)>(&lastRaw, [&](const std::any& v) { lastRaw = v; });
    value->OnValueChange() += engine::Delegate<void(int)>(&valueCalls, [&](int) { ++valueCalls; });
    value->SetValue(1);
    EXPECT_EQ(onEvent.calls, 0);
    event->Invoke();
    EXPECT_EQ(valueCalls, 1);
    // A parameterless raise does not use the untyped listeners.
    EXPECT_FALSE(lastRaw.has_value());
}

}  // namespace
