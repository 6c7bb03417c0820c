/*
 * Checks the world-space triangles that colliders append to a caller's vertex and index lists, and
 * which colliders the physics world hands out by layer. TrianglesOf gathers one collider's
 * triangles into a Mesh, whose helpers give corners, normals and centroids. The tests then judge
 * winding by the normals and size by SignedVolume or area. One more test feeds a mesh collider
 * broken data and expects it to keep the mesh it had.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PlaneCollider.h"
#include "engine/physics/SphereCollider.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using physics_test::PhysicsTest;

namespace {
// Indexed triangles, three indices to a face. The order of the corners sets the normal by the
// right-hand rule, so winding decides which way a face looks.
struct Mesh {
    std::vector<Vector3> vertices;
    std::vector<int> indices;
    int triangles() const { return static_cast<int>(indices.size() / 3); }
    Vector3 Corner(int t, int k) const { return vertices[indices[3 * t + k]]; }
    // Not normalised: its length is twice the triangle's area, which the plane test halves and
    // sums.
    Vector3 Normal(int t) const {
        return glm::cross(Corner(t, 1) - Corner(t, 0), Corner(t, 2) - Corner(t, 0));
    }
    Vector3 Centroid(int t) const { return (Corner(t, 0) + Corner(t, 1) + Corner(t, 2)) / 3.0f; }
};

// Starts the list with `existingVertices` points at (99, 99, 99), in the place of geometry
// appended earlier; indices that ignored them would pick these far points.
Mesh TrianglesOf(const Collider& c, int existingVertices = 0) {
    Mesh m;
    m.vertices.resize(existingVertices, Vector3(99));
    c.AppendWorldTriangles(m.vertices, m.indices);
    return m;
}

// Sum over faces of centroid · normal / 3 gives the enclosed volume when every face looks outward.
float SignedVolume(const Mesh& m) {
    // Each term is the signed volume of the tetrahedron from the origin to one face. Over a closed
    // mesh the parts outside the shape cancel, so it needn't stand at the origin; with every face
    // turned inward the sum is the negative volume.
    float volume = 0;
    for (int t = 0; t < m.triangles(); ++t)
        volume += glm::dot(m.Corner(t, 0), glm::cross(m.Corner(t, 1), m.Corner(t, 2))) / 6.0f;
    return volume;
}
}  // namespace

TEST_F(PhysicsTest, ABoxGivesTwelveOutwardTrianglesWhereItStands) {
    GameObject* go = Box("box", {10, 2, -3}, {2, 4, 6});
    go->transform()->setRotation(math::Euler(0, 30, 0));
    go->transform()->setLocalScale({1, 0.5f, 1});
    const Mesh m = TrianglesOf(*go->GetComponent<BoxCollider>(), 5);
    ASSERT_EQ(m.triangles(), 12);
    EXPECT_EQ(m.vertices.size(), 5u + 24u) << "vertices are appended after the existing ones";
    const Vector3 centre(10, 2, -3);
    for (int t = 0; t < 12; ++t) {
        for (int k = 0; k < 3; ++k)
            EXPECT_GE(m.indices[3 * t + k], 5) << "indices count from the vertices already there";
        EXPECT_GT(glm::dot(m.Normal(t), m.Centroid(t) - centre), 0) << "triangle " << t << " faces inward";
    }
    // The y scale of 0.5 halves the height of 4, hence 2 * 2 * 6 = 24; the turn and the position
    // leave the volume as it is.
    EXPECT_NEAR(SignedVolume(m), 2 * 2 * 6, 1e-3f);
    const AxisAlignedBox b = go->GetComponent<BoxCollider>()->bounds();
    // Starts past the five filler points, which lie far outside the bounds. The slack of 1e-3 in
    // size absorbs rounding for corners lying right on the bounds.
    for (const Vector3& v : std::vector<Vector3>(m.vertices.begin() + 5, m.vertices.end()))
        EXPECT_TRUE(AxisAlignedBox(b.center, b.size() + Vector3(1e-3f)).Contains(v));
}

TEST_F(PhysicsTest, AMirroredBoxStillFacesOutward) {
    GameObject* go = Box("box", {0, 0, 0});
    go->transform()->setLocalScale({-2, 1, 1});
    const Mesh m = TrianglesOf(*go->GetComponent<BoxCollider>());
    // Negating one axis reverses the winding, so unless the corner order is swapped back the
    // volume comes out as -2.
    EXPECT_NEAR(SignedVolume(m), 2, 1e-4f);
}

TEST_F(PhysicsTest, RoundShapesGiveClosedOutwardMeshesOfTheirSize) {
    GameObject* ball = Ball("ball", {1, 2, 3}, 2);
    auto* capsuleObject = GameObject::Create("capsule");
    capsuleObject->transform()->setRotation(math::Euler(0, 0, 90));
    auto* capsule = capsuleObject->AddComponent<CapsuleCollider>();
    // The height includes the round ends: 6 less two radii of 1 leaves a straight part of 4, which
    // the turn about z lays along x from -2 to 2.
    capsule->setHeight(6);
    capsule->setRadius(1);
    // The two axis points end the shape's core segment; for the ball both are its centre.
    struct Case {
        const Collider* collider;
        float exactVolume;
        Vector3 axisA, axisB;
    };
    const float pi = math::kPi;
    const Case cases[] = {
        {ball->GetComponent<SphereCollider>(), 4.0f / 3 * pi * 8, {1, 2, 3}, {1, 2, 3}},
        {capsule, 4.0f / 3 * pi + pi * 4, {2, 0, 0}, {-2, 0, 0}},
    };
    for (const Case& c : cases) {
        const Mesh m = TrianglesOf(*c.collider);
        ASSERT_GT(m.triangles(), 20);
        // A coarse mesh lies inside the exact shape, but not far inside.
        const float volume = SignedVolume(m);
        EXPECT_GT(volume, 0.6f * c.exactVolume) << c.collider->name();
        EXPECT_LT(volume, c.exactVolume) << c.collider->name();
        for (int t = 0; t < m.triangles(); ++t) {
            const Vector3 p = m.Centroid(t);
            const Vector3 axisDir = c.axisB - c.axisA;
            // Position of the nearest core point, from 0 at axisA to 1 at axisB. For the capsule a
            // centroid at x = 2.5 gives (0.5 * -4) / 16 = -0.125, clamped to 0, so the core point
            // is (2, 0, 0). The ball's segment has no length, and the test avoids dividing by
            // zero.
            const float along =
                glm::dot(axisDir, axisDir) > 0
                    ? std::clamp(glm::dot(p - c.axisA, axisDir) / glm::dot(axisDir, axisDir), 0.0f, 1.0f)
                    : 0.0f;
            const Vector3 core = c.axisA + axisDir * along;
            EXPECT_GT(glm::dot(m.Normal(t), p - core), 0) << c.collider->name() << " triangle " << t;
        }
    }
}

TEST_F(PhysicsTest, APlaneAndAMeshGiveTheirFacesTransformed) {
    auto* groundObject = GameObject::Create("ground");
    groundObject->transform()->setPosition({0, -1, 0});
    auto* plane = groundObject->AddComponent<PlaneCollider>();
    plane->setSize({4, 6});
    const Mesh p = TrianglesOf(*plane);
    ASSERT_EQ(p.triangles(), 2);
    float area = 0;
    for (int t = 0; t < 2; ++t) {
        EXPECT_GT(p.Normal(t).y, 0);
        area += glm::length(p.Normal(t)) / 2;
        EXPECT_FLOAT_EQ(p.Centroid(t).y, -1);
    }
    EXPECT_FLOAT_EQ(area, 24);

    auto* meshObject = GameObject::Create("mesh");
    meshObject->transform()->setPosition({5, 0, 0});
    meshObject->transform()->setLocalScale({2, 2, 2});
    auto* mesh = meshObject->AddComponent<MeshCollider>();
    mesh->SetMesh({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}, {0, 1, 2});
    // Three vertices are there already, so indices 0, 1, 2 become 3, 4, 5. Scale applies before
    // position: (0, 0, 1) doubles to (0, 0, 2), then moves by 5 to (5, 0, 2).
    const Mesh m = TrianglesOf(*mesh, 3);
    ASSERT_EQ(m.triangles(), 1);
    EXPECT_EQ(m.indices, (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(m.vertices[4], Vector3(5, 0, 2));
    EXPECT_EQ(m.vertices[5], Vector3(7, 0, 0));
    EXPECT_GT(m.Normal(0).y, 0);
}

TEST_F(PhysicsTest, ABrokenMeshIsRefusedAndTheOldOneKept) {
    auto* mesh = GameObject::Create("mesh")->AddComponent<MeshCollider>();
    mesh->SetMesh({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}, {0, 1, 2});
    LogCapture log;
    // Refused in turn: index 2 with just two vertices, two indices where a triangle needs three,
    // and a NaN coordinate.
    mesh->SetMesh({{0, 0, 0}, {0, 0, 1}}, {0, 1, 2});
    mesh->SetMesh({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}, {0, 1});
    mesh->SetMesh({{0, 0, 0}, {0, 0, 1}, {1, 0, std::nanf("")}}, {0, 1, 2});
    EXPECT_EQ(log.Count("[ERROR]"), 3);
    EXPECT_EQ(mesh->triangleCount(), 1);
    // The ray comes down where x + z = 0.4, inside the first mesh's edge at x + z = 1, so it hits
    // only if that mesh is still in the world.
    EXPECT_TRUE(Physics::Raycast({0.2f, 1, 0.2f}, {0, -1, 0}));
}

TEST_F(PhysicsTest, CollidersOnLayersGivesTheSolidEnabledOnesOfTheMaskInCreationOrder) {
    LayerMask::SetLayerName(8, "Ground");
    Box("floorB", {0, 0, 0}, {1, 1, 1}, 8);
    Box("wall", {0, 0, 0}, {1, 1, 1}, 0);
    Box("floorA", {5, 0, 0}, {1, 1, 1}, 8);
    GameObject* zone = Box("zone", {0, 0, 0}, {1, 1, 1}, 8);
    zone->GetComponent<BoxCollider>()->setIsTrigger(true);
    GameObject* hidden = Box("hidden", {0, 0, 0}, {1, 1, 1}, 8);
    hidden->SetActive(false);
    GameObject* off = Box("off", {0, 0, 0}, {1, 1, 1}, 8);
    off->GetComponent<BoxCollider>()->setEnabled(false);

    PhysicsWorld& world = PhysicsWorld::Current();
    EXPECT_EQ(Names(world.CollidersOnLayers(LayerMask::GetMask({"Ground"}))),
              (std::vector<std::string>{"floorB", "floorA"}));
    // These are floorB, wall and floorA; the trigger zone is left out here but counted by
    // colliderCount below.
    EXPECT_EQ(world.CollidersOnLayers(kAllLayers).size(), 3u);
    EXPECT_TRUE(world.CollidersOnLayers(1 << 3).empty());
    EXPECT_EQ(world.colliderCount(), 4) << "the trigger is in the world, the disabled two are not";
}
