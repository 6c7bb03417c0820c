#include "game/mine/StoneBlock.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/FastTweenAnimation.h"
#include "game/mine/StoneBlockNotifications.h"
#include "game/mine/StoneMineManager.h"

namespace game {

std::string StoneBlock::LifeKey(int rawIndex, int index) {
    return "STONEBK_" + std::to_string(rawIndex) + "_" + std::to_string(index) + "_LIFE";
}

void StoneBlock::SetReference(int index, int rawIndex) {
    myIndex = index;
    myRawIndex = rawIndex;
    // Built once here: every hit writes under it.
    lifeKey_ = LifeKey(myRawIndex, myIndex);
}

void StoneBlock::InitByStoneMineManager(StoneMineManager* manager) {
    myStoneMineManager = manager;
    const float fullLife = static_cast<float>(blockLifeStrength);
    float life = engine::PlayerPrefs::GetFloat(lifeKey_, fullLife);
    if (!std::isfinite(life)) {
        engine::Log::Warning("[WARNING] Stone block " + lifeKey_ +
                             " has a stored life that is not a number; " + "it starts whole");
        life = fullLife;
    }
    SetBlockLife(life);
    if (_blockLife < 1.0f) {
        destroyed = true;
        ApplyDestroyedState();
    }
    UpdateStoneVisual(GetLifePercentage());
}

void StoneBlock::Mine(int strength) {
    if (destroyed) return;
    SetBlockLife(_blockLife - static_cast<float>(strength));
    if (engine::GameObject* visual = visualGO.get())
        FastTweenAnimation::BounceAnimation(*visual->transform(), kHitBounceAmplitude, kHitBounceDuration);
    StoneBlockNotifications::StoneMined().Invoke();
    if (_blockLife < 1.0f) {
        destroyed = true;
        StoneBlockNotifications::StoneBlockMined().Invoke();
        if (StoneBlockMiner* unit = currentMinionUnit.get()) unit->StoneBlockDestroyedCallBack();
        ApplyDestroyedState();
    }
    UpdateStoneVisual(GetLifePercentage());
    // Last, once the block's own state is final: the mine's end may follow from it.
    if (StoneMineManager* mine = myStoneMineManager.get(); destroyed && mine != nullptr)
        mine->BlockDestroyed();
    // Still alive on the destroying hit: the effect's object goes at the end of this frame.
    if (FractureStoneManager* fracture = _fractureStoneManager.get()) fracture->Hit();
}

bool StoneBlock::IsReachable() const {
    const engine::Vector3 origin = transform()->position() + engine::math::kUp * kReachRayHeight;
    return !engine::Physics::Raycast(origin, transform()->forward(), kReachRayLength, stoneBlockCheckMask);
}

float StoneBlock::GetLifePercentage() const {
    return _blockLife / static_cast<float>(blockLifeStrength);
}

void StoneBlock::SetBlockLife(float life) {
    _blockLife = life;
    if (const StoneMineManager* mine = myStoneMineManager.get(); mine == nullptr || mine->StoresLives())
        engine::PlayerPrefs::SetFloat(lifeKey_, life);
}

void StoneBlock::ApplyDestroyedState() {
    if (engine::GameObject* visual = visualGO.get()) visual->SetActive(false);
    if (engine::NavMeshObstacle* obstacle = _navMeshObstacle.get()) obstacle->setEnabled(false);
    if (engine::Collider* collider = _collider.get()) collider->setEnabled(false);
}

void StoneBlock::UpdateStoneVisual(float lifePercentage) {
    // 1. An intact block keeps its whole look.
    if (lifePercentage >= 1.0f) return;
    // 2. Any wear replaces the whole block by its pieces.
    if (engine::GameObject* full = FullStoneBlockGameobject.get()) full->SetActive(false);
    if (!destroyed) {
        // 3. A worn block shows its pieces, spawning them at the first wear.
        if (!fractureStoneManagerSpawned) SpawnFracture();
        if (FractureStoneManager* fracture = _fractureStoneManager.get())
            fracture->UpdateFracture(lifePercentage);
    } else if (fractureStoneManagerSpawned) {
        // 4. A destroyed block drops its pieces (at the end of the frame). The reference is kept
        // until then, so the destroying hit can still flash them.
        if (FractureStoneManager* fracture = _fractureStoneManager.get())
            engine::Destroy(fracture->gameObject());
        fractureStoneManagerSpawned = false;
    }
}

void StoneBlock::SpawnFracture() {
    engine::GameObject* visual = visualGO.get();
    if (!_prefabFractureStoneManager || visual == nullptr) {
        engine::Log::Error("[ERROR] Stone block " + lifeKey_ +
                           " has no fracture template or no visual to show its wear");
        return;
    }
    const engine::GameObject* full = FullStoneBlockGameobject.get();
    const engine::Transform* pose = full != nullptr ? full->transform() : visual->transform();
    engine::GameObject* spawned = engine::Instantiate(*_prefabFractureStoneManager, pose->position(),
                                                      pose->rotation(), visual->transform());
    fractureStoneManagerSpawned = true;
    FractureStoneManager* fracture = spawned->GetComponent<FractureStoneManager>();
    _fractureStoneManager = fracture;
    if (fracture == nullptr) {
        engine::Log::Error("[ERROR] The fracture template of stone block " + lifeKey_ +
                           " has no FractureStoneManager");
        return;
    }
    fracture->Init(_fractureMiningPoint);
    fracture->AssignMaterial(stoneMaterial);
}

}  // namespace game
