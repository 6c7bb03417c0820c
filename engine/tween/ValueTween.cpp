/*
 * Turns a progress and a loop number into a value and passes it to the setter. Startup fixes
 * start_, end_ and change_ once, and Apply works from those three without reading the getter
 * again. The arithmetic sits in Motion, so vectors and rotations share the same tween code.
 */
#include "engine/tween/ValueTween.h"

#include <cmath>

namespace engine {

namespace {

// How each kind of value moves. Rotations compose instead of adding: a relative rotation is
// applied after the start rotation, and a loop's change is the rotation from start to end.
template <class T>
struct Motion {
    static T Zero() { return T{}; }
    static T Offset(const T& start, const T& offset) { return start + offset; }
    static T Change(const T& start, const T& end) { return end - start; }
    // From 2 to 10 at progress 0.25 this gives 2 + 8 * 0.25 = 4. Progress outside 0 to 1 carries
    // on along the same line.
    static T At(const T& start, const T& end, const T& change, float progress) {
        (void)end;
        return start + change * progress;
    }
    // Each loop starts where the last ended: start 2, change 8, loop 2 and progress 0.5 give 2 + 8
    // * 2.5 = 22.
    static T Increment(const T& start, const T& change, int loop, float progress) {
        return start + change * (static_cast<float>(loop) + progress);
    }
};

template <>
struct Motion<Quaternion> {
    static Quaternion Zero() { return math::Identity(); }
    static Quaternion Offset(const Quaternion& start, const Quaternion& offset) {
        return glm::normalize(start * offset);
    }
    // The inverse goes on the left so that start * change gives end again; quaternion products do
    // not commute.
    static Quaternion Change(const Quaternion& start, const Quaternion& end) {
        return glm::normalize(glm::inverse(start) * end);
    }
    static Quaternion At(const Quaternion& start, const Quaternion& end, const Quaternion&, float progress) {
        // glm's slerp takes the short way and extrapolates for eases that overshoot.
        return glm::normalize(glm::slerp(start, end, progress));
    }
    static Quaternion Increment(const Quaternion& start, const Quaternion& change, int loop, float progress) {
        float angle = glm::angle(change);
        Vector3 axis = glm::axis(change);
        // The same rotation the shorter way round: 270 degrees about an axis becomes 90 about its
        // opposite.
        if (angle > math::kPi) {
            angle = 2.0f * math::kPi - angle;
            axis = -axis;
        }
        const float turns = static_cast<float>(loop) + progress;
        // Scaling the angle lets the turn grow past a full circle: 90 degrees at loop 2, progress
        // 0.5 is 225.
        return glm::normalize(start * glm::angleAxis(angle * turns, axis));
    }
};

float DistanceBetween(float a, float b) {
    return std::fabs(b - a);
}
float DistanceBetween(Vector2 a, Vector2 b) {
    return glm::length(b - a);
}
float DistanceBetween(Vector3 a, Vector3 b) {
    return glm::length(b - a);
}
// Alpha weighs as much as the other three channels.
float DistanceBetween(Color a, Color b) {
    const Color d = b - a;
    return std::sqrt(d.r * d.r + d.g * d.g + d.b * d.b + d.a * d.a);
}
float DistanceBetween(Quaternion a, Quaternion b) {
    return math::Angle(a, b);
}

}  // namespace

template <class T>
ValueTween<T>::ValueTween(Getter getter, Setter setter, T endValue, float durationOrSpeed)
    : getter_(std::move(getter)), setter_(std::move(setter)), endArgument_(endValue) {
    SetDurationArgument(durationOrSpeed);
    // Gives the values a defined state before Startup; for rotations that is the identity.
    start_ = end_ = Motion<T>::Zero();
    change_ = Motion<T>::Change(start_, end_);
}

template <class T>
void ValueTween<T>::Startup() {
    if (hasFrom_) {
        start_ = from_;
    } else {
        start_ = getter_ ? getter_() : Motion<T>::Zero();
    }
    // The start must be known by now: with start 5 and a relative argument of 3 the end is 8.
    end_ = isRelative() ? Motion<T>::Offset(start_, endArgument_) : endArgument_;
    // A resolver has the last word and replaces the end just computed, relative or not.
    if (resolveEnd_) end_ = resolveEnd_(start_);
    change_ = Motion<T>::Change(start_, end_);
}

template <class T>
std::optional<float> ValueTween<T>::Distance() const {
    return DistanceBetween(start_, end_);
}

template <class T>
void ValueTween<T>::Apply(float progress, int loop) {
    if (!setter_) return;
    // Later loops skip the exact ends below, since those belong to loop 0; loop 1 at progress 0
    // already stands at start plus change.
    if (loop != 0) {
        setter_(Motion<T>::Increment(start_, change_, loop, progress));
    } else if (progress == 1.0f) {
        // Exactly on the end, whatever rounding the interpolation would add.
        setter_(end_);
    } else if (progress == 0.0f) {
        setter_(start_);
    } else {
        setter_(Motion<T>::At(start_, end_, change_, progress));
    }
}

template <class T>
bool ValueTween<T>::AcceptFrom(const TweenValue& value) {
    const T* typed = std::get_if<T>(&value);
    // A value of another type is refused and nothing changes.
    if (typed == nullptr) return false;
    from_ = *typed;
    hasFrom_ = true;
    // Once started, the end stays put and only the path to it changes: from 0 to 10, a new start
    // of 4 leaves a change of 6. Before that, Startup picks up from_ itself.
    if (IsStarted()) {
        start_ = from_;
        change_ = Motion<T>::Change(start_, end_);
    }
    return true;
}

// Matches the extern templates in the header, which keep other files from instantiating these.
template class ValueTween<float>;
template class ValueTween<Vector2>;
template class ValueTween<Vector3>;
template class ValueTween<Color>;
template class ValueTween<Quaternion>;

}  // namespace engine
