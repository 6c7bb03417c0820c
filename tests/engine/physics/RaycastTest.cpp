/*
 * Checks ray queries on scenes small enough to work out by hand. The BoxRow tests cast along a row
 * of four boxes to cover masks, lengths, ordering and triggers, and change the row to see that the
 * next query notices. The ShapeRays test runs once per entry of a table, each time with a single
 * collider in the scene, and compares hit distance, normal and point with the listed values.
 * Expected numbers follow from sizes and positions in the scene, so changing a box or an origin
 * means working them out again.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PlaneCollider.h"
#include "engine/physics/SphereCollider.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using physics_test::PhysicsTest;

namespace {
constexpr float kTolerance = 1e-4f;

// Four unit boxes along +X at x = 2, 4, 6, 8, alternating layers 0 and 9.
class BoxRow : public PhysicsTest {
  protected:
    // Box i has its near face at 1.5 + 2i and its far face at 2.5 + 2i, which leaves gaps of 1
    // between boxes. b0 and b2 are on layer 0, b1 and b3 on layer 9. The distances in the tests
    // below come from these faces.
    BoxRow() {
        for (int i = 0; i < 4; ++i)
            row[i] = Box("b" + std::to_string(i), {2.0f + 2 * i, 0, 0}, {1, 1, 1}, i % 2 == 0 ? 0 : 9);
    }
    // Plain pointers that nothing here frees; once a box has been destroyed and its frame has run,
    // its entry must not be used.
    GameObject* row[4];
};

// Compares each axis on its own, so a failure shows which component is off.
void ExpectNear(Vector3 actual, Vector3 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, kTolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, kTolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, kTolerance) << what;
}
}  // namespace

// With only layer 9 in the mask the ray passes through b0 and stops at b1, whose near face is at 4
// - 0.5 = 3.5. Layer 3 holds no box, so that case must leave the hit without a collider.
TEST_F(BoxRow, ARayStopsAtTheFirstBoxOfItsMask) {
    struct Case {
        int mask;
        const char* expected;
        float distance;
    };
    const Case cases[] = {
        {kAllLayers, "b0", 1.5f},
        {LayerMask::MaskOf(9), "b1", 3.5f},
        {LayerMask::MaskOf(0), "b0", 1.5f},
        {LayerMask::MaskOf(3), "<none>", 0},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        const bool found = Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, Physics::kInfinity, c.mask);
        EXPECT_EQ(NameOf(hit.collider), c.expected) << "mask " << c.mask;
        EXPECT_EQ(found, hit.collider != nullptr);
        if (!found) continue;
        EXPECT_NEAR(hit.distance, c.distance, kTolerance);
        // The ray starts at the origin and runs along +X, so the x of the hit point equals the
        // distance.
        ExpectNear(hit.point, {c.distance, 0, 0}, "point");
        ExpectNear(hit.normal, {-1, 0, 0}, "normal");
        EXPECT_EQ(hit.transform(), hit.collider->transform());
    }
}

// b0 begins at 1.5: a ray of 1.49 falls short, and one of exactly 1.5 counts as a hit. With mask 1
// << 9 the limit moves to b1's face at 3.5. Zero and negative lengths find nothing.
TEST_F(BoxRow, ARayStopsAtItsLength) {
    struct Case {
        float length;
        int mask;
        bool hits;
    };
    const Case cases[] = {
        {1.49f, kAllLayers, false}, {1.5f, kAllLayers, true},
        {1.51f, kAllLayers, true},  {3.4f, 1 << 9, false},
        {3.6f, 1 << 9, true},       {0, kAllLayers, false},
        {-1, kAllLayers, false},    {Physics::kInfinity, 1 << 9, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Physics::Raycast({0, 0, 0}, {1, 0, 0}, c.length, c.mask), c.hits) << c.length;
}

TEST_F(BoxRow, TheDirectionNeedNotBeUnitLength) {
    RaycastHit hit;
    // Were the length counted in multiples of the direction, 1.6 would reach only 0.0016 and miss
    // the box.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0.001f, 0, 0}, hit, 1.6f));
    EXPECT_NEAR(hit.distance, 1.5f, kTolerance)
        << "distances are in world units, not multiples of the direction";
}

TEST_F(BoxRow, RaycastAllListsEveryBoxNearestFirst) {
    std::vector<RaycastHit> hits = Physics::RaycastAll({10, 0, 0}, {-1, 0, 0});
    ASSERT_EQ(hits.size(), 4u);
    const char* expected[] = {"b3", "b2", "b1", "b0"};
    for (size_t i = 0; i < hits.size(); ++i) {
        EXPECT_EQ(NameOf(hits[i].collider), expected[i]);
        // Box 3 - i has its centre at 8 - 2i and the ray comes from x = 10, so the distances are
        // 1.5, 3.5, 5.5 and 7.5.
        EXPECT_NEAR(hits[i].distance, 10 - (8 - 2.0f * i) - 0.5f, kTolerance);
    }
    // Length 5 reaches b3 at 1.5 and b2 at 3.5; the mask then drops b2, which is on layer 0.
    EXPECT_EQ(Physics::RaycastAll({10, 0, 0}, {-1, 0, 0}, 5.0f, 1 << 9).size(), 1u)
        << "length and mask apply";
    // Starts with ten stale entries to show that the vector is cut down to the hits found. Length
    // 3 reaches b3 alone.
    std::vector<RaycastHit> reused(10);
    EXPECT_EQ(Physics::RaycastNonAlloc({10, 0, 0}, {-1, 0, 0}, reused, 3.0f), 1);
    EXPECT_EQ(reused.size(), 1u);
}

// Covers both ways to hide a collider, disabling the component and deactivating its object, and
// undoes both at the end. No step runs in between, so each query must see the latest state.
TEST_F(BoxRow, DisabledAndInactiveCollidersAreInvisible) {
    row[0]->GetComponent<BoxCollider>()->setEnabled(false);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
    EXPECT_EQ(NameOf(hit.collider), "b1");

    row[1]->SetActive(false);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
    EXPECT_EQ(NameOf(hit.collider), "b2");
    EXPECT_EQ(Physics::RaycastAll({0, 0, 0}, {1, 0, 0}).size(), 2u);
    // The ball sits at the centre of the disabled b0, far from the next box at 3.5.
    EXPECT_TRUE(Physics::OverlapSphere({2, 0, 0}, 0.2f).empty());

    row[0]->GetComponent<BoxCollider>()->setEnabled(true);
    row[1]->SetActive(true);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
    EXPECT_EQ(NameOf(hit.collider), "b0") << "enabled again, the box is found again";
}

// The ray is cast only after Step() has run the frame in which Destroy was called; what a query
// finds before that is not tested.
TEST_F(BoxRow, ADestroyedColliderIsGoneAfterItsFrame) {
    Destroy(row[0]);
    Step();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
    EXPECT_EQ(NameOf(hit.collider), "b1");
}

TEST_F(BoxRow, AMovedColliderIsFoundWhereItNowIs) {
    row[0]->transform()->setPosition({2, 5, 0});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
    EXPECT_EQ(NameOf(hit.collider), "b1") << "no physics step needed";
    // Starts where b0 used to be and goes up to its new underside, at 5 - 0.5 = 4.5.
    ASSERT_TRUE(Physics::Raycast({2, 0, 0}, {0, 1, 0}, hit));
    EXPECT_EQ(NameOf(hit.collider), "b0");
    EXPECT_NEAR(hit.distance, 4.5f, kTolerance);
}

// The origin is the centre of b0, which is not reported. The distance runs from there to b1's near
// face: 3.5 - 2 = 1.5.
TEST_F(BoxRow, ARayStartingInsideABoxLeavesItAndHitsTheNext) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({2, 0, 0}, {1, 0, 0}, hit));
    EXPECT_EQ(NameOf(hit.collider), "b1");
    EXPECT_NEAR(hit.distance, 1.5f, kTolerance);
}

TEST_F(BoxRow, TriggersCountAsTheSettingsSay) {
    // The gate spans x from 0.9 to 1.1, in front of b0, so the ray names the gate when triggers
    // count and b0 when they don't.
    GameObject* gate = Box("gate", {1, 0, 0}, {0.2f, 4, 4});
    gate->GetComponent<BoxCollider>()->setIsTrigger(true);
    struct Case {
        bool global;
        QueryTriggerInteraction interaction;
        const char* expected;
    };
    const Case cases[] = {
        {true, QueryTriggerInteraction::UseGlobal, "gate"},
        {false, QueryTriggerInteraction::UseGlobal, "b0"},
        {true, QueryTriggerInteraction::Ignore, "b0"},
        {false, QueryTriggerInteraction::Collide, "gate"},
    };
    for (const Case& c : cases) {
        // This setting is shared by all queries and outlives the loop; the PhysicsTest destructor
        // sets it back to true.
        Physics::setQueriesHitTriggers(c.global);
        RaycastHit hit;
        Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, Physics::kInfinity, kAllLayers, c.interaction);
        EXPECT_EQ(NameOf(hit.collider), c.expected) << c.global << " " << static_cast<int>(c.interaction);
        // The ball reaches x = 1.4, short of b0 at 1.5, so the gate is the only collider it can
        // find.
        const auto around = Physics::OverlapSphere({1, 0, 0}, 0.4f, kAllLayers, c.interaction);
        EXPECT_EQ(around.size(), std::string(c.expected) == "gate" ? 1u : 0u);
    }
}

// Without the change the same mask would give b1, the nearest box already on layer 9.
TEST_F(BoxRow, ALayerChangeIsSeenByTheNextQuery) {
    row[0]->setLayer(9);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, Physics::kInfinity, 1 << 9));
    EXPECT_EQ(NameOf(hit.collider), "b0");
}

namespace {
// One collider of each kind hit by one ray: where the ray enters and the normal there.
struct ShapeCase {
    // Also becomes the test's name in GoogleTest, so it must be unique and hold only letters,
    // digits or underscores.
    const char* name;
    // Receives a new object and must add the collider, after any change to the transform the case
    // needs.
    std::function<void(GameObject&)> build;
    Vector3 origin, direction;
    bool hits;
    // Distance and normal are not read when hits is false, so the missing cases leave them at
    // zero.
    float distance;
    Vector3 normal;
};

std::vector<Vector3> QuadVertices() {
    return {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
}
// Two triangles whose cross(b - a, c - a) is +Y: the quad faces up.
std::vector<int> QuadUp() {
    // For 0, 2, 1 the edges are (2, 0, 2) and (2, 0, 0), whose cross product is (0, 4, 0).
    // Swapping two indices would turn that triangle to face down, and a ray from above would then
    // pass through it.
    return {0, 2, 1, 0, 3, 2};
}
}  // namespace

class ShapeRays : public PhysicsTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(ShapeRays, RayEntersTheShapeWhereItsSurfaceIs) {
    const ShapeCase& c = GetParam();
    GameObject* go = GameObject::Create(c.name);
    c.build(*go);
    RaycastHit hit;
    const bool found = Physics::Raycast(c.origin, c.direction, hit);
    ASSERT_EQ(found, c.hits);
    // An expected miss ends here, as there is no hit to compare.
    if (!found) return;
    EXPECT_EQ(hit.collider->gameObject(), go);
    EXPECT_NEAR(hit.distance, c.distance, kTolerance);
    ExpectNear(hit.normal, c.normal, "normal");
    // The direction is normalised first because distances are in world units whatever its length.
    ExpectNear(hit.point, c.origin + math::Normalized(c.direction) * c.distance, "point");
}

INSTANTIATE_TEST_SUITE_P(
    EachKind, ShapeRays,
    ::testing::Values(
        ShapeCase{"box", [](GameObject& g) { g.AddComponent<BoxCollider>()->setSize({2, 2, 2}); },
                  {-5, 0, 0}, {1, 0, 0}, true, 4, {-1, 0, 0}},
        ShapeCase{"boxCentre",
                  [](GameObject& g) {
                      auto* b = g.AddComponent<BoxCollider>();
                      // The default box is 1 deep, so its near face is at 3 - 0.5 = 2.5, which is
                      // 7.5 from z = -5.
                      b->setCenter({0, 0, 3});
                  },
                  {0, 0, -5}, {0, 0, 1}, true, 7.5f, {0, 0, -1}},
        ShapeCase{"scaledBox",
                  [](GameObject& g) {
                      // The scale stretches the unit box to 4 along X, which puts its near face at
                      // -2.
                      g.transform()->setLocalScale({4, 1, 1});
                      g.AddComponent<BoxCollider>();
                  },
                  {-5, 0, 0}, {1, 0, 0}, true, 3, {-1, 0, 0}},
        ShapeCase{"turnedBox",
                  [](GameObject& g) {
                      // Turned by 45 degrees, the box points an edge at the ray, at x = -0.707.
                      // The ray runs at z = 0.2 to avoid that edge, where two faces meet and the
                      // normal would be ambiguous, and meets one face at x = -0.507.
                      g.transform()->setRotation(math::Euler(0, 45, 0));
                      g.AddComponent<BoxCollider>();
                  },
                  {-5, 0, 0.2f}, {1, 0, 0}, true, 5 - (std::sqrt(0.5f) - 0.2f), {-std::sqrt(0.5f), 0, std::sqrt(0.5f)}},
        ShapeCase{"sphere", [](GameObject& g) { g.AddComponent<SphereCollider>()->setRadius(1); },
                  {0, 5, 0}, {0, -1, 0}, true, 4, {0, 1, 0}},
        ShapeCase{"scaledSphere",
                  [](GameObject& g) {
                      // A sphere stays round under uneven scale and takes the largest factor: the
                      // radius becomes 3 even along X, so the distance is 5 - 3 = 2.
                      g.transform()->setLocalScale({1, 3, 1});
                      g.AddComponent<SphereCollider>()->setRadius(1);
                  },
                  {-5, 0, 0}, {1, 0, 0}, true, 2, {-1, 0, 0}},
        ShapeCase{"capsuleSide",
                  [](GameObject& g) {
                      auto* c = g.AddComponent<CapsuleCollider>();
                      c->setRadius(0.5f);
                      // Height includes both caps, so the straight part runs from y = -1 to 1. The
                      // ray at y = 1 meets its very end, where the normal is still level.
                      c->setHeight(3);
                  },
                  {-5, 1, 0}, {1, 0, 0}, true, 4.5f, {-1, 0, 0}},
        ShapeCase{"capsuleCap",
                  [](GameObject& g) {
                      auto* c = g.AddComponent<CapsuleCollider>();
                      c->setRadius(0.5f);
                      // The top of the cap is at 3 / 2 = 1.5, so a ray from y = 5 travels 3.5.
                      c->setHeight(3);
                  },
                  {0, 5, 0}, {0, -1, 0}, true, 3.5f, {0, 1, 0}},
        ShapeCase{"capsuleAlongX",
                  [](GameObject& g) {
                      auto* c = g.AddComponent<CapsuleCollider>();
                      // Direction 0 lays the capsule along X; with height 4 its tip is at -2.
                      c->setDirection(0);
                      c->setHeight(4);
                  },
                  {-5, 0, 0}, {1, 0, 0}, true, 3, {-1, 0, 0}},
        ShapeCase{"capsuleMiss",
                  [](GameObject& g) { g.AddComponent<CapsuleCollider>()->setHeight(3); },
                  {-5, 1.6f, 0}, {1, 0, 0}, false, 0, {}},
        ShapeCase{"planeFromAbove", [](GameObject& g) { g.AddComponent<PlaneCollider>(); },
                  {1, 5, 1}, {0, -1, 0}, true, 5, {0, 1, 0}},
        ShapeCase{"planeFromBelow", [](GameObject& g) { g.AddComponent<PlaneCollider>(); },
                  {1, -5, 1}, {0, 1, 0}, false, 0, {}},
        ShapeCase{"planeBeyondItsEdge", [](GameObject& g) { g.AddComponent<PlaneCollider>(); },
                  {5.5f, 5, 0}, {0, -1, 0}, false, 0, {}},
        ShapeCase{"tiltedPlane",
                  [](GameObject& g) {
                      // The turn points the plane's upper side towards -X, facing the ray. A plane
                      // is hit from that side only, as planeFromBelow shows.
                      g.transform()->setRotation(math::Euler(0, 0, 90));
                      g.AddComponent<PlaneCollider>();
                  },
                  {-5, 0, 0}, {1, 0, 0}, true, 5, {-1, 0, 0}},
        ShapeCase{"meshFromAbove",
                  [](GameObject& g) { g.AddComponent<MeshCollider>()->SetMesh(QuadVertices(), QuadUp()); },
                  {0.5f, 3, 0.5f}, {0, -1, 0}, true, 3, {0, 1, 0}},
        ShapeCase{"meshFromBelow",
                  [](GameObject& g) { g.AddComponent<MeshCollider>()->SetMesh(QuadVertices(), QuadUp()); },
                  {0.5f, -3, 0.5f}, {0, 1, 0}, false, 0, {}},
        ShapeCase{"movedScaledMesh",
                  [](GameObject& g) {
                      g.transform()->setPosition({10, 1, 0});
                      // Scaled by 3, the quad covers x from 7 to 13 and z from -3 to 3. The ray at
                      // (12.5, 2.5) would miss it unscaled.
                      g.transform()->setLocalScale({3, 1, 3});
                      g.AddComponent<MeshCollider>()->SetMesh(QuadVertices(), QuadUp());
                  },
                  {12.5f, 4, 2.5f}, {0, -1, 0}, true, 3, {0, 1, 0}},
        ShapeCase{"mirroredMeshStillFacesUp",
                  [](GameObject& g) {
                      // Mirroring one axis reverses the winding, so the plain cross product would
                      // point down. The collider has to make up for that or the ray from above
                      // would miss.
                      g.transform()->setLocalScale({-1, 1, 1});
                      g.AddComponent<MeshCollider>()->SetMesh(QuadVertices(), QuadUp());
                  },
                  {0.5f, 3, 0.5f}, {0, -1, 0}, true, 3, {0, 1, 0}}),
    [](const ::testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.name); });
