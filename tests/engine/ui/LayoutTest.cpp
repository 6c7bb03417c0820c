/*
 * Checks how a canvas turns its units into screen pixels and how the rectangles inside it get
 * their place and size from anchors, pivot, size delta and parent. The tests change the screen
 * size, a parent or a transform and read the corners or rectangle straight back with no frame
 * stepped in between, so the getters must give the present layout. Positions and sizes are set in
 * canvas units, but world corners come back in pixels: on a 540 x 960 screen with the width
 * matched, one unit is half a pixel.
 */
#include <gtest/gtest.h>

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "tests/engine/ui/UITestSupport.h"

using namespace ui_test;

namespace {

// Fixes the corner order as bottom-left, top-left, top-right, bottom-right; tests below rely on it
// when they index corners 0 and 1 directly. Depth is not compared.
void ExpectCorners(const std::array<Vector3, 4>& corners, Vector2 min, Vector2 max, const std::string& what) {
    const Vector2 expected[4] = {min, {min.x, max.y}, max, {max.x, min.y}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(corners[i].x, expected[i].x, 1e-3f) << what << " corner " << i;
        EXPECT_NEAR(corners[i].y, expected[i].y, 1e-3f) << what << " corner " << i;
    }
}

class Layout : public UITest {};

}  // namespace

TEST_F(Layout, ScalerFitsTheReferenceResolutionToTheScreen) {
    struct Case {
        Vector2 screen;
        float match;
        float scale;
    };
    // The reference is 1080 x 1920. At 540 x 1920 the width ratio is 0.5 and the height ratio 1:
    // match 0 takes the first, match 1 the second, and match 0.5 their geometric mean, sqrt(0.5 x
    // 1) = 0.707, not the average 0.75.
    const Case cases[] = {
        {{540, 960}, 0, 0.5f},      {{1080, 1920}, 0, 1.0f}, {{1080, 1920}, 1, 1.0f},
        {{540, 1920}, 0, 0.5f},     {{540, 1920}, 1, 1.0f},  {{540, 1920}, 0.5f, std::sqrt(0.5f)},
        {{1440, 2560}, 0, 1.3333f},
    };
    Canvas* canvas = MakeCanvas();
    CanvasScaler* scaler = canvas->GetComponent<CanvasScaler>();
    // One scaler serves the whole table, so both the screen and the match value have to be set
    // before anything is read.
    for (const Case& c : cases) {
        Screen::StateWriter::SetSize(static_cast<int>(c.screen.x), static_cast<int>(c.screen.y));
        scaler->setMatchWidthOrHeight(c.match);
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-3f)
            << c.screen.x << "x" << c.screen.y << " match " << c.match;
        // The rectangle is in units, so multiplying by the scale must give the screen back: 540 x
        // 1920 with match 0 is 1080 x 3840 units at 0.5.
        const Rect r = canvas->rectTransform()->rect();
        EXPECT_NEAR(r.width * canvas->scaleFactor(), c.screen.x, 1e-2f);
        EXPECT_NEAR(r.height * canvas->scaleFactor(), c.screen.y, 1e-2f);
        ExpectCorners(canvas->rectTransform()->GetWorldCorners(), {0, 0}, c.screen, "canvas");
    }
    // The screen is still 1440 x 2560 from the last case, yet the factor must now be the 2 set
    // here and not 1.3333.
    scaler->setUiScaleMode(CanvasScaler::ScaleMode::ConstantPixelSize);
    scaler->setScaleFactor(2);
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2);
}

TEST_F(Layout, AnchorsPivotAndSizePlaceElementsOnBothScreens) {
    // The upgrade bar: bottom-centre anchor, pivot at its bottom edge, 40 units up.
    // The wallet: top-centre, pivot at its top. The inventory: top-left corner, pivot top-left.
    // A full-width strip stretched along the bottom, 150 units tall.
    struct Case {
        const char* name;
        Vector2 anchorMin, anchorMax, pivot, position, size;
        Vector2 min1080, max1080;  // corners on a 1080 x 1920 screen
    };
    // The lower corner is the anchor point plus the position minus pivot times size. For the
    // wallet, y is 1920 - 20 - 120 = 1780. Where the anchors are apart, the size is added to their
    // span: the strip is 1080 - 20 = 1060 wide, centred, so it runs from 10 to 1070.
    const Case cases[] = {
        {"bar", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 40}, {800, 200}, {140, 40}, {940, 240}},
        {"wallet", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -20}, {400, 120}, {340, 1780}, {740, 1900}},
        {"inventory", {0, 1}, {0, 1}, {0, 1}, {30, -30}, {300, 100}, {30, 1790}, {330, 1890}},
        {"strip", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {-20, 150}, {10, 0}, {1070, 150}},
        {"centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, -50}, {200, 100}, {540, 860}, {740, 960}},
    };
    Canvas* canvas = MakeCanvas();
    for (const Case& c : cases) {
        RectTransform* rect = RectTransform::Require(*GameObject::Create(c.name, canvas->transform()));
        rect->setAnchorMin(c.anchorMin);
        rect->setAnchorMax(c.anchorMax);
        rect->setPivot(c.pivot);
        rect->setSizeDelta(c.size);
        rect->setAnchoredPosition(c.position);

        Screen::StateWriter::SetSize(1080, 1920);
        ExpectCorners(rect->GetWorldCorners(), c.min1080, c.max1080, std::string(c.name) + " at 1080");
        Screen::StateWriter::SetSize(540, 960);
        // Half the screen in both directions halves the scale, so the same layout is expected at
        // half the pixel values.
        ExpectCorners(rect->GetWorldCorners(), c.min1080 * 0.5f, c.max1080 * 0.5f,
                      std::string(c.name) + " at 540");
        // A screen change may move pixels only; the position in units must come back exactly as
        // set.
        EXPECT_EQ(rect->anchoredPosition(), c.position) << c.name;
    }
}

TEST_F(Layout, ScreenAspectChangesKeepAnchoredPositions) {
    Canvas* canvas = MakeCanvas();
    // The last two arguments are anchor and pivot. The top element hangs 50 units below the
    // canvas's top edge, and the child is pinned to that element's bottom-left corner.
    RectTransform* top = MakeRect("top", canvas->transform(), {0, -50}, {100, 100}, {0.5f, 1}, {0.5f, 1});
    RectTransform* child = MakeRect("child", top->transform(), {10, 0}, {20, 20}, {0, 0}, {0, 0});
    // A taller phone: the canvas grows in height (width matched), the top element follows the top.
    Screen::StateWriter::SetSize(540, 1170);
    // The scale stays 540 / 1080 = 0.5, so the height is 1170 / 0.5 = 2340 units.
    EXPECT_NEAR(canvas->rectTransform()->rect().height, 2340, 1e-2f);
    auto corners = top->GetWorldCorners();
    // Corner 1 is the top-left one, and 50 units at scale 0.5 are 25 pixels.
    EXPECT_NEAR(corners[1].y, 1170 - 25, 1e-3f);
    EXPECT_EQ(top->anchoredPosition(), Vector2(0, -50));
    // Children move with their parent's rectangle.
    EXPECT_NEAR(child->GetWorldCorners()[0].x, corners[0].x + 5, 1e-3f);
    EXPECT_NEAR(child->GetWorldCorners()[0].y, corners[0].y, 1e-3f);
}

TEST_F(Layout, StretchedParentsResizeTheirChildrenAndOffsetsFollow) {
    Canvas* canvas = MakeCanvas();
    RectTransform* panel = MakeRect("panel", canvas->transform(), {0, 0}, {600, 400});
    RectTransform* fill = MakeRect("fill", panel->transform(), {0, 0}, {0, 0});
    fill->setAnchorMin({0, 0});
    fill->setAnchorMax({0.25f, 1});
    fill->setPivot({0, 0.5f});
    // With the anchors apart and no size delta, the size is a share of the parent's: 0.25 x 600
    // wide and the full 400 high.
    EXPECT_FLOAT_EQ(fill->rect().width, 150);
    EXPECT_FLOAT_EQ(fill->rect().height, 400);
    // A tween on the right anchor (a life bar) widens the fill.
    fill->setAnchorMax({0.5f, 1});
    EXPECT_FLOAT_EQ(fill->rect().width, 300);
    panel->setSizeDelta({800, 400});
    EXPECT_FLOAT_EQ(fill->rect().width, 400);
    // The panel is now 800 units, or 400 pixels, centred on a 540-pixel screen. The fill shares
    // its left edge, at 70.
    EXPECT_NEAR(fill->GetWorldCorners()[0].x, (540 - 400) * 0.5f, 1e-3f);

    // Offsets run from the anchored corners, so positive values at the minimum and negative ones
    // at the maximum both shrink the rectangle. The anchors span 400 x 400, which leaves 380 x
    // 360.
    fill->setOffsetMin({10, 20});
    fill->setOffsetMax({-10, -20});
    EXPECT_FLOAT_EQ(fill->rect().width, 380);
    EXPECT_FLOAT_EQ(fill->rect().height, 360);
    EXPECT_EQ(fill->offsetMin(), Vector2(10, 20));
    EXPECT_EQ(fill->offsetMax(), Vector2(-10, -20));

    // This takes the final size, not an addition to the span: with anchors 400 apart, a width of
    // 100 means a size delta of -300.
    fill->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 100);
    EXPECT_FLOAT_EQ(fill->rect().width, 100);
    fill->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 50);
    EXPECT_FLOAT_EQ(fill->rect().height, 50);
}

TEST_F(Layout, ANewRectangleSitsOnItsAnchorsWhateverItsParentsPivot) {
    Canvas* canvas = MakeCanvas();
    // A pivot at the top-left puts the panel's local origin on that corner instead of its centre.
    // A child left at local zero would therefore sit away from the middle of its anchors.
    RectTransform* panel = MakeRect("panel", canvas->transform(), {0, 0}, {300, 100}, {0, 1}, {0, 1});
    // A label made the way a scene builder makes one: anchors first, no position ever set.
    GameObject* label = GameObject::Create("label", panel->transform());
    RectTransform* rect = RectTransform::Require(*label);
    rect->setAnchorMin({0, 0});
    rect->setAnchorMax({1, 1});
    rect->setSizeDelta({0, 0});
    EXPECT_EQ(rect->anchoredPosition(), Vector2(0, 0));
    const auto panelCorners = panel->GetWorldCorners();
    const auto labelCorners = rect->GetWorldCorners();
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(labelCorners[i].x, panelCorners[i].x, 1e-3f) << i;
        EXPECT_NEAR(labelCorners[i].y, panelCorners[i].y, 1e-3f) << i;
    }
}

TEST_F(Layout, DirectTransformMovesBecomeTheAnchoredPosition) {
    Canvas* canvas = MakeCanvas();
    RectTransform* handle = MakeRect("handle", canvas->transform(), {0, 0}, {50, 50}, {0, 0}, {0.5f, 0.5f});
    // The canvas's local origin is its centre: (-540, -960) is its bottom-left corner.
    EXPECT_EQ(handle->transform()->localPosition(), Vector3(-540, -960, 0));
    handle->transform()->setLocalPosition({-440, -860, 0});
    // The anchored position is the distance from the anchor: -440 - (-540) = 100, and likewise for
    // y.
    EXPECT_EQ(handle->anchoredPosition(), Vector2(100, 100));
    // The pivot is at 100 units, or 50 pixels, and half the handle's width is 25 units, or 12.5
    // pixels.
    EXPECT_NEAR(handle->GetWorldCorners()[0].x, 50 - 12.5f, 1e-3f);
}

TEST_F(Layout, PointsInsideRectanglesThroughScaleAndRotation) {
    Canvas* canvas = MakeCanvas();
    RectTransform* area =
        MakeRect("area", canvas->transform(), {0, 0}, {200, 100});  // 100 x 50 px at (270, 480)
    struct Case {
        Vector2 screen;
        bool inside;
        Vector2 local;
    };
    // The edges are 50 pixels to the side and 25 above and below the centre, so x = 319 is inside
    // and 321 outside. Local values are in units: (319 - 270) / 0.5 = 98. The conversion succeeds
    // for outside points too.
    const Case plain[] = {{{270, 480}, true, {0, 0}},
                          {{319, 504}, true, {98, 48}},
                          {{321, 480}, false, {102, 0}},
                          {{270, 506}, false, {0, 52}},
                          {{221, 456}, true, {-98, -48}}};
    for (const Case& c : plain) {
        EXPECT_EQ(RectTransform::RectangleContainsScreenPoint(*area, c.screen), c.inside)
            << c.screen.x << "," << c.screen.y;
        Vector2 local;
        ASSERT_TRUE(RectTransform::ScreenPointToLocalPointInRectangle(*area, c.screen, local));
        EXPECT_NEAR(local.x, c.local.x, 1e-3f);
        EXPECT_NEAR(local.y, c.local.y, 1e-3f);
    }

    // Turned a quarter: the long side now runs up the screen.
    area->transform()->setLocalEulerAngles({0, 0, 90});
    // The half extents are now 25 pixels across and 50 up, so 45 pixels up is inside while 45 to
    // the right is not.
    EXPECT_TRUE(RectTransform::RectangleContainsScreenPoint(*area, {270, 525}));
    EXPECT_FALSE(RectTransform::RectangleContainsScreenPoint(*area, {315, 480}));
    Vector2 local;
    ASSERT_TRUE(RectTransform::ScreenPointToLocalPointInRectangle(*area, {270, 520}, local));
    // Local axes turn with the rectangle: 40 pixels up the screen is 80 units along its own x.
    EXPECT_NEAR(local.x, 80, 1e-3f);
    EXPECT_NEAR(local.y, 0, 1e-3f);

    // Punched to double size, then to nothing.
    area->transform()->setLocalEulerAngles({0, 0, 0});
    area->transform()->setLocalScale({2, 2, 1});
    // Doubled, the half width is 100 pixels, so a point 95 to the right counts as inside.
    EXPECT_TRUE(RectTransform::RectangleContainsScreenPoint(*area, {365, 480}));
    area->transform()->setLocalScale({0, 0, 0});
    EXPECT_FALSE(RectTransform::RectangleContainsScreenPoint(*area, {270, 480}));
    // A zero scale can't be inverted, so no local point exists and the conversion has to report
    // failure.
    EXPECT_FALSE(RectTransform::ScreenPointToLocalPointInRectangle(*area, {270, 480}, local));
}

TEST_F(Layout, ARectangleStretchesOverTheParentItHasNow) {
    Canvas* canvas = MakeCanvas();
    RectTransform* small = MakeRect("small", canvas->transform(), {0, 0}, {200, 100});
    RectTransform* large = MakeRect("large", canvas->transform(), {0, 0}, {400, 300});
    RectTransform* fill = MakeRect("fill", small->transform(), {0, 0}, {0, 0});
    fill->setAnchorMin({0, 0});
    fill->setAnchorMax({1, 1});
    EXPECT_EQ(fill->rect().width, 200);
    // False keeps the local values instead of the world placement, so the fill's size can only
    // change through its new parent.
    fill->transform()->SetParent(large->transform(), false);
    EXPECT_EQ(fill->rect().width, 400) << "moved under another rectangle";
    // Under an object with no rectangle it stretches over nothing, until that object gets one.
    GameObject* plain = GameObject::Create("plain", canvas->transform());
    fill->transform()->SetParent(plain->transform(), false);
    EXPECT_EQ(fill->rect().width, 0);
    // The fill is already a child here, so it must pick up a parent rectangle that appears later,
    // without being attached again.
    RectTransform* added = RectTransform::Require(*plain);
    added->setSizeDelta({120, 80});
    EXPECT_EQ(fill->rect().width, 120) << "the parent's new rectangle";
    EXPECT_EQ(fill->rect().height, 80);
}
