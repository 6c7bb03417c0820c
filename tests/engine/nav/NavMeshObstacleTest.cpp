/*
 * Checks that box obstacles are cut out of the navigation mesh and that their space comes back
 * once they go. A typical test lays a ground with MakeGround, places blocks with MakeBox, changes
 * them, lets frames pass with Step and then probes points with Walkable. Order matters: an
 * obstacle enabled at a bake is cut in by the bake itself, while one added or changed later shows
 * in the mesh after a step. The counters carvedObstacleCount and lastRebuiltTileCount back up the
 * probes by telling how much is carved and how much work a step did.
 */
#include "engine/nav/NavMeshObstacle.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "tests/engine/nav/NavTestScene.h"

using namespace engine;
using nav_test::NavScene;

namespace {
using Carving = NavScene;
}  // namespace

TEST_F(Carving, AnObstacleAtTheBakeIsCutOutGrownByTheAgentRadius) {
    MakeBox({0, 0, 0}, {2, 1, 2});
    MakeGround();
    // No Step comes before this, so the cut can only stem from the bake inside MakeGround.
    EXPECT_EQ(nav().carvedObstacleCount(), 1);
    // Box half width 1 plus radius 0.5: the mesh starts 1.5 from the centre.
    EXPECT_FALSE(Walkable({0, 0, 0}, 1.3f));
    // The probes at 1.3 and 1.8 sit on either side of the edge at 1.5, with some room for the mesh
    // being built from voxels.
    EXPECT_FALSE(Walkable({1.3f, 0, 0}));
    EXPECT_TRUE(Walkable({1.8f, 0, 0}));
    EXPECT_TRUE(Walkable({0, 0, -1.8f}));
    EXPECT_TRUE(Walkable({5, 0, 5}));
}

namespace {

// Switches an obstacle off from inside a frame's updates.
class SwitchOff : public Component {
  public:
    NavMeshObstacle* target = nullptr;
    void Update() override {
        if (target != nullptr) target->setEnabled(false);
        // One shot: with the target cleared, later frames neither repeat the switch nor touch an
        // obstacle that may be gone by then.
        target = nullptr;
    }
};

}  // namespace

TEST_F(Carving, AnObstacleEnabledAfterTheBakeIsCutInAtTheNextNavigationStep) {
    MakeGround();
    NavMeshObstacle* block = MakeBox({3, 0, 3}, {2, 1, 2});
    EXPECT_TRUE(Walkable({3, 0, 3})) << "not before the navigation step";
    Step(1);
    EXPECT_TRUE(block->isCarved());
    EXPECT_FALSE(Walkable({3, 0, 3}));
    EXPECT_EQ(nav().carvedObstacleCount(), 1);
}

// The obstacle goes off in the middle of the frame's component updates and a single Step must open
// the mesh, so changes have to be applied after those updates. Carving ahead of them would leave
// the space closed for one more frame.
TEST_F(Carving, SwitchingAnObstacleOffInAnUpdateOpensTheMeshInThatSameFrame) {
    NavMeshObstacle* block = MakeBox({3, 0, 3}, {2, 1, 2});
    MakeGround();
    GameObject::Create("Switch")->AddComponent<SwitchOff>()->target = block;
    // Holds without a step because the block was there before MakeGround baked.
    ASSERT_FALSE(Walkable({3, 0, 3}));
    Step(1);
    EXPECT_TRUE(Walkable({3, 0, 3}));
    EXPECT_EQ(nav().carvedObstacleCount(), 0);
}

// Runs each way of removal on a fresh block at the same spot of one shared mesh, so space that a
// case failed to give back would also upset the cases after it.
TEST_F(Carving, EveryWayOfTakingAnObstacleAwayGivesItsSpaceBack) {
    struct Case {
        std::string name;
        std::function<void(NavMeshObstacle&)> takeAway;
    };
    const std::vector<Case> cases = {
        {"disable", [](NavMeshObstacle& o) { o.setEnabled(false); }},
        {"deactivate its object", [](NavMeshObstacle& o) { o.gameObject()->SetActive(false); }},
        {"destroy its object", [](NavMeshObstacle& o) { Destroy(o.gameObject()); }},
        {"destroy the component", [](NavMeshObstacle& o) { Destroy(&o); }},
        {"stop carving", [](NavMeshObstacle& o) { o.setCarving(false); }},
    };
    MakeGround();
    for (const Case& c : cases) {
        NavMeshObstacle* block = MakeBox({-4, 0, 4}, {2, 1, 2});
        // Weak, because one case destroys the whole object and leaves block dangling, while the
        // others leave the object in the scene. After takeAway the object is reached through
        // holder alone.
        const WeakRef<GameObject> holder(block->gameObject());
        Step(1);
        ASSERT_FALSE(Walkable({-4, 0, 4})) << c.name;
        c.takeAway(*block);
        // A destroyed object leaves at the end of its frame, so the mesh opens a step later.
        Step(2);
        EXPECT_TRUE(Walkable({-4, 0, 4})) << c.name;
        EXPECT_EQ(nav().carvedObstacleCount(), 0) << c.name;
        // Clears what the case left behind, so the next block is placed on an empty spot; the step
        // that follows lets the mesh settle first.
        if (GameObject* left = holder.get()) DestroyImmediate(left);
        Step(1);
    }
}

TEST_F(Carving, ATurnedBoxIsCutAlongItsOwnAxes) {
    MakeGround();
    // A 12 x 1 wall turned 30 degrees: its long axis runs along (cos 30, 0, -sin 30).
    MakeBox({0, 0, 0}, {12, 1, 1}, 30);
    Step(1);
    const float c = std::cos(30 * math::kDeg2Rad);
    const float s = std::sin(30 * math::kDeg2Rad);
    // At 5 along, the wall point is (4.33, 0, -2.5) and its mirror image (4.33, 0, 2.5). A cut
    // along the world axes would close both, and a turn in the wrong direction would swap them.
    // Points near the centre are left out: the mirror image of 1 along lies only 0.87 from the
    // wall's axis, inside the grown half width of 1.
    for (float along : {-5.0f, -3.0f, 3.0f, 5.0f}) {
        EXPECT_FALSE(Walkable({along * c, 0, -along * s})) << "on the wall, " << along << " along it";
        EXPECT_TRUE(Walkable({along * c, 0, along * s})) << "on its mirror image, " << along << " along it";
    }
}

TEST_F(Carving, AnObstacleCarvesAgainOnceItHasMovedPastItsThreshold) {
    MakeGround();
    NavMeshObstacle* block = MakeBox({0, 0, 0}, {2, 1, 2});
    block->setCarvingMoveThreshold(0.5f);
    Step(1);
    block->transform()->Translate({0.3f, 0, 0}, Space::World);
    Step(1);
    EXPECT_TRUE(Walkable({-1.7f, 0, 0})) << "a small drift is not carved again";
    // Drift counts from the last carved position, not from the last frame: 0.3 + 0.4 = 0.7 passes
    // the threshold of 0.5, though neither move does so alone. The cut then spans -0.8 to 2.2
    // instead of -1.5 to 1.5, which closes 1.9 and opens -1.1.
    block->transform()->Translate({0.4f, 0, 0}, Space::World);
    Step(1);
    EXPECT_FALSE(Walkable({1.9f, 0, 0})) << "carved where it is now";
    EXPECT_TRUE(Walkable({-1.1f, 0, 0})) << "and no longer where it was";
    block->transform()->setPosition({8, 0.5f, 8});
    Step(1);
    EXPECT_FALSE(Walkable({8, 0, 8}));
    EXPECT_TRUE(Walkable({0, 0, 0}));
}

TEST_F(Carving, ChangingTheBoxChangesTheCut) {
    MakeGround();
    NavMeshObstacle* block = MakeBox({0, 0, 0}, {2, 1, 2});
    Step(1);
    ASSERT_TRUE(Walkable({3, 0, 0}));
    // The half length goes from 1 to 3, so with the agent radius the cut ends at 3.5 instead of
    // 1.5 and now covers x = 3.
    block->setSize({6, 1, 2});
    Step(1);
    EXPECT_FALSE(Walkable({3, 0, 0}));
    // Moves the box while its object stays put: the cut now spans 1.5 to 8.5, so 7 closes and
    // -2.5, closed by the previous size, opens again.
    block->setCenter({5, 0, 0});
    Step(1);
    EXPECT_FALSE(Walkable({7, 0, 0}));
    EXPECT_TRUE(Walkable({-2.5f, 0, 0}));
}

// With tiles 12 units wide, each box crosses several of them, and a tile that missed its share of
// the cut would show up as an open point along the box's axis.
TEST_F(Carving, ABoxLongerThanATileIsCutAlongItsWholeLength) {
    MakeGround(60);
    MakeBox({0, 0, 0}, {50, 1, 1});
    MakeBox({0, 0, 10}, {1, 1, 40}, 45);
    Step(1);
    for (float x = -24; x <= 24; x += 2)
        EXPECT_FALSE(Walkable({x, 0, 0})) << "x = " << x;
    // Walks the axis of the turned box, where 0.7071 is both the sine and the cosine of 45
    // degrees: d = 13 probes about (9.19, 0, 19.19). The box reaches 20 either way from its
    // centre, so these points stay well inside.
    for (float d = -13; d <= 13; d += 2)
        EXPECT_FALSE(Walkable({d * 0.7071f, 0, 10 + d * 0.7071f})) << "d = " << d;
}

TEST_F(Carving, HundredsOfObstaclesInOneFrameAreAllCutIn) {
    // More than the tile cache takes in one batch of requests or of tile rebuilds.
    MakeGround(120);
    // A grid of 20 by 20 spots, 6 apart, from -57 to 57 on both axes; i = 21 falls in column 1 of
    // row 1, at (-51, 0, -51).
    std::vector<Vector3> spots;
    for (int i = 0; i < 400; ++i)
        spots.push_back(
            {-57.0f + static_cast<float>(i % 20) * 6.0f, 0, -57.0f + static_cast<float>(i / 20) * 6.0f});
    for (const Vector3& p : spots)
        MakeBox(p, {1, 1, 1});
    // One step has to work through all the batches; blocks left for a later frame would fail the
    // count below.
    Step(1);
    EXPECT_EQ(nav().carvedObstacleCount(), 400);
    for (const Vector3& p : spots)
        EXPECT_FALSE(Walkable(p)) << p.x << ", " << p.z;
    // The middle between four blocks: their cuts reach 1 from the centres at -57 and -51, which
    // leaves -56 to -52 open.
    EXPECT_TRUE(Walkable({-54, 0, -54}));
}

TEST_F(Carving, TheMeshMakesRoomWhenTheSceneOutgrowsItsObstacleSlots) {
    NavMeshSurface* surface = MakeGround(40, /*bakeNow=*/false);
    // Set before the first bake, which is put off to the Step below, because the mesh gets its
    // slots when it is built.
    surface->settings().obstacleCapacity = 8;
    MakeBox({-15, 0, -15}, {1, 1, 1});
    NavMeshAgent* agent = MakeAgent({-15, 0, 16});
    Step(1);
    const int slots = nav().obstacleCapacity();
    ASSERT_GE(slots, 8);
    // Keeps the test meaningful: 101 obstacles will be carved in the end, so fewer than 100 slots
    // here means the mesh must grow.
    ASSERT_LT(slots, 100);
    // Asked for before the growth, so the request has to outlive it. The route along z = 16 stays
    // free, as the last row of blocks is at z = 10.5 and its cut ends at 11.5.
    ASSERT_TRUE(agent->SetDestination({15, 0, 16}));
    std::vector<Vector3> spots;
    for (int i = 0; i < 100; ++i)
        spots.push_back(
            {-14.0f + static_cast<float>(i % 10) * 3.0f, 0, -12.0f + static_cast<float>(i / 10) * 2.5f});
    for (const Vector3& p : spots)
        MakeBox(p, {1, 1, 1});
    Step(1);
    EXPECT_GT(nav().obstacleCapacity(), 101);
    EXPECT_EQ(nav().carvedObstacleCount(), 101);
    for (const Vector3& p : spots)
        EXPECT_FALSE(Walkable(p));
    EXPECT_FALSE(Walkable({-15, 0, -15}));
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_GT(RunUntil([&] { return Near(agent, {15, 0, 16}, 0.2f); }, 20.0f), 0) << "the agent walks on";
}

TEST_F(Carving, ObstaclesWithoutAMeshWaitForTheBake) {
    NavMeshObstacle* gone = MakeBox({4, 0, 0}, {2, 1, 2});
    NavMeshObstacle* moved = MakeBox({-4, 0, 0}, {2, 1, 2});
    Step(3);
    // Both changes happen while there is no mesh. The bake must go by the state it finds then, not
    // by what the obstacles were when they first appeared, hence one cut at the new place and none
    // at the two old ones.
    gone->setEnabled(false);
    moved->transform()->setPosition({-4, 0.5f, 8});
    MakeGround();
    EXPECT_TRUE(Walkable({4, 0, 0}));
    EXPECT_TRUE(Walkable({-4, 0, 0}));
    EXPECT_FALSE(Walkable({-4, 0, 8}));
    EXPECT_EQ(nav().carvedObstacleCount(), 1);
}

namespace {

// A field of unit blocks (one unit apart, so their grown cuts close every gap) across several
// tiles, and a set of them dug out: a corridor through the field, crossing tile borders, and
// single blocks here and there.
struct DugField {
    static constexpr int kSide = 14;
    static constexpr float kFirst = -13.0f;  // the field crosses the tile borders at -8 and 4

    static Vector3 Spot(int x, int z) {
        return {kFirst + 2.0f * static_cast<float>(x), 0, kFirst + 2.0f * static_cast<float>(z)};
    }
    // Row 6, at z = -1, is the corridor across the field; column 3, at x = -7, joins it from the
    // low z side. The remainder rule scatters single holes: (1, 5) gives 7 + 15 = 22 and is dug,
    // (1, 4) gives 19 and stays.
    static bool Dug(int x, int z) { return z == 6 || (x == 3 && z < 6) || (x * 7 + z * 3) % 11 == 0; }
};

// What the mesh offers over the field: the nearest mesh point to each point of a fine grid, and
// paths from one side of the field to the other through the dug gaps.
struct WalkableArea {
    std::vector<std::pair<bool, Vector3>> samples;
    std::vector<std::vector<Vector3>> paths;
    int polygons = 0;
};

// Reads the current mesh into plain values, so the result can still be compared after the scene it
// came from is destroyed. Each call visits the same points in the same order, which lets two
// surveys be matched index by index.
WalkableArea Survey(NavMeshSystem& nav) {
    WalkableArea area;
    area.polygons = nav.polygonCount();
    // The grid runs from -15 to 15, two units past the outermost block centres, so the rim of the
    // field is compared too.
    const float from = DugField::kFirst - 2.0f;
    const float to = DugField::kFirst + 2.0f * DugField::kSide;
    for (float z = from; z <= to; z += 0.35f) {
        for (float x = from; x <= to; x += 0.35f) {
            NavMeshHit hit;
            const bool found = NavMesh::SamplePosition({x, 0, z}, hit, 0.3f);
            // A miss stores a fixed position, so two misses at the same index compare as equal
            // whatever the hit holds.
            area.samples.emplace_back(found, found ? hit.position : Vector3{0, 0, 0});
        }
    }
    // The trips go from corner to corner, straight along the corridor, and in through column 3
    // with a turn into the corridor.
    const std::vector<std::pair<Vector3, Vector3>> trips = {
        {{-18, 0, -18}, {18, 0, 18}},
        {{-18, 0, -1}, {18, 0, -1}},
        {{DugField::Spot(3, 0).x, 0, -17}, {18, 0, -1}},
    };
    for (const auto& [start, end] : trips) {
        NavMeshPath path;
        NavMesh::CalculatePath(start, end, path);
        area.paths.push_back(path.corners());
    }
    return area;
}

// Makes each dug spot's block turn itself off in its first Start, as a mine restoring its stored
// lives does in the frame its ground bakes.
class DigAtStart : public Component {
  public:
    std::vector<NavMeshObstacle*> blocks;
    void Start() override {
        for (NavMeshObstacle* block : blocks)
            block->setEnabled(false);
    }
};

}  // namespace

// Builds the same field three times, digs the same blocks at a different moment each time, and
// expects the same mesh. The field dug in play serves as the reference, since there the blocks are
// first cut in and then given back.
TEST_F(Carving, AMeshBakedWithBlocksAlreadyDugHasTheWalkableAreaOfOneDugInPlay) {
    enum class Way { DugInPlay, DugBeforeTheBake, DugByAStartInTheBakeFrame };
    std::map<Way, WalkableArea> areas;
    for (const Way way : {Way::DugInPlay, Way::DugBeforeTheBake, Way::DugByAStartInTheBakeFrame}) {
        std::vector<GameObject*> made;
        std::vector<NavMeshObstacle*> dug;
        for (int z = 0; z < DugField::kSide; ++z) {
            for (int x = 0; x < DugField::kSide; ++x) {
                // The turn cycles through 0, 15 and 30 degrees by column, so the comparison covers
                // cuts that are not aligned with the axes.
                NavMeshObstacle* block =
                    MakeBox(DugField::Spot(x, z), {1, 1, 1}, 15.0f * static_cast<float>(x % 3));
                made.push_back(block->gameObject());
                if (DugField::Dug(x, z)) dug.push_back(block);
            }
        }
        // Of the 196 blocks 36 are dug: 14 in the corridor, 6 in the column leading to it and 16
        // single ones. That leaves 160 to be carved.
        const int intact = static_cast<int>(made.size() - dug.size());
        NavMeshSurface* ground = nullptr;
        if (way == Way::DugInPlay) {
            ground = MakeGround(40);
            // Cuts in every block before any is dug, which sets this way apart from the other two.
            Step(1);
            ASSERT_EQ(nav().carvedObstacleCount(), static_cast<int>(made.size()));
            for (NavMeshObstacle* block : dug)
                block->setEnabled(false);
            Step(1);
        } else if (way == Way::DugBeforeTheBake) {
            for (NavMeshObstacle* block : dug)
                block->setEnabled(false);
            ground = MakeGround(40);
            Step(1);
        } else {
            ground = MakeGround(40, /*bakeNow=*/false);
            GameObject* digger = GameObject::Create("Digger");
            digger->AddComponent<DigAtStart>()->blocks = dug;
            made.push_back(digger);
            Step(1);
            EXPECT_EQ(nav().lastRebuiltTileCount(), 0)
                << "the dug blocks were never cut in, so no tile is rebuilt";
        }
        made.push_back(ground->gameObject());
        EXPECT_EQ(nav().carvedObstacleCount(), intact);
        areas[way] = Survey(nav());
        // Leaves nothing for the next way to find: the ground is in the list as well, and its mesh
        // goes with it.
        for (GameObject* object : made)
            DestroyImmediate(object);
    }

    const WalkableArea& reference = areas[Way::DugInPlay];
    // Without this, three surveys that all failed to find a way through would agree with each
    // other and pass.
    ASSERT_GT(reference.paths[1].size(), 1u) << "the corridor is open in play";
    for (const Way way : {Way::DugBeforeTheBake, Way::DugByAStartInTheBakeFrame}) {
        const WalkableArea& area = areas[way];
        const int name = static_cast<int>(way);
        EXPECT_EQ(area.polygons, reference.polygons) << name;
        // Has to stop the test on a mismatch, because the loop below uses one index for both
        // lists.
        ASSERT_EQ(area.samples.size(), reference.samples.size());
        int differing = 0;
        for (size_t i = 0; i < area.samples.size(); ++i) {
            if (area.samples[i].first != reference.samples[i].first ||
                glm::distance(area.samples[i].second, reference.samples[i].second) > 1e-4f)
                ++differing;
        }
        EXPECT_EQ(differing, 0) << name << ": points whose nearest mesh point differs";
        for (size_t p = 0; p < reference.paths.size(); ++p) {
            ASSERT_EQ(area.paths[p].size(), reference.paths[p].size()) << name << ", path " << p;
            for (size_t c = 0; c < area.paths[p].size(); ++c)
                EXPECT_LT(glm::distance(area.paths[p][c], reference.paths[p][c]), 1e-4f)
                    << name << ", path " << p << ", corner " << c;
        }
    }
}

TEST_F(Carving, DiggingOneBlockRebuildsOnlyTheTileUnderIt) {
    MakeGround(40);
    // Tiles are 12 units wide from the ground's corner at -20: (-2, -2) lies inside tile (1, 1).
    NavMeshObstacle* inside = MakeBox({-2, 0, -2}, {1, 1, 1});
    // (-8, 0) lies on the border of two tiles, which both carry its cut.
    NavMeshObstacle* onBorder = MakeBox({-8, 0, 0}, {1, 1, 1});
    Step(1);
    ASSERT_FALSE(Walkable({-2, 0, -2}));
    inside->setEnabled(false);
    Step(1);
    // The cut spans -3 to -1 on both axes, well within the tile from -8 to 4.
    EXPECT_EQ(nav().lastRebuiltTileCount(), 1);
    EXPECT_TRUE(Walkable({-2, 0, -2}));
    onBorder->setEnabled(false);
    Step(1);
    // The count covers the last step alone, so the tile rebuilt for the first block is not added
    // in. This cut spans x from -9 to -7 and so touches the tiles on both sides of -8.
    EXPECT_EQ(nav().lastRebuiltTileCount(), 2);
    EXPECT_TRUE(Walkable({-8, 0, 0}));
    Step(1);
    EXPECT_EQ(nav().lastRebuiltTileCount(), 0) << "a quiet frame rebuilds nothing";
}

TEST_F(Carving, MoreObstaclesThanTheOldSixteenBitLimitBakeIntoAWalkableCarvedMesh) {
    // A square mine of touching unit blocks, ten units of open ground around it.
    constexpr int kSide = 260;
    const float first = -static_cast<float>(kSide) * 0.5f + 0.5f;
    // 260 x 260 is 67600, so obstacle numbers no longer fit into 16 bits.
    ASSERT_GT(kSide * kSide, 65535);
    auto spot = [&](int x, int z) {
        return Vector3{first + static_cast<float>(x), 0, first + static_cast<float>(z)};
    };
    std::vector<NavMeshObstacle*> blocks;
    for (int z = 0; z < kSide; ++z) {
        for (int x = 0; x < kSide; ++x)
            blocks.push_back(MakeBox(spot(x, z), {1, 1, 1}));
    }
    MakeGround(static_cast<float>(kSide) + 20);
    EXPECT_EQ(nav().carvedObstacleCount(), static_cast<int>(blocks.size()));
    // A stride of 997 probes 68 blocks spread over the field; as it is no multiple of the row
    // length, the column changes too: index 997 is row 3, column 217.
    for (size_t i = 0; i < blocks.size(); i += 997) {
        const Vector3 at = blocks[i]->transform()->position();
        EXPECT_FALSE(Walkable({at.x, 0, at.z}, 0.4f)) << at.x << ", " << at.z;
    }
    const Vector3 west{first - 5, 0, 0.5f};
    const Vector3 east{-first + 5, 0, 0.5f};
    EXPECT_TRUE(Walkable(west));
    EXPECT_TRUE(Walkable(east));
    NavMeshPath around;
    ASSERT_TRUE(NavMesh::CalculatePath(west, east, around));
    float aroundLength = 0;
    for (size_t c = 1; c < around.corners().size(); ++c)
        aroundLength += glm::distance(around.corners()[c - 1], around.corners()[c]);
    // Straight across is 269 units and the way round about 521, so the bound of 338 tells them
    // apart.
    EXPECT_GT(aroundLength, static_cast<float>(kSide) * 1.3f) << "the way round the mine, not through it";

    // Three rows dug across the middle open a corridor (each block's cut reaches half a unit
    // past it, so one row alone stays closed).
    const int middle = kSide / 2;
    // The rows at z = -0.5, 0.5 and 1.5 go. The neighbours' cuts reach in to -0.5 and 1.5, which
    // leaves a corridor 2 wide around z = 0.5, the line on which west and east lie.
    for (int z = middle - 1; z <= middle + 1; ++z) {
        for (int x = 0; x < kSide; ++x)
            blocks[static_cast<size_t>(z) * kSide + x]->setEnabled(false);
    }
    NavMeshAgent* agent = MakeAgent(west, 0.4f);
    Step(1);
    // 67600 less 780 leaves 66820, so the count is still beyond 16 bits after the digging.
    EXPECT_EQ(nav().carvedObstacleCount(), static_cast<int>(blocks.size()) - 3 * kSide);
    NavMeshPath through;
    ASSERT_TRUE(NavMesh::CalculatePath(west, east, through));
    EXPECT_EQ(through.status(), NavMeshPathStatus::PathComplete);
    for (const Vector3& corner : through.corners())
        EXPECT_LT(std::fabs(corner.z - 0.5f), 1.0f) << "straight through the corridor";
    ASSERT_TRUE(agent->SetDestination(east));
    EXPECT_GT(RunUntil([&] { return Near(agent, east, 0.3f); }, 120.0f, 0.1f), 0) << "an agent walks it";
}
