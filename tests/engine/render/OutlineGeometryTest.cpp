/*
 * Checks the directions in which a mesh's vertices move when it is grown for an outline. One
 * parameterised test takes several factory shapes and gathers the distinct faces meeting at each
 * vertex, then measures how far the growth direction carries each of them outward. Small hand-made
 * cases pin down exact directions for a box corner, an unevenly split face, a two-sided sheet and
 * a zero normal.
 */
#include "engine/render/OutlineGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/MeshFactory.h"

using engine::OutlineGeometry;
using engine::Vector3;

namespace {

// The different face directions of the vertices at the place of vertex `i`.
std::vector<Vector3> FacesAt(const engine::Mesh& mesh, size_t i) {
    std::vector<Vector3> faces;
    for (size_t j = 0; j < mesh.vertices().size(); ++j) {
        // Flat-shaded meshes keep separate vertices for each face, so a corner is found by
        // position and not by index.
        if (glm::length(mesh.vertices()[j] - mesh.vertices()[i]) > 1e-5f) continue;
        const Vector3 n = glm::normalize(mesh.normals()[j]);
        // Normals within about 0.8 of a degree of each other, a dot product above 0.9999, count as
        // one face.
        if (std::none_of(faces.begin(), faces.end(), [&](Vector3 f) { return glm::dot(f, n) > 0.9999f; }))
            faces.push_back(n);
    }
    return faces;
}

struct MeshCase {
    // It becomes part of the test's name, where GoogleTest takes only letters, digits and
    // underscores.
    std::string name;
    std::function<std::shared_ptr<engine::Mesh>()> make;
};

class GrowDirections : public ::testing::TestWithParam<MeshCase> {};

}  // namespace

// Grown by one unit, every face through a vertex moves out at least a unit, and the vertex goes no
// farther than the nearest of them needs: the grown mesh is the mesh with its faces pushed out,
// closed where they meet.
TEST_P(GrowDirections, MoveEveryFaceAtAVertexOutByAtLeastOneUnitAndTheNearestByExactlyOne) {
    const auto mesh = GetParam().make();
    const auto& v = mesh->vertices();
    const auto grow = OutlineGeometry::GrowDirections(v, mesh->normals());
    ASSERT_EQ(grow.size(), v.size());
    for (size_t i = 0; i < v.size(); ++i) {
        SCOPED_TRACE(i);
        const float length = glm::length(grow[i]);
        ASSERT_LE(length, OutlineGeometry::kMaxGrowth + 1e-4f);
        // Where faces meet at a sharp point, moving each out a full unit would take the vertex
        // very far, so its growth is limited. At such a vertex the one-unit rule cannot be asked
        // for, and both checks on it are skipped.
        const bool capped = length > OutlineGeometry::kMaxGrowth - 1e-4f;
        float least = 1e9f;
        for (const Vector3 face : FacesAt(*mesh, i)) {
            // The dot product with a unit normal is the distance the face's plane moves outward. A
            // square box corner growing by (1, 1, 1) moves each of its three faces by 1, though
            // the vertex itself travels about 1.73.
            const float moved = glm::dot(grow[i], face);
            if (!capped) {
                EXPECT_GE(moved, 1 - 1e-4f);
            }
            least = std::min(least, moved);
        }
        if (!capped) {
            EXPECT_NEAR(least, 1, 1e-4f);
        }
        for (size_t j = 0; j < v.size(); ++j) {
            if (glm::length(v[j] - v[i]) < 1e-5f) {
                // Copies of one corner must get exactly the same direction, since even a small
                // difference would open a crack between the faces.
                ASSERT_EQ(grow[j], grow[i]) << "the grown mesh splits open";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, GrowDirections,
    ::testing::Values(MeshCase{"Box",
                               [] {
                                   return engine::MeshFactory::Cube({0.9f, 0.7f, 1.1f});
                               }},
                      MeshCase{"BevelledBox",
                               [] {
                                   return engine::MeshFactory::Cube({2, 2, 2}, 0.2f);
                               }},
                      MeshCase{"Cylinder", [] { return engine::MeshFactory::Cylinder(0.2f, 0.14f, 14); }},
                      MeshCase{"Cone", [] { return engine::MeshFactory::Cone(0.22f, 0.6f); }},
                      MeshCase{"Sphere", [] { return engine::MeshFactory::Sphere(); }},
                      MeshCase{"Capsule", [] { return engine::MeshFactory::Capsule(0.45f, 2); }}),
    [](const ::testing::TestParamInfo<MeshCase>& info) { return info.param.name; });

TEST(OutlineGeometry, ABoxCornerMovesAlongAllThreeOfItsFaces) {
    const auto box = engine::MeshFactory::Cube({2, 4, 6});
    const auto grow = OutlineGeometry::GrowDirections(box->vertices(), box->normals());
    for (size_t i = 0; i < grow.size(); ++i) {
        const Vector3 p = box->vertices()[i];
        // The box is centred on the origin, so the signs of a vertex name its three faces: the
        // corner (1, -2, 3) must grow by (1, -1, 1), whatever the box's size.
        const Vector3 corner(std::copysign(1.0f, p.x), std::copysign(1.0f, p.y), std::copysign(1.0f, p.z));
        EXPECT_NEAR(glm::length(grow[i] - corner), 0, 1e-5f) << i;
    }
}

TEST(OutlineGeometry, AFaceCutIntoMoreTrianglesDoesNotPullTheCornerItsWay) {
    // Two faces meeting square along the Y axis: the floor in four triangles of its own vertices,
    // the wall in one. Where they meet the vertex moves one unit along each.
    const Vector3 up(0, 1, 0), back(0, 0, 1);
    std::vector<Vector3> positions, normals;
    // The floor's normal occurs four times at the shared place and the wall's once. A plain
    // average would lean toward the floor, whereas the expected direction is (0, 1, -1), as if
    // each counted once.
    for (int k = 0; k < 4; ++k) {
        positions.insert(positions.end(), {Vector3(0, 0, 0), Vector3(1, 0, -1), Vector3(-1, 0, -1)});
        normals.insert(normals.end(), {up, up, up});
    }
    positions.insert(positions.end(), {Vector3(0, 0, 0), Vector3(1, 1, 0), Vector3(-1, 1, 0)});
    normals.insert(normals.end(), {-back, -back, -back});
    const auto grow = OutlineGeometry::GrowDirections(positions, normals);
    EXPECT_NEAR(glm::length(grow[0] - (up - back)), 0, 1e-5f);
    // The last vertex lies on the wall alone, away from the shared edge.
    EXPECT_EQ(grow.back(), -back) << "a place of one face moves along it";
}

TEST(OutlineGeometry, ASheetSeenFromBothSidesKeepsEachSidesNormalAndZeroNormalsStayPut) {
    const Vector3 up(0, 1, 0);
    const std::vector<Vector3> positions = {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}};
    // No direction moves outward along both of two opposite normals, so here vertices at one place
    // do keep different directions. The third normal is zero, and normalising it would divide by
    // zero and give the NaNs looked for below.
    const std::vector<Vector3> normals = {up, -up, {0, 0, 0}};
    const auto grow = OutlineGeometry::GrowDirections(positions, normals);
    EXPECT_EQ(grow[0], up);
    EXPECT_EQ(grow[1], -up);
    EXPECT_EQ(grow[2], Vector3(0, 0, 0));
    for (const Vector3 g : grow)
        EXPECT_FALSE(std::isnan(g.x) || std::isnan(g.y) || std::isnan(g.z));
}
