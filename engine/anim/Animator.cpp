/*
 * Runs a controller's states on one object. SetController checks the whole controller and turns
 * state names into indices; from then on Update advances the playheads, picks a transition, blends
 * the pose and sends the events. Later code relies on that check and does not test again for names
 * that are missing. State changes go through Enter, which moves generation_ on, and Update
 * compares that number to see whether a transition or a listener has changed the state. The
 * playheads and collected events refer to clips that controller_ keeps alive.
 */
#include "engine/anim/Animator.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {

const char* TypeName(AnimParamType type) {
    switch (type) {
        case AnimParamType::Float:
            return "float";
        case AnimParamType::Int:
            return "int";
        case AnimParamType::Bool:
            return "bool";
        case AnimParamType::Trigger:
            return "trigger";
    }
    return "?";
}

const char* Article(AnimParamType type) {
    return type == AnimParamType::Int ? "an " : "a ";
}

// An int accepts the four number modes, a float only Greater and Less, so a float is never tested
// for equality. Holds relies on this pairing when it picks the field of a value to test.
bool ModeFits(AnimConditionMode mode, AnimParamType type) {
    switch (type) {
        case AnimParamType::Float:
            return mode == AnimConditionMode::Greater || mode == AnimConditionMode::Less;
        case AnimParamType::Int:
            return mode != AnimConditionMode::If && mode != AnimConditionMode::IfNot;
        case AnimParamType::Bool:
            return mode == AnimConditionMode::If || mode == AnimConditionMode::IfNot;
        case AnimParamType::Trigger:
            return mode == AnimConditionMode::If;
    }
    return false;
}

// Infinity and NaN fail as well as negative numbers; zero passes, giving a state that stands still
// or a transition that cuts.
bool NonNegative(float v) {
    return std::isfinite(v) && v >= 0;
}

// Checks a controller; returns the first problem, or an empty text.
std::string Check(const AnimatorController& c) {
    if (c.states.empty()) return "the controller has no states";
    const auto param = [&](const std::string& name) -> const AnimParameter* {
        for (const auto& p : c.parameters)
            if (p.name == name) return &p;
        return nullptr;
    };
    const auto state = [&](const std::string& name) {
        for (const auto& s : c.states)
            if (s.name == name) return true;
        return false;
    };
    for (size_t i = 0; i < c.parameters.size(); ++i) {
        if (!std::isfinite(c.parameters[i].value))
            return "parameter '" + c.parameters[i].name + "' has an initial value that is not a number";
        // Names must be unique because lookups elsewhere stop at the first match.
        for (size_t j = 0; j < i; ++j)
            if (c.parameters[j].name == c.parameters[i].name)
                return "two parameters are named '" + c.parameters[i].name + "'";
    }
    for (size_t i = 0; i < c.states.size(); ++i) {
        if (!NonNegative(c.states[i].speed))
            return "state '" + c.states[i].name + "' has a speed that is not >= 0";
        for (size_t j = 0; j < i; ++j)
            if (c.states[j].name == c.states[i].name)
                return "two states are named '" + c.states[i].name + "'";
    }
    // An empty name stands for the first state, which exists because an empty list was refused
    // above.
    if (!c.defaultState.empty() && !state(c.defaultState)) return "no default state '" + c.defaultState + "'";
    for (const auto& t : c.transitions) {
        const std::string which =
            "the transition " + (t.from.empty() ? std::string("(any)") : t.from) + " -> " + t.to;
        if (!t.from.empty() && !state(t.from)) return which + " leaves an unknown state";
        if (!state(t.to)) return which + " goes to an unknown state";
        if (!NonNegative(t.duration)) return which + " has a duration that is not >= 0";
        if (t.exitTime && !NonNegative(*t.exitTime)) return which + " has an exit time that is not >= 0";
        for (const auto& condition : t.conditions) {
            const AnimParameter* p = param(condition.parameter);
            if (p == nullptr) return which + " tests an unknown parameter '" + condition.parameter + "'";
            if (!ModeFits(condition.mode, p->type))
                return which + " tests the " + TypeName(p->type) + " '" + p->name +
                       "' in a way that does not fit it";
            if (!std::isfinite(condition.threshold)) return which + " has a threshold that is not a number";
        }
    }
    return {};
}

}  // namespace

PoseBinding& Animator::Binding() {
    if (binding_ == nullptr)
        binding_ = std::make_unique<PoseBinding>(*gameObject(), "Animator on '" + name() + "'");
    return *binding_;
}

// Both refusals return before any member is assigned, so a failed call leaves playback untouched.
// Once accepted, the indices are worked out before Reset runs, since Reset enters defaultState_.
bool Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    if (controller == nullptr) {
        Log::Error("[ERROR] Animator on '" + name() + "': no controller given");
        return false;
    }
    if (const std::string problem = Check(*controller); !problem.empty()) {
        Log::Error("[ERROR] Animator on '" + name() + "': " + problem);
        return false;
    }
    controller_ = std::move(controller);
    transitionTargets_.clear();
    transitionSources_.clear();
    // Both tables run parallel to the controller's transitions. Check has made sure the names
    // exist, so -1 among the sources can only mean any state. With the states Closed and Opened, a
    // transition from the first to the second stores source 0 and target 1.
    for (const auto& t : controller_->transitions) {
        transitionTargets_.push_back(StateIndex(t.to));
        transitionSources_.push_back(t.from.empty() ? -1 : StateIndex(t.from));
    }
    defaultState_ = controller_->defaultState.empty() ? 0 : StateIndex(controller_->defaultState);
    // A new set of clips: the old ones' targets and rest poses stay, new ones bind on first use.
    Reset();
    return true;
}

int Animator::StateIndex(std::string_view name) const {
    if (controller_ == nullptr) return -1;
    for (size_t i = 0; i < controller_->states.size(); ++i)
        if (controller_->states[i].name == name) return static_cast<int>(i);
    return -1;
}

// Finds a parameter by name and insists on its type; on -1 the setters do nothing and the getters
// return 0 or false. A name with the wrong type ends the search with its own message. `action`
// only fills in the log text.
int Animator::Parameter(std::string_view name, AnimParamType type, const char* action) const {
    if (controller_ != nullptr) {
        for (size_t i = 0; i < controller_->parameters.size(); ++i) {
            const AnimParameter& p = controller_->parameters[i];
            if (p.name != name) continue;
            if (p.type == type) return static_cast<int>(i);
            Log::Error("[ERROR] Animator on '" + this->name() + "': cannot " + action + " '" +
                       std::string(name) + "', it is " + Article(p.type) + TypeName(p.type) +
                       " parameter, not " + Article(type) + TypeName(type) + " one");
            return -1;
        }
    }
    Log::Error("[ERROR] Animator on '" + this->name() + "': cannot " + action + " '" + std::string(name) +
               "', there is no such parameter");
    return -1;
}

// values_ runs parallel to the controller's parameters, as Reset sizes it, so one index serves
// both.
void Animator::SetFloat(std::string_view name, float value) {
    if (const int i = Parameter(name, AnimParamType::Float, "set the float"); i >= 0) values_[i].f = value;
}
void Animator::SetInt(std::string_view name, int value) {
    if (const int i = Parameter(name, AnimParamType::Int, "set the int"); i >= 0) values_[i].i = value;
}
void Animator::SetBool(std::string_view name, bool value) {
    if (const int i = Parameter(name, AnimParamType::Bool, "set the bool"); i >= 0) values_[i].b = value;
}
void Animator::SetTrigger(std::string_view name) {
    if (const int i = Parameter(name, AnimParamType::Trigger, "set the trigger"); i >= 0) values_[i].b = true;
}
void Animator::ResetTrigger(std::string_view name) {
    if (const int i = Parameter(name, AnimParamType::Trigger, "reset the trigger"); i >= 0)
        values_[i].b = false;
}
float Animator::GetFloat(std::string_view name) const {
    const int i = Parameter(name, AnimParamType::Float, "read the float");
    return i >= 0 ? values_[i].f : 0.0f;
}
int Animator::GetInt(std::string_view name) const {
    const int i = Parameter(name, AnimParamType::Int, "read the int");
    return i >= 0 ? values_[i].i : 0;
}
bool Animator::GetBool(std::string_view name) const {
    const int i = Parameter(name, AnimParamType::Bool, "read the bool");
    return i >= 0 && values_[i].b;
}
bool Animator::GetTrigger(std::string_view name) const {
    const int i = Parameter(name, AnimParamType::Trigger, "read the trigger");
    return i >= 0 && values_[i].b;
}

// `state` must be a valid index. Starting a fade while another runs makes the current destination
// the outgoing state and drops the older source from the blend at once.
void Animator::Enter(int state, float fadeSeconds) {
    const AnimState& s = controller_->states[state];
    const bool loop = s.loop.value_or(s.clip != nullptr && s.clip->loop());
    if (fadeSeconds > 0 && current_.state >= 0) {
        // Copied together with its playhead before current_ is overwritten, so the outgoing clip
        // goes on from where it was.
        previous_ = current_;
        fading_ = true;
        fadeDuration_ = fadeSeconds;
        fadeElapsed_ = 0;
    } else {
        fading_ = false;
    }
    current_.state = state;
    current_.head = Playhead(s.clip.get(), loop);
    // Moves on even when the same state is entered again, so a restart counts as a change.
    ++generation_;
}

void Animator::Play(std::string_view state) {
    CrossFade(state, 0);
}

void Animator::CrossFade(std::string_view state, float seconds) {
    const int index = StateIndex(state);
    if (index < 0) {
        Log::Error("[ERROR] Animator on '" + name() + "': no state '" + std::string(state) + "'");
        return;
    }
    // A negative, infinite or NaN length becomes a cut; an infinite fade would never end and would
    // block every transition.
    Enter(index, std::isfinite(seconds) && seconds > 0 ? seconds : 0);
    // A fade starts at weight 0, so this still writes the outgoing state's pose; after a cut it
    // writes the new state's first one.
    WritePose();
}

void Animator::Reset() {
    if (controller_ == nullptr) return;
    values_.assign(controller_->parameters.size(), Value{});
    for (size_t i = 0; i < values_.size(); ++i) {
        const AnimParameter& p = controller_->parameters[i];
        values_[i].f = p.value;
        // Converting a float outside the range of int is undefined, so it is clamped first;
        // 2147483520 is the largest float below 2^31. The cast then cuts toward zero: 2.9 gives 2
        // and -2.9 gives -2.
        values_[i].i = static_cast<int>(std::fmax(std::fmin(p.value, 2147483520.0f), -2147483648.0f));
        // A trigger starts unset whatever its initial value.
        values_[i].b = p.type != AnimParamType::Trigger && p.value != 0;
    }
    // Entering with a cut leaves previous_ alone, and its playhead may have been made for a clip
    // of the controller just replaced, so both are cleared here.
    current_ = Playing{};
    previous_ = Playing{};
    Enter(defaultState_, 0);
    // Rest poses go back before the first pose is written; in the other order they would overwrite
    // it.
    Binding().RestoreRest();
    WritePose();
}

const std::string& Animator::currentState() const {
    static const std::string kNone;
    return controller_ == nullptr || current_.state < 0 ? kNone : controller_->states[current_.state].name;
}

// fading_ is set only with a length above 0, so this never divides by zero. At 0.05 s into a 0.2 s
// fade the weight is 0.25, which leaves 0.75 to the outgoing state.
float Animator::transitionWeight() const {
    return fading_ ? math::Clamp01(fadeElapsed_ / fadeDuration_) : 1.0f;
}

// Only tests and changes nothing: triggers are consumed in Take, once the transition has been
// chosen.
bool Animator::Holds(const AnimTransition& t) const {
    // Without a given exit time, a transition with no conditions is refused at normalized time 0.6
    // and holds from 1.0 on; one with conditions gets 0 and depends on them alone.
    const float exitTime = t.exitTime.value_or(t.conditions.empty() ? 1.0f : 0.0f);
    if (current_.head.normalizedTime() < exitTime) return false;
    const auto& parameters = controller_->parameters;
    for (const AnimCondition& c : t.conditions) {
        size_t i = 0;
        while (parameters[i].name != c.parameter)
            ++i;  // checked by SetController
        const Value& v = values_[i];
        const AnimParamType type = parameters[i].type;
        // Unused for a bool or trigger, whose modes read v.b instead.
        const float number = type == AnimParamType::Float ? v.f : static_cast<float>(v.i);
        bool holds = false;
        switch (c.mode) {
            case AnimConditionMode::Greater:
                holds = number > c.threshold;
                break;
            case AnimConditionMode::Less:
                holds = number < c.threshold;
                break;
            case AnimConditionMode::Equals:
                holds = number == c.threshold;
                break;
            case AnimConditionMode::NotEqual:
                holds = number != c.threshold;
                break;
            case AnimConditionMode::If:
                holds = v.b;
                break;
            case AnimConditionMode::IfNot:
                holds = !v.b;
                break;
        }
        if (!holds) return false;
    }
    return true;
}

// Lowers only the triggers this transition tests; bools keep their value. Another transition
// waiting on the same trigger needs it set again.
void Animator::Take(const AnimTransition& t, int to) {
    for (const AnimCondition& c : t.conditions)
        for (size_t i = 0; i < values_.size(); ++i)
            if (controller_->parameters[i].name == c.parameter &&
                controller_->parameters[i].type == AnimParamType::Trigger)
                values_[i].b = false;
    Enter(to, t.duration);
}

void Animator::WritePose() {
    if (controller_ == nullptr || current_.state < 0) return;
    PoseBinding& binding = Binding();
    binding.Begin();
    const float w = transitionWeight();
    if (fading_) {
        const auto& clip = controller_->states[previous_.state].clip;
        binding.Add(clip, previous_.head.time(), 1 - w);
    }
    binding.Add(controller_->states[current_.state].clip, current_.head.time(), w);
    binding.Apply();
}

void Animator::Update() {
    if (controller_ == nullptr || current_.state < 0) return;
    // The animator's speed scales the fade as well as the clips: at speed 2 a 0.2 s fade is over
    // after 0.1 s. A state's own speed affects only its playhead.
    const float dt = (unscaledTime_ ? Time::unscaledDeltaTime() : Time::deltaTime()) * speed_;
    passed_.clear();
    if (fading_) {
        // The outgoing state goes first, so its events precede the current state's in passed_. It
        // also advances in the step that ends the fade, so its last events are still sent.
        previous_.head.Advance(dt * controller_->states[previous_.state].speed, passed_);
        fadeElapsed_ += dt;
        // Ended before the transitions are looked at, so the next one can be taken in this same
        // Update.
        if (fadeElapsed_ >= fadeDuration_) fading_ = false;
    }
    current_.head.Advance(dt * controller_->states[current_.state].speed, passed_);
    const unsigned generation = generation_;
    if (!fading_) {
        const auto& transitions = controller_->transitions;
        // Pass 0 tries the transitions from any state, pass 1 those of the current state. Taking
        // one moves generation_ on, which ends the outer loop.
        for (int pass = 0; pass < 2 && generation_ == generation; ++pass) {
            for (size_t i = 0; i < transitions.size(); ++i) {
                const bool any = transitionSources_[i] < 0;
                if (any != (pass == 0)) continue;
                // A transition from any state into the one playing would restart it on each Update
                // while its conditions hold. One that names its source may lead back to that same
                // state.
                if (any ? transitionTargets_[i] == current_.state : transitionSources_[i] != current_.state)
                    continue;
                if (!Holds(transitions[i])) continue;
                Take(transitions[i], transitionTargets_[i]);
                break;
            }
        }
    }
    WritePose();
    // Held while the listeners run, since the events point into its clips.
    const std::shared_ptr<const AnimatorController> controller = controller_;
    const std::vector<const AnimEvent*> passed = passed_;
    // Read after the transitions, so one taken in this Update does not drop the events collected
    // before it; only a change made by a listener does.
    const unsigned sent = generation_;
    for (const AnimEvent* event : passed) {
        if (generation_ != sent) return;
        // onEvent is copied anew for each event, so a listener may replace or clear it while it
        // runs, and the change applies from the next event on.
        if (const auto callback = onEvent) callback(*event);
    }
}

}  // namespace engine
