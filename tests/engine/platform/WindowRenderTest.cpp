#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Screenshot.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/InterfaceOverlay.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Outline.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture2D.h"
#include "engine/render/gl/GLRenderBackend.h"
#include "tests/support/EngineTest.h"
#include "tests/support/FrameColours.h"

using namespace engine;
using testing_support::Brightness;
using testing_support::Chroma;
using testing_support::Describe;
using testing_support::MeanAround;

namespace {

const Color kSky = Color::FromHex("#87CEEB");
const Color kGrass = Color::FromHex("#6DBE45");
const Color kStone = Color::FromHex("#8C7B6B");
const Color kMachine = Color::FromHex("#FFC21A");

// A window on the display with the GL backend attached to the test's engine. The parameter asks
// for an OpenGL ES 3.0 context instead of OpenGL 3.3 core.
class WindowRender : public testing_support::EngineTest, public ::testing::WithParamInterface<bool> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(Window::HasDisplay())
            << "the window tests need a display; scripts/test runs them under Xvfb";
        WindowOptions options;
        options.openGLES = GetParam();
        options.vsync = false;
        if (!window_.Open(options)) {
            if (options.openGLES) GTEST_SKIP() << "this display offers no OpenGL ES 3.0 context";
            FAIL() << "no OpenGL 3.3 core context";
        }
        RenderSettings::Reset();
        ASSERT_TRUE(window_.AttachRenderer(engine_.GetSystem<RenderSystem>()));
        auto* gl = dynamic_cast<GLRenderBackend*>(&engine_.GetSystem<RenderSystem>().backend());
        ASSERT_NE(gl, nullptr);
        EXPECT_EQ(gl->openGLES(), GetParam()) << gl->versionString();
    }

    void TearDown() override { window_.Close(); }

    MeshRenderer* Add(const std::shared_ptr<Mesh>& mesh, const std::shared_ptr<Material>& material,
                      Vector3 position, Transform* parent = nullptr) {
        GameObject* go = GameObject::Create("Thing", parent);
        go->transform()->setPosition(position);
        auto* r = go->AddComponent<MeshRenderer>();
        r->setMesh(mesh);
        r->setSharedMaterial(material);
        return r;
    }

    std::shared_ptr<Material> Solid(Color c) {
        auto m = std::make_shared<Material>();
        m->setColor(c);
        return m;
    }

    // The game's view: 50 degrees, 55 degrees down, 22 units from the origin; a sun from the
    // upper left front.
    Camera* BuildScene() {
        GameObject* cam = GameObject::Create("Main Camera");
        cam->setTag("MainCamera");
        const Quaternion down = math::Euler(55, 0, 0);
        cam->transform()->SetPositionAndRotation(-(down * math::kForward) * 22.0f, down);
        Camera* camera = cam->AddComponent<Camera>();
        camera->setFieldOfView(50);
        camera->setBackgroundColor(kSky);
        GameObject* sun = GameObject::Create("Sun");
        sun->transform()->setRotation(math::Euler(50, 30, 0));
        sun->AddComponent<Light>()->setIntensity(0.8f);

        Add(MeshFactory::Plane(20, 20), Solid(kGrass), {0, 0, 0});
        return camera;
    }

    Vector2 ScreenOf(const Camera& camera, Vector3 world) {
        const Vector3 s = camera.WorldToScreenPoint(world);
        return {s.x, s.y};
    }

    // Draws one frame and reads it back before it is shown.
    Texture2D Frame() {
        window_.PumpEvents();
        Step();
        Texture2D image(1, 1);
        EXPECT_TRUE(Screenshot::Capture(engine_.GetSystem<RenderSystem>().backend(), image));
        window_.SwapBuffers();
        return image;
    }

    Window window_;
};

}  // namespace

TEST_P(WindowRender, SceneLandsWhereTheCameraSaysAndTheScreenshotIsWritten) {
    LogCapture log;
    Camera* camera = BuildScene();
    auto stone = Solid(kStone);
    Add(MeshFactory::Cube({2, 2, 2}), stone, {-4, 1, 0});
    Add(MeshFactory::Cube({2, 2, 2}, 0.1f), Solid(kMachine), {4, 1, 2});
    Add(MeshFactory::Cube({2, 2, 2}), stone, {0, 1, 5});

    const Texture2D image = Frame();
    ASSERT_EQ(image.width(), Screen::width());
    ASSERT_EQ(image.height(), Screen::height());
    EXPECT_EQ(Screen::width(), window_.drawableWidth());

    // Open ground around the point the camera looks at: green, lit.
    const Color ground = MeanAround(image, ScreenOf(*camera, {0, 0, -3}), 6);
    EXPECT_GT(ground.g, ground.r + 0.1f) << Describe(ground);
    EXPECT_GT(ground.g, ground.b + 0.2f) << Describe(ground);
    // Above the far edge of the ground the background shows, exactly as cleared.
    const Color sky = MeanAround(image, {270, 950}, 4);
    EXPECT_NEAR(sky.r, kSky.r, 0.02f) << Describe(sky);
    EXPECT_NEAR(sky.b, kSky.b, 0.02f) << Describe(sky);
    // The yellow machine body: red and green well above blue.
    const Color machine = MeanAround(image, ScreenOf(*camera, {4, 2, 2}), 4);
    EXPECT_GT(machine.r, machine.b + 0.3f) << Describe(machine);
    EXPECT_GT(machine.g, machine.b + 0.2f) << Describe(machine);
    // The stone block: grey-brown, dimmer and far less saturated than the machine.
    const Color block = MeanAround(image, ScreenOf(*camera, {-4, 2, 0}), 4);
    EXPECT_GT(block.r, block.b) << Describe(block);
    EXPECT_LT(Chroma(block), Chroma(machine)) << Describe(block);
    EXPECT_GT(std::abs(block.g - ground.g), 0.1f) << "the block stands out from the grass";

    // Flat shading: the block's top and its camera-facing side catch different light.
    const Color top = MeanAround(image, ScreenOf(*camera, {0, 2, 5}), 3);
    const Color side = MeanAround(image, ScreenOf(*camera, {0, 1, 4}), 3);
    EXPECT_GT(std::abs(Brightness(top) - Brightness(side)), 0.03f) << Describe(top) << " " << Describe(side);

    const testing_support::TempFolder folder;
    const std::filesystem::path png = folder.path() / "frame.png";
    window_.PumpEvents();
    Step();
    ASSERT_TRUE(Screenshot::WritePNG(png));
    window_.SwapBuffers();
    ASSERT_TRUE(std::filesystem::exists(png));
    EXPECT_GT(std::filesystem::file_size(png), 1000u);
    std::ifstream in(png, std::ios::binary);
    char magic[8] = {};
    in.read(magic, 8);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
    EXPECT_EQ(log.Count("[ERROR]"), 0);
}

TEST_P(WindowRender, PerRendererGlowAndSaturationAreHonoured) {
    Camera* camera = BuildScene();
    auto machine = Solid(kMachine);
    MeshRenderer* plain = Add(MeshFactory::Cube({2, 2, 2}), machine, {-4, 1, 0});
    MeshRenderer* dead = Add(MeshFactory::Cube({2, 2, 2}), machine, {0, 1, 0});
    MeshRenderer* flash = Add(MeshFactory::Cube({2, 2, 2}), machine, {4, 1, 0});
    MaterialPropertyBlock block;
    dead->GetPropertyBlock(block);
    block.SetFloat("_HSV_S", -1);
    dead->SetPropertyBlock(block);
    flash->GetPropertyBlock(block);
    block.Clear();
    block.SetColor("_Emission", {1, 1, 1, 1});
    flash->SetPropertyBlock(block);

    const Texture2D image = Frame();
    const Color a = MeanAround(image, ScreenOf(*camera, {-4, 2, 0}), 3);
    const Color b = MeanAround(image, ScreenOf(*camera, {0, 2, 0}), 3);
    const Color c = MeanAround(image, ScreenOf(*camera, {4, 2, 0}), 3);
    EXPECT_GT(Chroma(a), 0.3f) << "the plain block keeps its yellow " << Describe(a);
    EXPECT_LT(Chroma(b), 0.03f) << "saturation -1 greys the block out " << Describe(b);
    EXPECT_GT(Brightness(b), 0.2f);
    EXPECT_GT(std::min({c.r, c.g, c.b}), 0.95f) << "a white glow adds up to white " << Describe(c);
    EXPECT_EQ(machine->GetFloat("_HSV_S"), 0.0f);
    (void)plain;
}

TEST_P(WindowRender, OutlinesLinesShadowsParticlesAndInterfaceQuadsDraw) {
    LogCapture log;
    Camera* camera = BuildScene();
    MeshRenderer* machine = Add(MeshFactory::Cube({2, 2, 2}), Solid(kMachine), {0, 1, 0});
    Outline* outline = machine->gameObject()->AddComponent<Outline>();
    outline->OutlineColor = Color::White();
    outline->OutlineWidth = 4;
    outline->BlurWidth = 2;
    machine->setBlobShadow(true);
    machine->setBlobShadowRadius(2.5f);
    machine->setBlobShadowOpacity(0.8f);

    LineRenderer* line = GameObject::Create("Circle")->AddComponent<LineRenderer>();
    line->setLoop(true);
    line->setWidth(0.4f);
    line->setColor({1, 0, 0, 1});
    line->setPositionCount(32);
    for (int i = 0; i < 32; ++i) {
        const float t = static_cast<float>(i) * 2 * math::kPi / 32;
        line->SetPosition(i, {-5 + 2 * std::cos(t), 0.05f, -4 + 2 * std::sin(t)});
    }

    GameObject* sparks = GameObject::Create("Sparks");
    sparks->transform()->setPosition({2.5f, 1, -4});
    ParticleSystem* ps = sparks->AddComponent<ParticleSystem>();
    ps->main.startSpeed = 0.0f;
    ps->main.startSize = 1.5f;
    ps->main.startColor = {0, 0, 1, 1};
    ps->emission.rateOverTime = 0;
    ps->shape.radius = 0;
    ps->Emit(1);

    ScreenQuad panel = ScreenQuad::Rectangle({10, 10, 60, 40});
    panel.color = {1, 0, 1, 1};
    panel.opacity = 1;
    engine_.GetSystem<RenderSystem>().QueueScreenQuad(panel);

    const Texture2D image = Frame();
    // Just above the top of the machine's silhouette: the white outline.
    float topY = 0;
    for (float x : {-1.0f, 1.0f}) {
        for (float z : {-1.0f, 1.0f})
            topY = std::max(topY, camera->WorldToScreenPoint({x, 2, z}).y);
    }
    const Vector2 centreTop = ScreenOf(*camera, {0, 2, 1});
    const Color ring = MeanAround(image, {centreTop.x, topY + 2}, 1);
    EXPECT_GT(std::min({ring.r, ring.g, ring.b}), 0.85f) << Describe(ring);
    // The blob shadow darkens the grass beside the machine.
    const Color shaded = MeanAround(image, ScreenOf(*camera, {1.9f, 0, 0}), 2);
    const Color open = MeanAround(image, ScreenOf(*camera, {6, 0, 3}), 2);
    EXPECT_LT(Brightness(shaded), Brightness(open) - 0.1f) << Describe(shaded) << " vs " << Describe(open);
    // The red circle on the ground.
    const Color red = MeanAround(image, ScreenOf(*camera, {-3, 0.05f, -4}), 1);
    EXPECT_GT(red.r, 0.8f) << Describe(red);
    EXPECT_LT(red.g, 0.3f) << Describe(red);
    // The blue particle, centre of a soft dot.
    const Color blue = MeanAround(image, ScreenOf(*camera, {2.5f, 1, -4}), 1);
    EXPECT_GT(blue.b, blue.g + 0.4f) << Describe(blue);
    // The interface quad in the bottom-left corner.
    const Color quad = MeanAround(image, {40, 30}, 3);
    EXPECT_NEAR(quad.r, 1, 0.02f);
    EXPECT_NEAR(quad.g, 0, 0.02f);
    EXPECT_NEAR(quad.b, 1, 0.02f);
    EXPECT_EQ(log.Count("[ERROR] OpenGL"), 0);
}

TEST_P(WindowRender, InterfaceQuadsMayBeTurnedTexturedAndTriangular) {
    BuildScene();
    // Left half red, right half blue: sampled without blending so each corner shows its own.
    Texture2D halves(2, 1);
    halves.setFilterMode(FilterMode::Point);
    halves.SetPixel(0, 0, {1, 0, 0, 1});
    halves.SetPixel(1, 0, {0, 0, 1, 1});
    halves.Apply();
    // A 100-pixel square turned 45° about (200, 200): a diamond whose picture turns with it, so
    // its red half lies towards the lower left.
    ScreenQuad diamond;
    diamond.corners = {Vector2{200, 130}, Vector2{130, 200}, Vector2{200, 270}, Vector2{270, 200}};
    diamond.uv = {Vector2{0, 0}, Vector2{0, 1}, Vector2{1, 1}, Vector2{1, 0}};
    diamond.texture = &halves;
    // A triangle repeats its last corner: the lower-right half of the square at (350, 150).
    ScreenQuad triangle;
    triangle.corners = {Vector2{300, 100}, Vector2{400, 200}, Vector2{400, 100}, Vector2{400, 100}};
    triangle.color = {1, 1, 0, 1};
    const Texture2D before = Frame();
    auto& render = engine_.GetSystem<RenderSystem>();
    render.QueueScreenQuad(diamond);
    render.QueueScreenQuad(triangle);
    const Texture2D image = Frame();

    const Color lowerLeft = MeanAround(image, {175, 185}, 2);
    const Color upperRight = MeanAround(image, {225, 215}, 2);
    EXPECT_GT(lowerLeft.r, 0.9f) << Describe(lowerLeft);
    EXPECT_LT(lowerLeft.b, 0.1f) << Describe(lowerLeft);
    EXPECT_GT(upperRight.b, 0.9f) << Describe(upperRight);
    EXPECT_LT(upperRight.r, 0.1f) << Describe(upperRight);
    const Color inTriangle = MeanAround(image, {380, 120}, 2);
    EXPECT_GT(std::min(inTriangle.r, inTriangle.g), 0.95f) << Describe(inTriangle);
    EXPECT_LT(inTriangle.b, 0.05f) << Describe(inTriangle);
    // The corners of the diamond's upright box, and the square's half the triangle leaves out,
    // still show the scene.
    for (const Vector2 outside : {Vector2{140, 140}, Vector2{260, 260}, Vector2{320, 180}}) {
        const Color now = MeanAround(image, outside, 2), was = MeanAround(before, outside, 2);
        EXPECT_NEAR(Brightness(now), Brightness(was), 0.02f) << outside.x << ", " << outside.y;
        EXPECT_NEAR(now.b, was.b, 0.02f) << outside.x << ", " << outside.y;
    }
}

TEST_P(WindowRender, PanelsInTheWorldAreHiddenByWhatStandsInFrontOfThem) {
    Camera* camera = BuildScene();
    Add(MeshFactory::Cube({2, 2, 2}), Solid(kStone), {0, 1, 0});
    // A red panel lying on the ground under the block, wider than it.
    struct Sign final : InterfaceOverlay {
        void CollectWorldQuads(std::vector<WorldQuad>& out) override {
            WorldQuad q;
            q.corners = {Vector3{-4, 0.01f, -3}, Vector3{-4, 0.01f, 3}, Vector3{4, 0.01f, 3},
                         Vector3{4, 0.01f, -3}};
            q.color = {1, 0, 0, 1};
            out.push_back(q);
        }
        void CollectScreenQuads(std::vector<ScreenQuad>&) override {}
    } sign;
    auto& render = engine_.GetSystem<RenderSystem>();
    render.AddOverlay(&sign);
    const Texture2D image = Frame();
    render.RemoveOverlay(&sign);

    const Color beside = MeanAround(image, ScreenOf(*camera, {3, 0, 0}), 2);
    EXPECT_GT(beside.r, 0.9f) << Describe(beside);
    EXPECT_LT(beside.g, 0.1f) << Describe(beside);
    // The block's top, between the camera and the panel.
    const Color block = MeanAround(image, ScreenOf(*camera, {0, 2, 0}), 2);
    EXPECT_LT(block.r - block.b, 0.3f) << "stone, not the red panel " << Describe(block);
}

TEST_P(WindowRender, StillBatchesStayOnTheGpuAndFreedMeshesAreReleased) {
    BuildScene();
    auto stone = Solid(kStone);
    const auto cube = MeshFactory::Cube();
    for (int i = 0; i < 50; ++i)
        Add(cube, stone, {static_cast<float>(i % 10) - 5, 0.5f, static_cast<float>(i / 10)});
    MeshRenderer* spare = Add(MeshFactory::Sphere(), stone, {0, 3, 0});
    Frame();
    auto* gl = dynamic_cast<GLRenderBackend*>(&engine_.GetSystem<RenderSystem>().backend());
    ASSERT_NE(gl, nullptr);
    EXPECT_EQ(gl->cachedMeshCount(), 3) << "plane, cube and sphere";
    const int batches = gl->cachedBatchCount();
    EXPECT_EQ(batches, 3);
    Destroy(spare->gameObject());
    // Long enough for the unused sphere to be let go.
    for (int i = 0; i < 400; ++i) {
        window_.PumpEvents();
        Step();
    }
    EXPECT_EQ(gl->cachedMeshCount(), 2);
    EXPECT_EQ(gl->cachedBatchCount(), 2);
}

namespace {

// Windows of a chosen size for the selection outline, whose width follows the window's height.
// The parameter asks for an OpenGL ES 3.0 context instead of OpenGL 3.3 core.
class OutlineWindow : public testing_support::EngineTest, public ::testing::WithParamInterface<bool> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(Window::HasDisplay())
            << "the window tests need a display; scripts/test runs them under Xvfb";
        RenderSettings::Reset();
    }
    void TearDown() override { window_.Close(); }

    // A portrait window `height` pixels high drawing the test's engine.
    void Open(int height) {
        window_.Close();
        WindowOptions options;
        options.width = height * 9 / 16;
        options.height = height;
        options.resizable = false;
        options.openGLES = GetParam();
        options.vsync = false;
        if (!window_.Open(options)) {
            if (options.openGLES) GTEST_SKIP() << "this display offers no OpenGL ES 3.0 context";
            FAIL() << "no OpenGL 3.3 core context";
        }
        ASSERT_TRUE(window_.AttachRenderer(engine_.GetSystem<RenderSystem>()));
        window_.PumpEvents();
        ASSERT_EQ(Screen::height(), height) << "the display must fit a window this tall";
    }

    // The game's view of a grass field under a sun, like the level's.
    Camera* BuildField() {
        GameObject* cam = GameObject::Create("Main Camera");
        const Quaternion down = math::Euler(55, 0, 0);
        cam->transform()->SetPositionAndRotation(-(down * math::kForward) * 22.0f, down);
        Camera* camera = cam->AddComponent<Camera>();
        camera->setFieldOfView(50);
        camera->setBackgroundColor(kSky);
        GameObject* sun = GameObject::Create("Sun");
        sun->transform()->setRotation(math::Euler(50, 30, 0));
        sun->AddComponent<Light>()->setIntensity(0.8f);
        Box({40, 0.02f, 40}, kGrass, {0, -0.01f, 0});
        return camera;
    }

    MeshRenderer* Box(Vector3 size, Color color, Vector3 centre) {
        GameObject* go = GameObject::Create("Box");
        go->transform()->setPosition(centre);
        auto* r = go->AddComponent<MeshRenderer>();
        r->setMesh(MeshFactory::Cube(size));
        auto material = std::make_shared<Material>();
        material->setColor(color);
        r->setSharedMaterial(material);
        return r;
    }

    static Outline* Outlined(MeshRenderer* r, float width) {
        Outline* outline = r->gameObject()->AddComponent<Outline>();
        outline->OutlineColor = Color::White();
        outline->OutlineWidth = width;
        outline->BlurWidth = 0;
        return outline;
    }

    Texture2D Frame() {
        window_.PumpEvents();
        Step();
        Texture2D image(1, 1);
        EXPECT_TRUE(Screenshot::Capture(engine_.GetSystem<RenderSystem>().backend(), image));
        window_.SwapBuffers();
        return image;
    }

    Window window_;
};

bool IsOutline(Color c) {
    return std::min({c.r, c.g, c.b}) > 0.9f;
}

// Walking from `inside` (a pixel of the object) by `step`: past the object, the number of outline
// pixels in a row before anything else shows.
int OutlineRun(const Texture2D& image, Vector2 inside, Vector2 step) {
    Vector2 at = inside;
    auto onImage = [&] { return at.x >= 0 && at.y >= 0 && at.x < image.width() && at.y < image.height(); };
    auto pixel = [&] { return image.GetPixel(static_cast<int>(at.x), static_cast<int>(at.y)); };
    while (onImage() && !IsOutline(pixel()))
        at += step;
    int run = 0;
    for (; onImage() && IsOutline(pixel()); at += step)
        ++run;
    return run;
}

}  // namespace

TEST_P(OutlineWindow, TheOutlineIsSeveralPixelsWideAndGrowsWithTheWindowsHeight) {
    constexpr float kWidth = 5;  // pixels at 960 high
    Camera* camera = BuildField();
    // A machine-sized box standing on the grass: its ring above and beside it lies over the grass
    // behind it, its ring below over the grass in front of its foot.
    MeshRenderer* machine = Box({2, 2, 2}, kMachine, {0, 1, 0});
    Outlined(machine, kWidth);

    struct Side {
        const char* name;
        Vector3 inside;  // a point of the box whose pixel is the walk's start
        Vector2 step;
    };
    const Side sides[] = {{"above", {0, 2, 0}, {0, 1}},
                          {"below", {0, 1, -1}, {0, -1}},
                          {"left", {-1, 1, -1}, {-1, 0}},
                          {"right", {1, 1, -1}, {1, 0}}};
    std::vector<std::vector<int>> runs;  // per window, per side
    for (const int height : {960, 1920}) {
        SCOPED_TRACE(height);
        Open(height);
        if (IsSkipped() || HasFatalFailure()) return;
        const Texture2D image = Frame();
        const float expected = kWidth * static_cast<float>(height) / 960.0f;
        runs.emplace_back();
        for (const Side& side : sides) {
            SCOPED_TRACE(side.name);
            const Vector3 start = camera->WorldToScreenPoint(side.inside);
            const int run = OutlineRun(image, {start.x - side.step.x, start.y - side.step.y}, side.step);
            // Grown all round, a box's sides move the full width; along the edges that face up
            // and down the screen it grows a little more, its corners leaning toward the camera.
            EXPECT_GE(run, 0.8f * expected);
            EXPECT_LE(run, 1.6f * expected + 1);
            runs.back().push_back(run);
        }
        EXPECT_GE(runs.back()[1], runs.back()[0] - 1)
            << "the grass in front of the foot hides none of the ring";
    }
    ASSERT_EQ(runs.size(), 2u);
    for (size_t i = 0; i < std::size(sides); ++i) {
        SCOPED_TRACE(sides[i].name);
        EXPECT_GE(runs[0][i], 3) << "several pixels on a 540 x 960 window";
        EXPECT_GE(runs[1][i], 1.7f * static_cast<float>(runs[0][i]))
            << "twice the height, about twice as wide";
    }
}

TEST_P(OutlineWindow, WhatStandsInFrontOfAnOutlinedObjectHidesItsOutline) {
    LogCapture log;
    Open(960);
    if (IsSkipped() || HasFatalFailure()) return;
    Camera* camera = BuildField();
    const Color kWall = Color::FromHex("#3050E0");
    // The outlined machine behind, and in front of it a wider wall that hides its lower half.
    MeshRenderer* behind = Box({2, 2, 2}, kMachine, {0, 1, 3});
    MeshRenderer* wall = Box({6, 2, 1}, kWall, {0, 1, 0});
    Outline* outline = Outlined(behind, 5);
    wall->gameObject()->SetActive(false);
    const Texture2D unhidden = Frame();
    wall->gameObject()->SetActive(true);
    outline->OutlineColor = Color::Clear();
    const Texture2D plain = Frame();
    outline->OutlineColor = Color::White();
    const Texture2D lit = Frame();

    auto isWall = [](Color c) { return c.b > c.r + 0.3f && c.b > c.g + 0.2f; };
    int ringBehindWall = 0;  // where the ring lies once the wall is gone
    int ringOverWall = 0;
    int ringElsewhere = 0;
    for (int y = 0; y < plain.height(); ++y) {
        for (int x = 0; x < plain.width(); ++x) {
            const Color before = plain.GetPixel(x, y);
            const bool ring = IsOutline(lit.GetPixel(x, y)) && !IsOutline(before);
            if (isWall(before)) {
                ringBehindWall += IsOutline(unhidden.GetPixel(x, y)) ? 1 : 0;
                ringOverWall += ring ? 1 : 0;
            } else {
                ringElsewhere += ring ? 1 : 0;
            }
        }
    }
    ASSERT_GT(ringBehindWall, 100) << "the wall must stand in front of part of the ring";
    EXPECT_EQ(ringOverWall, 0) << "the wall hides the outline of the machine behind it";
    EXPECT_GT(ringElsewhere, 300) << "around its visible part the machine is outlined";

    // Outlined too, the wall's ring runs over the machine behind it, whichever outline is drawn
    // first.
    Outlined(wall, 5);
    const Texture2D both = Frame();
    const Vector3 wallTop = camera->WorldToScreenPoint({0, 2, 0.5f});
    const Vector2 overMachine{wallTop.x, wallTop.y + 3};
    EXPECT_GT(MeanAround(plain, overMachine, 0).r, MeanAround(plain, overMachine, 0).b + 0.3f)
        << "the machine shows just above the wall";
    EXPECT_TRUE(IsOutline(MeanAround(both, overMachine, 0))) << Describe(MeanAround(both, overMachine, 0));
    EXPECT_EQ(log.Count("[ERROR] OpenGL"), 0);
}

INSTANTIATE_TEST_SUITE_P(Contexts, OutlineWindow, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "OpenGLES3" : "OpenGL33Core";
                         });

INSTANTIATE_TEST_SUITE_P(Contexts, WindowRender, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "OpenGLES3" : "OpenGL33Core";
                         });
