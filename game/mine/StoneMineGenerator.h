// Lays out a stone mine at the level's start: rings of blocks around the mine's centre, each
// facing outward (the side it is dug from) with its collider, navigation obstacle, mining point
// and worn-look template, numbered (ring, place in the ring) the same way in every build.
//
// Ring k lies at initialRadiusDistance + k * (stoneSize + rowSpacing) from the centre and holds
// as many blocks as fit its circumference (at least one), evenly spread, the first on the mine's
// +Z axis and the others following clockwise seen from above. A ring's blocks touch at their
// inner faces, so the front ray of a block of the next ring inward always meets one of them.
#pragma once

#include <memory>
#include <string>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/Transform.h"
#include "game/mine/MineSettings.h"

namespace game {

class StoneMineManager;

class StoneMineGenerator {
  public:
    StoneMineGenerator() = delete;

    // A level's start grows with its blocks (some 6 ms for each thousand): this many start within
    // about a second.
    static constexpr int kMaxBlocks = 100000;
    // A block's mining point stands this far in front of its front face, on the ground.
    static constexpr float kMiningPointClearance = 0.5f;

    // The blocks' own physics layer from the game's layer table (so a block's front ray sees
    // blocks only, not the machines standing in front of it), named after the table, so a mine
    // built outside the level's scene is on a named layer too.
    static int StoneBlockLayer();

    // Blocks of one ring: floor(2 pi radius / stoneSize), at least 1; 0 for a size that is not
    // positive.
    static int BlocksInRing(float radius, float stoneSize);
    // Blocks of a whole mine; 0 for a layout the generator refuses.
    static long long CountBlocks(float initialRadiusDistance, int layers, float stoneSize, float rowSpacing);

    // The template of one block variant: a root on `layer` carrying the StoneBlock (full life
    // `blockLife`, front ray mask = `layer`), a box collider and a carving obstacle of the block's
    // cube; "Visual" (the squash pivot, at the block's foot) holding "FullStoneBlock"; the mining
    // point and the pieces' breaking point (the middle of the front face) as points of the root.
    static std::shared_ptr<const engine::Prefab> MakeBlockTemplate(
        std::string name, float stoneSize, int blockLife, int layer, std::shared_ptr<engine::Mesh> mesh,
        std::shared_ptr<engine::Material> material, std::shared_ptr<const engine::Prefab> fracture);

    // Places the blocks of `manager`'s generator fields under its object (stoneBlockPrefabs, or
    // stoneBlockPrefab when the list is empty, spread by a fixed hash of the indices), numbers
    // them with SetReference(place, ring) and lists them in _stoneBlocks, ring by ring. The blocks
    // are created in one build, so their colliders and obstacles come in at their final pose.
    // Returns the number of blocks; 0 with an "[ERROR]" and nothing built when the layout is
    // refused (no layers, a size or radius or spacing that is negative or not a number, a zero
    // size, no template, more than kMaxBlocks, or a manager that already has blocks).
    static int Generate(StoneMineManager& manager);

    // The whole mine from one record: a child "StoneMine" of `parent` (a root when null) with its
    // StoneMineManager, the pre-broken model, one template per variant, and the blocks. Returns
    // the manager, or null (nothing built, an "[ERROR]" logged) for a layout Generate refuses or
    // no variant.
    static StoneMineManager* BuildMine(const MineSettings& settings, engine::Transform* parent = nullptr);
};

}  // namespace game
