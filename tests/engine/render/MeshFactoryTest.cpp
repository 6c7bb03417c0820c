/*
 * Checks generated meshes by working their geometry out again from the raw vertices and indices
 * instead of comparing them with stored results. A triangle's front is taken from the cross
 * product of its edges, and that direction is held against the stored normals and against the way
 * out of the solid. The same idea runs through the primitive shapes, the rocks and the merged
 * meshes, where each merged triangle is also traced back to its source part. Further tests cover
 * the mesh container's refusals, versions and copies, and the arithmetic of bounds.
 */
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
    // A function and not a finished mesh, so that the mesh is built inside the test and not while
    // the static table is set up.
    std::function<std::shared_ptr<Mesh>()> make;
    Vector3 size;  // of the bounds
    bool closed;   // a solid whose faces must all point away from its centre
};

// The round shapes use 8 or 12 sides, multiples of four, so their corners can reach the full
// radius on both X and Z. With six sides one axis would stop at about 0.866 of the radius and miss
// the expected size.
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
        // Each triangle and the origin span a tetrahedron of signed volume a . (b x c) / 6. Over a
        // closed surface the parts outside the solid cancel, so the sum is its volume wherever the
        // origin lies; a unit cube gives 1.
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
        // These sizes are asserted, not just expected, because the loop below indexes the normals
        // with vertex indices and would read past the end of a shorter array.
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
                // The solids are convex and centred on the origin, so the triangle's middle, taken
                // as a vector, points outward. A flat shape through the origin would give zero
                // here, which is why open shapes skip this.
                ASSERT_GT(glm::dot(face, (a + b + c) / 3.0f), 0) << "triangle " << i / 3 << " faces inward";
            }
        }
        if (s.closed) {
            EXPECT_GT(SignedVolume(*mesh), 0);
        }
    }
}

TEST(MeshFactory, FlatShapesFaceTheirWay) {
    // The pairs must share one type for the braced list to compile, so each holds a mesh pointer
    // and a direction. The quad stands upright and faces against forward, while the other three
    // lie flat and face up.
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

    // Only the last argument, the seed, differs between the third cube and the first two, so a
    // change in the colours can come from nothing else.
    const auto a = MeshFactory::Cube({1, 1, 1}, 0, 0.1f, 3);
    const auto b = MeshFactory::Cube({1, 1, 1}, 0, 0.1f, 3);
    const auto c = MeshFactory::Cube({1, 1, 1}, 0, 0.1f, 4);
    EXPECT_EQ(a->colors(), b->colors());
    EXPECT_NE(a->colors(), c->colors());
    for (const Color& col : a->colors()) {
        // A variation of 0.1 keeps red between 0.9 and 1.1, so a channel may go above 1; the small
        // margin allows for float rounding.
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
    // The last case asks for a roughness of 3, beyond the limit of 0.5 applied below. With radius
    // 1 its corners must therefore lie between 0.5 and 1.5 from the centre.
    for (const Case& c : {Case{0.5f, 0, 1}, Case{0.8f, 0.25f, 2}, Case{1.5f, 0.5f, 9}, Case{1, 3, 4}}) {
        SCOPED_TRACE(testing::Message() << "radius " << c.radius << " roughness " << c.roughness);
        const auto rock = MeshFactory::Rock(c.radius, c.roughness, c.seed);
        // A rock has twenty triangles whatever its radius, roughness or seed.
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
        // Without roughness the corners lie on a sphere. Otherwise the spread must pass a fifth of
        // the largest push, for example 0.8 * 0.25 * 0.2 = 0.04 in the second case, so a rock that
        // ignores its roughness fails.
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
    // Equality is exact here: the same arguments must give the same floats, not just a similar
    // rock.
    EXPECT_EQ(MeshFactory::Rock(1, 0.3f, 5)->vertices(), MeshFactory::Rock(1, 0.3f, 5)->vertices());
    EXPECT_NE(MeshFactory::Rock(1, 0.3f, 5)->vertices(), MeshFactory::Rock(1, 0.3f, 6)->vertices());
}

TEST(Mesh, BadTrianglesAreRefusedAndThePreviousOnesKept) {
    Mesh mesh("tri");
    mesh.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    // A good list goes in first, so that there is something for the refused calls to leave in
    // place.
    ASSERT_TRUE(mesh.SetTriangles({0, 1, 2}));
    LogCapture log;
    // Index 3 is past the last of three vertices, two indices do not make a whole triangle, and -1
    // is no sub-mesh. Each call returns false and logs one error.
    EXPECT_FALSE(mesh.SetTriangles({0, 1, 3}));
    EXPECT_FALSE(mesh.SetTriangles({0, 1}));
    EXPECT_FALSE(mesh.SetTriangles({0, 1, 2}, -1));
    EXPECT_EQ(log.Count("[ERROR] Mesh tri"), 3);
    EXPECT_EQ(mesh.GetTriangles(), (std::vector<uint32_t>{0, 1, 2}));
    // Asking for a sub-mesh that was never filled gives an empty list.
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
    // The first vertex is at the origin, so the other two are the triangle's edges themselves and
    // their cross product is the expected normal.
    EXPECT_NEAR(glm::dot(mesh.normals()[0], glm::normalize(glm::cross(Vector3(0, 2, 0), Vector3(1, 0, 5)))),
                1, 1e-5f);
    const Mesh copy(mesh);
    EXPECT_NE(copy.id(), mesh.id());
    EXPECT_EQ(copy.vertices(), mesh.vertices());
}

TEST(Bounds, EncapsulateContainsAndTransform) {
    // The arguments are centre and full size, so this box runs from -1 to 1 on each axis. A point
    // exactly on its corner counts as inside.
    Bounds b({0, 0, 0}, {2, 2, 2});
    EXPECT_TRUE(b.Contains({1, 1, 1}));
    EXPECT_FALSE(b.Contains({1.1f, 0, 0}));
    b.Encapsulate(Vector3(3, 0, 0));
    EXPECT_EQ(b.min(), Vector3(-1, -1, -1));
    EXPECT_EQ(b.max(), Vector3(3, 1, 1));
    // A width of 2.5 around x = 4 starts at 2.75, short of the grown box's edge at 3, so they
    // overlap. The next box starts at 4.5 and misses it.
    EXPECT_TRUE(b.Intersects(Bounds({4, 0, 0}, {2.5f, 1, 1})));
    EXPECT_FALSE(b.Intersects(Bounds({5, 0, 0}, {1, 1, 1})));
    // A quarter turn about Y swaps the X and Z extents.
    const Bounds t = Bounds({1, 0, 0}, {4, 2, 2}).Transformed(glm::mat4_cast(math::Euler(0, 90, 0)));
    // Extents are half sizes: (2, 1, 1) before the turn becomes (1, 1, 2). The centre goes from
    // (1, 0, 0) to (0, 0, -1).
    EXPECT_NEAR(t.extents.x, 1, 1e-5f);
    EXPECT_NEAR(t.extents.z, 2, 1e-5f);
    EXPECT_NEAR(t.center.z, -1, 1e-5f);
}

TEST(MeshFactory, MergedPartsKeepTheirPlaceTheirFrontsAndTheirLook) {
    // Poses that move, turn, stretch and mirror: each part's triangles land where its pose puts
    // them, with flat normals on their clockwise fronts and those fronts still outside the part.
    struct Case {
        const char* name;
        Matrix4x4 pose;
    };
    const Matrix4x4 moved = glm::translate(Matrix4x4(1.0f), Vector3(3, -1, 2));
    const Case cases[] = {
        {"placed", moved},
        {"turned", moved * glm::mat4_cast(math::Euler(30, 60, 90))},
        {"stretched", moved * glm::scale(Matrix4x4(1.0f), Vector3(2, 0.5f, 3))},
        {"mirrored", moved * glm::scale(Matrix4x4(1.0f), Vector3(-1, 1, 1))},
    };
    const std::shared_ptr<const Mesh> cube = MeshFactory::Cube({1, 2, 1}, 0, 0.2f, 5);
    const std::shared_ptr<const Mesh> cone = MeshFactory::Cone(0.5f, 1, 6);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The shift stands on the left, so it is applied after the pose and lifts the cone five
        // units in world directions, whatever turn or stretch the pose holds.
        const Matrix4x4 second = glm::translate(Matrix4x4(1.0f), Vector3(0, 5, 0)) * c.pose;
        // The part without a mesh must be skipped: the counts below are those of the cube and the
        // cone alone.
        const auto merged = MeshFactory::Merge({{cube, c.pose}, {nullptr, Matrix4x4(1.0f)}, {cone, second}});
        ASSERT_EQ(merged->vertexCount(), cube->vertexCount() + cone->vertexCount());
        ASSERT_EQ(merged->indexCount(), cube->indexCount() + cone->indexCount());
        ASSERT_EQ(merged->normals().size(), merged->vertices().size());
        // The merged list holds the cube's indices first and the cone's after them, so the
        // position in the list tells which part a triangle came from.
        const size_t cubeIndices = cube->GetTriangles().size();
        const auto& t = merged->GetTriangles();
        for (size_t i = 0; i < t.size(); i += 3) {
            const bool onCube = i < cubeIndices;
            const Mesh& part = onCube ? *cube : *cone;
            const Matrix4x4& pose = onCube ? c.pose : second;
            // Merged indices of the cone are shifted by the cube's vertex count; taking this base
            // off gives the index in the part's own arrays.
            const size_t base = onCube ? 0 : static_cast<size_t>(cube->vertexCount());
            const size_t from = onCube ? i : i - cubeIndices;
            const Vector3 a = merged->vertices()[t[i]], b = merged->vertices()[t[i + 1]],
                          d = merged->vertices()[t[i + 2]];
            // The same corners as the part's own triangle, carried through the pose.
            std::vector<Vector3> own, got{a, b, d};
            for (int k = 0; k < 3; ++k) {
                // A w of 1 lets the pose's translation act on the point.
                own.push_back(Vector3(pose * Vector4(part.vertices()[part.GetTriangles()[from + k]], 1)));
                // The subtraction is unsigned, so an index below the base wraps to a huge number
                // and fails this check as well.
                ASSERT_LT(t[i + k] - base, static_cast<size_t>(part.vertexCount()));
            }
            for (const Vector3& p : own) {
                // Corners are matched in any order, because a mirrored part has to reverse its
                // winding to keep its fronts outside.
                ASSERT_TRUE(std::any_of(got.begin(), got.end(),
                                        [&](Vector3 q) { return glm::distance(p, q) < 1e-4f; }))
                    << "triangle " << i / 3;
            }
            const Vector3 face = math::Normalized(glm::cross(b - a, d - a));
            // Both shapes are centred on their origin.
            const Vector3 centre = Vector3(pose[3]);
            ASSERT_GT(glm::dot(face, (a + b + d) / 3.0f - centre), 0)
                << "triangle " << i / 3 << " faces inward";
            for (int k = 0; k < 3; ++k) {
                // The face comes from the moved corners, so this also catches normals carried
                // through a stretch by the plain pose matrix, which would tilt off the cone's
                // slanted sides.
                ASSERT_NEAR(glm::dot(merged->normals()[t[i + k]], face), 1.0f, 1e-3f) << "triangle " << i / 3;
                ASSERT_EQ(merged->colors()[t[i + k]], part.colors()[t[i + k] - base]);
                ASSERT_EQ(merged->uv()[t[i + k]], part.uv()[t[i + k] - base]);
            }
        }
    }
}

TEST(MeshFactory, MergedPartsJoinTheirSubMeshesAndFillWhatAPartLeftOut) {
    // A bare triangle with no normals, colours or texture coordinates, in sub-mesh 1 only.
    auto bare = std::make_shared<Mesh>("bare");
    bare->SetVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}});
    // The edges (0, 0, 1) and (1, 0, 0) have the cross product (0, 1, 0), so the triangle faces up
    // until its pose turns it over.
    bare->SetTriangles({0, 1, 2}, 1);
    const std::shared_ptr<const Mesh> quad = MeshFactory::Quad();
    const auto merged = MeshFactory::Merge(
        {{quad, Matrix4x4(1.0f)}, {bare, glm::mat4_cast(math::Euler(0, 0, 180))}, {quad, Matrix4x4(1.0f)}},
        "both");
    EXPECT_EQ(merged->name(), "both");
    ASSERT_EQ(merged->subMeshCount(), 2);
    // Triangles are joined by sub-mesh number: both quads land in 0, on either side of the bare
    // part, which stays alone in 1.
    EXPECT_EQ(merged->GetTriangles(0).size(), 2 * quad->GetTriangles(0).size());
    const uint32_t bareBase = static_cast<uint32_t>(quad->vertexCount());
    EXPECT_EQ(merged->GetTriangles(1), (std::vector<uint32_t>{bareBase, bareBase + 1, bareBase + 2}));
    for (uint32_t k = 0; k < 3; ++k) {
        // The up a backend would have used, turned upside down with the triangle.
        EXPECT_NEAR(glm::dot(merged->normals()[bareBase + k], -math::kUp), 1.0f, 1e-5f);
        EXPECT_EQ(merged->colors()[bareBase + k], Color::White());
        EXPECT_EQ(merged->uv()[bareBase + k], Vector2(0, 0));
    }
    // The second quad's indices point at its own copy of the corners.
    const auto& first = merged->GetTriangles(0);
    // The second quad's vertices come after the first quad's and the three bare corners, so its
    // indices start no lower than that.
    for (size_t i = quad->GetTriangles(0).size(); i < first.size(); ++i)
        EXPECT_GE(first[i], bareBase + 3);
}
