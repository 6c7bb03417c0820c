// A running engine with the render system on its null backend, a fresh screen and lighting, and
// helpers that build the small scenes the render tests need.
#pragma once

#include <memory>
#include <string>

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "tests/support/EngineTest.h"

namespace testing_support {

class RenderTest : public EngineTest {
  protected:
    RenderTest() {
        engine::Screen::StateWriter::Reset();
        engine::RenderSettings::Reset();
    }

    engine::RenderSystem& system() { return engine_.GetSystem<engine::RenderSystem>(); }
    engine::NullRenderBackend& backend() {
        return dynamic_cast<engine::NullRenderBackend&>(system().backend());
    }
    const engine::RenderFrameStats& stats() { return backend().stats(); }

    // The game's camera: about 50 degrees of view, looking down at 55 degrees onto `target` from
    // 22 units away.
    engine::Camera* MakeCamera(engine::Vector3 target = {0, 0, 0}, std::string tag = "MainCamera") {
        engine::GameObject* go = engine::GameObject::Create("Camera");
        go->setTag(std::move(tag));
        const engine::Quaternion down = engine::math::Euler(55, 0, 0);
        go->transform()->SetPositionAndRotation(target - (down * engine::math::kForward) * 22.0f, down);
        engine::Camera* camera = go->AddComponent<engine::Camera>();
        camera->setFieldOfView(50);
        return camera;
    }

    engine::MeshRenderer* MakeBlock(const std::shared_ptr<engine::Mesh>& mesh,
                                    const std::shared_ptr<engine::Material>& material,
                                    engine::Vector3 position = {0, 0, 0},
                                    engine::Transform* parent = nullptr) {
        engine::GameObject* go = engine::GameObject::Create("Block", parent);
        go->transform()->setPosition(position);
        engine::MeshRenderer* r = go->AddComponent<engine::MeshRenderer>();
        r->setMesh(mesh);
        r->setSharedMaterial(material);
        return r;
    }

    std::shared_ptr<engine::Mesh> cube_ = engine::MeshFactory::Cube();
    std::shared_ptr<engine::Material> stone_ = std::make_shared<engine::Material>();
};

}  // namespace testing_support
