/*
 * Runs one drilling machine as a loop of walking, drilling and searching. An order walks it to a
 * point, where BehaviourLookingForStone picks a block, claims it and starts a second walk; on
 * arrival MiningRoutine hits the block until it is gone, and StoneBlockDestroyedCallBack searches
 * again. Walking and drilling are coroutines, while Update runs the timers for checking the way
 * ahead and for retrying a failed search. A routine can replace itself from inside its own call,
 * so walkRun_ and miningRun_ number the runs and an outdated one ends at its next test.
 */
#include "game/machines/MinionUnit.h"

#include <cmath>
#include <limits>
#include <utility>

#include "engine/core/Delegate.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/pool/ObjectPool.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "game/core/PoolReference.h"
#include "game/economy/Inventory.h"
#include "game/economy/InventoryCanvasFullAnimation.h"
#include "game/feedback/SimpleFeedback.h"
#include "game/input/InterfacePress.h"
#include "game/machines/DrillMinionAnimation.h"
#include "game/machines/FullWarningSign.h"
#include "game/machines/MiningMovementHandler.h"
#include "game/machines/MinionCrowdMovementManager.h"
#include "game/machines/MinionNotifications.h"
#include "game/machines/OutlineSetter.h"
#include "game/mine/StoneBlock.h"
#include "game/mine/StoneMineManager.h"

namespace game {

using engine::Vector3;

namespace {
// Where the machine walks to drill `block`: its mining point, or the block itself without one.
Vector3 MiningPointOf(const StoneBlock& block) {
    if (const auto point = block.miningPoint.get()) return *point;
    return block.transform()->position();
}
}  // namespace

// ---- lifecycle ----------------------------------------------------------------------------------

void MinionUnit::Awake() {
    mainCam = engine::Camera::main();
    // References set in the scene win; the object and its children are searched only for those
    // left empty.
    if (!agent) agent = GetComponent<engine::NavMeshAgent>();
    if (!outlineSetter) outlineSetter = GetComponentInChildren<OutlineSetter>(true);
    if (!_fullWarningSign) _fullWarningSign = GetComponentInChildren<FullWarningSign>(true);
    if (!_drillMinionAnimation) _drillMinionAnimation = GetComponentInChildren<DrillMinionAnimation>(true);
    if (!_miningMovementHandler) _miningMovementHandler = GetComponentInChildren<MiningMovementHandler>(true);
}

void MinionUnit::OnEnable() {
    if (diggingSpeedValue)
        diggingSpeedValue->OnValueChange() +=
            engine::Delegate<void(float)>(this, &MinionUnit::UpdateDiggingValue);
    if (machineSpeedValue)
        machineSpeedValue->OnValueChange() +=
            engine::Delegate<void(float)>(this, &MinionUnit::UpdateSpeedValue);
}

void MinionUnit::OnDisable() {
    if (diggingSpeedValue)
        diggingSpeedValue->OnValueChange() -=
            engine::Delegate<void(float)>(this, &MinionUnit::UpdateDiggingValue);
    if (machineSpeedValue)
        machineSpeedValue->OnValueChange() -=
            engine::Delegate<void(float)>(this, &MinionUnit::UpdateSpeedValue);
}

void MinionUnit::Start() {
    // The subscriptions report changes, so the values already in force are read once here.
    if (machineSpeedValue) UpdateSpeedValue(machineSpeedValue->Value());
    if (diggingSpeedValue) UpdateDiggingValue(diggingSpeedValue->Value());
}

void MinionUnit::Update() {
    TestTap();
    const float dt = engine::Time::deltaTime();
    if (isCheckingFront) {
        // Fires when the timer drops below zero, then starts a full interval, so there is at most
        // one check a frame. With a checkBlockRate of 0.5 and frames of 0.2 s it goes 0.3, 0.1,
        // -0.1 and checks on the third frame; the overshoot is dropped.
        timerCheckObstacle -= dt;
        if (timerCheckObstacle < 0) {
            timerCheckObstacle = checkBlockRate;
            CheckFrontBlock();
        }
    }
    if (isLookingToMine) {
        timerLookingToMine -= dt;
        if (timerLookingToMine < 0) {
            // Refilled before the search: if that finds nothing the machine stays idle and tries
            // again after this interval.
            timerLookingToMine = lookingToMineRate;
            BehaviourLookingForStone();
        }
    }
}

void MinionUnit::TestTap() {
    // Only the frame of a release costs anything, and only for a scene that names the layers.
    if (!engine::Input::GetMouseButtonUp(0) || minionLayerMask.value() == 0) return;
    // The release of a press the interface took selects nothing: the joystick's area covers the
    // machines' part of the screen, and a drag there steers the avatar.
    if (InterfacePress::OwnsPrimaryPress()) return;
    // Fetched again when the camera found in Awake is missing or has since gone.
    if (!mainCam) mainCam = engine::Camera::main();
    engine::Ray ray;
    if (!MinionCrowdMovementManager::PointerRay(mainCam.get(), ray)) return;
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(ray.origin, ray.direction, hit, engine::Physics::kInfinity,
                                  minionLayerMask))
        return;
    // The ray may hit any machine, not just this one, and the collider may sit on a child object,
    // hence the lookup through the parents.
    MinionUnit* clicked =
        hit.collider != nullptr ? hit.collider->GetComponentInParent<MinionUnit>() : nullptr;
    if (clicked == nullptr) return;
    if (MinionCrowdMovementManager* crowd = MinionCrowdMovementManager::Instance())
        crowd->OnMinionUnitClick(clicked);
}

// ---- values -------------------------------------------------------------------------------------

void MinionUnit::UpdateDiggingValue(float value) {
    miningSpeedMultiplicatorPercentage = value;
}

void MinionUnit::UpdateSpeedValue(float value) {
    if (engine::NavMeshAgent* walker = agent.get()) walker->setSpeed(value);
}

// ---- orders -------------------------------------------------------------------------------------

void MinionUnit::SetCrowdDestination(Vector3 pos) {
    // Clears the old claim, routines and timers first, so nothing from the previous job can finish
    // during the new walk.
    AbortActions();
    targetWorkPosition = pos;
    SetWalkingDestination(
        pos, walkingStopDistance,
        [this] {
            // Arrival turns the front check off before searching. The second callback turns it on
            // in each frame of the walk, so a free block met on the way can be taken before the
            // ordered point is reached.
            isCheckingFront = false;
            BehaviourLookingForStone();
        },
        [this] { isCheckingFront = true; });
}

void MinionUnit::AbortActions() {
    engine::NavMeshAgent* walker = agent.get();
    // An agent off the mesh has nowhere to stop, and asking would only log a warning.
    if (walker != nullptr && walker->isOnNavMesh()) walker->SetDestination(transform()->position());
    SetFullWarningState(false);
    // Both timers restart from a full interval, so the next job does not inherit a nearly spent
    // one.
    timerLookingToMine = lookingToMineRate;
    timerCheckObstacle = checkBlockRate;
    StopRoutines();
    isLookingToMine = false;
    isCheckingFront = false;
    // Passing false keeps the machine from searching on its own; whoever called AbortActions
    // decides what it does next.
    SetIdleEnumeration(false);
    ReleaseTarget();
    StopDrillHead();
}

void MinionUnit::StoneBlockDestroyedCallBack() {
    // The claim goes and the routines stop before the search, which must stay last: it can claim a
    // block, arrive and start drilling within this call, and stopping routines afterwards would
    // end that new work.
    ReleaseTarget();
    // When this comes from the machine's own hit, the mining routine ends at its next wait.
    StopRoutines();
    StopDrillHead();
    BehaviourLookingForStone();
}

void MinionUnit::SetFullWarningState(bool state) {
    // While the inventory is full TryHit calls this every frame; returning on an unchanged state
    // makes the sign and the inventory animation start once instead of restarting each time.
    if (state == isFullWarning) return;
    isFullWarning = state;
    FullWarningSign* sign = _fullWarningSign.get();
    if (state) {
        if (sign != nullptr) sign->Display();
        if (InventoryCanvasFullAnimation* flash = InventoryCanvasFullAnimation::Instance()) flash->Animate();
    } else if (sign != nullptr) {
        sign->Hide();
    }
}

// ---- states -------------------------------------------------------------------------------------

void MinionUnit::SetIdleEnumeration(bool lookForStone) {
    _minionState = MinionStateEnumeration::IDLE;
    isCheckingFront = false;
    // With true, the timer in Update repeats the search until a block turns up; with false, the
    // machine waits for an order.
    isLookingToMine = lookForStone;
    StopDrillHead();
}

void MinionUnit::SetWalkingEnumeration() {
    _minionState = MinionStateEnumeration::WALKING;
    isLookingToMine = false;
    StopDrillHead();
}

void MinionUnit::SetMiningEnumeration() {
    _minionState = MinionStateEnumeration::MINING;
    // Unlike the idle and walking states, this one leaves the drill head alone, because
    // MiningRoutine drives it each frame.
    isLookingToMine = false;
}

// ---- finding blocks -----------------------------------------------------------------------------

void MinionUnit::BehaviourLookingForStone() {
    StoneMineManager* mine = StoneMineManager::Instance();
    if (mine == nullptr) return;
    // The first search is around the machine itself, so it prefers a block close by.
    StoneBlock* target = mine->GetNearestBlockStoneToMine(transform()->position(), blockStoneDetectionRadius);
    if (target == nullptr) {
        SetIdleEnumeration(true);
        return;
    }
    MinionCrowdMovementManager* crowd = MinionCrowdMovementManager::Instance();
    const Vector3 centre = crowd != nullptr ? crowd->GetWorkingCenterPosition() : Vector3(0, 0, 0);
    // A block near the machine may still lie outside the working area. With a radius of 10, the
    // centre at x = 0 and the machine at x = 8, a block at x = 12 is only 4 away but 12 from the
    // centre, so the search is repeated around the centre.
    if (engine::math::Distance(target->transform()->position(), centre) > blockStoneDetectionRadius) {
        target = mine->GetNearestBlockStoneToMine(centre, blockStoneDetectionRadius);
        if (target == nullptr) {
            SetIdleEnumeration(true);
            return;
        }
    }
    isLookingToMine = false;
    // The claim is made before the walk, not on arrival, so the block is already marked while the
    // machine is on its way.
    Claim(*target);
    GoToStoneBlockTarget();
}

bool MinionUnit::CheckFrontBlock() {
    const Vector3 forward = transform()->forward();
    // Straight ahead is tried first, then each side. The chain stops at the first ray that takes a
    // block, so one check never claims two.
    return RayCastFrontBlock(forward) ||
           RayCastFrontBlock(engine::math::AngleAxis(kFrontRayAngle, engine::math::kUp) * forward) ||
           RayCastFrontBlock(engine::math::AngleAxis(-kFrontRayAngle, engine::math::kUp) * forward);
}

bool MinionUnit::RayCastFrontBlock(Vector3 direction) {
    const Vector3 origin = transform()->position() + engine::math::kUp * kFrontRayHeight;
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(origin, direction, hit, kFrontRayLength, stoneBlockCheckMask)) return false;
    StoneBlock* block = hit.collider != nullptr ? hit.collider->GetComponentInParent<StoneBlock>() : nullptr;
    // Only a standing block that no machine has claimed is worth a detour; the machine's own
    // target is skipped because it is already walking there.
    if (block == nullptr || block->IsDestroyed() || !block->IsFreeOfMinion() ||
        block == stoneBlockTarget.get())
        return false;
    // Must come before Claim: it releases whatever stoneBlockTarget holds, so in the other order
    // the new claim would be lost at once.
    AbortActions();
    Claim(*block);
    GoToStoneBlockTarget();
    return true;
}

void MinionUnit::Claim(StoneBlock& block) {
    // A machine holds one claim at a time.
    ReleaseTarget();
    stoneBlockTarget = &block;
    block.MinionUnitStartMining(this);
}

void MinionUnit::ReleaseTarget() {
    StoneBlock* block = stoneBlockTarget.get();
    // The reference is emptied before the block is told, so stoneBlockTarget is already clear
    // while MinionUnitLeave runs.
    stoneBlockTarget.reset();
    // Never free a claim that some other machine holds.
    if (block != nullptr && block->minionUnit() == this) block->MinionUnitLeave();
}

// ---- walking ------------------------------------------------------------------------------------

void MinionUnit::GoToStoneBlockTarget() {
    StoneBlock* block = stoneBlockTarget.get();
    if (block == nullptr) return;
    SetWalkingDestination(
        MiningPointOf(*block), kMiningStopDistance,
        [this] {
            isCheckingFront = false;
            // The state must be MINING before StartMiningRoutine, whose loop tests it on a first
            // pass made inside that call.
            SetMiningEnumeration();
            StoneBlock* target = stoneBlockTarget.get();
            if (target == nullptr) return;
            engine::Transform& self = *transform();
            const Vector3 blockPosition = target->transform()->position();
            // With the two positions nearly equal there is no direction to face, so the rotation
            // is left as it is.
            if (engine::math::SqrMagnitude(blockPosition - self.position()) > engine::math::kEpsilon) {
                self.LookAt(blockPosition);
                engine::Tweens::Kill(&self, false);
                engine::DOLookAt(self, blockPosition, kFaceBlockSeconds);
            }
            StartMiningRoutine();
        },
        [this] { isCheckingFront = true; });
}

void MinionUnit::SetWalkingDestination(Vector3 pos, float stopDistance, std::function<void()> onComplete,
                                       std::function<void()> onUpdate) {
    if (engine::NavMeshAgent* walker = agent.get()) {
        // An earlier arrival leaves the agent stopped, so it has to be released before a new
        // destination has any effect.
        walker->setIsStopped(false);
        walker->SetDestination(pos);
    }
    StopCoroutine(walkingRoutine_);
    walkingRoutine_ = {};
    // Each walk takes its own number. If walk 4 arrives inside StartCoroutine and its callback
    // starts walk 5, walk 5 has stored its handle by the time control returns here; 4 no longer
    // equals walkRun_, so that handle is not overwritten.
    const uint64_t run = ++walkRun_;
    engine::RoutineHandle started =
        StartCoroutine(WalkingRoutine(run, pos, stopDistance, std::move(onComplete), std::move(onUpdate)));
    // A walk that arrived at once may already have started the next one.
    if (run == walkRun_) walkingRoutine_ = started;
}

engine::Routine MinionUnit::WalkingRoutine(uint64_t run, Vector3 pos, float stopDistance,
                                           std::function<void()> onComplete, std::function<void()> onUpdate) {
    SetWalkingEnumeration();
    while (run == walkRun_) {
        // Arrival is judged by the straight-line distance to the point, height included, not by
        // the agent's own state.
        if (engine::math::Distance(transform()->position(), pos) < stopDistance) {
            // The stop comes before onComplete because the callback may start the next walk, and
            // stopping afterwards would halt the agent on its new way.
            if (engine::NavMeshAgent* walker = agent.get()) walker->setIsStopped(true);
            if (onComplete) onComplete();
            co_return;
        }
        if (onUpdate) onUpdate();
        co_await engine::NextFrame{};
    }
}

// ---- drilling -----------------------------------------------------------------------------------

void MinionUnit::StartMiningRoutine() {
    StopCoroutine(miningRoutine_);
    miningRoutine_ = {};
    // Numbered like the walks: the handle is stored only if no newer drilling began during the
    // call.
    const uint64_t run = ++miningRun_;
    engine::RoutineHandle started = StartCoroutine(MiningRoutine(run));
    // The first hit comes inside this call; if it destroyed the block, the next block's drilling
    // may already be running.
    if (run == miningRun_) miningRoutine_ = started;
}

engine::Routine MinionUnit::MiningRoutine(uint64_t run) {
    // Starting at zero, the first frame's subtraction makes it negative, so a machine hits its new
    // block on arrival instead of waiting out a full interval.
    miningCooldown = 0;
    while (run == miningRun_ && _minionState == MinionStateEnumeration::MINING) {
        StoneBlock* block = stoneBlockTarget.get();
        if (block == nullptr || block->IsDestroyed()) {
            // The block went without telling this machine (its object was removed): find another.
            StoneBlockDestroyedCallBack();
            co_return;
        }
        // Unscaled time keeps the drilling pace independent of the game's time scale, unlike the
        // search and front-check timers, which use scaled time.
        miningCooldown -= engine::Time::unscaledDeltaTime();
        if (isFullWarning) {
            StopDrillHead();
        } else {
            if (DrillMinionAnimation* drill = _drillMinionAnimation.get()) drill->Mining();
            if (MiningMovementHandler* head = _miningMovementHandler.get()) {
                head->StartMining();
                head->UpdateBlockLife(block->GetLifePercentage());
            }
        }
        // Nothing after this may use the block: the hit can destroy it and send the machine to
        // another. The loop test after the wait then ends this run.
        if (miningCooldown < 0) TryHit(*block);
        co_await engine::NextFrame{};
    }
}

void MinionUnit::TryHit(StoneBlock& block) {
    Inventory* inventory = Inventory::Instance();
    if (inventory == nullptr) return;
    // Room is checked before anything changes, so a full inventory costs the block no life and
    // shows no gain label.
    if (!inventory->IsEnoughPlace(1)) {
        // The cooldown stays spent, so the room is asked for again next frame.
        SetFullWarningState(true);
        return;
    }
    PopStoneGainLabel();
    inventory->AddStone(1);
    // May lead back into StoneBlockDestroyedCallBack and from there to a new target, so the stone
    // is added beforehand and `block` is not touched afterwards.
    block.Mine(1);
    MinionNotifications::StoneDrilled().Invoke();
    // Zero, negative or not-a-number digging speeds stop the drilling instead of hitting every frame.
    const float percent = miningSpeedMultiplicatorPercentage;
    // 100 percent is the base rate. With a miningRate of 1 second, 200 percent gives 0.5 s between
    // hits and 50 percent gives 2 s.
    miningCooldown = percent > 0 ? miningRate / (percent / 100.0f) : std::numeric_limits<float>::infinity();
}

void MinionUnit::PopStoneGainLabel() {
    engine::ObjectPool* pool = StoneGainPool();
    // The label is only decoration: without a pool or a free label the method returns quietly and
    // the hit goes on.
    if (pool == nullptr) return;
    engine::Transform& self = *transform();
    engine::GameObject* label =
        pool->Spawn(self.position() + engine::math::kUp * kStoneGainLabelHeight, self.rotation(), &self);
    if (label == nullptr) return;
    if (SimpleFeedback* feedback = label->GetComponent<SimpleFeedback>()) feedback->Animate();
}

engine::ObjectPool* MinionUnit::StoneGainPool() {
    // Looked up once: a scene without the registry says so once, not on every hit.
    if (!poolLookedUp_) {
        poolLookedUp_ = true;
        poolReference_ = PoolReference::Instance();
    }
    PoolReference* registry = poolReference_.get();
    // The pool is read from the registry on each call, and a registry that has gone gives null
    // instead of a stale pointer.
    return registry != nullptr ? registry->stoneGainFeedbackPool.get() : nullptr;
}

// ---- stopping -----------------------------------------------------------------------------------

void MinionUnit::StopRoutines() {
    // A routine that is running right now (the caller is inside it) ends at its next step.
    ++walkRun_;
    // If drilling run 3 is inside its own hit when this makes the counter 4, its next loop test
    // compares 3 with 4 and ends it, whatever stopping its handle does.
    ++miningRun_;
    StopCoroutine(walkingRoutine_);
    StopCoroutine(miningRoutine_);
    // Cleared handles keep a later StopCoroutine from being given a routine that has already
    // ended.
    walkingRoutine_ = {};
    miningRoutine_ = {};
}

void MinionUnit::StopDrillHead() {
    // Reached from the idle and walking states, from an abort, from a destroyed block and from a
    // full inventory, so it can be called when the head is not drilling.
    if (MiningMovementHandler* head = _miningMovementHandler.get()) head->StopMining();
}

}  // namespace game
