// One block of the stone mine: its life, restored from and written to the preference store under
// its own key, the drill hits it takes, the look that shows its wear, and whether the front of it
// is open so a machine may dig it.
#pragma once

#include <memory>
#include <string>

#include "engine/core/WeakRef.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/Transform.h"
#include "game/mine/BlockPoint.h"
#include "game/mine/FractureStoneManager.h"
#include "game/mine/StoneBlockMiner.h"

namespace game {

class StoneMineManager;

class StoneBlock : public engine::Component {
  public:
    // The front ray of IsReachable: from the block's position raised this much along world up,
    // along the block's forward axis, this long.
    static constexpr float kReachRayHeight = 0.5f;
    static constexpr float kReachRayLength = 1.5f;
    // The hit bounce of visualGO: amplitude and seconds.
    static constexpr float kHitBounceAmplitude = 0.2f;
    static constexpr float kHitBounceDuration = 0.15f;

    // "STONEBK_" + rawIndex + "_" + index + "_LIFE", the numbers in plain decimal.
    static std::string LifeKey(int rawIndex, int index);

    // Numbers the block (mine generator only): `index` is the second number of its key,
    // `rawIndex` the first.
    void SetReference(int index, int rawIndex);

    // At the mine's start: remember the manager; life = the float stored under the key, or
    // blockLifeStrength when there is none (a stored value that is not a finite number is
    // reported and replaced by full life); write that life back so every block has its key after
    // the first start; below 1 the block starts destroyed; then the look for life / full life.
    void InitByStoneMineManager(StoneMineManager* manager);

    // One drill hit, in this order: ignored on a destroyed block; life -= strength, stored; the
    // squash of visualGO; the tutorial is told; below 1 life: destroyed, the analytics handler and
    // the claiming machine are told and the block leaves searches, rays and the navigation mesh;
    // the look follows the new life; the fracture effect, if there is one, flashes (it still does
    // on the destroying hit: its removal waits for the end of the frame); last, on the destroying
    // hit, the mine is told.
    void Mine(int strength);

    // Claims: one machine at a time, set and cleared by the machines.
    void MinionUnitStartMining(StoneBlockMiner* unit) { currentMinionUnit = unit; }
    void MinionUnitLeave() { currentMinionUnit.reset(); }
    bool IsFreeOfMinion() const { return !currentMinionUnit; }
    bool IsDestroyed() const { return destroyed; }
    // True when the front ray meets nothing on stoneBlockCheckMask. The ray starts inside the
    // block's own box, which rays never hit from the inside, so the block does not hide itself.
    bool IsReachable() const;
    // BlockLife / blockLifeStrength.
    float GetLifePercentage() const;

    float BlockLife() const { return _blockLife; }
    // Stores the value and writes it under the block's key, unless the mine has forgotten its
    // stored lives.
    void SetBlockLife(float life);

    // The look for a life ratio, after every change of life: nothing at 1 or more; otherwise the
    // whole block is hidden and, while the block stands, its pieces show the wear (spawned under
    // visualGO at the whole block's pose the first time, given the drilling point and the stone
    // material); once destroyed, the pieces are removed at the end of the frame.
    void UpdateStoneVisual(float lifePercentage);

    const std::string& lifeKey() const { return lifeKey_; }
    FractureStoneManager* fractureStoneManager() const { return _fractureStoneManager.get(); }
    StoneBlockMiner* minionUnit() const { return currentMinionUnit.get(); }

    // Scene data, set by the mine generator.
    std::shared_ptr<const engine::Prefab> _prefabFractureStoneManager;
    // Where the pieces start to break: the middle of the front face.
    BlockPoint _fractureMiningPoint;
    engine::WeakRef<engine::GameObject> FullStoneBlockGameobject;
    std::shared_ptr<engine::Material> stoneMaterial;
    engine::WeakRef<engine::GameObject> visualGO;
    // Where a machine stands to drill: on the ground, in front of the front face.
    BlockPoint miningPoint;
    engine::WeakRef<engine::NavMeshObstacle> _navMeshObstacle;
    engine::WeakRef<engine::Collider> _collider;
    engine::LayerMask stoneBlockCheckMask = engine::kAllLayers;
    int blockLifeStrength = 10;

    // State.
    engine::WeakRef<StoneMineManager> myStoneMineManager;
    int myIndex = -1;
    int myRawIndex = -1;
    // The machine that has claimed this block; empty when free. A weak reference: a machine that
    // goes away releases its claim.
    engine::WeakRef<StoneBlockMiner> currentMinionUnit;
    engine::WeakRef<FractureStoneManager> _fractureStoneManager;
    bool fractureStoneManagerSpawned = false;
    bool destroyed = false;

  private:
    // Hides visualGO, lets machines walk through the spot, takes the block out of searches and
    // rays.
    void ApplyDestroyedState();
    void SpawnFracture();

    float _blockLife = 100;
    std::string lifeKey_ = LifeKey(-1, -1);
};

}  // namespace game
