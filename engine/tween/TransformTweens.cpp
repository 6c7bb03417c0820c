/*
 * Builds tweens that animate one property of a transform. The functions pair a getter and a setter
 * lambda over the transform with an end value or a punch, pass them to Tweens::To or
 * Tweens::Punch, and make the transform the tween's target. MoveAxis and Rotate hold the code
 * shared by the single-axis and Euler rotation functions, with a flag for local or world space.
 * DOLookAt alone constructs its tween itself and adds it to the TweenSystem, because its end
 * rotation is worked out only at the start.
 */
#include "engine/tween/TransformTweens.h"

#include <memory>

#include "engine/scene/Engine.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/Tweens.h"
#include "engine/tween/ValueTween.h"

namespace engine {

namespace {

// The setters below capture the transform itself: a tween never calls them once its target (the
// transform) is gone, so the pointer is always good when used.

Tween& MoveAxis(Transform& transform, int axis, float endValue, float duration, bool local) {
    Transform* t = &transform;
    auto get = [t, axis, local] { return (local ? t->localPosition() : t->position())[axis]; };
    auto set = [t, axis, local](float v) {
        // The whole position is read again at each step, so tweens on different axes can run
        // together without undoing each other: at (1, 5, 0), v = 2 on axis 0 writes (2, 5, 0).
        Vector3 p = local ? t->localPosition() : t->position();
        p[axis] = v;
        if (local) {
            t->setLocalPosition(p);
        } else {
            t->setPosition(p);
        }
    };
    return Tweens::To<float>(get, set, endValue, duration).SetTarget(t);
}

// The mode decides which type is interpolated: Vector3 angles for FastBeyond360, a Quaternion
// otherwise.
Tween& Rotate(Transform& transform, Vector3 endEuler, float duration, RotateMode mode, bool local) {
    Transform* t = &transform;
    // Plain numbers keep full turns: from y = 0 to y = 720, progress 0.5 writes y = 360.
    if (mode == RotateMode::FastBeyond360) {
        auto get = [t, local] { return local ? t->localEulerAngles() : t->eulerAngles(); };
        auto set = [t, local](Vector3 v) {
            if (local) {
                t->setLocalEulerAngles(v);
            } else {
                t->setEulerAngles(v);
            }
        };
        return Tweens::To<Vector3>(get, set, endEuler, duration).SetTarget(t);
    }
    auto get = [t, local] { return local ? t->localRotation() : t->rotation(); };
    auto set = [t, local](Quaternion q) {
        if (local) {
            t->setLocalRotation(q);
        } else {
            t->setRotation(q);
        }
    };
    // Converting to a quaternion drops full turns: an end of (0, 450, 0) is the same rotation as
    // (0, 90, 0).
    return Tweens::To<Quaternion>(get, set, math::Euler(endEuler), duration).SetTarget(t);
}

}  // namespace

Tween& DOScale(Transform& transform, Vector3 endValue, float duration) {
    Transform* t = &transform;
    return Tweens::To<Vector3>([t] { return t->localScale(); }, [t](Vector3 v) { t->setLocalScale(v); },
                               endValue, duration)
        .SetTarget(t);
}

// Without SetRelative the start proportions are lost: (1, 2, 1) tweened to 3 ends at (3, 3, 3).
Tween& DOScale(Transform& transform, float endValue, float duration) {
    return DOScale(transform, Vector3{endValue, endValue, endValue}, duration);
}

Tween& DOMove(Transform& transform, Vector3 endValue, float duration) {
    Transform* t = &transform;
    return Tweens::To<Vector3>([t] { return t->position(); }, [t](Vector3 v) { t->setPosition(v); }, endValue,
                               duration)
        .SetTarget(t);
}

// Axis indices 0, 1 and 2 stand for x, y and z; the last argument is false for world space and
// true for local.
Tween& DOMoveX(Transform& transform, float endValue, float duration) {
    return MoveAxis(transform, 0, endValue, duration, false);
}
Tween& DOMoveY(Transform& transform, float endValue, float duration) {
    return MoveAxis(transform, 1, endValue, duration, false);
}
Tween& DOMoveZ(Transform& transform, float endValue, float duration) {
    return MoveAxis(transform, 2, endValue, duration, false);
}

Tween& DOLocalMove(Transform& transform, Vector3 endValue, float duration) {
    Transform* t = &transform;
    return Tweens::To<Vector3>([t] { return t->localPosition(); }, [t](Vector3 v) { t->setLocalPosition(v); },
                               endValue, duration)
        .SetTarget(t);
}

Tween& DOLocalMoveX(Transform& transform, float endValue, float duration) {
    return MoveAxis(transform, 0, endValue, duration, true);
}
Tween& DOLocalMoveY(Transform& transform, float endValue, float duration) {
    return MoveAxis(transform, 1, endValue, duration, true);
}
Tween& DOLocalMoveZ(Transform& transform, float endValue, float duration) {
    return MoveAxis(transform, 2, endValue, duration, true);
}

Tween& DORotate(Transform& transform, Vector3 endEulerDegrees, float duration, RotateMode mode) {
    return Rotate(transform, endEulerDegrees, duration, mode, false);
}

Tween& DOLocalRotate(Transform& transform, Vector3 endEulerDegrees, float duration, RotateMode mode) {
    return Rotate(transform, endEulerDegrees, duration, mode, true);
}

Tween& DORotateQuaternion(Transform& transform, Quaternion endValue, float duration) {
    Transform* t = &transform;
    return Tweens::To<Quaternion>([t] { return t->rotation(); }, [t](Quaternion q) { t->setRotation(q); },
                                  endValue, duration)
        .SetTarget(t);
}

Tween& DOLocalRotateQuaternion(Transform& transform, Quaternion endValue, float duration) {
    Transform* t = &transform;
    return Tweens::To<Quaternion>([t] { return t->localRotation(); },
                                  [t](Quaternion q) { t->setLocalRotation(q); }, endValue, duration)
        .SetTarget(t);
}

Tween& DOLookAt(Transform& transform, Vector3 worldPoint, float duration, Vector3 up) {
    Transform* t = &transform;
    // The identity is a placeholder end value that the resolver below replaces. The tween stays in
    // a pointer of its concrete type because ResolveEndAtStart belongs to ValueTween, not to
    // Tween.
    auto tween = std::make_unique<ValueTween<Quaternion>>(
        [t] { return t->rotation(); }, [t](Quaternion q) { t->setRotation(q); }, math::Identity(), duration);
    // The point and the up vector are captured by copy, since the resolver runs after this
    // function has returned. The position is read through t at that time, so movement during a
    // delay counts.
    tween->ResolveEndAtStart([t, worldPoint, up](Quaternion start) {
        const Vector3 direction = worldPoint - t->position();
        // Comparing squared lengths avoids a square root. So short a vector gives no usable
        // direction; returning the start rotation makes both ends equal.
        if (math::SqrMagnitude(direction) < math::kEpsilon * math::kEpsilon) return start;
        return math::LookRotation(direction, up);
    });
    // Ownership passes to the TweenSystem here and leaves `tween` null, so the target is set
    // through the reference that Add returns.
    return Engine::Current().GetSystem<TweenSystem>().Add(std::move(tween)).SetTarget(t);
}

// The punch is an offset in scale units: 0.2 on x over a rest scale of 1 peaks at 1.2 in the first
// swing.
Tween& DOPunchScale(Transform& transform, Vector3 punch, float duration, int vibrato, float elasticity) {
    Transform* t = &transform;
    return Tweens::Punch([t] { return t->localScale(); }, [t](Vector3 v) { t->setLocalScale(v); }, punch,
                         duration, vibrato, elasticity)
        .SetTarget(t);
}

Tween& DOPunchPosition(Transform& transform, Vector3 punch, float duration, int vibrato, float elasticity) {
    Transform* t = &transform;
    return Tweens::Punch([t] { return t->localPosition(); }, [t](Vector3 v) { t->setLocalPosition(v); },
                         punch, duration, vibrato, elasticity)
        .SetTarget(t);
}

// Each component of punchDegrees offsets its own Euler angle; no quaternion is involved.
Tween& DOPunchRotation(Transform& transform, Vector3 punchDegrees, float duration, int vibrato,
                       float elasticity) {
    Transform* t = &transform;
    return Tweens::Punch([t] { return t->localEulerAngles(); }, [t](Vector3 v) { t->setLocalEulerAngles(v); },
                         punchDegrees, duration, vibrato, elasticity)
        .SetTarget(t);
}

}  // namespace engine
