// Frame cost of clip players and animators with the numbers the game's interface and feedback run
// at once (cards, popups, floating texts), on the engine's full frame.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct BenchEngine {
    BenchEngine() {
        Time::UseManualClock();
        Application::SetPersistentDataPath(std::filesystem::temp_directory_path() / "qs-bench-anim");
        engine = std::make_unique<Engine>();
    }
    std::unique_ptr<Engine> engine;
};

// A scale punch on three axes with an event, like the shipped "pop", looping so it never ends.
std::shared_ptr<AnimationClip> Pop(std::string name, float peak) {
    auto clip = std::make_shared<AnimationClip>(std::move(name));
    for (AnimProperty axis : {AnimProperty::ScaleX, AnimProperty::ScaleY, AnimProperty::ScaleZ})
        clip->AddTrack({"", axis, {{0, 1, Ease::OutQuad}, {0.1f, peak, Ease::OutBack}, {0.3f, 1}}});
    clip->AddTrack({"", AnimProperty::PositionY, {{0, 0, Ease::InOutSine}, {0.3f, 0.5f}}});
    clip->AddEvent(0.15f, "mid");
    clip->setLoop(true);
    return clip;
}

void BM_ClipPlayers(benchmark::State& state) {
    BenchEngine bench;
    const auto clip = Pop("pop", 1.25f);
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        auto* player = GameObject::Create("popup")->AddComponent<ClipPlayer>();
        player->AddClip(clip);
        player->onEvent = [](const AnimEvent& event) { benchmark::DoNotOptimize(event.time); };
        player->Play("pop");
    }
    for (auto _ : state)
        bench.engine->Step(kFrame);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ClipPlayers)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Animators bouncing between two states on a bool flipped every few frames, so about half of them
// are cross-fading at any time.
void BM_AnimatorsCrossFading(benchmark::State& state) {
    BenchEngine bench;
    auto controller = std::make_shared<AnimatorController>();
    controller->parameters = {{"On", AnimParamType::Bool}};
    controller->states = {{"Idle", Pop("idle", 1.1f)}, {"Active", Pop("active", 1.4f)}};
    controller->transitions = {{"Idle", "Active", {{"On", AnimConditionMode::If}}, 0.1f},
                               {"Active", "Idle", {{"On", AnimConditionMode::IfNot}}, 0.1f}};
    const int count = static_cast<int>(state.range(0));
    std::vector<Animator*> animators;
    for (int i = 0; i < count; ++i) {
        auto* animator = GameObject::Create("card")->AddComponent<Animator>();
        animator->SetController(controller);
        animators.push_back(animator);
    }
    int frame = 0;
    for (auto _ : state) {
        for (int i = 0; i < count; ++i)
            if ((frame + i) % 12 == 0) animators[i]->SetBool("On", !animators[i]->GetBool("On"));
        bench.engine->Step(kFrame);
        ++frame;
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_AnimatorsCrossFading)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
