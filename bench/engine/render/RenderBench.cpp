// The render system's own share of a frame (gathering, refreshing and submitting batches) for the
// mine's static blocks, measured against the null backend so only the engine's work counts.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"

namespace {

struct Mine {
    std::vector<engine::MeshRenderer*> blocks;
};

// 20,000 blocks in rings and layers, one mesh and one material, each with its own property block
// (a tint and a cleared glow), and the game's camera.
Mine BuildMine(int count) {
    Mine mine;
    auto mesh = engine::MeshFactory::Cube({1, 1, 1}, 0.08f, 0.04f);
    auto material = std::make_shared<engine::Material>();
    material->setColor(engine::Color::FromHex("#8C7B6B"));
    engine::MaterialPropertyBlock block;
    for (int i = 0; i < count; ++i) {
        engine::GameObject* go = engine::GameObject::Create("StoneBlock");
        const float angle = static_cast<float>(i % 200) * 0.0314f;
        const float ring = static_cast<float>((i / 200) % 25);
        go->transform()->setPosition(
            {(4 + ring) * std::cos(angle), static_cast<float>(i / 5000), (4 + ring) * std::sin(angle)});
        auto* r = go->AddComponent<engine::MeshRenderer>();
        r->setMesh(mesh);
        r->setSharedMaterial(material);
        block.SetColor("_Color", {1, 1 - 0.0001f * static_cast<float>(i % 300), 1, 1});
        block.SetColor("_Emission", engine::Color::Black());
        r->SetPropertyBlock(block);
        mine.blocks.push_back(r);
    }
    engine::GameObject* cam = engine::GameObject::Create("Main Camera");
    cam->setTag("MainCamera");
    const engine::Quaternion down = engine::math::Euler(55, 0, 0);
    cam->transform()->SetPositionAndRotation(-(down * engine::math::kForward) * 22.0f, down);
    cam->AddComponent<engine::Camera>()->setFieldOfView(50);
    return mine;
}

void BM_RenderSubmit20k(benchmark::State& state) {
    engine::Time::UseManualClock();
    engine::Engine engine;
    BuildMine(20000);
    auto& system = engine.GetSystem<engine::RenderSystem>();
    system.RunPhase(engine::FramePhase::Render);  // the first frame fills the batches
    for (auto _ : state)
        system.RunPhase(engine::FramePhase::Render);
    state.counters["batches"] = system.batchCount();
    state.counters["renderers"] = system.meshRendererCount();
}
BENCHMARK(BM_RenderSubmit20k)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The same mine while a hundred blocks change every frame (squash and flash on hits), to show
// that the cost follows what changed, not what exists.
void BM_RenderSubmit20kWith100Changing(benchmark::State& state) {
    engine::Time::UseManualClock();
    engine::Engine engine;
    Mine mine = BuildMine(20000);
    auto& system = engine.GetSystem<engine::RenderSystem>();
    system.RunPhase(engine::FramePhase::Render);
    engine::MaterialPropertyBlock block;
    float t = 0;
    for (auto _ : state) {
        t += 0.01f;
        for (int i = 0; i < 100; ++i) {
            engine::MeshRenderer* r = mine.blocks[static_cast<size_t>(i * 197)];
            r->transform()->setLocalScale({1, 1 - 0.1f * std::sin(t), 1});
            r->GetPropertyBlock(block);
            block.SetColor("_Emission", {t, t, t, 1});
            r->SetPropertyBlock(block);
        }
        system.RunPhase(engine::FramePhase::Render);
    }
    state.counters["batches"] = system.batchCount();
}
BENCHMARK(BM_RenderSubmit20kWith100Changing)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
