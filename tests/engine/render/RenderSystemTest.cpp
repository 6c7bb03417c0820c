/*
 * Runs small scenes through the render system and checks what reaches the backend: how renderers
 * group into instanced batches, which objects are left out, and how cameras, lights, outlines,
 * shadows, sprites and overlays are handed over. A test builds its objects, calls Step() to run
 * frames, then reads the result. Counts come from the fixture's null backend through stats();
 * tests that need per-instance values, batch versions, camera order or quads install a
 * CapturingBackend first. From then on stats() and backend() must not be called, because the
 * fixture casts the current backend to NullRenderBackend and that cast would throw.
 */
#include "engine/render/RenderSystem.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/render/InterfaceOverlay.h"
#include "engine/render/Light.h"
#include "engine/render/Outline.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/engine/render/RenderTestFixture.h"

using namespace engine;
using testing_support::RenderTest;

namespace {

// Puts a camera in the scene before the test body runs, since a frame without an enabled camera
// draws nothing.
class Batching : public RenderTest {
  protected:
    Batching() { MakeCamera(); }

    // Adds up the instances of the last frame's batches, so a test can count what was drawn
    // without caring how it was grouped: batches of 1000 and 10 give 1010. A renderer with two
    // materials counts twice, once per submesh.
    int TotalInstances() {
        int n = 0;
        for (const auto& b : stats().batches)
            n += b.instances;
        return n;
    }
};

// Records the instances the backend receives, so tests can look at the per-instance values.
class CapturingBackend final : public RenderBackend {
  public:
    // What one frame delivered. batches[i] and versions[i] belong to the same draw, because one
    // DrawMeshInstances call appends to both.
    struct Frame {
        std::vector<std::vector<InstanceData>> batches;
        std::vector<uint64_t> versions;
        std::vector<ScreenQuad> quads;
        std::vector<WorldQuad> worldQuads;  // the last camera's
        int cameras = 0;
        std::vector<float> cameraOrder;  // background red of each camera, in draw order
    };
    Frame frame;

    const char* name() const override { return "capture"; }
    // Drops the previous frame, so after Step(3) only the third frame can be read. A reference
    // into frame, such as one to batches[0], must not be used after the next Step().
    void BeginFrame(const FrameInfo&) override { frame = {}; }
    void BeginCamera(const CameraState& c) override {
        ++frame.cameras;
        frame.cameraOrder.push_back(c.backgroundColor.r);
    }
    void DrawMeshInstances(const MeshBatch& b) override {
        // Copies the instances, so a test can read them after Step() without relying on the render
        // system to leave its own buffers unchanged.
        frame.batches.emplace_back(b.instances.begin(), b.instances.end());
        frame.versions.push_back(b.version);
    }
    void DrawBlobShadows(std::span<const BlobShadow>) override {}
    void DrawSprites(std::span<const SpriteDraw>) override {}
    void DrawParticles(const ParticleDraw&) override {}
    void DrawLine(const LineDraw&) override {}
    void DrawOutline(const OutlineDraw&) override {}
    void DrawWorldQuads(std::span<const WorldQuad> q) override {
        // Replaces what an earlier camera delivered, while batches pile up over all cameras of the
        // frame.
        frame.worldQuads.assign(q.begin(), q.end());
    }
    void EndCamera() override {}
    void DrawScreenQuads(std::span<const ScreenQuad> q) override { frame.quads.assign(q.begin(), q.end()); }
    void EndFrame() override {}
    // Nothing is rasterised here, so there are no pixels to give back.
    bool ReadPixels(Texture2D&) override { return false; }
};

}  // namespace

TEST_F(Batching, RenderersSharingMeshAndMaterialAreOneDraw) {
    // Lays the blocks out as a grid 40 wide and 25 deep: block 0 stands at the origin, block 999
    // at x 39, z 24.
    for (int i = 0; i < 1000; ++i)
        MakeBlock(cube_, stone_, {static_cast<float>(i % 40), 0, static_cast<float>(i / 40)});
    Step();
    ASSERT_EQ(stats().batches.size(), 1u);
    EXPECT_EQ(stats().batches[0].instances, 1000);
    EXPECT_EQ(stats().drawCalls, 1);
    EXPECT_EQ(system().batchCount(), 1);

    // Another Material object with the same default values as stone_. It still makes a second
    // batch, so batches go by which material object is used and not by equal contents.
    auto gold = std::make_shared<Material>();
    for (int i = 0; i < 10; ++i)
        MakeBlock(cube_, gold, {static_cast<float>(i), 1, 0});
    Step();
    ASSERT_EQ(stats().batches.size(), 2u);
    EXPECT_EQ(stats().drawCalls, 2);
    EXPECT_EQ(TotalInstances(), 1010);

    // A different mesh with the first material is a third batch.
    MakeBlock(MeshFactory::Sphere(), stone_);
    Step();
    EXPECT_EQ(stats().batches.size(), 3u);
}

TEST_F(Batching, DisabledRenderersAndInactiveObjectsAreNotDrawn) {
    std::vector<MeshRenderer*> blocks;
    GameObject* parent = GameObject::Create("Mine");
    // Blocks 0 to 4 hang below the parent, 5 to 9 stand alone, so hiding through the hierarchy can
    // be told apart from hiding a single block.
    for (int i = 0; i < 10; ++i)
        blocks.push_back(
            MakeBlock(cube_, stone_, {static_cast<float>(i), 0, 0}, i < 5 ? parent->transform() : nullptr));
    Step();
    EXPECT_EQ(TotalInstances(), 10);

    // Two ways to hide one block, its component off or its whole object off; both take it out of
    // the count, 10 - 2 = 8.
    blocks[7]->setEnabled(false);
    blocks[8]->gameObject()->SetActive(false);
    Step();
    EXPECT_EQ(TotalInstances(), 8);

    parent->SetActive(false);  // takes the five children with it
    Step();
    // Blocks 5, 6 and 9 are left: 0 to 4 went with the parent, 7 and 8 were hidden before.
    EXPECT_EQ(TotalInstances(), 3);

    Destroy(blocks[9]->gameObject());
    Step();  // destroyed at the end of this frame, still drawn in it
    Step();
    EXPECT_EQ(TotalInstances(), 2);

    // Blocks 0 to 4 and 7 come back and join 5 and 6, which makes 8. Block 8 stays inactive, and
    // blocks[9] now points to a destroyed component, so it must not be touched from here on.
    parent->SetActive(true);
    blocks[7]->setEnabled(true);
    Step();
    EXPECT_EQ(TotalInstances(), 8);

    // Switches off each block that is still drawn, which leaves the batch without members. The
    // stats show that nothing was drawn, batchCount() that the system let go of the batch itself.
    for (MeshRenderer* b :
         {blocks[0], blocks[1], blocks[2], blocks[3], blocks[4], blocks[5], blocks[6], blocks[7]})
        b->setEnabled(false);
    Step();
    EXPECT_TRUE(stats().batches.empty());
    EXPECT_EQ(system().batchCount(), 0) << "an empty batch is dropped";
}

// A batch needs both a mesh and a material. Each of these blocks lacks one of them, so neither can
// join a batch, and the frame has to complete all the same.
TEST_F(Batching, RenderersWithoutMeshOrMaterialDrawNothing) {
    MakeBlock(nullptr, stone_);
    MakeBlock(cube_, nullptr);
    Step();
    EXPECT_TRUE(stats().batches.empty());
}

TEST_F(Batching, PropertyBlocksTravelPerInstanceAndLeaveTheMaterialAlone) {
    auto capture = std::make_unique<CapturingBackend>();
    // Ownership moves to the render system on the next line, so this plain pointer is the test's
    // only way to read the captured frames. It is valid for as long as the system keeps the
    // backend.
    CapturingBackend* backend = capture.get();
    system().SetBackend(std::move(capture));
    MeshRenderer* a = MakeBlock(cube_, stone_, {0, 0, 0});
    MeshRenderer* b = MakeBlock(cube_, stone_, {2, 0, 0});

    MaterialPropertyBlock block;
    // Read, change, write back: the two values are set on top of the overrides the renderer
    // already has.
    a->GetPropertyBlock(block);
    block.SetColor("_Emission", {1, 1, 1, 1});
    block.SetFloat("_HSV_S", -1);
    a->SetPropertyBlock(block);
    Step();

    ASSERT_EQ(backend->frame.batches.size(), 1u) << "overrides do not split the batch";
    const auto& instances = backend->frame.batches[0];
    ASSERT_EQ(instances.size(), 2u);
    // The order of instances within a batch is not relied on. Column 3 of the model matrix holds
    // the translation, so x == 0 picks out the block made at the origin; the other one stands at x
    // = 2.
    const InstanceData& ia = instances[0].model[3].x == 0 ? instances[0] : instances[1];
    const InstanceData& ib = instances[0].model[3].x == 0 ? instances[1] : instances[0];
    EXPECT_EQ(ia.emission, Color(1, 1, 1, 1));
    // x carries the saturation value itself, while the other three components flag which values
    // are overridden. y is 0 because no colour was set on this block.
    EXPECT_EQ(ia.params, Vector4(-1, 0, 1, 1)) << "saturation -1, emission and saturation overridden";
    EXPECT_EQ(ib.params, Vector4(0, 0, 0, 0)) << "the other block uses the material's values";
    // The overrides must not leak into the shared material, or the other renderers using it would
    // change as well.
    EXPECT_EQ(stone_->GetColor("_Emission"), Color::Black());
    EXPECT_EQ(stone_->GetFloat("_HSV_S"), 0.0f);
    (void)b;

    // Clearing the block hands the values back to the material.
    block.Clear();
    a->SetPropertyBlock(block);
    Step();
    for (const InstanceData& i : backend->frame.batches[0])
        EXPECT_EQ(i.params, Vector4(0, 0, 0, 0));
}

// The version lets a backend skip uploading instance data it already holds. Both directions
// matter: idle frames must keep the number, and a move must change it, or the GPU would go on
// drawing the old matrices.
TEST_F(Batching, StillObjectsKeepTheirBatchVersionAndMovesRefreshIt) {
    auto capture = std::make_unique<CapturingBackend>();
    CapturingBackend* backend = capture.get();
    system().SetBackend(std::move(capture));
    GameObject* parent = GameObject::Create("Parent");
    MeshRenderer* child = MakeBlock(cube_, stone_, {1, 0, 0}, parent->transform());
    MakeBlock(cube_, stone_, {5, 0, 0});
    Step();
    const uint64_t still = backend->frame.versions.at(0);
    Step(3);
    EXPECT_EQ(backend->frame.versions.at(0), still) << "nothing moved: the GPU copy stays valid";

    // Only the parent is touched, so the change has to reach the child's instance through the
    // hierarchy: its world position goes from (1, 0, 0) to (1, 3, 0).
    parent->transform()->setPosition({0, 3, 0});  // the child moves with it
    Step();
    EXPECT_NE(backend->frame.versions.at(0), still);
    bool found = false;
    for (const InstanceData& i : backend->frame.batches[0]) {
        // The move was along y, so x still tells the child at 1 from the other block at 5. The
        // found flag makes the test fail if no instance matches, instead of passing with nothing
        // compared.
        if (i.model[3].x == 1.0f) {
            EXPECT_EQ(i.model[3].y, 3.0f) << "the child's matrix follows its parent";
            found = true;
        }
    }
    EXPECT_TRUE(found);
    (void)child;
}

// Transform and overrides end up in the same per-instance record, so refreshing one must not reset
// the other to an old or default value, whichever of them changes first within a frame.
TEST_F(Batching, MovesKeepEachInstancesOverridesAndOverridesKeepItsMove) {
    auto capture = std::make_unique<CapturingBackend>();
    CapturingBackend* backend = capture.get();
    system().SetBackend(std::move(capture));
    MeshRenderer* tinted = MakeBlock(cube_, stone_, {0, 0, 0});
    MakeBlock(cube_, stone_, {9, 0, 0});
    MaterialPropertyBlock block;
    block.SetColor("_Color", {1, 0, 0, 1});
    tinted->SetPropertyBlock(block);
    Step();

    // Each frame: what changes, then where the tinted block should be and what colour.
    struct Change {
        const char* name;
        float x;
        // The colour expected after the step. For "moved only" it is the red set before the loop,
        // since that case does not apply the block again.
        Color color;
        bool recolour;
        // Picks the order of the two calls within one frame. It makes no difference to the result
        // where recolour is false.
        bool moveFirst;
    };
    const std::vector<Change> changes = {
        {"moved only", 2, {1, 0, 0, 1}, false, true},
        {"moved, then recoloured", 3, {0, 1, 0, 1}, true, true},
        {"recoloured, then moved", 4, {0, 0, 1, 1}, true, false},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        if (c.moveFirst) tinted->transform()->setPosition({c.x, 0, 0});
        if (c.recolour) {
            block.SetColor("_Color", c.color);
            tinted->SetPropertyBlock(block);
        }
        if (!c.moveFirst) tinted->transform()->setPosition({c.x, 0, 0});
        Step();
        ASSERT_EQ(backend->frame.batches.size(), 1u);
        int seen = 0;
        for (const InstanceData& i : backend->frame.batches[0]) {
            // x = 9 belongs to the untinted block. The positions in the table, 2 to 4, stay clear
            // of it so the two cannot be mixed up.
            if (i.model[3].x == 9) {
                EXPECT_EQ(i.params.y, 0) << "the other block has no colour of its own";
                continue;
            }
            ++seen;
            EXPECT_EQ(i.model[3].x, c.x);
            EXPECT_EQ(i.color, c.color);
            EXPECT_EQ(i.params.y, 1);
        }
        // Exactly one tinted instance: an old copy left behind after a move would give 2, a lost
        // one 0.
        EXPECT_EQ(seen, 1);
    }
}

TEST_F(Batching, OwnMaterialSplitsTheRendererOffItsBatch) {
    MeshRenderer* a = MakeBlock(cube_, stone_);
    MakeBlock(cube_, stone_);
    Step();
    EXPECT_EQ(stats().batches.size(), 1u);
    // material() gives the renderer a material of its own, so the colour written here reaches
    // neither stone_ nor the other block. The renderer then leaves the shared batch for a new one
    // on the next frame.
    a->material()->setColor({1, 0, 0, 1});
    Step();
    EXPECT_EQ(stats().batches.size(), 2u);
    EXPECT_EQ(stone_->color(), Color::White()) << "the shared material is unchanged";
}

TEST_F(Batching, EachMaterialDrawsItsSubMesh) {
    // Works on a copy of the mesh, so cube_ keeps its single submesh.
    auto mesh = std::make_shared<Mesh>(*cube_);
    // Taken before the split, because the first SetTriangles call overwrites submesh 0. The first
    // six indices, two triangles, stay there and the rest go to submesh 1.
    const std::vector<uint32_t> all = mesh->GetTriangles(0);
    mesh->SetTriangles({all.begin(), all.begin() + 6}, 0);
    mesh->SetTriangles({all.begin() + 6, all.end()}, 1);
    MeshRenderer* r = MakeBlock(mesh, stone_);
    // Materials pair with submeshes by position: the first draws submesh 0, the second submesh 1,
    // so one renderer ends up in two batches.
    r->setSharedMaterials({stone_, std::make_shared<Material>()});
    Step();
    ASSERT_EQ(stats().batches.size(), 2u);
    EXPECT_EQ(stats().batches[0].subMesh, 0);
    EXPECT_EQ(stats().batches[1].subMesh, 1);
}

TEST_F(Batching, CullingMaskLeavesOutOtherLayers) {
    Camera* camera = Camera::main();
    MeshRenderer* a = MakeBlock(cube_, stone_);
    MeshRenderer* b = MakeBlock(cube_, stone_);
    b->gameObject()->setLayer(8);
    b->transform()->setPosition({1, 0, 0});  // a layer change is picked up with the next move
    // Bit n of the mask stands for layer n. ~(1u << 8) leaves out layer 8 alone, so one block
    // remains; 1u << 8 shows nothing but layer 8, so the other remains; 0 shows no layer at all.
    camera->setCullingMask(~(1u << 8));
    Step();
    EXPECT_EQ(TotalInstances(), 1);
    camera->setCullingMask(1u << 8);
    Step();
    EXPECT_EQ(TotalInstances(), 1);
    camera->setCullingMask(0);
    Step();
    EXPECT_EQ(TotalInstances(), 0);
    (void)a;
}

TEST_F(Batching, CamerasDrawInDepthOrder) {
    auto capture = std::make_unique<CapturingBackend>();
    CapturingBackend* backend = capture.get();
    system().SetBackend(std::move(capture));
    Camera* main = Camera::main();
    // The red channel serves as a name tag, because BeginCamera records it: 0.1 is the main
    // camera, 0.2 the overlay.
    main->setBackgroundColor({0.1f, 0, 0, 1});
    main->setDepth(0);
    Camera* overlay = MakeCamera({0, 0, 0}, "Untagged");
    overlay->setBackgroundColor({0.2f, 0, 0, 1});
    // Lower depths draw first. This camera was created second, so finding it first in the list
    // shows that depth decides and not the order of creation.
    overlay->setDepth(-1);
    Step();
    EXPECT_EQ(backend->frame.cameraOrder, (std::vector<float>{0.2f, 0.1f}));
}

TEST_F(Batching, FrameGivesTheCameraItsLightAndAmbient) {
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->setRotation(math::Euler(50, -30, 0));
    Light* light = sun->AddComponent<Light>();
    light->setColor({1, 0.9f, 0.8f, 1});
    light->setIntensity(0.5f);
    RenderSettings::setAmbientLight({0.3f, 0.3f, 0.3f, 1});
    Step();
    const CameraState& c = backend().lastCamera();
    EXPECT_TRUE(c.hasLight);
    // The light shines along its object's forward axis, so its direction follows from the rotation
    // alone. The length of the difference compares both vectors at once, with room for rounding.
    EXPECT_NEAR(glm::length(c.lightDirection - sun->transform()->forward()), 0, 1e-6f);
    // The colour arrives already multiplied by the intensity: 0.9 * 0.5 = 0.45.
    EXPECT_NEAR(c.lightColor.g, 0.45f, 1e-6f);
    EXPECT_EQ(c.ambientColor, Color(0.3f, 0.3f, 0.3f, 1));
    light->setEnabled(false);
    Step();
    EXPECT_FALSE(backend().lastCamera().hasLight);
}

TEST_F(Batching, OutlinesAreRecordedWhileVisible) {
    GameObject* machine = GameObject::Create("Machine");
    MakeBlock(cube_, stone_, {0, 0, 0}, machine->transform());
    MakeBlock(MeshFactory::Cylinder(), stone_, {0, 1, 0}, machine->transform());
    Outline* outline = machine->AddComponent<Outline>();
    outline->OutlineColor = Color::Clear();
    outline->OutlineWidth = 1;
    outline->BlurWidth = 0;
    Step();
    EXPECT_TRUE(stats().outlines.empty()) << "a transparent outline draws nothing";

    outline->OutlineColor = Color::White();
    Step();
    ASSERT_EQ(stats().outlines.size(), 1u);
    EXPECT_EQ(stats().outlines[0].color, Color::White());
    // The width arrives as it was set, so at the screen size the fixture resets to, the outline is
    // not scaled.
    EXPECT_EQ(stats().outlines[0].width, 1);
    EXPECT_EQ(stats().outlines[0].blur, 0);
    // The two parts are the cube and the cylinder; the machine object has no renderer of its own.
    EXPECT_EQ(stats().outlines[0].parts, 2) << "the object's children are outlined with it";

    outline->setEnabled(false);
    Step();
    EXPECT_TRUE(stats().outlines.empty());
}

TEST_F(Batching, OutlineWidthsFollowTheScreensHeight) {
    // Drawn sizes are the set sizes times screenHeight / referenceHeight: 6 * 1920 / 960 = 12 and
    // 6 * 480 / 960 = 3. A reference of 0 turns scaling off, a negative blur becomes 0, and width
    // and blur both stop at 256.
    struct Case {
        int screenHeight;
        float referenceHeight;
        float width, blur;            // as set
        float drawnWidth, drawnBlur;  // pixels handed to the backend
    };
    const std::vector<Case> cases = {
        {960, 960, 6, 2, 6, 2},            // the reference window
        {1920, 960, 6, 2, 12, 4},          // a tall phone: twice as wide
        {480, 960, 6, 2, 3, 1},            // half as tall: half as wide
        {1920, 0, 6, 2, 6, 2},             // no reference: plain pixels
        {1920, 960, 6, -1, 12, 0},         // a negative blur is none
        {960, 960, 1e9f, 1e9f, 256, 256},  // bad data stops at a sane size
    };
    GameObject* machine = GameObject::Create("Machine");
    MakeBlock(cube_, stone_, {0, 0, 0}, machine->transform());
    Outline* outline = machine->AddComponent<Outline>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screenHeight);
        SCOPED_TRACE(c.width);
        // Multiplying before dividing keeps the integer arithmetic exact: 960 * 9 / 16 = 540,
        // whereas 9 / 16 on its own would be 0.
        Screen::StateWriter::SetSize(c.screenHeight * 9 / 16, c.screenHeight);
        outline->ReferenceHeight = c.referenceHeight;
        outline->OutlineWidth = c.width;
        outline->BlurWidth = c.blur;
        Step();
        ASSERT_EQ(stats().outlines.size(), 1u);
        EXPECT_FLOAT_EQ(stats().outlines[0].width, c.drawnWidth);
        EXPECT_FLOAT_EQ(stats().outlines[0].blur, c.drawnBlur);
    }
}

TEST_F(Batching, BlobShadowsSitUnderFlaggedRenderers) {
    MeshRenderer* machine = MakeBlock(cube_, stone_, {2, 0.5f, 3});
    // This block is never flagged; if the flag were ignored, the count would be 2.
    MakeBlock(cube_, stone_, {9, 0.5f, 9});
    machine->setBlobShadow(true);
    Step();
    EXPECT_EQ(stats().blobShadows, 1);
    machine->setBlobShadow(false);
    Step();
    EXPECT_EQ(stats().blobShadows, 0);
}

TEST_F(Batching, OverlaysAndQueuedQuadsReachTheBackendInOrder) {
    auto capture = std::make_unique<CapturingBackend>();
    CapturingBackend* backend = capture.get();
    system().SetBackend(std::move(capture));
    struct Panel final : InterfaceOverlay {
        void CollectWorldQuads(std::vector<WorldQuad>& out) override {
            WorldQuad sign;
            // Unit square in the z = 0 plane, going round from the origin up, across and down
            // again, so corners[2] is the one opposite the origin.
            sign.corners = {Vector3{0, 0, 0}, Vector3{0, 1, 0}, Vector3{1, 1, 0}, Vector3{1, 0, 0}};
            out.push_back(sign);
        }
        void CollectScreenQuads(std::vector<ScreenQuad>& out) override {
            ScreenQuad q = ScreenQuad::Rectangle({10, 20, 100, 50});
            q.opacity = 0.85f;
            out.push_back(q);
        }
    } panel;
    system().AddOverlay(&panel);
    const ScreenQuad flash = ScreenQuad::Rectangle({0, 0, 540, 960});
    system().QueueScreenQuad(flash);
    Step();
    ASSERT_EQ(backend->frame.quads.size(), 2u);
    ASSERT_EQ(backend->frame.worldQuads.size(), 1u) << "the panel in the world, in the camera's pass";
    EXPECT_EQ(backend->frame.worldQuads[0].corners[2], (Vector3{1, 1, 0}));
    // The overlay's quad comes before the queued one. The opacity of 0.85 identifies the panel,
    // the bounds of 540 by 960 the flash.
    EXPECT_EQ(backend->frame.quads[0].opacity, 0.85f);
    EXPECT_EQ(backend->frame.quads[1].Bounds(), (Rect{0, 0, 540, 960}));
    Step();
    // Overlays are asked again in each frame, so the quad that remains is the panel's.
    EXPECT_EQ(backend->frame.quads.size(), 1u) << "a queued quad lasts one frame";
    // The system was given the address of a local object, so the panel has to be taken out before
    // it goes out of scope.
    system().RemoveOverlay(&panel);
    Step();
    EXPECT_TRUE(backend->frame.quads.empty());
    EXPECT_TRUE(backend->frame.worldQuads.empty());
}

TEST_F(Batching, SpritesAreDrawnAfterTheScene) {
    GameObject* marker = GameObject::Create("Marker");
    SpriteRenderer* sprite = marker->AddComponent<SpriteRenderer>();
    sprite->setSize({2, 2});
    Step();
    EXPECT_EQ(stats().sprites, 1);
    // Extents are half sizes, so a sprite of 2 by 2 gives 1 in x and y.
    const Bounds b = sprite->bounds();
    EXPECT_NEAR(b.extents.x, 1, 1e-6f);
    EXPECT_NEAR(b.extents.y, 1, 1e-6f);
    marker->SetActive(false);
    Step();
    EXPECT_EQ(stats().sprites, 0);
}

TEST_F(Batching, WithoutCamerasTheFrameIsEmpty) {
    // Switches off the only camera. The block is ready to draw, but no camera means no draw call.
    Camera::main()->setEnabled(false);
    MakeBlock(cube_, stone_);
    Step();
    EXPECT_EQ(stats().cameras, 0);
    EXPECT_EQ(stats().drawCalls, 0);
}

TEST_F(Batching, RendererBoundsFollowTheTransform) {
    MeshRenderer* r = MakeBlock(cube_, stone_, {4, 1, 0});
    r->transform()->setLocalScale({2, 1, 1});
    // Read without a Step() in between, so the bounds have to reflect the transform as it is now
    // and not as it was at the last frame.
    const Bounds b = r->bounds();
    EXPECT_EQ(b.center, Vector3(4, 1, 0));
    // Half of the unit cube's side times the scale: 0.5 * 2 = 1 in x, while y keeps 0.5.
    EXPECT_NEAR(b.extents.x, 1, 1e-6f);
    EXPECT_NEAR(b.extents.y, 0.5f, 1e-6f);
    r->transform()->setRotation(math::Euler(0, 90, 0));
    // A quarter turn about the vertical axis swaps x and z, so the stretched side now lies along
    // z. The tolerance is wider because the rotation adds rounding.
    EXPECT_NEAR(r->bounds().extents.z, 1, 1e-5f);
    EXPECT_NEAR(r->bounds().extents.x, 0.5f, 1e-5f);
}
