#include "game/mine/StoneMineManager.h"

#include <algorithm>
#include <cstdint>
#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/prefs/PlayerPrefs.h"

namespace game {

void StoneMineManager::Start() {
    std::unordered_set<uint64_t> keys;
    keys.reserve(_stoneBlocks.size());
    int shared = 0;
    for (const auto& ref : _stoneBlocks) {
        StoneBlock* block = ref.get();
        if (block == nullptr) continue;
        const uint64_t key = static_cast<uint64_t>(static_cast<uint32_t>(block->myRawIndex)) << 32 |
                             static_cast<uint32_t>(block->myIndex);
        if (!keys.insert(key).second) ++shared;
        block->InitByStoneMineManager(this);
        if (block->IsDestroyed()) ++destroyedBlocks_;
    }
    if (shared > 0)
        engine::Log::Error(
            "[ERROR] StoneMineManager: " + std::to_string(shared) +
            " blocks share a saved-life key with another block; their lives overwrite each other");
    ReportProgress();
}

void StoneMineManager::BlockDestroyed() {
    ++destroyedBlocks_;
    ReportProgress();
}

void StoneMineManager::ReportProgress() {
    const int total = BlockCount();
    onProgress.Invoke(destroyedBlocks_, total);
    if (total > 0 && destroyedBlocks_ == total) onMineCleared.Invoke();
}

void StoneMineManager::ForgetStoredLives() {
    storesLives_ = false;
    for (const auto& ref : _stoneBlocks)
        if (const StoneBlock* block = ref.get()) engine::PlayerPrefs::DeleteKey(block->lifeKey());
}

int StoneMineManager::BlockLayerMask() {
    if (maskedBlocks_ == _stoneBlocks.size()) return blockLayerMask_;
    blockLayerMask_ = 0;
    for (const auto& ref : _stoneBlocks)
        if (const StoneBlock* block = ref.get())
            blockLayerMask_ |= engine::LayerMask::MaskOf(block->gameObject()->layer());
    maskedBlocks_ = _stoneBlocks.size();
    return blockLayerMask_;
}

StoneBlock* StoneMineManager::GetNearestBlockStoneToMine(engine::Vector3 pos, float maxDistance) {
    // Only the layers the blocks lie on: a crowd's own colliders, which fill the ball around a
    // machine, are then never listed just to be turned down.
    engine::Physics::OverlapSphereNonAlloc(pos, maxDistance, overlapBuffer_, BlockLayerMask());
    candidateBuffer_.clear();
    int order = 0;
    // The colliders lie all over memory, and each is read through its object and that object's
    // components: ask for them a few colliders ahead, one link of the chain at a time, so a
    // search among a crowd of machines overlaps its reads instead of waiting on each in turn.
    constexpr size_t kAheadCollider = 12, kAheadObject = 8, kAheadComponents = 4;
    const size_t count = overlapBuffer_.size();
    for (size_t i = 0; i < count; ++i) {
        if (i + kAheadCollider < count) __builtin_prefetch(overlapBuffer_[i + kAheadCollider]);
        if (i + kAheadObject < count)
            __builtin_prefetch(&overlapBuffer_[i + kAheadObject]->gameObject()->components());
        if (i + kAheadComponents < count) {
            for (const auto& ahead : overlapBuffer_[i + kAheadComponents]->gameObject()->components())
                __builtin_prefetch(ahead.get());
        }
        engine::Collider* collider = overlapBuffer_[i];
        StoneBlock* block = collider->GetComponent<StoneBlock>();
        const int place = order++;
        if (block == nullptr || block->IsDestroyed() || !block->IsFreeOfMinion()) continue;
        candidateBuffer_.push_back({glm::distance(block->transform()->position(), pos), place, block});
    }
    std::sort(candidateBuffer_.begin(), candidateBuffer_.end(), [](const Candidate& a, const Candidate& b) {
        return a.distance < b.distance || (a.distance == b.distance && a.order < b.order);
    });
    for (const Candidate& candidate : candidateBuffer_) {
        if (candidate.block->IsReachable()) return candidate.block;
    }
    return nullptr;
}

}  // namespace game
