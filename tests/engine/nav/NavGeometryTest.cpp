#include "engine/nav/NavGeometry.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Triangles whose (b - a) x (c - a) points up, and down.
struct Facing {
    int up = 0;
    int down = 0;
};

Facing CountFacing(const NavGeometry& g) {
    Facing f;
    const auto& v = g.vertices();
    const auto& i = g.indices();
    for (size_t t = 0; t + 2 < i.size(); t += 3) {
        if (i[t] < 0 || i[t + 1] < 0 || i[t + 2] < 0) continue;
        const float y = glm::cross(v[i[t + 1]] - v[i[t]], v[i[t + 2]] - v[i[t]]).y;
        if (y > 1e-6f) ++f.up;
        if (y < -1e-6f) ++f.down;
    }
    return f;
}

// A closed box as a collider might hand it over: 8 corners, 12 triangles, all wound one way.
void BoxTriangles(std::vector<Vector3>& v, std::vector<int>& i, bool outward) {
    v = {{-1, -1, -1}, {1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {-1, -1, 1}, {1, -1, 1}, {-1, 1, 1}, {1, 1, 1}};
    // Outward: each face's corners counter-clockwise seen from outside.
    i = {0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6, 0, 1, 5, 0, 5, 4,
         2, 6, 7, 2, 7, 3, 0, 4, 6, 0, 6, 2, 1, 3, 7, 1, 7, 5};
    if (!outward) {
        for (size_t t = 0; t < i.size(); t += 3)
            std::swap(i[t + 1], i[t + 2]);
    }
}

}  // namespace

TEST(NavGeometry, ShapesAreFacedSoTheirTopsAreWalkable) {
    struct Case {
        std::string name;
        std::function<void(NavGeometry&)> build;
        Facing expected;
    };
    const std::vector<Case> cases = {
        {"quad",
         [](NavGeometry& g) {
             g.AddQuad({0, 0, 0}, {4, 4});
         },
         {2, 0}},
        {"triangle wound clockwise from above",
         [](NavGeometry& g) {
             g.AddTriangle({0, 0, 0}, {0, 0, 1}, {1, 0, 0});
         },
         {1, 0}},
        {"triangle wound counter-clockwise from above",
         [](NavGeometry& g) {
             g.AddTriangle({0, 0, 0}, {1, 0, 0}, {0, 0, 1});
         },
         {1, 0}},
        {"open ground handed over face down",
         [](NavGeometry& g) {
             g.AddTriangles({{0, 0, 0}, {4, 0, 0}, {4, 0.5f, 4}, {0, 0.2f, 4}}, {0, 1, 2, 0, 2, 3});
         },
         {2, 0}},
        {"box",
         [](NavGeometry& g) {
             g.AddBox({0, 1, 0}, {2, 2, 2});
         },
         {2, 2}},
        {"closed box wound outward",
         [](NavGeometry& g) {
             std::vector<Vector3> v;
             std::vector<int> i;
             BoxTriangles(v, i, true);
             g.AddTriangles(v, i);
         },
         {2, 2}},
        {"closed box wound inward",
         [](NavGeometry& g) {
             std::vector<Vector3> v;
             std::vector<int> i;
             BoxTriangles(v, i, false);
             g.AddTriangles(v, i);
         },
         {2, 2}},
    };
    for (const Case& c : cases) {
        NavGeometry g;
        c.build(g);
        const Facing f = CountFacing(g);
        EXPECT_EQ(f.up, c.expected.up) << c.name;
        EXPECT_EQ(f.down, c.expected.down) << c.name;
    }
}

TEST(NavGeometry, AClosedShapeKeepsItsBottomFacingDown) {
    // The bottom of an outward box faces down: walking on it would put agents inside the box.
    NavGeometry g;
    std::vector<Vector3> v;
    std::vector<int> i;
    BoxTriangles(v, i, false);
    g.AddTriangles(v, i);
    const auto& idx = g.indices();
    const auto& vert = g.vertices();
    for (size_t t = 0; t < idx.size(); t += 3) {
        const Vector3 a = vert[idx[t]], b = vert[idx[t + 1]], c = vert[idx[t + 2]];
        const Vector3 normal = glm::cross(b - a, c - a);
        const Vector3 centre = (a + b + c) / 3.0f;  // the box is centred on the origin
        EXPECT_GT(glm::dot(normal, centre), 0) << "triangle " << t / 3 << " faces into the box";
    }
}

TEST(NavGeometry, IndicesArePerShapeAndBadOnesAreMarked) {
    NavGeometry g;
    g.AddQuad({0, 0, 0}, {1, 1});
    g.AddTriangles({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 2, 1, 0, 5, 1});
    ASSERT_EQ(g.triangleCount(), 4);
    EXPECT_EQ(g.vertices().size(), 7u);
    // The second shape's indices follow the quad's four vertices; the one naming a vertex the
    // shape does not have is marked so the bake leaves its triangle out.
    const std::vector<int> tail(g.indices().end() - 6, g.indices().end());
    EXPECT_EQ(tail[0], 4);
    EXPECT_EQ(tail[3], 4);
    EXPECT_EQ(tail[4], -1);
    EXPECT_FALSE(g.empty());
    g.Clear();
    EXPECT_TRUE(g.empty());
}
