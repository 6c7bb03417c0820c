/*
 * Checks how a scene event stores its listeners and calls them. The targets log each call as a
 * string, so order, arguments and missing calls show in one vector comparison. Each test wires
 * delegates with AddListener, fires them with Invoke and compares the logs or the listener count.
 * Removal goes by target, whatever fixed argument was bound.
 */
#include "engine/core/SceneEvent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Delegate;
using engine::MakeDelegate;
using engine::SceneEvent;

namespace {

// A scene object with the kinds of operations a builder wires to events.
struct Target {
    std::vector<std::string> calls;
    void Clicked() { calls.push_back("clicked"); }
    void Selected(int level) { calls.push_back("level " + std::to_string(level)); }
    void Named(std::string name) { calls.push_back("name " + name); }
    void Changed(bool on) { calls.push_back(on ? "on" : "off"); }
};

}  // namespace

TEST(SceneEvent, CallsTargetsInWiringOrderWithTheEventsArguments) {
    Target a, b;
    SceneEvent<bool> changed;
    changed.AddListener(MakeDelegate(&a, &Target::Changed));
    changed.AddListener(MakeDelegate(&b, &Target::Changed));
    changed.Invoke(true);
    changed.Invoke(false);
    EXPECT_EQ(a.calls, (std::vector<std::string>{"on", "off"}));
    EXPECT_EQ(b.calls, (std::vector<std::string>{"on", "off"}));
    EXPECT_EQ(changed.listenerCount(), 2);
}

TEST(SceneEvent, FixedArgumentsAreBoundAtWiringTime) {
    Target t;
    SceneEvent<> click;
    // Selected needs an int and the event passes nothing, so the 2 is stored with the listener and
    // handed over at Invoke.
    click.AddListener(MakeDelegate(&t, &Target::Selected), 2);
    click.AddListener(MakeDelegate(&t, &Target::Named), std::string("ShopWindow"));
    click.AddListener(MakeDelegate(&t, &Target::Clicked));
    click.Invoke();
    EXPECT_EQ(t.calls, (std::vector<std::string>{"level 2", "name ShopWindow", "clicked"}));

    // A fixed argument also replaces the event's own one.
    SceneEvent<bool> changed;
    // Invoke(true) has a bool to pass, but the bound 7 is what arrives, so the log reads "level 7"
    // and not "level 1".
    changed.AddListener(MakeDelegate(&t, &Target::Selected), 7);
    t.calls.clear();
    changed.Invoke(true);
    EXPECT_EQ(t.calls, (std::vector<std::string>{"level 7"}));
}

TEST(SceneEvent, RemovingATargetRemovesEveryCopyAndOnlyThatTarget) {
    Target a, b;
    SceneEvent<> click;
    click.AddListener(MakeDelegate(&a, &Target::Clicked));
    click.AddListener(MakeDelegate(&a, &Target::Clicked));
    click.AddListener(MakeDelegate(&b, &Target::Clicked));
    click.AddListener(MakeDelegate(&a, &Target::Selected), 1);
    click.AddListener(MakeDelegate(&a, &Target::Selected), 3);
    EXPECT_EQ(click.listenerCount(), 5);

    // A newly made delegate for the same object and method matches the stored ones, and both
    // copies go: 5 - 2 = 3.
    click.RemoveListener(MakeDelegate(&a, &Target::Clicked));
    EXPECT_EQ(click.listenerCount(), 3);
    // No argument is named here, so the listeners bound to 1 and to 3 both match, which leaves
    // only b's.
    click.RemoveListener(MakeDelegate(&a, &Target::Selected));
    EXPECT_EQ(click.listenerCount(), 1);
    click.Invoke();
    EXPECT_TRUE(a.calls.empty());
    EXPECT_EQ(b.calls, (std::vector<std::string>{"clicked"}));

    click.RemoveAllListeners();
    EXPECT_EQ(click.listenerCount(), 0);
    click.Invoke();
    EXPECT_EQ(b.calls.size(), 1u);
}

TEST(SceneEvent, ListenersChangingTheListDuringInvokeAffectOnlyLaterInvokes) {
    SceneEvent<int> event;
    std::vector<std::string> log;
    int identity = 0;
    // Lambdas cannot be compared with each other, so each delegate takes a different address as
    // its first argument for RemoveListener to tell them apart.
    Delegate<void(int)> second(&log, [&log](int v) { log.push_back("second " + std::to_string(v)); });
    Delegate<void(int)> late(&identity, [&log](int v) { log.push_back("late " + std::to_string(v)); });
    Delegate<void(int)> first(&event, [&](int v) {
        log.push_back("first " + std::to_string(v));
        // This runs while Invoke(1) is going through the listeners: second is still called with 1,
        // and late has to wait for the next Invoke.
        event.RemoveListener(second);
        event.AddListener(late);
    });
    event.AddListener(first);
    event.AddListener(second);

    event.Invoke(1);
    EXPECT_EQ(log, (std::vector<std::string>{"first 1", "second 1"}));
    log.clear();
    // Left in place, first would log again and wire late a second time.
    event.RemoveListener(first);
    event.Invoke(2);
    EXPECT_EQ(log, (std::vector<std::string>{"late 2"}));
}

TEST(SceneEvent, EmptyTargetsAreNotWired) {
    SceneEvent<> click;
    click.AddListener(Delegate<void()>());
    click.AddListener(Delegate<void(int)>(), 4);
    EXPECT_EQ(click.listenerCount(), 0);
    click.Invoke();
}
