/*
 * Checks how a stone mine is laid out and built, from the ring arithmetic up to finished blocks in
 * a scene. The first test calls the counting functions alone. The later ones pass a MineSettings
 * to the generator, directly or through the fixture's helpers, and inspect the manager's block
 * list that comes back. A block is identified by its ring and its place in that ring, and that
 * pair also gives its life key. Other tests cover the reach of the outer ring, layouts that must
 * be refused without leaving objects behind, and the layer the blocks live on.
 */
#include "game/mine/StoneMineGenerator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/Layers.h"
#include "tests/game/mine/MineTestSupport.h"

using namespace game;
using engine::Vector3;
using mine_test::MineTest;

namespace {

using MineGenerator = MineTest;

// Drops the height, so that distances and directions are compared on the ground plane only.
Vector3 Flat(Vector3 v) {
    return Vector3(v.x, 0, v.z);
}

}  // namespace

// The count is rounded down so that neighbours never overlap: at radius 6 the circle is 37.7 long,
// which holds 37 blocks of size 1 and leaves a small slack.
TEST(MineLayout, RingsHoldAsManyBlocksAsFitTheirCircumference) {
    // floor(2 pi r / size) for each ring radius.
    EXPECT_EQ(StoneMineGenerator::BlocksInRing(6, 1), 37);
    EXPECT_EQ(StoneMineGenerator::BlocksInRing(7, 1), 43);
    EXPECT_EQ(StoneMineGenerator::BlocksInRing(8, 1), 50);
    EXPECT_EQ(StoneMineGenerator::BlocksInRing(10, 2), 31);
    // The formula alone would give floor(0) = 0 here, so the centre ring is a case of its own.
    EXPECT_EQ(StoneMineGenerator::BlocksInRing(0, 1), 1) << "a ring at the centre still holds one block";
    // A size of zero must give zero blocks instead of a division by zero.
    EXPECT_EQ(StoneMineGenerator::BlocksInRing(5, 0), 0);
    // The first sub-level's mine and the components' defaults.
    EXPECT_EQ(StoneMineGenerator::CountBlocks(6, 3, 1, 0), 37 + 43 + 50);
    EXPECT_EQ(StoneMineGenerator::CountBlocks(10, 8, 1, 0), 62 + 69 + 75 + 81 + 87 + 94 + 100 + 106);
    // Spacing moves the rings outward: radii 6 and 7.5.
    EXPECT_EQ(StoneMineGenerator::CountBlocks(6, 2, 1, 0.5f), 37 + 47);
    // With no rings the sum is empty, whatever the radius.
    EXPECT_EQ(StoneMineGenerator::CountBlocks(6, 0, 1, 0), 0);
}

// Ring and place must be a stable identity, because the life key is made from them. Two builds
// from equal settings therefore have to agree on the position and material of each pair. The mine
// has rings of radius 2, 3 and 4, which hold 12 + 18 + 25 = 55 blocks.
TEST_F(MineGenerator, EveryBlockIsNumberedByRingAndPlaceOnceAndTheSameInEveryBuild) {
    MineSettings settings = Tiny(3);
    settings.variants = {{"A", engine::Color(0.5f, 0.4f, 0.4f)}, {"B", engine::Color(0.6f, 0.5f, 0.4f)}};
    StoneMineManager* mine = Build(settings);
    ASSERT_EQ(static_cast<long long>(mine->stoneBlocks().size()),
              StoneMineGenerator::CountBlocks(2, 3, 1, 0));

    // Holds copies of positions and material names, not pointers to blocks, so the values can
    // still be compared after the restart.
    std::map<std::pair<int, int>, std::pair<Vector3, std::string>> first;
    std::set<std::string> keys;
    for (size_t i = 0; i < mine->stoneBlocks().size(); ++i) {
        const StoneBlock& block = *mine->stoneBlocks()[i];
        const int ring = block.myRawIndex;
        ASSERT_GE(ring, 0);
        ASSERT_LT(ring, 3);
        ASSERT_GE(block.myIndex, 0);
        // The limit differs by ring: places run from 0 to 11 in ring 0, but up to 24 in ring 2.
        ASSERT_LT(block.myIndex, StoneMineGenerator::BlocksInRing(2.0f + static_cast<float>(ring), 1));
        EXPECT_TRUE(keys.insert(block.lifeKey()).second) << "duplicate " << block.lifeKey();
        EXPECT_EQ(block.lifeKey(), StoneBlock::LifeKey(ring, block.myIndex));
        first[{ring, block.myIndex}] = {block.transform()->position(), block.stoneMaterial->name()};
        // Listed ring by ring, in place order.
        if (i > 0) {
            const StoneBlock& before = *mine->stoneBlocks()[i - 1];
            // Either the ring number has grown, or the ring is the same and the place is exactly
            // one higher, so a gap or a swap within a ring fails.
            EXPECT_TRUE(before.myRawIndex < ring ||
                        (before.myRawIndex == ring && before.myIndex + 1 == block.myIndex));
        }
    }
    std::set<std::string> variantsUsed;
    for (const auto& [indices, placed] : first)
        variantsUsed.insert(placed.second);
    EXPECT_EQ(variantsUsed.size(), 2u) << "both variants are spread over the mine";

    Restart();
    mine = Build(settings);
    ASSERT_EQ(mine->stoneBlocks().size(), first.size());
    for (const auto& ref : mine->stoneBlocks()) {
        // A pair that the first build did not have makes at() throw, so a changed numbering fails
        // here too.
        const auto& placed = first.at({ref->myRawIndex, ref->myIndex});
        EXPECT_EQ(ref->transform()->position(), placed.first) << ref->lifeKey();
        EXPECT_EQ(ref->stoneMaterial->name(), placed.second) << ref->lifeKey();
    }
}

// The level is both moved and turned, so a layout computed in world space instead of the parent's
// space would miss the expected positions.
TEST_F(MineGenerator, BlocksStandOnTheirRingsFacingOutwardWithTheMiningPointInFront) {
    // A mine placed away from the world's origin and turned, with a gap between its rings.
    engine::GameObject* level = engine::GameObject::Create("Level");
    level->transform()->SetPositionAndRotation(Vector3(5, 0, -3), engine::math::Euler(0, 30, 0));
    MineSettings settings = Tiny(3);
    settings.rowSpacing = 0.25f;
    settings.stoneSize = 0.8f;
    StoneMineManager* mine = StoneMineGenerator::BuildMine(settings, level->transform());
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->transform()->parent(), level->transform());
    const Vector3 centre = level->transform()->position();
    for (const auto& ref : mine->stoneBlocks()) {
        const StoneBlock& block = *ref;
        const engine::Transform& t = *block.transform();
        const Vector3 outward = Flat(t.position() - centre);
        // One step outward is the block size plus the gap, 1.05 here, so ring 2 lies at 2 + 2 *
        // 1.05 = 4.1.
        const float expectedRadius = 2.0f + static_cast<float>(block.myRawIndex) * (0.8f + 0.25f);
        EXPECT_NEAR(glm::length(outward), expectedRadius, 1e-4f) << block.lifeKey();
        EXPECT_NEAR(t.position().y, 0.0f, 1e-5f);
        // Both vectors have length 1, so a dot product of 1 means that they point the same way.
        EXPECT_NEAR(glm::dot(t.forward(), glm::normalize(outward)), 1.0f, 1e-5f) << block.lifeKey();

        const Vector3 toPoint = block.miningPoint->position() - t.position();
        // The front face is half a block from the middle, 0.8 / 2 = 0.4, and a machine has to
        // stand beyond it.
        EXPECT_GT(glm::dot(toPoint, t.forward()), 0.4f) << "the mining point stands outside the front face";
        // Taking away the part along the forward axis leaves the sideways offset, which must be
        // zero: the point is straight ahead of the block.
        EXPECT_NEAR(glm::length(Flat(toPoint) - t.forward() * glm::dot(toPoint, t.forward())), 0.0f, 1e-4f);
        EXPECT_NEAR(block.miningPoint->position().y, 0.0f, 1e-5f) << "on the ground";
        // The drilling point of the pieces is on the front face.
        const Vector3 toFace = block._fractureMiningPoint->position() - t.position();
        EXPECT_NEAR(glm::dot(toFace, t.forward()), 0.4f, 1e-4f);
    }
    // The first block of each ring lies on the mine's own forward axis.
    const StoneBlock* first = BlockAt(*mine, 1, 0);
    // The level is turned by 30 degrees, so a ring that began on the world's forward axis would
    // give only about 0.87 here.
    EXPECT_NEAR(glm::dot(glm::normalize(Flat(first->transform()->position() - centre)),
                         level->transform()->forward()),
                1.0f, 1e-5f);
}

// The points have no objects of their own, which the child counts prove. They are worked out from
// the block's transform on each read, and must turn empty when the block is destroyed.
TEST_F(MineGenerator, ABlocksPointsAreDataThatFollowTheBlockAndEmptyOnceItIsGone) {
    StoneMineManager* mine = EmptyMine();
    StoneBlock* block = PlaceBlock(*mine, Vector3(3, 0, 1), 90);
    // Three objects a block: the root, the squash pivot and the whole look under it.
    const engine::GameObject& root = *block->gameObject();
    ASSERT_EQ(root.children().size(), 1u);
    EXPECT_EQ(root.children().front().get(), block->visualGO.get());
    ASSERT_EQ(block->visualGO->children().size(), 1u);
    EXPECT_EQ(block->visualGO->children().front().get(), block->FullStoneBlockGameobject.get());
    EXPECT_TRUE(block->FullStoneBlockGameobject->children().empty());

    // Read where the block stands now, also after it was moved.
    struct Pose {
        Vector3 foot;
        float yaw;
    };
    // The second pose moves the same block, so a position remembered from the time of placing
    // would be caught. In the first pose the block faces +X, and the middle of its front face is
    // at (3.5, 0.5, 1).
    for (const Pose& pose : {Pose{Vector3(3, 0, 1), 90}, Pose{Vector3(-2, 0, 5), 200}}) {
        block->transform()->SetPositionAndRotation(pose.foot, engine::math::Euler(0, pose.yaw, 0));
        const engine::Transform& t = *block->transform();
        const Vector3 mining =
            t.position() + t.forward() * (0.5f + StoneMineGenerator::kMiningPointClearance);
        const Vector3 face = t.position() + t.forward() * 0.5f + Vector3(0, 0.5f, 0);
        EXPECT_NEAR(glm::distance(block->miningPoint->position(), mining), 0.0f, 1e-5f) << pose.yaw;
        EXPECT_NEAR(glm::distance(block->_fractureMiningPoint->position(), face), 0.0f, 1e-5f) << pose.yaw;
        ASSERT_TRUE(block->miningPoint.get().has_value());
        EXPECT_EQ(*block->miningPoint.get(), block->miningPoint->position());
    }
    // A copy is needed because the block's own member cannot be read once the block is destroyed.
    const BlockPoint kept = block->miningPoint;
    ASSERT_TRUE(kept);
    engine::DestroyImmediate(block->gameObject());
    EXPECT_FALSE(kept) << "a point of a block that is gone reads as empty";
    EXPECT_FALSE(kept.get().has_value());
    // The zero vector is also a valid place in the world, so a caller must test the point itself
    // before using its position.
    EXPECT_EQ(kept.position(), Vector3(0));
}

TEST_F(MineGenerator, BlocksCarryTheirBoxOnTheirOwnLayerAndCarveTheNavigationMesh) {
    StoneMineManager* mine = Build(Tiny(2));
    const int layer = engine::LayerMask::NameToLayer(game::layers::kStoneBlock.name);
    ASSERT_EQ(layer, game::layers::kStoneBlock.number);
    // The ground is baked and one step run before the loop, since isCarved is expected to be true
    // there.
    BakeGround();
    Step();
    for (const auto& ref : mine->stoneBlocks()) {
        const StoneBlock& block = *ref;
        EXPECT_EQ(block.gameObject()->layer(), layer);
        EXPECT_EQ(block.stoneBlockCheckMask.value(), engine::LayerMask::MaskOf(layer));
        EXPECT_EQ(block.blockLifeStrength, 10);
        ASSERT_NE(block._collider.get(), nullptr);
        EXPECT_EQ(block._collider->gameObject(), block.gameObject());
        const engine::AxisAlignedBox box = block._collider->bounds();
        // A block's position is its foot on the ground, so the middle of a box of size 1 is half a
        // unit higher.
        const Vector3 middle = block.transform()->position() + Vector3(0, 0.5f, 0);
        EXPECT_NEAR(glm::distance(box.center, middle), 0.0f, 1e-4f) << block.lifeKey();
        ASSERT_NE(block._navMeshObstacle.get(), nullptr);
        EXPECT_TRUE(block._navMeshObstacle->carving());
        EXPECT_TRUE(block._navMeshObstacle->isCarved()) << block.lifeKey();
        EXPECT_TRUE(block.FullStoneBlockGameobject->activeSelf());
        EXPECT_NE(block.FullStoneBlockGameobject->GetComponent<engine::MeshRenderer>(), nullptr);
        EXPECT_TRUE(block.FullStoneBlockGameobject->transform()->IsChildOf(block.visualGO->transform()));
        EXPECT_NE(block._prefabFractureStoneManager, nullptr);
        EXPECT_NE(block.stoneMaterial, nullptr);
    }
    // Each block is found right where it stands.
    const StoneBlock& some = *BlockAt(*mine, 1, 5);
    // The small ball lies well inside one box, so exactly one hit also shows that no neighbour
    // reaches into the middle of this block.
    const auto found =
        engine::Physics::OverlapSphere(some.transform()->position() + Vector3(0, 0.5f, 0), 0.1f);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found.front()->GetComponent<StoneBlock>(), &some);
}

TEST_F(MineGenerator, EveryLayoutOpensItsOuterRingOnly) {
    struct Layout {
        float radius;
        int layers;
        float size;
        float spacing;
    };
    // Varies radius, size and gap, because these decide how the blocks of one ring cover the
    // openings of the ring behind. The last layout starts at radius 0, where ring 0 is a single
    // block.
    const std::vector<Layout> layouts = {
        {6, 3, 1, 0}, {2, 4, 1, 0}, {3, 3, 1, 0.5f}, {4, 3, 0.8f, 0.1f}, {5, 2, 1.2f, 0}, {0, 3, 1, 0},
    };
    for (const Layout& layout : layouts) {
        MineSettings settings = Tiny(layout.layers);
        settings.initialRadiusDistance = layout.radius;
        settings.stoneSize = layout.size;
        settings.rowSpacing = layout.spacing;
        StoneMineManager* mine = BuildAndStart(settings);
        const std::string name = "radius " + std::to_string(layout.radius) + " size " +
                                 std::to_string(layout.size) + " spacing " + std::to_string(layout.spacing);
        int wrong = 0;
        for (const auto& ref : mine->stoneBlocks()) {
            // Counts mistakes in both directions: an inner block that is open and an outer block
            // that is hidden.
            if (ref->IsReachable() != (ref->myRawIndex == layout.layers - 1)) ++wrong;
        }
        EXPECT_EQ(wrong, 0) << name;
        FreshStart();
    }
}

TEST_F(MineGenerator, ARefusedLayoutBuildsNothingAndLogsAnError) {
    // Comparisons with NaN are false, so a plain check for "zero or less" would let it pass. That
    // is why size and radius each have a case for it.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        std::string name;
        // Breaks a single setting of an otherwise buildable layout, so the refusal can only come
        // from that setting.
        std::function<void(MineSettings&)> spoil;
    };
    const std::vector<Case> cases = {
        {"no layers", [](MineSettings& s) { s.generatedLayerCount = 0; }},
        {"negative layers", [](MineSettings& s) { s.generatedLayerCount = -2; }},
        {"zero size", [](MineSettings& s) { s.stoneSize = 0; }},
        {"negative size", [](MineSettings& s) { s.stoneSize = -1; }},
        {"size not a number", [nan](MineSettings& s) { s.stoneSize = nan; }},
        {"negative radius", [](MineSettings& s) { s.initialRadiusDistance = -1; }},
        {"radius not a number", [nan](MineSettings& s) { s.initialRadiusDistance = nan; }},
        {"negative spacing", [](MineSettings& s) { s.rowSpacing = -0.5f; }},
        {"no variant", [](MineSettings& s) { s.variants.clear(); }},
        {"no life", [](MineSettings& s) { s.blockLifeStrength = 0; }},
        {"too many blocks", [](MineSettings& s) { s.generatedLayerCount = 200; }},
    };
    for (const Case& c : cases) {
        // Settings and log capture are made anew for each case, so neither an earlier change nor
        // an earlier error can make a later case pass.
        MineSettings settings = Tiny(2);
        c.spoil(settings);
        engine::LogCapture log;
        EXPECT_EQ(StoneMineGenerator::BuildMine(settings), nullptr) << c.name;
        EXPECT_TRUE(log.Contains("[ERROR]")) << c.name;
        // The refusal must leave no half-built mine in the scene, neither a manager nor single
        // blocks.
        EXPECT_EQ(engine::FindObjectOfType<StoneMineManager>(true), nullptr) << c.name;
        EXPECT_TRUE(engine::FindObjectsOfType<StoneBlock>(true).empty()) << c.name;
    }
}

TEST_F(MineGenerator, GenerateRefusesAMineWithoutTemplatesOrAlreadyGenerated) {
    StoneMineManager* bare = EmptyMine();
    // Rings and radius are filled in so that the missing template is the only reason left to
    // refuse.
    bare->generatedLayerCount = 1;
    bare->initialRadiusDistance = 2;
    {
        engine::LogCapture log;
        EXPECT_EQ(StoneMineGenerator::Generate(*bare), 0);
        EXPECT_TRUE(log.Contains("no block template"));
    }
    StoneMineManager* mine = Build(Tiny());
    const size_t count = mine->stoneBlocks().size();
    {
        engine::LogCapture log;
        EXPECT_EQ(StoneMineGenerator::Generate(*mine), 0);
        EXPECT_TRUE(log.Contains("[ERROR]"));
    }
    EXPECT_EQ(mine->stoneBlocks().size(), count);
    // Counts the whole scene, so it would also notice blocks left by the refused call on the bare
    // mine.
    EXPECT_EQ(engine::FindObjectsOfType<StoneBlock>().size(), count);
    // The default template alone serves when no variant list is given.
    StoneMineManager* single = EmptyMine();
    single->generatedLayerCount = 1;
    single->initialRadiusDistance = 1;
    // Only the single template is set and the list stays empty. At radius 1 the ring holds
    // floor(6.28) = 6 blocks.
    single->stoneBlockPrefab = mine->stoneBlockPrefabs.front();
    EXPECT_EQ(StoneMineGenerator::Generate(*single), StoneMineGenerator::BlocksInRing(1, 1));
}

TEST_F(MineGenerator, TheStoneBlockLayerIsTheGameTablesAndIsNamedAfterIt) {
    const int layer = StoneMineGenerator::StoneBlockLayer();
    EXPECT_EQ(layer, game::layers::kStoneBlock.number);
    EXPECT_EQ(engine::LayerMask::LayerToName(layer), game::layers::kStoneBlock.name);
    // Asking again must give the same number, not take up another layer.
    EXPECT_EQ(StoneMineGenerator::StoneBlockLayer(), layer);
    // A scene that named the other layers keeps their names, and the blocks keep their layer.
    engine::LayerMask::ResetLayerNames();
    engine::LayerMask::SetLayerName(game::layers::kGround.number, std::string(game::layers::kGround.name));
    // The reset came first and only the ground was named by hand, so this call has to bring the
    // block layer's name back before it is read below.
    EXPECT_EQ(StoneMineGenerator::StoneBlockLayer(), layer);
    EXPECT_EQ(engine::LayerMask::LayerToName(layer), game::layers::kStoneBlock.name);
    EXPECT_EQ(engine::LayerMask::LayerToName(game::layers::kGround.number), game::layers::kGround.name);
}
