// The stone mine: the list of its blocks, restored at the scene's start, and the query the
// drilling machines use to find the nearest block they may dig.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/WeakRef.h"
#include "engine/scene/Prefab.h"
#include "game/core/CallbackSet.h"
#include "game/core/Singleton.h"
#include "game/mine/StoneBlock.h"

namespace engine {
class Collider;
}

namespace game {

class StoneMineManager : public Singleton<StoneMineManager> {
  public:
    // At scene start: InitByStoneMineManager(this) on every block, in list order. Blocks that
    // share a saved-life key are reported (they would overwrite each other's life).
    void Start() override;

    // The nearest block to `pos` that a machine may dig: among the colliders touching the ball of
    // radius `maxDistance` around `pos` on the layers the mine's blocks lie on (read from the list
    // again whenever it grows or shrinks), those whose object carries a block that is
    // not destroyed, not claimed and reachable; the smallest straight-line distance from the
    // block's position to `pos` wins, and on equal distances the one the physics query listed
    // first. Null when none qualifies.
    //
    // Candidates are tried nearest first (ties in query order), so only the rays of blocks that
    // could still win are cast; the answer is the one of trying them all in query order.
    StoneBlock* GetNearestBlockStoneToMine(engine::Vector3 pos, float maxDistance);

    const std::vector<engine::WeakRef<StoneBlock>>& stoneBlocks() const { return _stoneBlocks; }

    // The mine's progress. The count includes the blocks that were restored destroyed, so a mine
    // left half dug reads as half dug.
    int BlockCount() const { return static_cast<int>(_stoneBlocks.size()); }
    int DestroyedBlockCount() const { return destroyedBlocks_; }
    // Raised at scene start with the restored count, then on every destroyed block:
    // (destroyed blocks, blocks of the mine).
    CallbackSet<int, int> onProgress;
    // Raised once when the last block of the mine is destroyed, or at scene start when the mine
    // was restored with none left (the level's end then comes again instead of an empty mine).
    CallbackSet<> onMineCleared;
    // Called by a block on the hit that destroys it.
    void BlockDestroyed();

    // Deletes every block's stored life, for a mine that is finished with: the next mine, whose
    // blocks reuse the same keys, starts whole. From then on the blocks store nothing, so a hit
    // after it cannot bring an old life back.
    void ForgetStoredLives();
    bool StoresLives() const { return storesLives_; }

    // Generator settings (read by the mine generator, not at run time).
    float initialRadiusDistance = 10;  // world units, radius of the innermost ring
    int generatedLayerCount = 8;       // rings
    std::vector<std::shared_ptr<const engine::Prefab>> stoneBlockPrefabs;  // block variants
    std::shared_ptr<const engine::Prefab> stoneBlockPrefab;                // used when no variant is given
    float stoneSize = 1;                                                   // world units
    float rowSpacing = 0;                                                  // world units between rings

    // Every block of the mine, filled by the generator.
    std::vector<engine::WeakRef<StoneBlock>> _stoneBlocks;

  private:
    void ReportProgress();

    int destroyedBlocks_ = 0;
    bool storesLives_ = true;
    struct Candidate {
        float distance;
        int order;  // place in the physics query's answer
        StoneBlock* block;
    };
    // Reused between searches: machines search every 0.2 s.
    std::vector<engine::Collider*> overlapBuffer_;
    std::vector<Candidate> candidateBuffer_;
    // The layers of the listed blocks' objects, as of the list's size `maskedBlocks_`.
    int BlockLayerMask();
    int blockLayerMask_ = 0;
    size_t maskedBlocks_ = static_cast<size_t>(-1);
};

}  // namespace game
