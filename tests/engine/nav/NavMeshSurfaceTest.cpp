/*
 * Checks how a surface turns geometry into the navigation mesh, and what becomes of that mesh over
 * the surface's life. The geometry comes either from triangles handed over directly, as BakeOnly
 * does, or from the colliders on the surface's layers when the scene starts. There is one mesh at
 * a time: a new bake replaces it, a bake that ends in an error leaves none, and disabling the
 * surface takes it away. Agents and obstacles live outside the mesh and have to carry on across
 * these changes.
 */
#include "engine/nav/NavMeshSurface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PlaneCollider.h"
#include "tests/engine/nav/NavTestScene.h"

using namespace engine;
using nav_test::NavScene;

namespace {
using NavMeshSurfaceTest = NavScene;

// Bakes at once from the given triangles, with no scene start needed, and returns whether the bake
// succeeded.
bool BakeOnly(NavMeshSurface& surface, NavGeometry geometry) {
    surface.setSourceGeometry(std::move(geometry));
    return surface.BuildNavMesh();
}
}  // namespace

TEST_F(NavMeshSurfaceTest, TheGroundIsBakedShrunkByTheAgentRadius) {
    MakeGround(40);
    EXPECT_TRUE(nav().hasNavMesh());
    EXPECT_GT(nav().tileCount(), 4) << "a 40 x 40 ground spans several 12-unit tiles";
    EXPECT_TRUE(Walkable({0, 0, 0}));
    EXPECT_TRUE(Walkable({19.0f, 0, -19.0f}));
    // The ground's edge is at 20; an agent's centre keeps its radius away from the drop.
    EXPECT_FALSE(Walkable({19.8f, 0, 0}));
    // The mesh ends at 19.5, which is 5.5 away and so out of reach of a search of 4.
    EXPECT_FALSE(Walkable({0, 0, 25}, 4.0f));
}

TEST_F(NavMeshSurfaceTest, ItBakesAtSceneStartAndItsMeshGoesWithIt) {
    NavMeshSurface* surface = MakeGround(40, /*bakeNow=*/false);
    EXPECT_FALSE(nav().hasNavMesh());
    Step(1);
    EXPECT_TRUE(nav().hasNavMesh());
    EXPECT_TRUE(surface->hasData());

    NavMeshAgent* agent = MakeAgent({2, 0, 2});
    EXPECT_TRUE(agent->isOnNavMesh());
    // Takes effect at once, with no step in between, and so does enabling it below. Only the first
    // bake waits for the scene to start.
    surface->setEnabled(false);
    EXPECT_FALSE(nav().hasNavMesh());
    EXPECT_FALSE(agent->isOnNavMesh());
    Step(10);
    // Compared exactly on purpose: an agent without a mesh must not drift at all.
    EXPECT_EQ(agent->transform()->position().x, 2.0f) << "the agent waits where it stood";

    surface->setEnabled(true);
    EXPECT_TRUE(nav().hasNavMesh()) << "enabled again, the surface bakes again";
    EXPECT_TRUE(agent->isOnNavMesh());
}

TEST_F(NavMeshSurfaceTest, ANewBakeReplacesTheMeshAndKeepsAgentsAndObstacles) {
    NavMeshSurface* surface = MakeGround(40);
    MakeBox({5, 0, 5}, {2, 1, 2});
    NavMeshAgent* agent = MakeAgent({-5, 0, -5});
    Step(1);
    ASSERT_TRUE(agent->SetDestination({-5, 0, 15}));
    NavGeometry wider;
    // Centred on z = 10 and 60 deep, this ground runs from -20 to 40, so z = 35 can only be
    // walkable on the new mesh.
    wider.AddQuad({0, 0, 10}, {40, 60});
    ASSERT_TRUE(BakeOnly(*surface, wider));
    EXPECT_TRUE(Walkable({0, 0, 35}));
    // No step since the bake, so the bake itself must have taken in the obstacle again.
    EXPECT_FALSE(Walkable({5, 0, 5})) << "the obstacle is cut into the new mesh";
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_GT(RunUntil([&] { return Near(agent, {-5, 0, 15}, 0.2f); }, 15.0f), 0) << "its destination stands";
}

TEST_F(NavMeshSurfaceTest, ItWalksOnTopOfABoxAndNeverInsideIt) {
    NavMeshSurface* surface = MakeGround(40);
    NavGeometry plinth;
    // Spans y from 0 to 3. It is the only geometry of this bake, so a hit near y = 0 could come
    // from nothing but the box's own inside.
    plinth.AddBox({0, 1.5f, 0}, {10, 3, 10});  // taller than an agent, so its inside would fit one
    ASSERT_TRUE(BakeOnly(*surface, plinth));
    NavMeshHit hit;
    ASSERT_TRUE(NavMesh::SamplePosition({0, 3, 0}, hit, 0.5f));
    EXPECT_NEAR(hit.position.y, 3.0f, 0.15f);
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 1.0f)) << "the inside of the box is not walkable";
}

TEST_F(NavMeshSurfaceTest, SlopesSteeperThanTheAgentsAreNotWalked) {
    // (Near the 45-degree limit the climb between voxels, not the slope, decides: 35 is well
    // inside both.)
    struct Case {
        float degrees;
        bool walkable;
    };
    NavMeshSurface* surface = GameObject::Create("Ramp")->AddComponent<NavMeshSurface>();
    surface->setBuildOnStart(false);
    // The ramp is 10 long on the ground and rises by 10 times the tangent: about 3.6 at 20
    // degrees, 7 at 35 and 14.3 at 55.
    for (const Case c : {Case{20, true}, Case{35, true}, Case{55, false}, Case{75, false}}) {
        // Each bake replaces the last.
        const float rise = 10 * std::tan(c.degrees * math::kDeg2Rad);
        NavGeometry ramp;
        ramp.AddTriangles({{-5, 0, -5}, {5, rise, -5}, {5, rise, 5}, {-5, 0, 5}}, {0, 1, 2, 0, 2, 3});
        const bool baked = BakeOnly(*surface, ramp);
        NavMeshHit hit;
        // The point lies halfway up, on the ramp's surface. A bake that fails and one that yields
        // no mesh there both count as not walkable.
        const bool found = baked && NavMesh::SamplePosition({0, rise * 0.5f, 0}, hit, 0.5f);
        EXPECT_EQ(found, c.walkable) << c.degrees << " degrees";
    }
}

// Each case fills the geometry and may spoil the settings. The bake must then fail with exactly
// one message of the given level.
TEST_F(NavMeshSurfaceTest, BadGeometryIsReportedAndNothingIsBaked) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        std::string name;
        std::function<void(NavGeometry&, NavMeshBuildSettings&)> make;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"no triangles", [](NavGeometry&, NavMeshBuildSettings&) {}, "[WARNING]"},
        {"only triangles with coordinates that are not numbers",
         [=](NavGeometry& g, NavMeshBuildSettings&) {
             g.AddTriangle({kNaN, 0, 0}, {1, 0, 0}, {0, 0, 1});
         },
         "[ERROR]"},
        {"a zero agent radius",
         [](NavGeometry& g, NavMeshBuildSettings& s) {
             g.AddQuad({0, 0, 0}, {10, 10});
             s.agentRadius = 0;
         },
         "[ERROR]"},
        {"a negative voxel height",
         [](NavGeometry& g, NavMeshBuildSettings& s) {
             g.AddQuad({0, 0, 0}, {10, 10});
             s.cellHeight = -0.1f;
         },
         "[ERROR]"},
        {"a ground too wide for the tiles",
         [](NavGeometry& g, NavMeshBuildSettings&) {
             g.AddQuad({0, 0, 0}, {100000, 100000});
         },
         "[ERROR]"},
    };
    NavMeshSurface* good = MakeGround(20);
    NavMeshAgent* agent = MakeAgent({1, 0, 1});
    for (const Case& c : cases) {
        // Gives each case a working mesh to lose, since the failed bake of the case before may
        // have removed it.
        ASSERT_TRUE(good->BuildNavMesh());
        NavMeshSurface* surface = GameObject::Create("Broken")->AddComponent<NavMeshSurface>();
        surface->setBuildOnStart(false);
        NavGeometry geometry;
        c.make(geometry, surface->settings());
        // Starts after the good bake and after the case is set up, so it counts the broken bake's
        // messages alone.
        LogCapture log;
        EXPECT_FALSE(BakeOnly(*surface, geometry)) << c.name;
        EXPECT_EQ(log.Count(c.message), 1) << c.name;
        if (c.message == "[ERROR]") {
            EXPECT_FALSE(nav().hasNavMesh()) << "a failed bake leaves no half-made mesh: " << c.name;
            EXPECT_FALSE(agent->isOnNavMesh());
            EXPECT_TRUE(agent->SetDestination({3, 0, 3})) << "with no mesh the request waits: " << c.name;
        }
        // Frames must pass without trouble in this state. The broken surface then goes, so that
        // just one is left for the next round.
        Step(2);
        DestroyImmediate(surface->gameObject());
    }
}

TEST_F(NavMeshSurfaceTest, BrokenTrianglesAreLeftOutOfAGoodBake) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    NavGeometry geometry;
    geometry.AddQuad({0, 0, 0}, {20, 20});
    geometry.AddTriangle({kInf, 0, 0}, {1, 0, 0}, {0, 0, 1});
    // Index 7 points past the three corners given, so this triangle is dropped; with the one at
    // infinity that makes the 2 in the warning, which is given once for both.
    geometry.AddTriangles({{30, 0, 30}, {31, 0, 30}, {30, 0, 31}}, {0, 1, 7});
    GameObject* ground = GameObject::Create("Ground");
    auto* surface = ground->AddComponent<NavMeshSurface>();
    surface->setBuildOnStart(false);
    LogCapture log;
    ASSERT_TRUE(BakeOnly(*surface, geometry));
    EXPECT_EQ(log.Count("[WARNING]"), 1);
    EXPECT_TRUE(log.Contains("left out 2 triangles"));
    EXPECT_TRUE(Walkable({0, 0, 0}));
}

namespace {

// Sets place and layer before the collider is added, and returns the collider so that the caller
// can size it.
template <class C>
C* MakeCollider(const std::string& name, Vector3 position, int layer) {
    GameObject* object = GameObject::Create(name);
    object->transform()->setPosition(position);
    object->setLayer(layer);
    return object->AddComponent<C>();
}

}  // namespace

TEST_F(NavMeshSurfaceTest, ItBakesTheSolidCollidersOnItsLayersAtSceneStart) {
    constexpr int kMachines = 9;
    // The ground: a 40 x 40 slab whose top is at 0.
    MakeCollider<BoxCollider>("Ground", {0, -0.5f, 0}, 0)->setSize({40, 1, 40});
    // A stage on a walkable layer, a crate on the machines' layer, and a trigger area.
    MakeCollider<BoxCollider>("Stage", {-10, 0.5f, -10}, 0)->setSize({6, 1, 6});
    MakeCollider<BoxCollider>("Crate", {10, 1.5f, 10}, kMachines)->setSize({4, 3, 4});
    // Its top is at y = 5, the height probed below. A trigger that was baked like a solid box
    // would offer a floor there.
    auto* area = MakeCollider<BoxCollider>("SellingArea", {10, 2.5f, -10}, 0);
    area->setSize({6, 5, 6});
    area->setIsTrigger(true);
    // A plane on another walkable layer, high up.
    MakeCollider<PlaneCollider>("Roof", {0, 8, 10}, 3)->setSize({8, 8});

    NavMeshSurface* surface = GameObject::Create("Navigation")->AddComponent<NavMeshSurface>();
    // Lets through every layer except the machines', so the roof on layer 3 counts as well.
    surface->setLayerMask(~LayerMask::MaskOf(kMachines));
    EXPECT_FALSE(nav().hasNavMesh());
    // The surface was given no geometry of its own, so this first step has to collect the
    // colliders and bake them.
    Step(1);
    ASSERT_TRUE(surface->hasData());

    NavMeshHit hit;
    EXPECT_TRUE(Walkable({0, 0, 0}));
    ASSERT_TRUE(NavMesh::SamplePosition({-10, 1, -10}, hit, 0.3f)) << "the top of the stage";
    EXPECT_NEAR(hit.position.y, 1.0f, 0.15f);
    ASSERT_TRUE(NavMesh::SamplePosition({0, 8, 10}, hit, 0.3f)) << "the roof";
    EXPECT_NEAR(hit.position.y, 8.0f, 0.15f);
    EXPECT_FALSE(NavMesh::SamplePosition({10, 3, 10}, hit, 0.5f)) << "the crate is not on a walkable layer";
    EXPECT_TRUE(Walkable({10, 0, 10})) << "so the ground under it stays walkable";
    EXPECT_FALSE(NavMesh::SamplePosition({10, 5, -10}, hit, 0.5f)) << "a trigger area is not walked on";
    EXPECT_TRUE(Walkable({10, 0, -10}));
}

TEST_F(NavMeshSurfaceTest, ASurfaceWithNoCollidersOnItsLayersBakesNothing) {
    MakeCollider<BoxCollider>("Crate", {0, 0.5f, 0}, 9)->setSize({4, 1, 4});
    NavMeshSurface* surface = GameObject::Create("Navigation")->AddComponent<NavMeshSurface>();
    // The crate is on layer 9 and the mask holds layer 2 alone, so there is a collider in the
    // scene but none to bake.
    surface->setLayerMask(LayerMask::MaskOf(2));
    LogCapture log;
    Step(1);
    EXPECT_FALSE(nav().hasNavMesh());
    EXPECT_EQ(log.Count("[WARNING]"), 1);
    EXPECT_TRUE(log.Contains("no walkable colliders"));
}
