// Frames of the mining level drawn in a real 540 x 960 window while the crowd digs: the median
// frame time (the engine's step, which draws, plus the buffer swap) and the draw calls per frame,
// for the default level of about 700 blocks and for a 20,000-block mine, whose draw calls must
// stay the same since every block shares a batch; and the default level with the crowd selected,
// every machine outlined. Needs a display (Xvfb will do).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <span>
#include <vector>

#include "bench/game/scenes/LevelBenchSupport.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/platform/Window.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/gl/GLRenderBackend.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "game/machines/MinionCrowdMovementManager.h"
#include "game/machines/MinionUnit.h"
#include "game/mine/StoneBlock.h"
#include "game/mine/StoneMineManager.h"
#include "game/scenes/LevelScene.h"
#include "tests/support/EngineTest.h"
#include "tests/support/MenuTap.h"

namespace {
using level_bench::MachinesAtWork;
using level_bench::SendCrowdToWork;
constexpr float kFrame = 1.0f / 60.0f;

// Draws through the window's OpenGL backend and keeps the null backend's record of the same
// frame beside it, so the draw calls are counted by the engine's own rules.
class CountingBackend final : public engine::RenderBackend {
  public:
    explicit CountingBackend(std::unique_ptr<engine::RenderBackend> drawing) : drawing_(std::move(drawing)) {}

    const engine::RenderFrameStats& stats() const { return recorder_.stats(); }

    const char* name() const override { return drawing_->name(); }
    void BeginFrame(const engine::FrameInfo& frame) override {
        recorder_.BeginFrame(frame);
        drawing_->BeginFrame(frame);
    }
    void BeginCamera(const engine::CameraState& camera) override {
        recorder_.BeginCamera(camera);
        drawing_->BeginCamera(camera);
    }
    void DrawMeshInstances(const engine::MeshBatch& batch) override {
        recorder_.DrawMeshInstances(batch);
        drawing_->DrawMeshInstances(batch);
    }
    void DrawBlobShadows(std::span<const engine::BlobShadow> shadows) override {
        recorder_.DrawBlobShadows(shadows);
        drawing_->DrawBlobShadows(shadows);
    }
    void DrawSprites(std::span<const engine::SpriteDraw> sprites) override {
        recorder_.DrawSprites(sprites);
        drawing_->DrawSprites(sprites);
    }
    void DrawParticles(const engine::ParticleDraw& particles) override {
        recorder_.DrawParticles(particles);
        drawing_->DrawParticles(particles);
    }
    void DrawLine(const engine::LineDraw& line) override {
        recorder_.DrawLine(line);
        drawing_->DrawLine(line);
    }
    void DrawOutline(const engine::OutlineDraw& outline) override {
        recorder_.DrawOutline(outline);
        drawing_->DrawOutline(outline);
    }
    void DrawWorldQuads(std::span<const engine::WorldQuad> quads) override {
        recorder_.DrawWorldQuads(quads);
        drawing_->DrawWorldQuads(quads);
    }
    void EndCamera() override {
        recorder_.EndCamera();
        drawing_->EndCamera();
    }
    void DrawScreenQuads(std::span<const engine::ScreenQuad> quads) override {
        recorder_.DrawScreenQuads(quads);
        drawing_->DrawScreenQuads(quads);
    }
    void EndFrame() override {
        recorder_.EndFrame();
        drawing_->EndFrame();
    }
    bool ReadPixels(engine::Texture2D& into) override { return drawing_->ReadPixels(into); }

  private:
    std::unique_ptr<engine::RenderBackend> drawing_;
    engine::NullRenderBackend recorder_;
};

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// state.range(0): ring radius, state.range(1): rings; ten machines either way, so only the mine
// grows between the cases. `outlined`: the crowd is shown selected, every machine outlined.
void LevelRenderFrames(benchmark::State& state, bool outlined) {
    if (!engine::Window::HasDisplay()) {
        state.SkipWithError("no display");
        return;
    }
    const float radius = static_cast<float>(state.range(0));
    const int layers = static_cast<int>(state.range(1));
    constexpr int kMachines = 10;

    testing_support::TempFolder data;
    engine::Application::SetPersistentDataPath(data.path());
    engine::Time::UseManualClock();
    engine::Random::InitState(3);
    engine::RenderSettings::Reset();
    auto settings = std::make_shared<game::LevelSettings>();
    settings->mine.initialRadiusDistance = radius;
    settings->mine.generatedLayerCount = layers;
    settings->mine.blockLifeStrength = 10;
    settings->groundSize = 2 * (radius + static_cast<float>(layers)) + 40;
    // Crowd, avatar, selling pad and camera keep their default places relative to the mine's
    // outer edge, so the big mine is seen the way the default one is.
    const float edge = radius + static_cast<float>(layers);
    settings->crowdSpawn = {0, 0, -(edge + 4)};
    settings->avatarPosition = {6, 0, -(edge + 6)};
    settings->sellingAreaPosition = {0, 0, -(edge + 9)};
    settings->cameraTarget = {0, 0, -(edge - 4)};
    settings->panSquareLimit = std::max(settings->panSquareLimit, edge + 20);

    engine::Engine engine;
    engine::Window window;
    engine::WindowOptions options;
    options.resizable = false;
    options.vsync = false;
    if (!window.Open(options)) {
        state.SkipWithError("no OpenGL 3.3 core context");
        return;
    }
    auto gl = engine::GLRenderBackend::Create();
    if (!gl) {
        window.Close();
        state.SkipWithError("the OpenGL backend did not start");
        return;
    }
    auto& render = engine.GetSystem<engine::RenderSystem>();
    auto counting = std::make_unique<CountingBackend>(std::move(gl));
    const CountingBackend* counter = counting.get();
    render.SetBackend(std::move(counting));

    auto content = game::LevelContent::OneMine(*settings);
    content->Upgrade("MachineCount")->baseValue = static_cast<float>(kMachines);
    content->Upgrade("Capacity")->baseValue = 1000000;
    game::LevelScene::Register(engine.scenes(), content);
    engine.scenes().LoadScene(game::LevelScene::kSceneName);
    auto frame = [&] {
        window.PumpEvents();
        engine.Step(kFrame);
        window.SwapBuffers();
    };
    for (int i = 0; i < 60; ++i)
        frame();
    // The level opens on its menu; the frames timed are the play's.
    if (!testing_support::TapMenu()) {
        state.SkipWithError("the level's menu is not up to tap");
        return;
    }
    for (int i = 0; i < 2; ++i)
        frame();
    SendCrowdToWork();
    if (outlined) game::MinionCrowdMovementManager::Instance()->SetOutlinedMinionsState(true);
    for (int i = 0; i < 300; ++i)
        frame();  // walk there and start digging

    std::vector<double> frameSeconds;
    frameSeconds.reserve(static_cast<size_t>(state.max_iterations));
    int maxDrawCalls = 0;
    int minDrawCalls = 1 << 30;
    int frames = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        frame();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        frameSeconds.push_back(seconds);
        maxDrawCalls = std::max(maxDrawCalls, counter->stats().drawCalls);
        minDrawCalls = std::min(minDrawCalls, counter->stats().drawCalls);
        if (++frames % 120 == 0 && MachinesAtWork() < kMachines / 2) SendCrowdToWork();
    }
    state.counters["median_ms"] = Median(frameSeconds) * 1000.0;
    state.counters["draw_calls"] = counter->stats().drawCalls;
    state.counters["draw_calls_max"] = maxDrawCalls;
    state.counters["draw_calls_min"] = minDrawCalls;
    state.counters["instances"] = counter->stats().instances;
    state.counters["batches"] = render.batchCount();
    state.counters["blocks"] = static_cast<double>(game::StoneMineManager::Instance()->stoneBlocks().size());
    state.counters["working"] = MachinesAtWork();

    // The GL objects go while their context still lives.
    render.SetBackend(nullptr);
    window.Close();
}
void BM_LevelRenderFrame(benchmark::State& state) {
    LevelRenderFrames(state, false);
}
BENCHMARK(BM_LevelRenderFrame)
    ->ArgNames({"radius", "layers"})
    ->Args({10, 8})
    ->Args({10, 71})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300);

// The same frames while the player has the crowd selected: what the ten outlines cost.
void BM_LevelRenderFrameOutlined(benchmark::State& state) {
    LevelRenderFrames(state, true);
}
BENCHMARK(BM_LevelRenderFrameOutlined)
    ->ArgNames({"radius", "layers"})
    ->Args({10, 8})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300);
}  // namespace
