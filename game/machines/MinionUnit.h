// A drilling machine, one member of the player's crowd: it walks on the navigation mesh, claims
// the nearest free block it may dig, walks to it and drills it hit by hit, each hit one stone in
// the shared inventory; it stops gaining stone and raises its warning sign while the inventory is
// full. Every machine also watches for a tap on itself, which selects the whole crowd.
//
// Claims: a machine that has a stoneBlockTarget is that block's currentMinionUnit, and only a
// free block is ever claimed, so no block is claimed by two machines. Releasing clears both
// sides.
//
// Timers: the front check and the block search count scaled time (slowed by the time effects);
// the drilling cadence counts unscaled time.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/Math.h"
#include "engine/core/WeakRef.h"
#include "engine/physics/LayerMask.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "game/core/FloatScriptableData.h"
#include "game/mine/StoneBlockMiner.h"

namespace engine {
class Camera;
class NavMeshAgent;
class ObjectPool;
}  // namespace engine

namespace game {

class DrillMinionAnimation;
class FullWarningSign;
class MiningMovementHandler;
class OutlineSetter;
class PoolReference;
class StoneBlock;

class MinionUnit : public StoneBlockMiner {
  public:
    enum class MinionStateEnumeration { IDLE = 0, MINING = 1, WALKING = 2 };

    // Arrival distance at a block's mining point, world units.
    static constexpr float kMiningStopDistance = 2.2f;
    // The front rays: from this high above the machine, this long, straight ahead and turned
    // this many degrees either way about the vertical.
    static constexpr float kFrontRayHeight = 0.5f;
    static constexpr float kFrontRayLength = 2.5f;
    static constexpr float kFrontRayAngle = 20;
    // Seconds of scaled time the turn toward a block takes once arrived.
    static constexpr float kFaceBlockSeconds = 0.29f;
    // Height above the machine at which the stone-gain label appears.
    static constexpr float kStoneGainLabelHeight = 2.5f;

    // At creation: the main camera, and the machine's parts found on it when the scene did not set
    // them.
    void Awake() override;
    // Follows the digging and walking values while enabled.
    void OnEnable() override;
    void OnDisable() override;
    // At scene start: the agent's speed and the digging percent from their values. The machine then
    // waits, idle, for its first crowd destination.
    void Start() override;
    // Each frame: the tap test on a release of the primary pointer, then the front-check and
    // block-search timers (scaled time).
    void Update() override;

    // Called by the crowd: drop everything, walk to `pos`, then look for a block from there.
    void SetCrowdDestination(engine::Vector3 pos);
    // Called by the claimed block on the hit that destroys it: release it, stop walking and
    // drilling, and look for the next block at once.
    void StoneBlockDestroyedCallBack() override;
    // Listeners of the digging percent and the walking speed.
    void UpdateDiggingValue(float value);
    void UpdateSpeedValue(float value);

    // Stops where it stands: the agent's destination becomes its own position, the warning goes,
    // both timers restart, both routines stop, the machine is idle and not looking, its block is
    // released and the drill head stops.
    void AbortActions();
    // Shows (true) or hides (false) the full-inventory sign; showing also flashes the inventory
    // panel. Each changes something only when the sign is in the other state.
    void SetFullWarningState(bool state);
    // Walks to `pos`: the agent moves, a new walking routine replaces any running one. Each frame
    // the routine checks the straight-line distance: below `stopDistance` the agent stops,
    // `onComplete` runs and the walk ends; otherwise `onUpdate` runs. The first check happens
    // inside this call, so a machine already there completes at once.
    void SetWalkingDestination(engine::Vector3 pos, float stopDistance, std::function<void()> onComplete,
                               std::function<void()> onUpdate);
    // State IDLE, front check off, searching on or off as asked, drill head stopped.
    void SetIdleEnumeration(bool lookForStone);
    // State WALKING, searching off, drill head stopped.
    void SetWalkingEnumeration();
    // State MINING, searching off.
    void SetMiningEnumeration();

    // The block search: the nearest minable block within blockStoneDetectionRadius of the machine;
    // when that one lies farther than the radius from the crowd's working centre, the nearest
    // within the radius of the working centre instead. None: idle, searching again every
    // lookingToMineRate. Found: claim it and walk to it.
    void BehaviourLookingForStone();
    // Walks to the claimed block's mining point; on arrival drills it.
    void GoToStoneBlockTarget();
    // The front check while walking: the forward ray, then +20 and -20 degrees; the first that
    // meets a free live block other than the current target makes the machine drop everything and
    // take that block. True when one did.
    bool CheckFrontBlock();
    // One front ray along `direction`; true when it switched the machine to the block it met.
    bool RayCastFrontBlock(engine::Vector3 direction);

    // Whether the walking or the mining routine is running.
    bool isWalking() const { return !walkingRoutine_.isDone(); }
    bool isDrilling() const { return !miningRoutine_.isDone(); }

    // Scene data.
    std::shared_ptr<FloatScriptableData> diggingSpeedValue;  // percent, 100 = base
    std::shared_ptr<FloatScriptableData> machineSpeedValue;  // world units per second
    engine::WeakRef<OutlineSetter> outlineSetter;
    float checkBlockRate = 0.2f;                                 // seconds (scaled) between front checks
    float lookingToMineRate = 0.2f;                              // seconds (scaled) between block searches
    float walkingStopDistance = 2;                               // arrival distance at a crowd destination
    float miningRate = 1.5f;                                     // seconds (unscaled) between hits at 100 %
    float blockStoneDetectionRadius = 5;                         // search radius, world units
    engine::LayerMask stoneBlockCheckMask = engine::kAllLayers;  // what the front rays meet
    engine::LayerMask minionLayerMask = 0;                       // the machines' layers, for the tap test
    engine::WeakRef<engine::NavMeshAgent> agent;
    engine::WeakRef<FullWarningSign> _fullWarningSign;
    engine::WeakRef<DrillMinionAnimation> _drillMinionAnimation;
    engine::WeakRef<MiningMovementHandler> _miningMovementHandler;

    // State.
    MinionStateEnumeration _minionState = MinionStateEnumeration::IDLE;
    engine::Vector3 targetWorkPosition{0, 0, 0};   // the last crowd destination
    engine::WeakRef<StoneBlock> stoneBlockTarget;  // the claimed block
    float miningCooldown = 0;                      // seconds (unscaled) until the next hit
    float miningSpeedMultiplicatorPercentage = 100;
    float timerCheckObstacle = 0;
    bool isCheckingFront = false;
    float timerLookingToMine = 0;
    bool isLookingToMine = false;
    bool isFullWarning = false;
    engine::WeakRef<engine::Camera> mainCam;

  private:
    // Each routine carries the number of its run and ends as soon as a later run (or a stop) has
    // replaced it: a walk or a drilling that completes inside its own first step may start the next
    // one before StartCoroutine has even returned its handle.
    engine::Routine WalkingRoutine(uint64_t run, engine::Vector3 pos, float stopDistance,
                                   std::function<void()> onComplete, std::function<void()> onUpdate);
    engine::Routine MiningRoutine(uint64_t run);
    void StartMiningRoutine();
    // One drill hit, or the full warning when the inventory has no room.
    void TryHit(StoneBlock& block);
    void PopStoneGainLabel();
    engine::ObjectPool* StoneGainPool();
    void Claim(StoneBlock& block);
    // Clears both sides of the claim, if any.
    void ReleaseTarget();
    void StopRoutines();
    void StopDrillHead();
    void TestTap();

    engine::RoutineHandle walkingRoutine_;
    engine::RoutineHandle miningRoutine_;
    uint64_t walkRun_ = 0;
    uint64_t miningRun_ = 0;
    engine::WeakRef<PoolReference> poolReference_;
    bool poolLookedUp_ = false;
};

}  // namespace game
