// Tween shortcuts for transforms: scale, move, rotate, look at and punch. Each tween has the
// transform as its target, so Tweens::Kill(transform) stops it and destroying the object ends it.
// Durations are seconds (or speeds, with SetSpeedBased); angles are degrees.
#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tween.h"

namespace engine {

enum class RotateMode {
    Fast,           // the shortest way to the end rotation (never more than 180 degrees)
    FastBeyond360,  // the Euler angles move as numbers, so (0, 720, 0) spins twice
};

// Local scale.
Tween& DOScale(Transform& transform, Vector3 endValue, float duration);
Tween& DOScale(Transform& transform, float endValue, float duration);

// World position, whole or one axis (the other axes are left as they are at each step).
Tween& DOMove(Transform& transform, Vector3 endValue, float duration);
Tween& DOMoveX(Transform& transform, float endValue, float duration);
Tween& DOMoveY(Transform& transform, float endValue, float duration);
Tween& DOMoveZ(Transform& transform, float endValue, float duration);

// Local position.
Tween& DOLocalMove(Transform& transform, Vector3 endValue, float duration);
Tween& DOLocalMoveX(Transform& transform, float endValue, float duration);
Tween& DOLocalMoveY(Transform& transform, float endValue, float duration);
Tween& DOLocalMoveZ(Transform& transform, float endValue, float duration);

// World or local rotation to Euler angles. With SetRelative the angles are an offset: applied
// after the start rotation (Fast) or added to the start angles (FastBeyond360).
Tween& DORotate(Transform& transform, Vector3 endEulerDegrees, float duration,
                RotateMode mode = RotateMode::Fast);
Tween& DOLocalRotate(Transform& transform, Vector3 endEulerDegrees, float duration,
                     RotateMode mode = RotateMode::Fast);
Tween& DORotateQuaternion(Transform& transform, Quaternion endValue, float duration);
Tween& DOLocalRotateQuaternion(Transform& transform, Quaternion endValue, float duration);

// Turns the world rotation to face `worldPoint`, as seen from where the transform is when the
// tween starts; no turn when the point is where the transform is.
Tween& DOLookAt(Transform& transform, Vector3 worldPoint, float duration, Vector3 up = math::kUp);

// Punches of the local scale, local position and local Euler angles (see PunchTween.h).
Tween& DOPunchScale(Transform& transform, Vector3 punch, float duration, int vibrato = 10,
                    float elasticity = 1);
Tween& DOPunchPosition(Transform& transform, Vector3 punch, float duration, int vibrato = 10,
                       float elasticity = 1);
Tween& DOPunchRotation(Transform& transform, Vector3 punchDegrees, float duration, int vibrato = 10,
                       float elasticity = 1);

}  // namespace engine
