#include "engine/ui/Image.h"

#include <gtest/gtest.h>

#include "tests/engine/ui/UITestSupport.h"

using namespace ui_test;

namespace {

class ImageGeometry : public UITest {
  protected:
    ImageGeometry() {
        canvas_ = MakeCanvas();
        image_ = MakeImage("ring", canvas_->transform(), {0, 0}, {200, 100});
        image_->setType(Image::Type::Filled);
    }
    UIMesh Mesh(float pixelsPerUnit = 0.5f) {
        UIMesh mesh;
        image_->PopulateMesh(mesh, pixelsPerUnit);
        return mesh;
    }
    // Mean position of the covered area (triangles weighted by area).
    static Vector2 Centroid(const UIMesh& mesh) {
        Vector2 sum{0, 0};
        float area = 0;
        for (const auto& part : mesh.parts()) {
            for (const UIQuad& q : part.quads) {
                const Vector2 a = q.position[0], b = q.position[1], c = q.position[2];
                const float w = std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
                sum += (a + b + c) / 3.0f * w;
                area += w;
            }
        }
        return area > 0 ? sum / area : Vector2{0, 0};
    }
    Canvas* canvas_;
    Image* image_;
};

}  // namespace

TEST_F(ImageGeometry, RadialFillCoversItsShareOfTheRectangle) {
    image_->setFillMethod(Image::FillMethod::Radial360);
    image_->setFillOrigin(static_cast<int>(Image::Origin360::Top));
    const float full = 200 * 100;
    struct Case {
        float amount;
        float share;
    };
    // The sweep is by angle, so the covered share equals the amount at each eighth of a turn (the
    // rectangle's corners and edge midpoints), not in between.
    for (const Case c : {Case{0, 0}, Case{0.125f, 0.125f}, Case{0.25f, 0.25f}, Case{0.5f, 0.5f},
                         Case{0.75f, 0.75f}, Case{1, 1}}) {
        image_->setFillAmount(c.amount);
        const UIMesh mesh = Mesh();
        EXPECT_NEAR(mesh.Area(), full * c.share, 1e-2f) << "amount " << c.amount;
        if (c.amount == 0) {
            EXPECT_TRUE(mesh.empty());
            continue;
        }
        // Every corner stays on the rectangle.
        const Rect bounds = mesh.Bounds();
        EXPECT_GE(bounds.x, -100 - 1e-3f);
        EXPECT_LE(bounds.xMax(), 100 + 1e-3f);
        EXPECT_GE(bounds.y, -50 - 1e-3f);
        EXPECT_LE(bounds.yMax(), 50 + 1e-3f);
    }
    // In between, the sweep ends at its angle: 0.6 of a turn clockwise from the top is -126°,
    // measured on the rectangle stretched back to a square.
    image_->setFillAmount(0.6f);
    const UIMesh partial = Mesh();
    const UIQuad& last = partial.parts().back().quads.back();
    const Vector2 end = last.position[2] / Vector2(100, 50);
    EXPECT_NEAR(std::atan2(end.y, end.x) * math::kRad2Deg, -126, 0.01f);
    EXPECT_GT(partial.Area(), full * 0.5f);
    EXPECT_LT(partial.Area(), full * 0.75f);

    // A quarter from the top, clockwise, is the top-right quarter: from the centre to the right edge.
    image_->setFillAmount(0.25f);
    UIMesh quarter = Mesh();
    EXPECT_EQ(quarter.Bounds(), (Rect{0, 0, 100, 50}));
    image_->setFillClockwise(false);
    quarter = Mesh();
    EXPECT_EQ(quarter.Bounds(), (Rect{-100, 0, 100, 50}));
    // From the bottom, clockwise, the first quarter is the bottom-left one.
    image_->setFillClockwise(true);
    image_->setFillOrigin(static_cast<int>(Image::Origin360::Bottom));
    quarter = Mesh();
    EXPECT_EQ(quarter.Bounds(), (Rect{-100, -50, 100, 50}));
    const Vector2 c = Centroid(quarter);
    EXPECT_LT(c.x, 0);
    EXPECT_LT(c.y, 0);
}

TEST_F(ImageGeometry, RadialTextureCoordinatesFollowThePositions) {
    image_->setFillMethod(Image::FillMethod::Radial360);
    image_->setFillAmount(0.3f);
    image_->setUvRect({0.5f, 0.5f, 0.5f, 0.5f});  // one cell of a sprite sheet
    const UIMesh mesh = Mesh();
    for (const auto& part : mesh.parts()) {
        for (const UIQuad& q : part.quads) {
            for (size_t i = 0; i < 4; ++i) {
                EXPECT_NEAR(q.uv[i].x, 0.5f + (q.position[i].x + 100) / 200 * 0.5f, 1e-4f);
                EXPECT_NEAR(q.uv[i].y, 0.5f + (q.position[i].y + 50) / 100 * 0.5f, 1e-4f);
            }
        }
    }
}

TEST_F(ImageGeometry, LinearFillsCutFromTheirOrigin) {
    struct Case {
        Image::FillMethod method;
        int origin;
        Rect expected;
        Rect uv;
    };
    const Case cases[] = {
        {Image::FillMethod::Horizontal, 0, {-100, -50, 50, 100}, {0, 0, 0.25f, 1}},
        {Image::FillMethod::Horizontal, 1, {50, -50, 50, 100}, {0.75f, 0, 0.25f, 1}},
        {Image::FillMethod::Vertical, 0, {-100, -50, 200, 25}, {0, 0, 1, 0.25f}},
        {Image::FillMethod::Vertical, 1, {-100, 25, 200, 25}, {0, 0.75f, 1, 0.25f}},
    };
    image_->setFillAmount(0.25f);
    for (const Case& c : cases) {
        image_->setFillMethod(c.method);
        image_->setFillOrigin(c.origin);
        const UIMesh mesh = Mesh();
        ASSERT_EQ(mesh.quadCount(), 1);
        EXPECT_EQ(mesh.Bounds(), c.expected);
        const UIQuad& q = mesh.parts()[0].quads[0];
        EXPECT_NEAR(q.uv[0].x, c.uv.x, 1e-5f);
        EXPECT_NEAR(q.uv[0].y, c.uv.y, 1e-5f);
        EXPECT_NEAR(q.uv[2].x, c.uv.xMax(), 1e-5f);
        EXPECT_NEAR(q.uv[2].y, c.uv.yMax(), 1e-5f);
    }
}

TEST_F(ImageGeometry, RoundedCornersTakeTheCornersOffTheRectangle) {
    image_->setType(Image::Type::Simple);
    EXPECT_EQ(Mesh().quadCount(), 1);
    EXPECT_FLOAT_EQ(Mesh().Area(), 200 * 100);

    image_->setCornerRadius(20);
    const UIMesh rounded = Mesh(1.0f);
    // Four quarter circles replace four squares: 20² × (4 − π) less.
    const float expected = 200 * 100 - 20 * 20 * (4 - math::kPi);
    EXPECT_NEAR(rounded.Area(), expected, expected * 0.005f);
    EXPECT_EQ(rounded.Bounds(), (Rect{-100, -50, 200, 100}));
    // A radius beyond half the short side is cut to it: a stadium.
    image_->setCornerRadius(500);
    const float stadium = 100 * 100 + math::kPi * 50 * 50;
    EXPECT_NEAR(Mesh(1.0f).Area(), stadium, stadium * 0.005f);
}

TEST_F(ImageGeometry, ColourAndTintReachTheVertices) {
    image_->setType(Image::Type::Simple);
    image_->setColor({1, 1, 1, 0.85f});
    image_->setTint({0.5f, 0.5f, 0.5f, 1});
    const UIMesh mesh = Mesh();
    EXPECT_EQ(mesh.parts()[0].quads[0].color, (Color{0.5f, 0.5f, 0.5f, 0.85f}));
    EXPECT_EQ(mesh.parts()[0].texture, UITexture{});
}
