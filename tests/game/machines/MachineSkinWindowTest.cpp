// The paint jobs on screen: three machine bodies sharing one yellow material are drawn in the
// chosen colour, all of them, and a body spawned after the choice too. QS_FRAMES_DIR, when set,
// keeps each frame as machine_skin_<name>.png there for a person to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/Screenshot.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "game/assets/AssetReader.h"
#include "game/core/DataTables.h"
#include "game/core/IntScriptableData.h"
#include "game/machines/MachineSkin.h"
#include "tests/support/EngineTest.h"
#include "tests/support/FrameColours.h"
#include "tests/support/WindowFrames.h"

using engine::Color;
using engine::GameObject;
using engine::Vector3;
using testing_support::Describe;
using testing_support::MeanAround;

namespace {

// Fills the frame wherever no machine is drawn. It differs from each expected paint colour by far
// more than the test's tolerance, so a body that is missing from the picture fails instead of
// passing by chance.
const Color kSky = Color::FromHex("#87CEEB");

class MachineSkinWindow : public testing_support::EngineTest {
  protected:
    void SetUp() override {
        game::ResetDataTablesForTests();
        ASSERT_TRUE(engine::Window::HasDisplay())
            << "the window tests need a display; scripts/test runs them under Xvfb";
        engine::WindowOptions options;
        options.vsync = false;
        ASSERT_TRUE(window_.Open(options));
        engine::RenderSettings::Reset();
        ASSERT_TRUE(window_.AttachRenderer(engine_.GetSystem<engine::RenderSystem>()));

        GameObject* cameraObject = GameObject::Create("Main Camera");
        cameraObject->setTag("MainCamera");
        cameraObject->transform()->SetPositionAndRotation({0, 0, -8}, engine::math::Euler(0, 0, 0));
        camera_ = cameraObject->AddComponent<engine::Camera>();
        camera_->setBackgroundColor(kSky);
        levelID_ = game::CreateAsset<game::IntScriptableData>("LevelID");
        skin_ = GameObject::Create("MachineSkin")->AddComponent<game::MachineSkin>();
        // Load writes the paint jobs into skin_->skins and returns an error that is truthy on
        // failure, hence the inverted check with the error's own text as the message.
        const auto error = game::MachineSkinSet::Load(
            game::AssetPaths::BuildTree() / game::MachineSkinSet::kAssetName, skin_->skins);
        ASSERT_FALSE(error) << error->ToString();
        skin_->levelID = levelID_;
        // An unlit material shows its colour without shading, which is what lets a pixel be
        // compared directly with a hex value.
        material_ = std::make_shared<engine::Material>("Unlit");
        material_->setColor(Color::FromHex("#FFC21A"));
        // Only two bodies exist before the first frame; x = 2.5 is left free for the one spawned
        // later. Cubes 1.2 wide at this spacing leave a gap of 1.3, so no sample can land on a
        // neighbour.
        for (const float x : {-2.5f, 0.0f})
            Body(x);
    }
    void TearDown() override {
        window_.Close();
        game::ResetDataTablesForTests();
    }

    // Builds a machine root with its cube on a child and hands the child's renderer to
    // MachinePaint on the root. Each renderer gets the same material_ object, not a copy, which
    // gives the final check on that material its meaning. The root's transform is what goes into
    // bodies_; the child is never moved off it, so its position is also the cube's centre.
    void Body(float x) {
        GameObject* machine = GameObject::Create("Minion");
        machine->transform()->setPosition({x, 0, 0});
        GameObject* body = GameObject::Create("Body", machine->transform());
        auto* renderer = body->AddComponent<engine::MeshRenderer>();
        renderer->setMesh(engine::MeshFactory::Cube({1.2f, 1.2f, 1.2f}, 0));
        renderer->setSharedMaterial(material_);
        machine->AddComponent<game::MachinePaint>()->renderers = {renderer};
        bodies_.push_back(machine->transform());
    }

    // Plays the scene through Step and returns the captured picture. The picture is returned
    // whether or not it is also written to disk, so the checks do not depend on the environment
    // variable.
    engine::Texture2D Frame(const std::string& name) {
        engine::Texture2D image = testing_support::PlayAndCapture(
            window_, engine_.GetSystem<engine::RenderSystem>().backend(), 1, [this] { Step(); });
        if (const char* dir = std::getenv("QS_FRAMES_DIR"))
            engine::Screenshot::WritePNG(std::filesystem::path(dir) / ("machine_skin_" + name + ".png"),
                                         image);
        return image;
    }

    // Every body's middle shows `hex`.
    void ExpectBodiesDrawnIn(const engine::Texture2D& image, const char* hex) {
        const Color expected = Color::FromHex(hex);
        for (engine::Transform* body : bodies_) {
            // The centre lies inside the cube, but the line from the camera to it passes through
            // the front face, so the projected point lands on painted pixels. Averaging around
            // that point evens out single-pixel differences.
            const Vector3 at = camera_->WorldToScreenPoint(body->position());
            const Color seen = MeanAround(image, {at.x, at.y}, 3);
            EXPECT_NEAR(seen.r, expected.r, 0.04f) << hex << " seen " << Describe(seen);
            EXPECT_NEAR(seen.g, expected.g, 0.04f) << hex << " seen " << Describe(seen);
            EXPECT_NEAR(seen.b, expected.b, 0.04f) << hex << " seen " << Describe(seen);
        }
    }

    engine::Window window_;
    // The raw pointers here and in bodies_ refer to objects that belong to the scene and are not
    // freed by the fixture. levelID_ is the very object skin_ holds, so a value set on it reaches
    // the skin without another call.
    engine::Camera* camera_ = nullptr;
    game::MachineSkin* skin_ = nullptr;
    std::shared_ptr<game::IntScriptableData> levelID_;
    std::shared_ptr<engine::Material> material_;
    std::vector<engine::Transform*> bodies_;
};

TEST_F(MachineSkinWindow, EveryMachineIsDrawnInTheChosenPaintJobAndOneSpawnedLaterToo) {
    ExpectBodiesDrawnIn(Frame("yellow"), "#FFC21A");
    levelID_->SetValue(8);
    // Choose reports through its result whether the paint job was taken. A refusal ends the test
    // here, because the frames after it would only repeat the old colour.
    ASSERT_TRUE(skin_->Choose(1));
    ExpectBodiesDrawnIn(Frame("red"), "#E5484D");
    ASSERT_TRUE(skin_->Choose(2));
    // Spawned after the last Choose and before the next frame, so its blue can only come from the
    // body picking up the current choice itself, not from a pass over the bodies that existed when
    // the choice was made.
    Body(2.5f);
    ExpectBodiesDrawnIn(Frame("blue"), "#3D7BFD");
    // The material they share never changed: only each body's own override did.
    EXPECT_EQ(material_->color().r, Color::FromHex("#FFC21A").r);
}

}  // namespace
