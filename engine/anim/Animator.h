// A small state machine of clips: each state plays one clip; float, int, bool and trigger
// parameters, set by game code, open conditioned transitions that cross-fade from one state to
// the next; clip events reach a listener; Reset puts everything back as it started.
//
//     AnimatorController controller;
//     controller.parameters = {{"Open", AnimParamType::Bool}, {"Hit", AnimParamType::Trigger}};
//     controller.states = {{"Closed", closedClip}, {"Opened", openedClip}};
//     controller.transitions = {{"Closed", "Opened", {{"Open", AnimConditionMode::If}}, 0.2f}};
//     animator->SetController(std::make_shared<AnimatorController>(std::move(controller)));
//     animator->SetBool("Open", true);
//
// Each Update, in this order: the playing states advance by the frame's scaled seconds (or
// unscaled, if set) times the animator's and the state's speed; the cross-fade moves on; when no
// cross-fade is running the first transition whose conditions hold is taken (transitions from
// any state first, then those of the current state, each in list order); the blended pose is
// written; then the clip events passed are sent. One transition at most per Update, and none
// while a cross-fade runs.
//
// Misuse at run time (an unknown state or parameter, a parameter of another type) logs an
// "[ERROR]" naming the object and the name, and changes nothing; getters then return 0 / false.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Playhead.h"
#include "engine/anim/PoseBinding.h"
#include "engine/scene/Component.h"

namespace engine {

enum class AnimParamType { Float, Int, Bool, Trigger };

struct AnimParameter {
    std::string name;
    AnimParamType type = AnimParamType::Float;
    // The value at the start and after Reset (for a trigger: set or not); the field of the
    // parameter's type is read: float and int take `value` (an int truncated), bool `value != 0`.
    float value = 0;
};

// Greater, Less: float and int; Equals, NotEqual: int; If, IfNot: bool; If: trigger (a trigger
// that opens a transition taken is consumed; one that opens none stays set until it does or is
// reset).
enum class AnimConditionMode { Greater, Less, Equals, NotEqual, If, IfNot };

struct AnimCondition {
    std::string parameter;
    AnimConditionMode mode = AnimConditionMode::If;
    float threshold = 0;
};

struct AnimTransition {
    // The state it leaves; empty for a transition from any state (never taken into the state
    // already playing).
    std::string from;
    std::string to;
    // All must hold.
    std::vector<AnimCondition> conditions = {};
    // Cross-fade length in seconds (0 = a cut).
    float duration = 0;
    // When set, the transition also waits until the current state's normalized time (passes of
    // its clip, see Playhead) reaches this. A transition without conditions waits for 1 (the end
    // of the first pass) when none is given.
    std::optional<float> exitTime = std::nullopt;
};

struct AnimState {
    std::string name;
    std::shared_ptr<const AnimationClip> clip;  // may be null: a state that writes nothing
    float speed = 1;
    // Loop the clip or not; the clip's own setting when not given.
    std::optional<bool> loop = std::nullopt;
};

struct AnimatorController {
    std::vector<AnimParameter> parameters;
    std::vector<AnimState> states;
    std::vector<AnimTransition> transitions;
    // The state entered at the start and on Reset; the first state when empty.
    std::string defaultState;
};

class Animator : public Component {
  public:
    // Checks the controller and enters its default state at once (writing its first pose). A
    // controller with no states, two states or parameters of one name, an unknown default state,
    // a transition to or from an unknown state, a condition on an unknown parameter, a mode that
    // does not fit the parameter's type, or a speed, duration, exit time or threshold that is not
    // a finite number >= 0 (thresholds: finite) is refused with an "[ERROR]" and false, and the
    // animator keeps what it had.
    bool SetController(std::shared_ptr<const AnimatorController> controller);
    bool hasController() const { return controller_ != nullptr; }

    void SetFloat(std::string_view name, float value);
    void SetInt(std::string_view name, int value);
    void SetBool(std::string_view name, bool value);
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    float GetFloat(std::string_view name) const;
    int GetInt(std::string_view name) const;
    bool GetBool(std::string_view name) const;
    // Whether the trigger is set and not yet consumed.
    bool GetTrigger(std::string_view name) const;

    // Goes to a state from its start, cutting (Play) or cross-fading over `seconds` (CrossFade).
    void Play(std::string_view state);
    void CrossFade(std::string_view state, float seconds);

    // Back to the default state from its start with every parameter at its initial value, no
    // trigger set and no cross-fade; every object the clips animated back to its rest pose (as
    // it was when first animated), then the default state's first pose.
    void Reset();

    // The state playing (the destination during a cross-fade); empty without a controller.
    const std::string& currentState() const;
    bool isInTransition() const { return fading_; }
    // The destination's share of the pose during a cross-fade, in [0, 1]; 1 when none runs.
    float transitionWeight() const;
    // The current state's passes of its clip (0.5 = halfway through the first).
    float normalizedTime() const { return current_.head.normalizedTime(); }

    float speed() const { return speed_; }
    void setSpeed(float speed) { speed_ = speed > 0 ? speed : 0; }
    bool unscaledTime() const { return unscaledTime_; }
    void setUnscaledTime(bool unscaled) { unscaledTime_ = unscaled; }

    // Called for each clip event passed by the current state or by the one fading out, in the
    // order passed. A listener may change parameters or states; the events of the step that come
    // after a state change are dropped.
    std::function<void(const AnimEvent&)> onEvent;

    void Update() override;

  private:
    struct Playing {
        int state = -1;
        Playhead head;
    };
    struct Value {
        float f = 0;
        int i = 0;
        bool b = false;
    };

    int StateIndex(std::string_view name) const;
    int Parameter(std::string_view name, AnimParamType type, const char* action) const;
    void Enter(int state, float fadeSeconds);
    bool Holds(const AnimTransition& transition) const;
    void Take(const AnimTransition& transition, int to);
    void WritePose();
    PoseBinding& Binding();

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<Value> values_;
    std::vector<int> transitionTargets_;  // per transition, the destination's index
    std::vector<int> transitionSources_;  // per transition, the source's index or -1 for any
    int defaultState_ = 0;
    Playing current_;
    Playing previous_;
    bool fading_ = false;
    float fadeDuration_ = 0;
    float fadeElapsed_ = 0;
    std::unique_ptr<PoseBinding> binding_;
    std::vector<const AnimEvent*> passed_;
    unsigned generation_ = 0;  // moves on every state change and reset
    float speed_ = 1;
    bool unscaledTime_ = false;
};

}  // namespace engine
