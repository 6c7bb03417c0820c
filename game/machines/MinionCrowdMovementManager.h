// The player's crowd of drilling machines: it spawns them to the count of the machine-count
// upgrade, keeps their list, and runs the two-tap order: a tap on any machine selects the whole
// crowd (every machine outlined, with a short bounce), the next tap on the ground sends every
// machine there and makes that point the working centre around which they look for blocks.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/WeakRef.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/Ray.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Prefab.h"
#include "game/core/FloatScriptableData.h"
#include "game/core/Layers.h"
#include "game/core/Singleton.h"
#include "game/machines/MinionUnit.h"

namespace engine {
class Camera;
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class MinionCrowdMovementManager : public Singleton<MinionCrowdMovementManager> {
  public:
    enum class CrowdSelectionEnumeration { NONE = 0, SELECTED = 1 };

    // Seconds of scaled time after a selection before a release may send the crowd, so the
    // release that selected it is never also taken as the order.
    static constexpr float kSecondTapDelay = 0.05f;
    // The selection bounce: amplitude of the shared bounce, and its seconds of scaled time.
    static constexpr float kSelectionBounceAmplitude = 0.2f;
    static constexpr float kSelectionBounceSeconds = 0.2f;

    // Follows the machine count while enabled.
    void OnEnable() override;
    void OnDisable() override;
    // At scene start: spawns as many machines as the count says (truncated toward zero). They stay
    // idle until the first order.
    void Start() override;

    // A release over `minionUnitClicked` (every machine reports it; only the first report of a
    // release counts): selects the crowd, outlines and bounces every machine and waits for the
    // ground tap. Ignored while the crowd is already selected.
    void OnMinionUnitClick(MinionUnit* minionUnitClicked);
    // SetCrowdDestination(pos) on every machine, in spawn order.
    void SetCrowdDestination(engine::Vector3 pos);
    void SetWorkingCenterPosition(engine::Vector3 pos) { workingCenterPosition = pos; }
    engine::Vector3 GetWorkingCenterPosition() const { return workingCenterPosition; }
    // One machine from minionPrefab at a random distance in spawnRadiusRange around the spawning
    // point, turned toward the world origin and added to the list. Null (logged) without a
    // template or when the template carries no MinionUnit. With a spawnSpacing, a point closer
    // than that to a machine already there is drawn again (kSpawnDraws draws at most, keeping the
    // roomiest one), so two machines never start inside each other where the area has room.
    MinionUnit* SpawnMinion();
    // Spawns currentMinionCount machines.
    void SpawnInitialMinion();
    // Outline on (true) or off (false) on every machine.
    void SetOutlinedMinionsState(bool value);
    // The shared bounce on every machine's model (see OutlineSetter), so the player sees at once
    // which machines the tap took.
    void BounceMinions();
    // The first machine spawned, for the onboarding tutorial to point at; null (logged) before any.
    engine::GameObject* TutorialGetFirstMachine() const;
    // A new count (after a purchase): the missing machines are spawned and sent to the working
    // centre. A count at or below the number already spawned changes nothing; machines are never
    // removed. Before scene start it changes nothing either: Start spawns to the count it finds.
    void OnMinionCountChange(float value);

    // The machines, in spawn order (entries of machines destroyed since read as empty).
    const std::vector<engine::WeakRef<MinionUnit>>& minionUnits() const { return _minionUnits; }

    // The ray from `camera` through the primary pointer. False when there is no camera or the
    // pointer lies outside the camera's part of the screen: a release there selects and sends
    // nothing.
    static bool PointerRay(const engine::Camera* camera, engine::Ray& ray);

    // Spawn points drawn at most for one machine when spawnSpacing is set.
    static constexpr int kSpawnDraws = 32;

    // Scene data.
    std::shared_ptr<FloatScriptableData> playerMinionCount;  // machines wanted
    engine::WeakRef<engine::Transform> spawningPoint;        // this object when unset
    engine::Vector2 spawnRadiusRange{0, 0};                  // (min, max) world units from it
    float spawnSpacing = 0;  // world units between spawned machines' centres; 0 = not checked
    std::shared_ptr<const engine::Prefab> minionPrefab;
    // What the ground tap's ray looks for: the ground's layer of the game's table.
    engine::LayerMask groundLayerMask = layers::kGround.mask();

    // State.
    CrowdSelectionEnumeration CurrentCrowdState = CrowdSelectionEnumeration::NONE;
    std::vector<engine::WeakRef<MinionUnit>> _minionUnits;
    engine::WeakRef<MinionUnit> minionUnitClickedRef;
    engine::Vector3 workingCenterPosition{0, 0, 0};
    int currentMinionCount = 0;

  private:
    engine::Routine WaitForGroundTap();
    // True when this frame's release hit the ground; `point` is where.
    bool GroundTap(engine::Vector3& point) const;
    // Where the next machine starts around `centre` (see SpawnMinion).
    engine::Vector3 SpawnPosition(engine::Vector3 centre) const;

    engine::RoutineHandle groundTapWait_;
    bool started_ = false;
};

}  // namespace game
