/*
 * Drives a world point with one coroutine at a time and has the tutorial hand redrawn over it.
 * Each of the three start methods goes through Begin, which stops the old routine, checks the
 * targets and sets isFollowing and the hand's visibility; the new routine starts only if Begin
 * succeeds. The routines write only this object's position, while LateUpdate moves the hand as
 * long as isFollowing is set. Targets are held as weak references and checked again after each
 * wait, because they can disappear during a sweep.
 */
#include "game/tutorial/Tutorial3DFollower.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/scene/Transform.h"
#include "game/tutorial/Hand3DTutorial.h"

namespace game {

using engine::Transform;
using engine::Vector3;
using engine::WeakRef;

namespace {
void MoveHand() {
    if (Hand3DTutorial* hand = Hand3DTutorial::Instance()) hand->UpdatePosition();
}
void ShowHand(bool visible) {
    if (Hand3DTutorial* hand = Hand3DTutorial::Instance()) hand->SetHandVisible(visible);
}
}  // namespace

bool Tutorial3DFollower::Begin(Transform* first, Transform* second, bool needsSecond, const char* behaviour) {
    // Stopping comes before the target check, so a start that fails also ends the previous
    // behaviour. Without it two routines would write the same position.
    StopAllCoroutines();
    if (first == nullptr || (needsSecond && second == nullptr)) {
        engine::Log::Warning(std::string("[WARNING] Tutorial3DFollower has no target to follow for ") +
                             behaviour);
        isFollowing = false;
        ShowHand(false);
        return false;
    }
    isFollowing = true;
    ShowHand(true);
    return true;
}

void Tutorial3DFollower::SetStatic(Transform* transformToFollow) {
    if (!Begin(transformToFollow, nullptr, false, "SetStatic")) return;
    StartCoroutine(StaticFollowing(transformToFollow));
}

void Tutorial3DFollower::StartPingPongFollowing(Transform* transformToFollow1,
                                                Transform* transformToFollow2) {
    if (!Begin(transformToFollow1, transformToFollow2, true, "StartPingPongFollowing")) return;
    StartCoroutine(PingPongFollowing(transformToFollow1, transformToFollow2));
}

void Tutorial3DFollower::StartMovement1To2Following(Transform* transformToFollow1,
                                                    Transform* transformToFollow2) {
    if (!Begin(transformToFollow1, transformToFollow2, true, "StartMovement1To2Following")) return;
    StartCoroutine(Movement1To2Following(transformToFollow1, transformToFollow2));
}

void Tutorial3DFollower::EndFollowing() {
    StopAllCoroutines();
    isFollowing = false;
    ShowHand(false);
}

void Tutorial3DFollower::LateUpdate() {
    if (isFollowing) MoveHand();
}

float Tutorial3DFollower::SweepSpeed(float distance) const {
    // Zero, negative, NaN and infinite values are all turned away here. With distance 4 and power
    // 2 the speed is 2 sweeps per second, so one sweep takes 0.5 s.
    if (power > 0 && std::isfinite(power)) return distance / power;
    engine::Log::Warning("[WARNING] Tutorial3DFollower power " + std::to_string(power) +
                         " cannot set a speed; the point holds on the first target");
    return 0;
}

engine::Routine Tutorial3DFollower::StaticFollowing(WeakRef<Transform> target) {
    for (;;) {
        Transform* followed = target.get();
        // isFollowing stays true here, so LateUpdate keeps the hand over the last point until
        // EndFollowing or another start.
        if (followed == nullptr) co_return;  // the target is gone: the point stays where it was
        transform()->setPosition(followed->position());
        // After the cameras have moved, so the hand lands on the point as this frame shows it.
        co_await engine::WaitForEndOfFrame{};
        MoveHand();
        co_await engine::NextFrame{};
    }
}

engine::Routine Tutorial3DFollower::PingPongFollowing(WeakRef<Transform> first, WeakRef<Transform> second) {
    // The speed is fixed from the distance at the start. The targets' positions are read again
    // each frame, so moving targets change the path but not the sweep time.
    const float speed = SweepSpeed(engine::math::Distance(first->position(), second->position()));
    for (;;) {
        if (!first || !second) co_return;
        // The phase follows the game's clock, not the start of the behaviour.
        const double a = engine::Time::time() * speed;
        // r is a wrapped into 0 to 2, and the next line folds it into a triangle wave. For a =
        // 3.25, r = 3.25 - 2 = 1.25 and s = 1 - 0.25 = 0.75, on the way back. A speed of 0 gives s
        // = 0, the first target.
        const double r = a - 2.0 * std::floor(a / 2.0);
        const float s = std::clamp(static_cast<float>(1.0 - std::abs(r - 1.0)), 0.0f, 1.0f);
        const Vector3 p1 = first->position();
        const Vector3 p2 = second->position();
        transform()->setPosition(p1 + (p2 - p1) * s);
        co_await engine::NextFrame{};
    }
}

engine::Routine Tutorial3DFollower::Movement1To2Following(WeakRef<Transform> first,
                                                          WeakRef<Transform> second) {
    const float speed = SweepSpeed(engine::math::Distance(first->position(), second->position()));
    float progress = 0;
    for (;;) {
        if (!first || !second) co_return;
        // Real time: the sweep goes on while the game is paused.
        progress += engine::Time::unscaledDeltaTime() * speed;
        // The overshoot is dropped, not carried over: 0.95 plus a step of 0.1 gives 1.05, which
        // restarts at exactly 0 on the first target.
        if (progress > 1) progress = 0;
        const Vector3 p1 = first->position();
        const Vector3 p2 = second->position();
        transform()->setPosition(p1 + (p2 - p1) * std::clamp(progress, 0.0f, 1.0f));
        co_await engine::NextFrame{};
    }
}

}  // namespace game
