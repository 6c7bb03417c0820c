/*
 * Runs an engine with a render backend that draws nothing but keeps the submitted quads, then
 * compares those quads with positions, opacities and orders worked out by hand. Each test builds a
 * small scene, advances frames with Step, and reads the captured lists; a few also ask the
 * UISystem for its graphics directly. Screen canvases are laid out for 1080 × 1920 and shown on
 * 540 × 960, so canvas units halve into pixels around the centre (270, 480). Later tests add a
 * camera and world-space panels, whose quads arrive in a separate list. Several tests walk a table
 * of changes applied one after another to the same scene.
 */
#include "engine/ui/UISystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture2D.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UITestSupport.h"

using namespace ui_test;

namespace {

// Keeps the interface quads the render system hands over.
class QuadCapture final : public RenderBackend {
  public:
    const char* name() const override { return "capture"; }
    // Both lists are emptied at the start of a frame, so a frame that submits no quads leaves them
    // empty instead of showing the previous frame's. Checks that nothing is drawn rest on this.
    void BeginFrame(const FrameInfo&) override {
        worldQuads.clear();
        quads.clear();
    }
    void BeginCamera(const CameraState&) override {}
    void DrawMeshInstances(const MeshBatch&) override {}
    void DrawBlobShadows(std::span<const BlobShadow>) override {}
    void DrawSprites(std::span<const SpriteDraw>) override {}
    void DrawParticles(const ParticleDraw&) override {}
    void DrawLine(const LineDraw&) override {}
    void DrawOutline(const OutlineDraw&) override {}
    // The span is copied into the vector, so a test can read the quads after the call has
    // returned. Assigning replaces what was there: the list holds one call's quads, not a sum over
    // several.
    void DrawWorldQuads(std::span<const WorldQuad> q) override { worldQuads.assign(q.begin(), q.end()); }
    void EndCamera() override {}
    void DrawScreenQuads(std::span<const ScreenQuad> q) override { quads.assign(q.begin(), q.end()); }
    void EndFrame() override {}
    bool ReadPixels(Texture2D&) override { return false; }
    // Refilled by each frame, so a reference to an element must not be used after the next Step.
    std::vector<WorldQuad> worldQuads;
    std::vector<ScreenQuad> quads;
};

// The area a quad covers on screen, whichever way its corners go round.
float Area(const ScreenQuad& q) {
    // The cross products of neighbouring corners add up to twice the signed area, and the sign
    // depends on the winding, hence the abs. A 100 × 100 square sums to 20000 or -20000 and gives
    // 10000 either way. The modulo joins the last corner back to the first.
    float twice = 0;
    for (size_t i = 0; i < 4; ++i) {
        const Vector2 a = q.corners[i], b = q.corners[(i + 1) % 4];
        twice += a.x * b.y - b.x * a.y;
    }
    return std::abs(twice) * 0.5f;
}

// Puts the capturing backend in place and makes a main screen canvas with sorting order 0, so
// canvases made with negative orders draw before it and those with positive orders after it.
class Drawing : public UITest {
  protected:
    Drawing() {
        auto capture = std::make_unique<QuadCapture>();
        // The raw pointer is taken before the move, because the unique_ptr is empty afterwards.
        // The render system owns the backend from then on, so capture_ must not be deleted here.
        capture_ = capture.get();
        engine_.GetSystem<RenderSystem>().SetBackend(std::move(capture));
        canvas_ = MakeCanvas();
    }
    QuadCapture* capture_;
    Canvas* canvas_;
};

}  // namespace

// Colour alpha and group opacity are checked as separate values: the panel keeps 0.85 in its
// colour while its group's 0.5 travels in the quad's opacity. The icon has no group of its own and
// takes 0.5 from its parent. The canvases are made in a different order from the one they draw in,
// so the sorting order has to decide.
TEST_F(Drawing, QuadsReachTheRendererInDrawOrderWithGroupOpacity) {
    Image* panel = MakeImage("panel", canvas_->transform(), {0, 0}, {600, 400});
    panel->setColor({1, 1, 1, 0.85f});
    Image* icon = MakeImage("icon", panel->transform(), {-200, 0}, {100, 100});
    CanvasGroup* group = panel->gameObject()->AddComponent<CanvasGroup>();
    group->setAlpha(0.5f);
    Canvas* top = MakeCanvas("Top", 5);
    Image* cover = MakeImage("cover", top->transform(), {0, 0}, {1080, 1920});
    (void)cover;
    Canvas* under = MakeCanvas("Under", -5);
    MakeImage("ground", under->transform(), {0, 0}, {50, 50});
    Step();

    ASSERT_EQ(capture_->quads.size(), 4u);
    // Under (-5), then the main canvas (panel, then its icon), then the cover (5).
    EXPECT_EQ(capture_->quads[0].Bounds(), (Rect{257.5f, 467.5f, 25, 25}));
    // 600 × 400 units become 300 × 200 pixels around (270, 480), so the left edge is 270 - 150 =
    // 120 and the bottom 480 - 100 = 380.
    EXPECT_EQ(capture_->quads[1].Bounds(), (Rect{120, 380, 300, 200}));
    EXPECT_FLOAT_EQ(capture_->quads[1].color.a, 0.85f);
    EXPECT_FLOAT_EQ(capture_->quads[1].opacity, 0.5f);
    // The icon's centre is 200 units left of the panel's, which is 100 pixels: 270 - 100 - 25 =
    // 145.
    EXPECT_EQ(capture_->quads[2].Bounds(), (Rect{145, 455, 50, 50}));
    EXPECT_FLOAT_EQ(capture_->quads[2].opacity, 0.5f);
    EXPECT_EQ(capture_->quads[3].Bounds(), (Rect{0, 0, 540, 960}));

    // Fully transparent groups, inactive objects and disabled canvases draw nothing.
    group->setAlpha(0);
    // Three different ways of hiding are used at once, one for each canvas, and an empty list
    // needs all three to work.
    top->setEnabled(false);
    under->gameObject()->SetActive(false);
    Step();
    EXPECT_TRUE(capture_->quads.empty());
    (void)icon;
}

// Four characters give four quads. The first one is followed into its texture to show that the
// glyph was really drawn onto the page, beyond the quad merely having a place.
TEST_F(Drawing, LabelsDrawFromAGlyphPageTexture) {
    RectTransform* rect = MakeRect("money", canvas_->transform(), {0, 0}, {600, 100});
    Text* label = rect->gameObject()->AddComponent<Text>();
    label->setText("120$");
    Step();
    ASSERT_EQ(capture_->quads.size(), 4u);
    const Texture2D* page = capture_->quads[0].texture;
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->width(), Text::glyphAtlas().pageSize());
    // The texture holds the glyph's coverage where the quad samples it.
    const ScreenQuad& q = capture_->quads[0];
    // Corners 0 and 2 lie opposite each other, so their average is the middle of the glyph's patch
    // on the page. Multiplying by the page size turns it into a pixel position.
    const Vector2 uvMid = (q.uv[0] + q.uv[2]) * 0.5f;
    const Color mid =
        page->GetPixel(static_cast<int>(uvMid.x * page->width()), static_cast<int>(uvMid.y * page->height()));
    // Copied as a number before the next Step, since that Step refills the captured list that q
    // refers to.
    const uint64_t version = page->version();
    EXPECT_GT(mid.a, 0);
    // Drawing the same text again uploads nothing new.
    Step();
    EXPECT_EQ(capture_->quads[0].texture->version(), version);
}

// A turned image must remain a single quad with moved corners, not grow into its upright bounding
// box. The area check tells these apart: the turned square keeps 10000 square pixels, while its
// bounding box would have about 20000.
TEST_F(Drawing, TurnedPiecesStayOneQuadWithTheirTextureTurnedAlong) {
    Image* base = MakeImage("joystick", canvas_->transform(), {0, 0}, {200, 200});
    base->transform()->setLocalEulerAngles({0, 0, 45});
    Step();
    // The 200-unit square is 100 pixels across on the 540 × 960 screen, turned 45° about its
    // centre: its corners lie on the axes through the centre, 50·√2 away.
    ASSERT_EQ(capture_->quads.size(), 1u);
    const ScreenQuad& q = capture_->quads[0];
    const Vector2 centre{270, 480};
    const float reach = 50 * std::sqrt(2.0f);
    for (size_t i = 0; i < 4; ++i) {
        const Vector2 d = q.corners[i] - centre;
        // Taking the smaller and larger of the two offsets avoids fixing which corner lands on
        // which axis: for each corner one offset is 0 and the other about 70.71.
        EXPECT_NEAR(std::min(std::abs(d.x), std::abs(d.y)), 0, 0.01f) << i;
        EXPECT_NEAR(std::max(std::abs(d.x), std::abs(d.y)), reach, 0.01f) << i;
    }
    EXPECT_NEAR(Area(q), 100 * 100, 1);
    // The picture's bottom-left corner turns with it to the bottom of the screen.
    for (size_t i = 0; i < 4; ++i) {
        // The corner is found by its texture coordinate, not its index. Before the turn it sits at
        // (-50, -50) from the centre; 45° brings it to (0, -70.71), so y is about 480 - 70.71 =
        // 409.29.
        if (q.uv[i] == Vector2(0, 0)) {
            EXPECT_NEAR(q.corners[i].y, centre.y - reach, 0.01f);
        }
    }
}

// Only the type and the amount are set, so the sweep's start and direction are the defaults. How
// many quads make up the fill is left open, which is why the test adds up areas and tracks the
// outer edges instead of counting.
TEST_F(Drawing, RadialFillsCoverExactlyTheirShareOnTheSideTheyStartFrom) {
    Image* ring = MakeImage("cooldown", canvas_->transform(), {0, 0}, {200, 200});
    ring->setType(Image::Type::Filled);
    ring->setFillAmount(0.5f);
    Step();
    // Half a clockwise sweep from the bottom covers the left half of the 100-pixel square.
    float area = 0;
    float leftmost = 1e9f, rightmost = -1e9f;
    for (const ScreenQuad& q : capture_->quads) {
        area += Area(q);
        leftmost = std::min(leftmost, q.Bounds().x);
        rightmost = std::max(rightmost, q.Bounds().xMax());
    }
    // Half of 10000 is 5000 square pixels. The edges 220 and 270 are the square's left side and
    // its centre line, so a right-hand, upper or lower half would fail even with the right area.
    EXPECT_NEAR(area, 100 * 100 * 0.5f, 1);
    EXPECT_NEAR(leftmost, 220, 0.01f);
    EXPECT_NEAR(rightmost, 270, 0.01f);
}

// Opacity multiplies down the hierarchy: 0.5 for the window, 0.5 × 0.5 = 0.25 for the card and
// 0.25 × 0.8 = 0.2 for the badge. Once the badge's group ignores its parents, its own 0.8 is all
// that counts.
TEST_F(Drawing, NestedGroupsMultiplyTheirAlphaUnlessOneIgnoresItsParents) {
    Image* window = MakeImage("window", canvas_->transform(), {0, 0}, {400, 400});
    Image* card = MakeImage("card", window->transform(), {0, 0}, {200, 200});
    Image* badge = MakeImage("badge", card->transform(), {0, 0}, {50, 50});
    window->gameObject()->AddComponent<CanvasGroup>()->setAlpha(0.5f);
    card->gameObject()->AddComponent<CanvasGroup>()->setAlpha(0.5f);
    CanvasGroup* own = badge->gameObject()->AddComponent<CanvasGroup>();
    own->setAlpha(0.8f);
    Step();
    ASSERT_EQ(capture_->quads.size(), 3u);
    EXPECT_FLOAT_EQ(capture_->quads[0].opacity, 0.5f);
    EXPECT_FLOAT_EQ(capture_->quads[1].opacity, 0.25f);
    EXPECT_FLOAT_EQ(capture_->quads[2].opacity, 0.2f);
    own->setIgnoreParentGroups(true);
    Step();
    EXPECT_FLOAT_EQ(capture_->quads[2].opacity, 0.8f);
}

TEST_F(Drawing, ANestedCanvasThatOverridesSortingDrawsInItsOwnTurn) {
    // A tutorial hand inside the gameplay layer, lifted over the popup canvas.
    Image* layer = MakeImage("GameplayLayer", canvas_->transform(), {0, 0}, {1080, 1920});
    Image* hand = MakeImage("hand", layer->transform(), {0, 0}, {100, 100});
    // The canvas sits on the same object as the hand's image, so the image belongs to the nested
    // canvas and moves with it when the sorting changes.
    Canvas* lifted = hand->gameObject()->AddComponent<Canvas>();
    Canvas* popup = MakeCanvas("Popup", 3);
    Image* window = MakeImage("window", popup->transform(), {0, 0}, {400, 400});
    // Asks the interface system directly, with no Step in between, so each change must show up in
    // the collected order without waiting for a frame.
    const auto order = [&] {
        std::vector<Graphic*> graphics = engine_.GetSystem<UISystem>().CollectGraphics();
        return graphics;
    };
    // Without the override the nested canvas draws at its place in the hierarchy, as part of the
    // root with order 0, and so comes before the popup at 3.
    EXPECT_EQ(order(), (std::vector<Graphic*>{layer, hand, window}));
    lifted->setOverrideSorting(true);
    lifted->setSortingOrder(5);
    EXPECT_EQ(order(), (std::vector<Graphic*>{layer, window, hand}));
    // The nested canvas still lays out inside its parent, scaled with the root.
    EXPECT_FLOAT_EQ(lifted->scaleFactor(), 0.5f);
    // The hand is 100 units wide, 50 pixels on screen, so its left edge is 25 pixels left of the
    // centre, at 245.
    EXPECT_NEAR(hand->rectTransform()->GetWorldCorners()[0].x, 270 - 25, 1e-3f);
    // Switching the nested canvas off hides its branch.
    lifted->setEnabled(false);
    // The hand must not fall back to the root canvas when its nearest canvas is disabled; it
    // disappears until that canvas is enabled again.
    EXPECT_EQ(order(), (std::vector<Graphic*>{layer, window}));
}

namespace {

// The level's view: a camera 22 units from the origin looking 55° down, and panels in the world
// under it.
class WorldDrawing : public Drawing {
  protected:
    WorldDrawing() {
        GameObject* cam = GameObject::Create("Main Camera");
        cam->setTag("MainCamera");
        const Quaternion down = math::Euler(55, 0, 0);
        // Stepping back 22 units against the view direction puts the origin in the middle of the
        // view. That places the camera at about (0, 18, -12.6), so panels with a larger z are
        // farther away.
        cam->transform()->SetPositionAndRotation(-(down * math::kForward) * 22.0f, down);
        camera_ = cam->AddComponent<Camera>();
    }

    // A 200 × 100 canvas-unit panel at `position`, a hundredth of a unit each: 2 × 1 in the world.
    Canvas* MakeWorldCanvas(const std::string& name, Vector3 position) {
        GameObject* go = GameObject::Create(name);
        Canvas* canvas = go->AddComponent<Canvas>();
        canvas->setRenderMode(Canvas::RenderMode::WorldSpace);
        // The size stays in canvas units and the small scale below turns it into world units: 200
        // × 0.01 = 2 and 100 × 0.01 = 1. Children can therefore be laid out in canvas units as on
        // a screen canvas.
        canvas->rectTransform()->setSizeDelta({200, 100});
        go->transform()->setPosition(position);
        go->transform()->setLocalScale({0.01f, 0.01f, 0.01f});
        return canvas;
    }

    Camera* camera_;
};

}  // namespace

TEST_F(WorldDrawing, APanelInTheWorldStaysWhereItsTransformPutsItAndFarOnesComeFirst) {
    // The nearer panel is made first, so drawing in order of creation would put it first and fail.
    // Along the view the two are about 20.0 and 24.6 units from the camera.
    Canvas* near = MakeWorldCanvas("near", {0, 1, -2});
    Canvas* far = MakeWorldCanvas("far", {0, 1, 6});
    // A child laid out against the panel's own rectangle: its right half.
    Image* right =
        MakeRect("right", near->transform(), {50, 0}, {100, 100})->gameObject()->AddComponent<Image>();
    right->setColor({1, 0, 0, 1});
    MakeImage("whole", far->transform(), {0, 0}, {200, 100});
    MakeImage("hud", canvas_->transform(), {0, 0}, {100, 100});
    Step();

    EXPECT_EQ(near->transform()->position(), (Vector3{0, 1, -2})) << "the rectangle does not move it";
    ASSERT_EQ(capture_->worldQuads.size(), 2u);
    ASSERT_EQ(capture_->quads.size(), 1u) << "the screen canvas keeps to the screen";
    // The 100-unit image is 50 pixels wide here, so the screen canvas keeps its scaling with world
    // panels beside it.
    EXPECT_EQ(capture_->quads[0].Bounds(), (Rect{245, 455, 50, 50}));
    // The far panel first; then the near one's right half, from x 0 to 1 in the world.
    EXPECT_FLOAT_EQ(capture_->worldQuads[0].corners[0].z, 6);
    const WorldQuad& half = capture_->worldQuads[1];
    EXPECT_EQ(half.color, (Color{1, 0, 0, 1}));
    // The child's centre is 50 units right of the panel's and it is 100 wide, so it spans 0 to 100
    // units, or 0 to 1 in the world. Its height of 100 units gives 0.5 to 1.5 around y = 1.
    const Vector3 corners[] = {{0, 0.5f, -2}, {0, 1.5f, -2}, {1, 1.5f, -2}, {1, 0.5f, -2}};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_LT(math::Distance(half.corners[i], corners[i]), 1e-5f) << i;

    // Moving the near panel behind the far one changes the order.
    near->transform()->setPosition({0, 1, 10});
    Step();
    ASSERT_EQ(capture_->worldQuads.size(), 2u);
    EXPECT_FLOAT_EQ(capture_->worldQuads[0].corners[0].z, 10);
}

TEST_F(WorldDrawing, APanelFacingTheCameraLiesAcrossTheViewWhateverItsTurn) {
    Canvas* label = MakeWorldCanvas("label", {2, 1, 0});
    MakeImage("plate", label->transform(), {0, 0}, {200, 100});
    // A turn about two axes is set first, so a quad that still followed the transform would miss
    // the expected corners clearly.
    label->transform()->setRotation(math::Euler(0, 70, 20));
    label->setFacesCamera(true);
    Step();
    ASSERT_EQ(capture_->worldQuads.size(), 1u);
    const WorldQuad& q = capture_->worldQuads[0];
    const Transform* eye = camera_->transform();
    // Corners bottom-left, top-left, top-right, bottom-right around (2, 1, 0): along the camera's
    // right by ±1 and its up by ±0.5.
    const Vector3 centre{2, 1, 0};
    const Vector2 expected[] = {{-1, -0.5f}, {-1, 0.5f}, {1, 0.5f}, {1, -0.5f}};
    for (size_t i = 0; i < 4; ++i) {
        const Vector3 d = q.corners[i] - centre;
        // Projecting each offset onto the camera's axes gives the corner's place as seen on
        // screen. The forward part must be 0, which means the plate lies flat across the view with
        // no corner nearer than another.
        EXPECT_NEAR(glm::dot(d, eye->right()), expected[i].x, 1e-4f) << i;
        EXPECT_NEAR(glm::dot(d, eye->up()), expected[i].y, 1e-4f) << i;
        EXPECT_NEAR(glm::dot(d, eye->forward()), 0, 1e-4f) << i;
    }
    // Facing the camera affects what is drawn and must not be written back to the transform, or
    // the panel could not return to its own turn when the setting is switched off.
    EXPECT_EQ(label->transform()->rotation(), math::Euler(0, 70, 20)) << "its own turn is kept";
}

// Both images have recorders, so an event reaching the sign would show up in the log. Sign and
// button overlap at the clicked point, which makes the button's click evidence that the panel
// neither takes nor blocks it.
TEST_F(WorldDrawing, PointerEventsPassThroughPanelsInTheWorld) {
    MakeEventSystem();
    Canvas* sign = MakeWorldCanvas("sign", {0, 0, 0});
    Image* plate = MakeImage("plate", sign->transform(), {0, 0}, {200, 100});
    Record(plate);
    Image* button = MakeImage("button", canvas_->transform(), {0, 0}, {100, 100});
    Record(button);
    Step();
    // World panels are absent from this list although they are drawn, as the quad count further
    // down confirms.
    EXPECT_EQ(engine_.GetSystem<UISystem>().CollectGraphics(), (std::vector<Graphic*>{button}));
    // The camera looks at the origin: the sign and the button both lie at the screen's centre.
    const Vector3 onScreen = camera_->WorldToScreenPoint({0, 0, 0});
    // A click is a press in one frame and a release in the next, and Click steps through both, so
    // the log is complete when it returns.
    Click({onScreen.x, onScreen.y});
    EXPECT_NE(std::find(log_.begin(), log_.end(), "click button"), log_.end());
    EXPECT_EQ(capture_->worldQuads.size(), 1u) << "the sign is drawn all the same";
    for (const std::string& event : log_)
        EXPECT_EQ(event.find("plate"), std::string::npos) << event;
}

namespace {
// A screen canvas with one 100 × 100 image, on an object of its own under `parent`.
Canvas* LabelCanvas(GameObject* parent, Image** image = nullptr) {
    GameObject* go = GameObject::Create("label", parent->transform());
    Canvas* canvas = go->AddComponent<Canvas>();
    // The plate sits on a child object, so its image finds its canvas by looking upwards.
    Image* plate = RectTransform::Require(*GameObject::Create("plate", go->transform()))
                       ->gameObject()
                       ->AddComponent<Image>();
    if (image != nullptr) *image = plate;
    return canvas;
}
}  // namespace

// The holder is what moves, never the label itself, so a canvas has to notice a change among its
// ancestors. The rows run in order on one scene, each starting from the parent the previous row
// left.
TEST_F(WorldDrawing, ACanvasFollowsTheRootAboveItWhenItOrAParentIsMoved) {
    GameObject* holder = GameObject::Create("holder");
    Canvas* label = LabelCanvas(holder);
    Canvas* panel = MakeWorldCanvas("panel", {0, 1, 0});
    struct Move {
        const char* what;
        Transform* holderParent;  // where the label's parent goes
        bool disabledWhileMoved;
        Canvas* root;
    };
    const Move moves[] = {
        {"on its own", nullptr, false, label},
        {"its parent under a world panel", panel->transform(), false, panel},
        {"its parent back to the roots", nullptr, false, label},
        {"under the panel while disabled", panel->transform(), true, panel},
        {"back while disabled", nullptr, true, label},
    };
    for (const Move& m : moves) {
        // The canvas is off during the move, so the root has to be found anew when it is enabled
        // again; a root remembered from before would be the wrong one.
        if (m.disabledWhileMoved) label->setEnabled(false);
        holder->transform()->SetParent(m.holderParent, false);
        if (m.disabledWhileMoved) label->setEnabled(true);
        Step();
        // The panel has no image of its own, so the single quad is the label's plate, and the list
        // it lands in shows which root decided how it is drawn.
        const bool inWorld = m.root == panel;
        EXPECT_EQ(label->rootCanvas(), m.root) << m.what;
        EXPECT_EQ(label->isRootCanvas(), !inWorld) << m.what;
        EXPECT_EQ(capture_->worldQuads.size(), inWorld ? 1u : 0u) << m.what;
        EXPECT_EQ(capture_->quads.size(), inWorld ? 0u : 1u) << m.what;
    }
}

TEST_F(WorldDrawing, ACanvasAddedOrRemovedAboveAnotherChangesItsRoot) {
    GameObject* holder = GameObject::Create("holder");
    Canvas* label = LabelCanvas(holder);
    Step();
    ASSERT_EQ(capture_->quads.size(), 1u);
    Canvas* above = holder->AddComponent<Canvas>();
    // The label's own render mode is left alone. It is drawn in the world because the canvas above
    // it, now its root, is a world canvas.
    above->setRenderMode(Canvas::RenderMode::WorldSpace);
    Step();
    EXPECT_EQ(label->rootCanvas(), above);
    EXPECT_EQ(capture_->worldQuads.size(), 1u);
    EXPECT_TRUE(capture_->quads.empty());
    // A disabled canvas above still owns the branch, and hides it.
    above->setEnabled(false);
    Step();
    EXPECT_EQ(label->rootCanvas(), above);
    EXPECT_TRUE(capture_->worldQuads.empty());
    EXPECT_TRUE(capture_->quads.empty());
    Destroy(above);
    // Two frames pass after Destroy, so the check does not depend on the component being gone
    // within the first one.
    Step(2);
    EXPECT_TRUE(label->isRootCanvas());
    EXPECT_EQ(capture_->quads.size(), 1u);
}

// The changes build on each other, so the order of the rows matters. For example the group added
// on the machine gives 0.5 × 0.5 = 0.25, and ignoring the parents brings it back to the sign's
// 0.5. Disabling the sign's group then also gives 0.5, but this time from the machine, because the
// ignore setting goes out of force with the group.
TEST_F(WorldDrawing, GroupsAboveAWorldPanelFadeItAsTheyChange) {
    // A machine's sign: the machine, the sign's fading group, the panel, its plate.
    GameObject* machine = GameObject::Create("machine");
    GameObject* sign = GameObject::Create("sign", machine->transform());
    CanvasGroup* fade = sign->AddComponent<CanvasGroup>();
    fade->setAlpha(0);
    Canvas* panel = MakeWorldCanvas("panel", {0, 1, 0});
    panel->transform()->SetParent(sign->transform());
    MakeImage("plate", panel->transform(), {0, 0}, {200, 100});
    Step();
    EXPECT_TRUE(capture_->worldQuads.empty()) << "faded out";

    // Filled in by the third change, so the lambdas capture it by reference; the later rows that
    // use it must stay below that one.
    CanvasGroup* outer = nullptr;
    struct Change {
        const char* what;
        std::function<void()> apply;
        float opacity;  // < 0: nothing drawn
    };
    const Change changes[] = {
        {"faded in", [&] { fade->setAlpha(1); }, 1},
        {"half faded", [&] { fade->setAlpha(0.5f); }, 0.5f},
        {"a group added on the machine",
         [&] { (outer = machine->AddComponent<CanvasGroup>())->setAlpha(0.5f); }, 0.25f},
        {"the sign ignoring its parents", [&] { fade->setIgnoreParentGroups(true); }, 0.5f},
        {"the sign's group disabled", [&] { fade->setEnabled(false); }, 0.5f},
        {"the machine faded out", [&] { outer->setAlpha(0); }, -1},
        {"the panel moved out from under the groups", [&] { panel->transform()->SetParent(nullptr); }, 1},
        {"the panel under the faded machine again",
         [&] { panel->transform()->SetParent(machine->transform()); }, -1},
        {"the machine's group gone", [&] { Destroy(outer); }, 1},
    };
    for (const Change& c : changes) {
        c.apply();
        Step(2);
        if (c.opacity < 0) {
            EXPECT_TRUE(capture_->worldQuads.empty()) << c.what;
            // With nothing drawn there is no first quad to read, so the opacity check is skipped.
            continue;
        }
        ASSERT_EQ(capture_->worldQuads.size(), 1u) << c.what;
        EXPECT_FLOAT_EQ(capture_->worldQuads[0].opacity, c.opacity) << c.what;
    }
}

// Unlike the other tables, each row here builds its own machine, sign and panel and removes them
// afterwards, so a row cannot inherit the state of an earlier one. The lambdas receive the objects
// as arguments for that reason.
TEST_F(WorldDrawing, AFadedOutPanelLeftOutFrameAfterFrameComesBackWithWhateverShowsItAgain) {
    // The interface pass keeps which canvases it left out; each of these changes must end that.
    // The panel hangs under a sign's group below a machine's group, one of them faded out.
    struct Change {
        const char* what;
        bool machineFaded;  // else the sign is
        std::function<void(CanvasGroup& sign, CanvasGroup& machine, Canvas& panel)> apply;
    };
    const Change changes[] = {
        {"faded in", false, [](CanvasGroup& sign, CanvasGroup&, Canvas&) { sign.setAlpha(1); }},
        {"a fade begun", false, [](CanvasGroup& sign, CanvasGroup&, Canvas&) { sign.setAlpha(0.01f); }},
        {"its group disabled", false,
         [](CanvasGroup& sign, CanvasGroup&, Canvas&) { sign.setEnabled(false); }},
        {"its group gone", false, [](CanvasGroup& sign, CanvasGroup&, Canvas&) { DestroyImmediate(&sign); }},
        {"moved out from under the groups", false,
         [](CanvasGroup&, CanvasGroup&, Canvas& panel) { panel.transform()->SetParent(nullptr); }},
        {"a group of its own that ignores those above", false,
         [](CanvasGroup&, CanvasGroup&, Canvas& panel) {
             panel.gameObject()->AddComponent<CanvasGroup>()->setIgnoreParentGroups(true);
         }},
        {"the sign's group ignoring the faded machine's", true,
         [](CanvasGroup& sign, CanvasGroup&, Canvas&) { sign.setIgnoreParentGroups(true); }},
        {"the machine's group disabled", true,
         [](CanvasGroup&, CanvasGroup& machine, Canvas&) { machine.setEnabled(false); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        GameObject* machine = GameObject::Create("machine");
        CanvasGroup* outer = machine->AddComponent<CanvasGroup>();
        GameObject* sign = GameObject::Create("sign", machine->transform());
        CanvasGroup* fade = sign->AddComponent<CanvasGroup>();
        (c.machineFaded ? outer : fade)->setAlpha(0);
        Canvas* panel = MakeWorldCanvas("panel", {0, 1, 0});
        panel->transform()->SetParent(sign->transform());
        MakeImage("plate", panel->transform(), {0, 0}, {200, 100});
        // Several frames pass with the panel hidden, so that the change meets a panel that has
        // already been left out repeatedly, not one just hidden.
        Step(3);
        ASSERT_TRUE(capture_->worldQuads.empty());
        // One of the changes destroys the sign's group, so fade must not be used after this call.
        c.apply(*fade, *outer, *panel);
        Step(2);
        // One quad is enough here: even an alpha of 0.01 counts as shown, and the exact opacities
        // are left to other tests.
        EXPECT_EQ(capture_->worldQuads.size(), 1u);
        // A panel moved to the top level is no longer below the machine and would survive its
        // destruction. Its quad would then still be there in the next row, which begins by
        // expecting none.
        if (panel->transform()->parent() == nullptr) DestroyImmediate(panel->gameObject());
        DestroyImmediate(machine);
        Step();
    }
}

TEST_F(WorldDrawing, PanelsLeftOutStayOutAndOthersStayInAsCanvasesComeAndGo) {
    // Each panel under a group of its own, the faded ones at 0; panels are told apart by height.
    // Canvases switched off and on leave the list and join its end, which alone notes no change.
    std::vector<CanvasGroup*> fades;
    std::vector<Canvas*> canvases;
    // The first entry names its type so that the plain braces after it can be read as pairs too:
    // height first, then alpha.
    for (const auto& [height, alpha] : {std::pair{1.0f, 0.0f}, {2.0f, 1.0f}, {3.0f, 0.0f}, {4.0f, 1.0f}}) {
        GameObject* sign = GameObject::Create("sign");
        CanvasGroup* fade = sign->AddComponent<CanvasGroup>();
        fade->setAlpha(alpha);
        Canvas* canvas = MakeWorldCanvas("panel", {0, height, 0});
        canvas->transform()->SetParent(sign->transform());
        MakeImage("plate", canvas->transform(), {0, 0}, {200, 100});
        fades.push_back(fade);
        canvases.push_back(canvas);
    }
    const auto drawnHeights = [&] {
        // The average of two opposite corners is the panel's centre: a panel at height 3 has
        // corners at 2.5 and 3.5. Sorting the heights keeps the comparison independent of drawing
        // order.
        std::vector<float> heights;
        for (const WorldQuad& q : capture_->worldQuads)
            heights.push_back(std::round((q.corners[0].y + q.corners[2].y) * 0.5f));
        std::sort(heights.begin(), heights.end());
        return heights;
    };
    struct Change {
        const char* what;
        std::function<void()> apply;
        std::vector<float> drawn;
    };
    // The state carries over from row to row. Indices start at 0 and heights at 1, so canvases[1]
    // is the panel at height 2. The panel at height 1 keeps its alpha of 0 throughout and must
    // stay out even after being switched off and on.
    const Change changes[] = {
        {"as made", [] {}, {2, 4}},
        {"the first, faded, off", [&] { canvases[0]->setEnabled(false); }, {2, 4}},
        {"the first on again", [&] { canvases[0]->setEnabled(true); }, {2, 4}},
        {"the second, shown, off", [&] { canvases[1]->setEnabled(false); }, {4}},
        {"the third faded in", [&] { fades[2]->setAlpha(0.5f); }, {3, 4}},
        {"the second on again", [&] { canvases[1]->setEnabled(true); }, {2, 3, 4}},
        {"the fourth faded out", [&] { fades[3]->setAlpha(0); }, {2, 3}},
    };
    for (const Change& c : changes) {
        c.apply();
        Step(2);
        EXPECT_EQ(drawnHeights(), c.drawn) << c.what;
    }
}

// A group on the canvas object itself counts for everything below it, so both images start at 0.5.
// A group added later on the window makes that 0.5 × 0.5 = 0.25 for the window and for the badge
// under it.
TEST_F(Drawing, GroupsBetweenACanvasAndItsGraphicsFadeThemAsTheyChange) {
    CanvasGroup* top = canvas_->gameObject()->AddComponent<CanvasGroup>();
    top->setAlpha(0.5f);
    Image* window = MakeImage("window", canvas_->transform(), {0, 0}, {400, 400});
    Image* badge = MakeImage("badge", window->transform(), {0, 0}, {50, 50});
    Step();
    ASSERT_EQ(capture_->quads.size(), 2u);
    EXPECT_FLOAT_EQ(capture_->quads[1].opacity, 0.5f);
    CanvasGroup* middle = window->gameObject()->AddComponent<CanvasGroup>();
    middle->setAlpha(0.5f);
    Step();
    EXPECT_FLOAT_EQ(capture_->quads[0].opacity, 0.25f);
    EXPECT_FLOAT_EQ(capture_->quads[1].opacity, 0.25f);
    // The badge moved straight under the canvas leaves the window's group behind.
    badge->transform()->SetParent(canvas_->transform());
    top->setAlpha(0.8f);
    Step();
    ASSERT_EQ(capture_->quads.size(), 2u);
    // The window still has two groups above or on it, 0.8 × 0.5 = 0.4, while the badge now has the
    // canvas's alone.
    EXPECT_FLOAT_EQ(capture_->quads[0].opacity, 0.4f);
    EXPECT_FLOAT_EQ(capture_->quads[1].opacity, 0.8f);
}

TEST_F(Drawing, ACanvasSeesItsBranchAsItIsNowAfterMovesReordersAndToggles) {
    Canvas* other = MakeCanvas("Other", -1);
    Image* a = MakeImage("a", canvas_->transform(), {0, 0}, {100, 100});
    Image* b = MakeImage("b", canvas_->transform(), {0, 0}, {100, 100});
    Image* c = MakeImage("c", other->transform(), {0, 0}, {100, 100});
    UISystem& ui = engine_.GetSystem<UISystem>();
    // The other canvas has order -1, so c comes first; a and b follow in the order they were made.
    EXPECT_EQ(ui.CollectGraphics(), (std::vector<Graphic*>{c, a, b}));
    struct Change {
        const char* what;
        std::function<void()> apply;
        std::vector<Graphic*> drawn;
    };
    const Change changes[] = {
        {"c moved under a", [&] { c->transform()->SetParent(a->transform()); }, {a, c, b}},
        {"b made the first child", [&] { b->transform()->SetAsFirstSibling(); }, {b, a, c}},
        {"a switched off", [&] { a->gameObject()->SetActive(false); }, {b}},
        {"a back, b's image disabled",
         [&] { a->gameObject()->SetActive(true), b->setEnabled(false); },
         {a, c}},
        {"c back on its own canvas", [&] { c->transform()->SetParent(other->transform()); }, {c, a}},
        {"a canvas on a, switched off",
         [&] { a->gameObject()->AddComponent<Canvas>()->setEnabled(false); },
         {c}},
    };
    // Each change is checked twice: at once, without a frame in between, and again by the number
    // of quads after a Step. The plain images give one quad each, so the counts must agree. The
    // changes add up; c disappears along with a in the third row because it is still a's child.
    for (const Change& change : changes) {
        change.apply();
        EXPECT_EQ(ui.CollectGraphics(), change.drawn) << change.what;
        Step();
        EXPECT_EQ(capture_->quads.size(), change.drawn.size()) << change.what;
    }
}

TEST_F(Drawing, ANestedCanvasLeftOutWithItsRootDrawsInItsOwnTurnOnceItOverridesTheSorting) {
    // The nested canvas's large panel draws with its root, under the other root's small one, until
    // it draws in its own turn above both.
    GameObject* nestedObject = GameObject::Create("nested", canvas_->transform());
    Canvas* nested = nestedObject->AddComponent<Canvas>();
    // The order of 10 is set from the start but has no effect until the override is on, so the
    // later change of turn comes from the override alone.
    nested->setSortingOrder(10);
    MakeImage("large", nested->transform(), {0, 0}, {400, 400});
    Canvas* other = MakeCanvas("Other", 5);
    MakeImage("small", other->transform(), {0, 0}, {100, 100});
    Step(3);
    ASSERT_EQ(capture_->quads.size(), 2u);
    // The sizes tell the panels apart: 400 units give 200 pixels and an area of 40000, 100 units
    // give 50 pixels and 2500.
    EXPECT_GT(Area(capture_->quads[0]), Area(capture_->quads[1])) << "the large panel first, under";
    nested->setOverrideSorting(true);
    Step(2);
    ASSERT_EQ(capture_->quads.size(), 2u);
    EXPECT_LT(Area(capture_->quads[0]), Area(capture_->quads[1])) << "the large panel last, on top";
}
