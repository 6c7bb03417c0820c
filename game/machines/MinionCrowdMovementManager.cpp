/*
 * Spawns the crowd and relays orders to it. Start spawns to the current count; later changes
 * arrive through the delegate added in OnEnable and add only the missing machines. An order begins
 * when a MinionUnit reports a tap to OnMinionUnitClick: CurrentCrowdState turns SELECTED and the
 * WaitForGroundTap coroutine polls each frame for a release on the ground. That release sets the
 * working centre, sends the machines and returns the state to NONE. The list _minionUnits holds
 * weak references, so loops over it must expect empty entries.
 */
#include "game/machines/MinionCrowdMovementManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Delegate.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "game/camera/CameraController.h"
#include "game/core/FastTweenAnimation.h"
#include "game/input/InterfacePress.h"
#include "game/machines/MinionNotifications.h"
#include "game/machines/OutlineSetter.h"
#include "game/machines/WorkTargetDisplay.h"

namespace game {

using engine::Vector3;

namespace {
// Truncated toward zero; not-a-number and negative counts are no machines, huge ones saturate.
int MachineCount(float value) {
    // The test is negated so that not-a-number, which fails every ordered comparison, also ends
    // here.
    if (!(value > 0)) return 0;
    const double truncated = std::trunc(static_cast<double>(value));
    // Casting an out-of-range value to int is undefined, so the limit is tested first. It is
    // compared in double because 2147483647 has no exact float form. A count of 3.9 becomes 3, and
    // infinity becomes the largest int.
    if (truncated >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return static_cast<int>(truncated);
}
}  // namespace

// ---- spawning -----------------------------------------------------------------------------------

void MinionCrowdMovementManager::OnEnable() {
    if (playerMinionCount)
        playerMinionCount->OnValueChange() +=
            engine::Delegate<void(float)>(this, &MinionCrowdMovementManager::OnMinionCountChange);
}

void MinionCrowdMovementManager::OnDisable() {
    if (playerMinionCount)
        playerMinionCount->OnValueChange() -=
            engine::Delegate<void(float)>(this, &MinionCrowdMovementManager::OnMinionCountChange);
}

void MinionCrowdMovementManager::Start() {
    // From here on OnMinionCountChange acts on new counts instead of leaving them to Start.
    started_ = true;
    currentMinionCount = playerMinionCount ? MachineCount(playerMinionCount->Value()) : 0;
    SpawnInitialMinion();
}

void MinionCrowdMovementManager::SpawnInitialMinion() {
    // currentMinionCount is the loop bound, so SpawnMinion must not raise it; OnMinionCountChange
    // does that itself for the machines it adds.
    for (int i = 0; i < currentMinionCount; ++i) {
        // Without a usable template every further try would fail the same way.
        if (SpawnMinion() == nullptr) return;
    }
}

void MinionCrowdMovementManager::OnMinionCountChange(float value) {
    // Until the scene starts, the count is only noted: Start spawns to whatever it is then, so a
    // value written early (an upgrade loading its level) neither spawns the crowd twice nor sends
    // machines off before the first order.
    if (!started_) return;
    const int wanted = MachineCount(value);
    // The count rises only after a successful spawn, so a failed machine is not counted and the
    // next change tries again. With 3 machines and a new value of 5.8, wanted is 5 and two are
    // spawned.
    while (currentMinionCount < wanted) {
        MinionUnit* unit = SpawnMinion();
        if (unit == nullptr) return;
        // Before the first order the working centre is still the world origin, so machines added
        // that early head there.
        unit->SetCrowdDestination(workingCenterPosition);
        ++currentMinionCount;
    }
}

Vector3 MinionCrowdMovementManager::SpawnPosition(Vector3 centre) const {
    const auto draw = [&] {
        engine::Vector2 direction = engine::Random::insideUnitCircle();
        const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
        // Only the direction of the random vector is kept; its length is replaced by a distance
        // from spawnRadiusRange. The epsilon test avoids dividing by a length near zero.
        direction = length > engine::math::kEpsilon ? direction / length : engine::Vector2(0, 0);
        const float distance = engine::Random::Range(spawnRadiusRange.x, spawnRadiusRange.y);
        return centre + Vector3(direction.x * distance, 0, direction.y * distance);
    };
    // Distance on the ground to the nearest machine already spawned.
    const auto clearance = [&](Vector3 point) {
        // Infinity stands for no neighbour, so the first machine accepts its first point whatever
        // the spacing.
        float nearest = std::numeric_limits<float>::infinity();
        for (const auto& ref : _minionUnits) {
            if (!ref) continue;
            const Vector3 other = ref->transform()->position();
            nearest = std::min(nearest, std::hypot(point.x - other.x, point.z - other.z));
        }
        return nearest;
    };
    Vector3 best = draw();
    if (spawnSpacing <= 0) return best;
    float bestClearance = clearance(best);
    // Starts at 1 because the draw above counts as the first. With a spacing of 2 and clearances
    // of 0.5, 1.4, 1.1 and 2.3, the best point moves to the second draw, ignores the third, takes
    // the fourth and stops there.
    for (int i = 1; i < kSpawnDraws && bestClearance < spawnSpacing; ++i) {
        const Vector3 candidate = draw();
        const float candidateClearance = clearance(candidate);
        if (candidateClearance > bestClearance) {
            best = candidate;
            bestClearance = candidateClearance;
        }
    }
    return best;
}

MinionUnit* MinionCrowdMovementManager::SpawnMinion() {
    if (!minionPrefab) {
        engine::Log::Error("[ERROR] MinionCrowdMovementManager has no machine template to spawn");
        return nullptr;
    }
    const engine::Transform* centre = spawningPoint ? spawningPoint.get() : transform();
    // Drawn before the new machine joins the list, so its clearance is measured against the others
    // and not against itself.
    const Vector3 position = SpawnPosition(centre->position());

    engine::GameObject* machine = engine::Instantiate(*minionPrefab, position, engine::math::Identity());
    MinionUnit* unit = machine->GetComponent<MinionUnit>();
    if (unit == nullptr) {
        engine::Log::Error("[ERROR] MinionCrowdMovementManager: the machine template " +
                           minionPrefab->name() + " has no MinionUnit");
        // The copy is already in the scene here; without this it would stay behind with no entry
        // in the list.
        engine::Destroy(machine);
        return nullptr;
    }
    const Vector3 origin(0, 0, 0);
    // At the origin itself there is no direction to turn to, so the machine keeps the identity
    // rotation.
    if (engine::math::SqrMagnitude(origin - position) > engine::math::kEpsilon)
        machine->transform()->LookAt(origin);
    _minionUnits.emplace_back(unit);
    return unit;
}

engine::GameObject* MinionCrowdMovementManager::TutorialGetFirstMachine() const {
    for (const auto& unit : _minionUnits) {
        // Skips entries whose machine is gone, so the result is the earliest one still there.
        if (unit) return unit->gameObject();
    }
    engine::Log::Error("[ERROR] MinionCrowdMovementManager has no machine for the tutorial to point at");
    return nullptr;
}

// ---- orders -------------------------------------------------------------------------------------

void MinionCrowdMovementManager::SetCrowdDestination(Vector3 pos) {
    for (const auto& unit : _minionUnits) {
        if (MinionUnit* machine = unit.get()) machine->SetCrowdDestination(pos);
    }
}

void MinionCrowdMovementManager::SetOutlinedMinionsState(bool value) {
    for (const auto& unit : _minionUnits) {
        MinionUnit* machine = unit.get();
        OutlineSetter* outline = machine != nullptr ? machine->outlineSetter.get() : nullptr;
        if (outline == nullptr) continue;
        if (value)
            outline->ActiveOutline();
        else
            outline->HideOutline();
    }
}

void MinionCrowdMovementManager::OnMinionUnitClick(MinionUnit* minionUnitClicked) {
    if (CurrentCrowdState != CrowdSelectionEnumeration::NONE) return;
    minionUnitClickedRef = minionUnitClicked;
    // The state changes before the selection is announced or shown, so a further report of the
    // same release returns at the test above.
    CurrentCrowdState = CrowdSelectionEnumeration::SELECTED;
    MinionNotifications::CrowdSelected().Invoke();
    SetOutlinedMinionsState(true);
    BounceMinions();
    groundTapWait_ = StartCoroutine(WaitForGroundTap());
}

void MinionCrowdMovementManager::BounceMinions() {
    for (const auto& unit : _minionUnits) {
        MinionUnit* machine = unit.get();
        OutlineSetter* look = machine != nullptr ? machine->outlineSetter.get() : nullptr;
        engine::Transform* model = look != nullptr ? look->model.get() : nullptr;
        if (model != nullptr)
            FastTweenAnimation::BounceAnimation(*model, kSelectionBounceAmplitude, kSelectionBounceSeconds);
    }
}

engine::Routine MinionCrowdMovementManager::WaitForGroundTap() {
    co_await engine::WaitForSeconds{kSecondTapDelay};
    // The state is the loop's only exit, so the wait has no time limit: releases that GroundTap
    // refuses leave the crowd selected.
    while (CurrentCrowdState == CrowdSelectionEnumeration::SELECTED) {
        Vector3 point;
        if (GroundTap(point)) {
            // Must come before the machines are sent. One that already stands within its stopping
            // distance arrives inside SetCrowdDestination and looks for a block at once, and that
            // search reads the working centre.
            SetWorkingCenterPosition(point);
            SetCrowdDestination(point);
            if (WorkTargetDisplay* marker = WorkTargetDisplay::Instance()) {
                marker->Show();
                marker->SetPosition(workingCenterPosition);
            }
            // Ends this loop at its next test and lets OnMinionUnitClick accept a new selection.
            CurrentCrowdState = CrowdSelectionEnumeration::NONE;
            MinionNotifications::CrowdOrdered().Invoke();
            SetOutlinedMinionsState(false);
        }
        co_await engine::NextFrame{};
    }
}

bool MinionCrowdMovementManager::GroundTap(Vector3& point) const {
    // Cheap refusals come first and the ray is cast last; `point` is written only when the result
    // is true.
    if (!engine::Input::GetMouseButtonUp(0)) return false;
    // A release that ends a camera pan is not an order, nor one that ends a press the interface
    // took: a tap on a button, a drag of the joystick (which never pans).
    const CameraController* pan = CameraController::Instance();
    if (pan != nullptr && pan->hasMoveDuringClick) return false;
    if (InterfacePress::OwnsPrimaryPress()) return false;
    engine::Ray ray;
    if (!PointerRay(engine::Camera::main(), ray)) return false;
    // An empty mask could match no ground, so the tap is refused with a warning instead of passing
    // for an ordinary miss.
    if (groundLayerMask.value() == 0) {
        engine::Log::Warning("[WARNING] The crowd has no ground layer to send it to");
        return false;
    }
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(ray.origin, ray.direction, hit, engine::Physics::kInfinity,
                                  groundLayerMask))
        return false;
    point = hit.point;
    return true;
}

bool MinionCrowdMovementManager::PointerRay(const engine::Camera* camera, engine::Ray& ray) {
    if (camera == nullptr) return false;
    const engine::Vector2 pointer = engine::Input::mousePosition();
    // Also refuses a position that is not a number.
    if (!camera->pixelRect().Contains(pointer)) return false;
    ray = camera->ScreenPointToRay(Vector3(pointer.x, pointer.y, 0));
    return true;
}

}  // namespace game
