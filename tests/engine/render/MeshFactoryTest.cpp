#include "engine/render/MeshFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "engine/core/Log.h"

using namespace engine;

namespace {

struct Shape {
    const char* name;
    std::function<std::shared_ptr<Mesh>()> make;
    Vector3 size;  // of the bounds
    bool closed;   // a solid whose faces must all point away from its centre
};

const Shape kShapes[] = {
    {"cube",
     [] {
         return MeshFactory::Cube({2, 1, 3});
     },
     {2, 1, 3},
     true},
    {"bevelled cube",
     [] {
         return MeshFactory::Cube({1, 1, 1}, 0.1f, 0.05f, 7);
     },
     {1, 1, 1},
     true},
    {"sphere", [] { return MeshFactory::Sphere(0.5f, 12, 6); }, {1, 1, 1}, true},
    {"cylinder", [] { return MeshFactory::Cylinder(0.5f, 2, 8); }, {1, 2, 1}, true},
    {"cone", [] { return MeshFactory::Cone(1, 2, 8); }, {2, 2, 2}, true},
    {"capsule", [] { return MeshFactory::Capsule(0.5f, 3, 8); }, {1, 3, 1}, true},
    {"plane", [] { return MeshFactory::Plane(4, 6, 3); }, {4, 0, 6}, false},
    {"quad", [] { return MeshFactory::Quad(2, 1); }, {2, 1, 0}, false},
    {"disc", [] { return MeshFactory::Disc(1, 12); }, {2, 0, 2}, false},
    {"ring", [] { return MeshFactory::Ring(0.5f, 1, 12); }, {2, 0, 2}, false},
};

// Signed volume from the triangles: positive when every front (clockwise seen from outside in
// the engine's left-handed frame, cross(b - a, c - a) outward) looks out of the solid.
float SignedVolume(const Mesh& m) {
    float v = 0;
    const auto& t = m.GetTriangles();
    for (size_t i = 0; i < t.size(); i += 3) {
        const Vector3 a = m.vertices()[t[i]], b = m.vertices()[t[i + 1]], c = m.vertices()[t[i + 2]];
        v += glm::dot(a, glm::cross(b, c)) / 6.0f;
    }
    return v;
}

}  // namespace

TEST(MeshFactory, ShapesHaveTheirSizeFlatNormalsAndFrontsOutward) {
    for (const Shape& s : kShapes) {
        SCOPED_TRACE(s.name);
        const auto mesh = s.make();
        ASSERT_GT(mesh->vertexCount(), 0);
        ASSERT_EQ(mesh->normals().size(), mesh->vertices().size());
        ASSERT_EQ(mesh->colors().size(), mesh->vertices().size());
        ASSERT_EQ(mesh->uv().size(), mesh->vertices().size());
        EXPECT_EQ(mesh->indexCount() % 3, 0);
        const Vector3 size = mesh->bounds().size();
        EXPECT_NEAR(size.x, s.size.x, 1e-3f);
        EXPECT_NEAR(size.y, s.size.y, 1e-3f);
        EXPECT_NEAR(size.z, s.size.z, 1e-3f);

        const auto& t = mesh->GetTriangles();
        for (size_t i = 0; i < t.size(); i += 3) {
            const Vector3 a = mesh->vertices()[t[i]], b = mesh->vertices()[t[i + 1]],
                          c = mesh->vertices()[t[i + 2]];
            const Vector3 face = math::Normalized(glm::cross(b - a, c - a));
            // Flat shading: every corner carries its face's normal, which is the clockwise front.
            for (int k = 0; k < 3; ++k) {
                ASSERT_NEAR(glm::dot(mesh->normals()[t[i + k]], face), 1.0f, 1e-4f) << "triangle " << i / 3;
            }
            if (s.closed) {
                ASSERT_GT(glm::dot(face, (a + b + c) / 3.0f), 0) << "triangle " << i / 3 << " faces inward";
            }
        }
        if (s.closed) {
            EXPECT_GT(SignedVolume(*mesh), 0);
        }
    }
}

TEST(MeshFactory, FlatShapesFaceTheirWay) {
    for (const auto& [mesh, facing] :
         {std::pair{MeshFactory::Plane(), math::kUp}, std::pair{MeshFactory::Disc(), math::kUp},
          std::pair{MeshFactory::Ring(), math::kUp}, std::pair{MeshFactory::Quad(), -math::kForward}}) {
        for (const Vector3& n : mesh->normals()) {
            ASSERT_NEAR(glm::dot(n, facing), 1.0f, 1e-5f) << mesh->name();
        }
    }
}

TEST(MeshFactory, CubeVolumeShrinksWithTheBevelAndVariationIsRepeatable) {
    const float plain = SignedVolume(*MeshFactory::Cube());
    const float bevelled = SignedVolume(*MeshFactory::Cube({1, 1, 1}, 0.2f));
    EXPECT_NEAR(plain, 1.0f, 1e-4f);
    EXPECT_LT(bevelled, plain);
    EXPECT_GT(bevelled, 0.8f);

    const auto a = MeshFactory::Cube({1, 1, 1}, 0, 0.1f, 3);
    const auto b = MeshFactory::Cube({1, 1, 1}, 0, 0.1f, 3);
    const auto c = MeshFactory::Cube({1, 1, 1}, 0, 0.1f, 4);
    EXPECT_EQ(a->colors(), b->colors());
    EXPECT_NE(a->colors(), c->colors());
    for (const Color& col : a->colors()) {
        EXPECT_GE(col.r, 0.9f - 1e-6f);
        EXPECT_LE(col.r, 1.1f + 1e-6f);
    }
}

TEST(MeshFactory, RocksStayWithinTheirRoughnessFaceOutwardAndFollowTheirSeed) {
    struct Case {
        float radius;
        float roughness;
        uint32_t seed;
    };
    for (const Case& c : {Case{0.5f, 0, 1}, Case{0.8f, 0.25f, 2}, Case{1.5f, 0.5f, 9}, Case{1, 3, 4}}) {
        SCOPED_TRACE(testing::Message() << "radius " << c.radius << " roughness " << c.roughness);
        const auto rock = MeshFactory::Rock(c.radius, c.roughness, c.seed);
        ASSERT_EQ(rock->indexCount(), 20 * 3);
        ASSERT_EQ(rock->normals().size(), rock->vertices().size());
        const float k = std::min(c.roughness, 0.5f);
        float nearest = 1e9f, farthest = 0;
        for (const Vector3& v : rock->vertices()) {
            nearest = std::min(nearest, glm::length(v));
            farthest = std::max(farthest, glm::length(v));
        }
        EXPECT_GE(nearest, c.radius * (1 - k) - 1e-4f);
        EXPECT_LE(farthest, c.radius * (1 + k) + 1e-4f);
        if (k == 0) {
            EXPECT_NEAR(farthest - nearest, 0, 1e-4f);
        } else {
            EXPECT_GT(farthest - nearest, c.radius * k * 0.2f) << "the corners were pushed";
        }
        const auto& t = rock->GetTriangles();
        for (size_t i = 0; i < t.size(); i += 3) {
            const Vector3 a = rock->vertices()[t[i]], b = rock->vertices()[t[i + 1]],
                          d = rock->vertices()[t[i + 2]];
            const Vector3 face = math::Normalized(glm::cross(b - a, d - a));
            ASSERT_GT(glm::dot(face, (a + b + d) / 3.0f), 0) << "triangle " << i / 3 << " faces inward";
            ASSERT_NEAR(glm::dot(rock->normals()[t[i]], face), 1.0f, 1e-4f) << "triangle " << i / 3;
        }
        EXPECT_GT(SignedVolume(*rock), 0);
    }
    EXPECT_EQ(MeshFactory::Rock(1, 0.3f, 5)->vertices(), MeshFactory::Rock(1, 0.3f, 5)->vertices());
    EXPECT_NE(MeshFactory::Rock(1, 0.3f, 5)->vertices(), MeshFactory::Rock(1, 0.3f, 6)->vertices());
}

TEST(Mesh, BadTrianglesAreRefusedAndThePreviousOnesKept) {
    Mesh mesh("tri");
    mesh.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    ASSERT_TRUE(mesh.SetTriangles({0, 1, 2}));
    LogCapture log;
    EXPECT_FALSE(mesh.SetTriangles({0, 1, 3}));
    EXPECT_FALSE(mesh.SetTriangles({0, 1}));
    EXPECT_FALSE(mesh.SetTriangles({0, 1, 2}, -1));
    EXPECT_EQ(log.Count("[ERROR] Mesh tri"), 3);
    EXPECT_EQ(mesh.GetTriangles(), (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_TRUE(mesh.GetTriangles(5).empty());
}

TEST(Mesh, ChangesBumpTheVersionAndCopiesGetTheirOwnIdentity) {
    Mesh mesh;
    const uint64_t v0 = mesh.version();
    mesh.SetVertices({{0, 0, 0}, {0, 2, 0}, {1, 0, 5}});
    EXPECT_GT(mesh.version(), v0);
    EXPECT_EQ(mesh.bounds().max(), Vector3(1, 2, 5));
    mesh.SetTriangles({0, 1, 2});
    mesh.RecalculateNormals();
    EXPECT_NEAR(glm::dot(mesh.normals()[0], glm::normalize(glm::cross(Vector3(0, 2, 0), Vector3(1, 0, 5)))),
                1, 1e-5f);
    const Mesh copy(mesh);
    EXPECT_NE(copy.id(), mesh.id());
    EXPECT_EQ(copy.vertices(), mesh.vertices());
}

TEST(Bounds, EncapsulateContainsAndTransform) {
    Bounds b({0, 0, 0}, {2, 2, 2});
    EXPECT_TRUE(b.Contains({1, 1, 1}));
    EXPECT_FALSE(b.Contains({1.1f, 0, 0}));
    b.Encapsulate(Vector3(3, 0, 0));
    EXPECT_EQ(b.min(), Vector3(-1, -1, -1));
    EXPECT_EQ(b.max(), Vector3(3, 1, 1));
    EXPECT_TRUE(b.Intersects(Bounds({4, 0, 0}, {2.5f, 1, 1})));
    EXPECT_FALSE(b.Intersects(Bounds({5, 0, 0}, {1, 1, 1})));
    // A quarter turn about Y swaps the X and Z extents.
    const Bounds t = Bounds({1, 0, 0}, {4, 2, 2}).Transformed(glm::mat4_cast(math::Euler(0, 90, 0)));
    EXPECT_NEAR(t.extents.x, 1, 1e-5f);
    EXPECT_NEAR(t.extents.z, 2, 1e-5f);
    EXPECT_NEAR(t.center.z, -1, 1e-5f);
}
