/*
 * Steps an Animator through fixed quarter-second frames and checks which state it is in, what it
 * writes to the transform and which events it fires. The fixture owns one object named Card and
 * hands it small controllers built from constant-valued clips, so a scale of 1 or 3 shows which
 * state produced the pose. A test first installs a controller, then sets parameters or triggers,
 * then steps, because conditions are evaluated during a step. The last tests cover calls that must
 * be refused: these leave the current state alone and are recognised by their log text.
 */
#include "engine/anim/Animator.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "tests/support/EngineTest.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

// A quarter is exact in binary, so four steps add up to exactly the one second that a clip from
// Hold lasts. The tests rely on this to name the frame on which a pass ends.
constexpr float kQuarter = 0.25f;

// A one-second clip holding scale.x at `scale`, optionally position.x at `x`, looping.
std::shared_ptr<AnimationClip> Hold(std::string name, float scale, std::optional<float> x = std::nullopt) {
    // Two equal keys a second apart give the clip its length while the value stays constant, so
    // any in-between scale or position read in a test comes from blending and not from the clip.
    auto clip = std::make_shared<AnimationClip>(std::move(name));
    clip->AddTrack({"", AnimProperty::ScaleX, {{0, scale}, {1, scale}}});
    if (x) clip->AddTrack({"", AnimProperty::PositionX, {{0, *x}, {1, *x}}});
    clip->setLoop(true);
    return clip;
}

// Events are collected by name in firing order, and the vector is not emptied between steps, so
// sizes checked later in a test include the earlier events.
class Animating : public EngineTest {
  protected:
    Animating() {
        object = GameObject::Create("Card");
        animator = object->AddComponent<Animator>();
        animator->onEvent = [this](const AnimEvent& event) { events.push_back(event.name); };
    }

    // Returns the verdict of SetController, so the same helper serves tests that expect a
    // controller to be accepted and the one that expects a refusal.
    bool Use(AnimatorController controller) {
        return animator->SetController(std::make_shared<AnimatorController>(std::move(controller)));
    }
    // Two states, Idle (scale 1) and Go (scale 3, position x 4), and the given transitions.
    bool UseIdleGo(std::vector<AnimParameter> parameters, std::vector<AnimTransition> transitions) {
        // No default state is named here, and the animator then starts in the first one listed,
        // Idle. Only Go has a position track, which lets the fade test see how a property is
        // blended when just one side animates it.
        AnimatorController c;
        c.parameters = std::move(parameters);
        c.states = {{"Idle", Hold("idle", 1)}, {"Go", Hold("go", 3, 4.0f)}};
        c.transitions = std::move(transitions);
        return Use(std::move(c));
    }
    float scaleX() const { return object->transform()->localScale().x; }
    float positionX() const { return object->transform()->localPosition().x; }

    GameObject* object;
    Animator* animator;
    std::vector<std::string> events;
};

}  // namespace

TEST_F(Animating, TakesATransitionOnlyWhileItsConditionHolds) {
    // One row per supported pairing of type and mode. All values are held as floats and converted
    // by the setter lambda, with 0 and 1 standing for false and true.
    struct Case {
        AnimParamType type;
        AnimConditionMode mode;
        float threshold;
        float failing, holding;  // parameter values
    };
    // In the Greater and Less rows the failing value equals the threshold, which pins the
    // comparisons as strict: 0.5 is not greater than 0.5, but 0.51 is. The NotEqual row holds at
    // -2 against 2, so the sign counts.
    const Case cases[] = {
        {AnimParamType::Float, AnimConditionMode::Greater, 0.5f, 0.5f, 0.51f},
        {AnimParamType::Float, AnimConditionMode::Less, 0.5f, 0.5f, 0.49f},
        {AnimParamType::Int, AnimConditionMode::Greater, 2, 2, 3},
        {AnimParamType::Int, AnimConditionMode::Less, 2, 2, 1},
        {AnimParamType::Int, AnimConditionMode::Equals, 2, 3, 2},
        {AnimParamType::Int, AnimConditionMode::NotEqual, 2, 2, -2},
        {AnimParamType::Bool, AnimConditionMode::If, 0, 0, 1},
        {AnimParamType::Bool, AnimConditionMode::IfNot, 0, 1, 0},
    };
    for (const Case& c : cases) {
        const std::string where = "mode " + std::to_string(static_cast<int>(c.mode)) + ", type " +
                                  std::to_string(static_cast<int>(c.type));
        // A new controller for each row puts the animator back in Idle, although the previous row
        // left it in Go. The failing value is also the declared default.
        ASSERT_TRUE(UseIdleGo({{"p", c.type, c.failing}}, {{"Idle", "Go", {{"p", c.mode, c.threshold}}}}))
            << where;
        // The setter must match the declared type, since a mismatched one is refused with an error
        // and the parameter would keep its old value.
        const auto set = [&](float v) {
            if (c.type == AnimParamType::Float) animator->SetFloat("p", v);
            if (c.type == AnimParamType::Int) animator->SetInt("p", static_cast<int>(v));
            if (c.type == AnimParamType::Bool) animator->SetBool("p", v != 0);
        };
        set(c.failing);
        // Four steps cover a whole pass of Idle. Reaching the end of the clip therefore does not
        // open a transition whose condition fails.
        Step(4, kQuarter);
        EXPECT_EQ(animator->currentState(), "Idle") << where;
        EXPECT_FLOAT_EQ(scaleX(), 1) << where;
        set(c.holding);
        // The transition names no duration, so the state and the pose both change within this
        // single step.
        Step(1, kQuarter);
        EXPECT_EQ(animator->currentState(), "Go") << where;
        EXPECT_FLOAT_EQ(scaleX(), 3) << where;
    }
}

TEST_F(Animating, TriggerIsConsumedByTheTransitionItOpens) {
    // Both directions test Hit on purpose. If the trigger outlived the first transition, the
    // second would carry the animator straight back to Idle on a later step.
    ASSERT_TRUE(UseIdleGo({{"Hit", AnimParamType::Trigger}, {"Back", AnimParamType::Trigger}},
                          {{"Idle", "Go", {{"Hit", AnimConditionMode::If}}},
                           {"Go", "Idle", {{"Hit", AnimConditionMode::If}}},
                           {"Go", "Idle", {{"Back", AnimConditionMode::If}}}}));
    animator->SetTrigger("Hit");
    Step(1, kQuarter);
    EXPECT_EQ(animator->currentState(), "Go");
    EXPECT_FALSE(animator->GetTrigger("Hit"));
    // A full pass in Go gives a leftover Hit every chance to fire the way back.
    Step(4, kQuarter);
    EXPECT_EQ(animator->currentState(), "Go");

    // A trigger no transition of the current state uses waits for one that does.
    ASSERT_TRUE(UseIdleGo({{"Hit", AnimParamType::Trigger}, {"Back", AnimParamType::Trigger}},
                          {{"Idle", "Go", {{"Hit", AnimConditionMode::If}}},
                           {"Go", "Idle", {{"Back", AnimConditionMode::If}}}}));
    // Idle has no transition that tests Back, so the steps must neither move the state nor clear
    // the trigger.
    animator->SetTrigger("Back");
    Step(2, kQuarter);
    EXPECT_EQ(animator->currentState(), "Idle");
    EXPECT_TRUE(animator->GetTrigger("Back"));
    animator->SetTrigger("Hit");
    // Hit and Back are both set now, yet this step ends in Go. Back opens the return only on the
    // following step, so the two transitions are not chained within one frame.
    Step(1, kQuarter);
    EXPECT_EQ(animator->currentState(), "Go");
    Step(1, kQuarter);
    EXPECT_EQ(animator->currentState(), "Idle");
    EXPECT_FALSE(animator->GetTrigger("Back"));
    // Hit was already consumed on the way to Go; resetting it again simply leaves it unset.
    animator->ResetTrigger("Hit");
    EXPECT_FALSE(animator->GetTrigger("Hit"));
}

TEST_F(Animating, CrossFadeBlendsByItsWeight) {
    // The value after the conditions is the fade duration in seconds, so each quarter step adds
    // 0.25 to the weight.
    ASSERT_TRUE(
        UseIdleGo({{"Go", AnimParamType::Bool}}, {{"Idle", "Go", {{"Go", AnimConditionMode::If}}, 1.0f}}));
    // With x starting from 0, the expected blend towards 4 reduces to 4 * w.
    object->transform()->setLocalPosition({0, 0, 0});
    animator->SetBool("Go", true);
    // This step only takes the transition. The fade clock starts counting with the next one, which
    // is why the first turn of the loop expects a weight of 0.25 and not 0.5.
    Step(1, kQuarter);
    ASSERT_TRUE(animator->isInTransition());
    for (int quarter = 1; quarter <= 3; ++quarter) {
        Step(1, kQuarter);
        const float w = animator->transitionWeight();
        EXPECT_FLOAT_EQ(w, quarter * kQuarter);
        // At w = 0.25 the scale is 1 + (3 - 1) * 0.25 = 1.5, and x is 1.
        EXPECT_FLOAT_EQ(scaleX(), math::LerpUnclamped(1, 3, w));
        // Only the new state animates x: it moves between the rest pose and that state.
        EXPECT_FLOAT_EQ(positionX(), 4 * w);
    }
    // The fourth counted quarter completes the fade. The weight then stays at 1 instead of falling
    // back to 0, and the pose is that of Go alone.
    Step(1, kQuarter);
    EXPECT_FALSE(animator->isInTransition());
    EXPECT_FLOAT_EQ(animator->transitionWeight(), 1);
    EXPECT_FLOAT_EQ(scaleX(), 3);
    EXPECT_FLOAT_EQ(positionX(), 4);
}

TEST_F(Animating, TransitionWithoutConditionsWaitsForTheEndOfThePass) {
    // The first transition has no exit time and waits for one full pass. The second gives duration
    // 0 and exit time 2, counted in passes, so Go must play for 8 quarter steps.
    ASSERT_TRUE(UseIdleGo({}, {{"Idle", "Go", {}}, {"Go", "Idle", {}, 0, 2.0f}}));
    Step(3, kQuarter);
    EXPECT_EQ(animator->currentState(), "Idle");
    Step(1, kQuarter);
    EXPECT_EQ(animator->currentState(), "Go");
    // Seven quarters are 1.75 passes, still short of 2; the next step reaches the limit exactly
    // and the transition is taken.
    Step(7, kQuarter);
    EXPECT_EQ(animator->currentState(), "Go");
    Step(1, kQuarter);
    EXPECT_EQ(animator->currentState(), "Idle");
}

TEST_F(Animating, StateWithoutAClipEndsAtOnce) {
    AnimatorController c;
    // A null clip is a valid state and not a reason to refuse the controller. It has no pass to
    // wait for, so the unconditional transition is taken on the first step instead of the fourth.
    c.states = {{"Empty", nullptr}, {"Go", Hold("go", 3)}};
    c.transitions = {{"Empty", "Go"}};
    ASSERT_TRUE(Use(std::move(c)));
    EXPECT_EQ(animator->currentState(), "Empty");
    Step(1, kQuarter);
    EXPECT_EQ(animator->currentState(), "Go");
}

TEST_F(Animating, AnyStateTransitionsComeFirstButNotIntoThemselves) {
    // The empty source name means any state. Idle's transition to itself is listed first and its
    // condition holds too, so ending in Go shows that any-state transitions are tried before the
    // state's own, whatever their place in the list.
    ASSERT_TRUE(UseIdleGo(
        {{"Hit", AnimParamType::Trigger}, {"Go", AnimParamType::Bool}},
        {{"Idle", "Idle", {{"Go", AnimConditionMode::If}}}, {"", "Go", {{"Hit", AnimConditionMode::If}}}}));
    animator->SetBool("Go", true);
    animator->SetTrigger("Hit");
    Step(1, kQuarter);
    EXPECT_EQ(animator->currentState(), "Go");
    // The any-state transition leads to Go, which is already current, so it is passed over and
    // does not consume the trigger.
    animator->SetTrigger("Hit");
    Step(1, kQuarter);
    // Not re-entered (that would restart it): the trigger stays for a later state.
    EXPECT_TRUE(animator->GetTrigger("Hit"));
    // Go was entered at time 0 and has run one step since. A restart would have left the time at 0
    // again.
    EXPECT_FLOAT_EQ(animator->normalizedTime(), kQuarter);
}

TEST_F(Animating, EventsFireOncePerPassAlsoWhileFadingOut) {
    auto idle = Hold("idle", 1);
    // The event sits at 0.5 in a looping one-second clip, so it is due at 0.5, 1.5, 2.5 and so on
    // for as long as the state runs.
    std::const_pointer_cast<AnimationClip>(idle)->AddEvent(0.5f, "step");
    AnimatorController c;
    c.parameters = {{"Go", AnimParamType::Bool}};
    c.states = {{"Idle", idle}, {"Go", Hold("go", 3)}};
    c.transitions = {{"Idle", "Go", {{"Go", AnimConditionMode::If}}, 1.0f}};
    ASSERT_TRUE(Use(std::move(c)));
    // Six quarters end at exactly 1.5 s. The second event is counted already, so landing on an
    // event's time is enough to fire it.
    Step(6, kQuarter);
    EXPECT_EQ(events, std::vector<std::string>(2, "step"));  // one per pass
    animator->SetBool("Go", true);
    Step(1, kQuarter);  // idle at 0.75: the fade starts
    ASSERT_TRUE(animator->isInTransition());
    Step(4, kQuarter);  // idle, fading out, wraps and passes 0.5 again
    EXPECT_EQ(events.size(), 3u);
    // The one-second fade was completed by the fourth step, so Idle no longer runs and another
    // second adds no event.
    Step(4, kQuarter);
    EXPECT_EQ(events.size(), 3u);
}

TEST_F(Animating, ResetRestoresStateParametersTriggersAndPose) {
    // Idle has no track for x, so after Go has moved it the -2 can come back only if the animator
    // remembers the pose from before it animated.
    object->transform()->setLocalPosition({-2, 0, 0});
    // Speed and Count declare defaults other than zero, so a reset that merely cleared the values
    // would be caught.
    ASSERT_TRUE(UseIdleGo({{"Go", AnimParamType::Bool},
                           {"Speed", AnimParamType::Float, 0.5f},
                           {"Count", AnimParamType::Int, 3},
                           {"Hit", AnimParamType::Trigger}},
                          {{"Idle", "Go", {{"Go", AnimConditionMode::If}}, 1.0f}}));
    animator->SetBool("Go", true);
    animator->SetFloat("Speed", 9);
    animator->SetInt("Count", -1);
    animator->SetTrigger("Hit");
    // The first step starts the fade and the other two bring the weight to 0.5, so x is halfway
    // from -2 to 4, at 1. Reset therefore hits a running transition, during which currentState
    // already names the target.
    Step(3, kQuarter);
    ASSERT_EQ(animator->currentState(), "Go");
    ASSERT_NE(positionX(), -2);
    animator->Reset();
    EXPECT_EQ(animator->currentState(), "Idle");
    EXPECT_FALSE(animator->isInTransition());
    EXPECT_FALSE(animator->GetBool("Go"));
    EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 0.5f);
    EXPECT_EQ(animator->GetInt("Count"), 3);
    EXPECT_FALSE(animator->GetTrigger("Hit"));
    EXPECT_FLOAT_EQ(animator->normalizedTime(), 0);
    EXPECT_FLOAT_EQ(positionX(), -2);
    EXPECT_FLOAT_EQ(scaleX(), 1);
    // If Go were still true inside the animator, the first of these steps would leave Idle again.
    Step(4, kQuarter);
    EXPECT_EQ(animator->currentState(), "Idle");
}

TEST_F(Animating, MisuseIsLoggedAndChangesNothing) {
    // With no transitions at all, a change of state here can come only from Play.
    ASSERT_TRUE(UseIdleGo({{"Go", AnimParamType::Bool}}, {}));
    // Capturing begins after the setup, so the counts below concern the misuse alone.
    LogCapture log;
    animator->SetFloat("Nope", 1);
    // Go exists but is a bool. The wrong type has its own message, distinct from the one for an
    // unknown name.
    animator->SetInt("Go", 1);
    animator->SetTrigger("Go");
    animator->Play("Nowhere");
    EXPECT_EQ(animator->GetFloat("Nope"), 0);
    EXPECT_EQ(
        log.Count("[ERROR] Animator on 'Card': cannot set the float 'Nope', there is no such parameter"), 1);
    EXPECT_EQ(log.Count("it is a bool parameter, not an int one"), 1);
    EXPECT_EQ(log.Count("it is a bool parameter, not a trigger one"), 1);
    EXPECT_EQ(log.Count("[ERROR] Animator on 'Card': no state 'Nowhere'"), 1);
    EXPECT_FALSE(animator->GetBool("Go"));
    EXPECT_EQ(animator->currentState(), "Idle");
    // A valid name switches the state and writes its pose within the call; no step is needed
    // before the scale reads 3.
    animator->Play("Go");
    EXPECT_EQ(animator->currentState(), "Go");
    EXPECT_FLOAT_EQ(scaleX(), 3);
}

TEST_F(Animating, RefusesABrokenControllerAndKeepsTheOldOne) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Builds a valid controller with one bool and one int. Each case damages a single thing in a
    // fresh copy, so the error logged can be tied to that damage.
    const auto base = [] {
        AnimatorController c;
        c.parameters = {{"On", AnimParamType::Bool}, {"Level", AnimParamType::Int}};
        c.states = {{"Idle", Hold("idle", 1)}, {"Go", Hold("go", 3)}};
        return c;
    };
    // The message is a fragment looked up inside the log entry, not the whole text.
    struct Case {
        const char* message;
        std::function<void(AnimatorController&)> breakIt;
    };
    // NaN compares false with everything, so a plain test such as "less than zero" would not catch
    // it; exit time, speed and threshold each get a row for it. The two mode rows use comparisons
    // that exist but do not suit the type: Greater on a bool, If on an int.
    const Case cases[] = {
        {"no states", [](AnimatorController& c) { c.states.clear(); }},
        {"two states are named 'Idle'", [](AnimatorController& c) { c.states[1].name = "Idle"; }},
        {"two parameters are named 'On'", [](AnimatorController& c) { c.parameters[1].name = "On"; }},
        {"no default state 'Run'", [](AnimatorController& c) { c.defaultState = "Run"; }},
        {"leaves an unknown state",
         [](AnimatorController& c) {
             c.transitions = {{"Run", "Go"}};
         }},
        {"goes to an unknown state",
         [](AnimatorController& c) {
             c.transitions = {{"Idle", "Run"}};
         }},
        {"unknown parameter 'Off'",
         [](AnimatorController& c) {
             c.transitions = {{"Idle", "Go", {{"Off", AnimConditionMode::If}}}};
         }},
        {"tests the bool 'On' in a way",
         [](AnimatorController& c) {
             c.transitions = {{"Idle", "Go", {{"On", AnimConditionMode::Greater}}}};
         }},
        {"tests the int 'Level' in a way",
         [](AnimatorController& c) {
             c.transitions = {{"Idle", "Go", {{"Level", AnimConditionMode::If}}}};
         }},
        {"duration",
         [](AnimatorController& c) {
             c.transitions = {{"Idle", "Go", {}, -1}};
         }},
        {"exit time",
         [nan](AnimatorController& c) {
             c.transitions = {{"Idle", "Go", {}, 0, nan}};
         }},
        {"speed", [nan](AnimatorController& c) { c.states[0].speed = nan; }},
        {"threshold",
         [nan](AnimatorController& c) {
             c.transitions = {{"Idle", "Go", {{"Level", AnimConditionMode::Less, nan}}}};
         }},
    };
    AnimatorController good = base();
    // The good controller starts in Go, while the broken copies name no such default. Still being
    // in Go after each attempt shows that the old controller stayed.
    good.defaultState = "Go";
    ASSERT_TRUE(Use(good));
    for (const Case& c : cases) {
        AnimatorController broken = base();
        c.breakIt(broken);
        LogCapture log;
        EXPECT_FALSE(Use(broken)) << c.message;
        // Exactly one entry per fault. The assertion also guards the indexing of entries()[0]
        // below.
        ASSERT_EQ(log.entries().size(), 1u) << c.message;
        EXPECT_NE(log.entries()[0].message.find("[ERROR] Animator on 'Card': "), std::string::npos);
        EXPECT_NE(log.entries()[0].message.find(c.message), std::string::npos) << log.entries()[0].message;
        EXPECT_EQ(animator->currentState(), "Go");
    }
}
