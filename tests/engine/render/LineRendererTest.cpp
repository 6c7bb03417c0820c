/*
 * Checks line drawing at two levels: a component in a scene, whose points are read back from what
 * the render backend recorded, and the ribbon builder called directly with a viewer position. The
 * component tests share a fixture that makes a camera first, and they look at the recorded lines
 * only after Step has run a frame. The builder tests need no scene, as the triangles come back in
 * a vector the caller passes in.
 */
#include "engine/render/LineRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/LineGeometry.h"
#include "tests/engine/render/RenderTestFixture.h"

using namespace engine;
using testing_support::RenderTest;

namespace {
class Lines : public RenderTest {
  protected:
    Lines() { MakeCamera(); }
    LineRenderer* MakeLine() { return GameObject::Create("Line")->AddComponent<LineRenderer>(); }
};
}  // namespace

TEST_F(Lines, CircleOfPointsReachesTheBackendClosed) {
    LineRenderer* line = MakeLine();
    const int vertexCount = 32;
    const Vector3 centre{2, 0, 1};
    // One more point than the circle has segments: index 32 gives an angle of 2 pi, the same place
    // as index 0, so the line closes by its points alone.
    line->setPositionCount(vertexCount + 1);
    for (int i = 0; i <= vertexCount; ++i) {
        const float theta = static_cast<float>(i) * 2 * math::kPi / vertexCount;
        line->SetPosition(i, centre + Vector3(std::cos(theta), 0, std::sin(theta)));
    }
    Step();
    ASSERT_EQ(stats().lines.size(), 1u);
    const auto& points = stats().lines[0].points;
    ASSERT_EQ(points.size(), 33u);
    EXPECT_NEAR(glm::length(points.front() - points.back()), 0, 1e-5f) << "the last point closes the circle";
    for (const Vector3& p : points)
        EXPECT_NEAR(glm::length(p - centre), 1, 1e-5f);
}

TEST_F(Lines, LocalPointsFollowTheObjectAndOutOfRangeIsRefused) {
    LineRenderer* line = MakeLine();
    line->setUseWorldSpace(false);
    line->transform()->setPosition({0, 5, 0});
    line->SetPositions(std::vector<Vector3>{{0, 0, 0}, {1, 0, 0}});
    LogCapture log;
    // Two points make 0 and 1 the valid indices, so 2 is the first one past the end. The write
    // logs an error, while the read of index 7 below gives the zero vector.
    line->SetPosition(2, {9, 9, 9});
    EXPECT_EQ(log.Count("[ERROR] LineRenderer.SetPosition"), 1);
    EXPECT_EQ(line->GetPosition(7), Vector3(0));
    Step();
    ASSERT_EQ(stats().lines.size(), 1u);
    // Local (1, 0, 0) on an object at height 5 is drawn at (1, 5, 0).
    EXPECT_EQ(stats().lines[0].points[1], Vector3(1, 5, 0));

    line->setPositionCount(1);
    Step();
    EXPECT_TRUE(stats().lines.empty()) << "one point is not a line";
}

TEST(LineGeometry, RibbonHasTheWidthsAndFacesTheViewer) {
    const std::vector<Vector3> points{{0, 0, 0}, {2, 0, 0}, {4, 0, 0}};
    const Vector3 viewer{2, 10, 0};  // straight above
    std::vector<ColorVertex> out;
    LineGeometry::BuildRibbon(points, false, 1.0f, 0.5f, Color::White(), Color::Black(), viewer, out);
    ASSERT_EQ(out.size(), 12u) << "two quads of two triangles";
    // The first corners are half the start width either side of the line, across it on the ground.
    float minZ = 1e9f, maxZ = -1e9f;
    // The first triangle has corners on both sides of the start, at z = -0.5 and 0.5. If none lay
    // at x = 0, the untouched limits would give a hugely negative spread and fail the check.
    for (int i = 0; i < 3; ++i) {
        if (out[static_cast<size_t>(i)].position.x == 0) {
            minZ = std::min(minZ, out[static_cast<size_t>(i)].position.z);
            maxZ = std::max(maxZ, out[static_cast<size_t>(i)].position.z);
        }
    }
    EXPECT_NEAR(maxZ - minZ, 1.0f, 1e-5f);
    for (size_t i = 0; i < out.size(); i += 3) {
        const Vector3 n =
            glm::cross(out[i + 1].position - out[i].position, out[i + 2].position - out[i].position);
        EXPECT_GT(glm::dot(n, viewer - out[i].position), 0) << "front toward the viewer";
        EXPECT_NEAR(out[i].position.y, 0, 1e-6f);
    }
    // The end is half as wide and black.
    for (const ColorVertex& v : out) {
        if (v.position.x == 4) {
            EXPECT_NEAR(std::abs(v.position.z), 0.25f, 1e-5f);
            EXPECT_EQ(v.color, Color::Black());
        }
    }
}

TEST(LineGeometry, LoopsCloseAndDegenerateLinesDrawNothing) {
    std::vector<ColorVertex> out;
    const std::vector<Vector3> square{{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}};
    // With the loop flag four points make four segments of six vertices, 24 in all; left open they
    // would make 18.
    LineGeometry::BuildRibbon(square, true, 0.1f, 0.1f, Color::White(), Color::White(), {0.5f, 5, 0.5f}, out);
    EXPECT_EQ(out.size(), 4u * 6u) << "four sides with the closing one";
    out.clear();
    // Two points at one place give no direction to lay the width across.
    const std::vector<Vector3> same{{1, 1, 1}, {1, 1, 1}};
    LineGeometry::BuildRibbon(same, false, 0.1f, 0.1f, Color::White(), Color::White(), {0, 5, 0}, out);
    EXPECT_TRUE(out.empty());
}
