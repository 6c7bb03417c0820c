// Navigation costs on the game's kind of scene: a 120 x 120 ground with a ring mine of unit
// stone blocks (each facing outward, so most are turned boxes), and a crowd of machines.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"

namespace {

using engine::Vector3;

constexpr float kGround = 120.0f;
constexpr float kPi = 3.14159265f;
// The most blocks the ring generator fits on the ground, leaving a walkable rim.
constexpr int kGroundFull = 13642;

// A ground with `blocks` unit blocks in rings from radius 10 outward (from radius 2 for the
// largest mines), with the surface that bakes it, not yet baked. The benchmarks step the
// navigation system themselves, so no frame runs.
struct MineScene {
    explicit MineScene(int blocks) {
        engine::GameObject* ground = engine::GameObject::Create("Ground");
        surface = ground->AddComponent<engine::NavMeshSurface>();
        surface->setBuildOnStart(false);
        engine::NavGeometry geometry;
        geometry.AddQuad({0, 0, 0}, {kGround, kGround});
        surface->setSourceGeometry(std::move(geometry));

        // Rings outward from the centre; past the ground's inscribed circle they are clipped to
        // the ground, so the largest mine covers all of it but a walkable rim.
        const float first = blocks > 1500 ? 2.0f : 10.0f;
        const float limit = kGround * 0.5f - 1.5f;
        for (float r = first; static_cast<int>(obstacles.size()) < blocks && r < limit * 1.42f; r += 1.0f) {
            const int around = static_cast<int>(2 * kPi * r);
            for (int i = 0; i < around && static_cast<int>(obstacles.size()) < blocks; ++i) {
                const float angle = 2 * kPi * static_cast<float>(i) / static_cast<float>(around);
                const Vector3 at{r * std::sin(angle), 0.5f, r * std::cos(angle)};
                if (std::fabs(at.x) > limit || std::fabs(at.z) > limit) continue;
                engine::GameObject* block = engine::GameObject::Create("Block");
                block->transform()->SetPositionAndRotation(
                    at, engine::math::Euler(0, angle * engine::math::kRad2Deg, 0));
                obstacles.push_back(block->AddComponent<engine::NavMeshObstacle>());
            }
        }
        system = &engine.GetSystem<engine::NavMeshSystem>();
    }

    engine::Engine engine;
    engine::NavMeshSurface* surface = nullptr;
    engine::NavMeshSystem* system = nullptr;
    std::vector<engine::NavMeshObstacle*> obstacles;
};

void BM_NavBake(benchmark::State& state) {
    MineScene scene(static_cast<int>(state.range(0)));
    if (static_cast<int>(scene.obstacles.size()) != state.range(0))
        state.SkipWithError("the ground holds fewer blocks");
    for (auto _ : state) {
        if (!scene.surface->BuildNavMesh()) state.SkipWithError("bake failed");
    }
    state.counters["obstacles"] = static_cast<double>(scene.obstacles.size());
    state.counters["tiles"] = scene.system->tileCount();
    state.counters["polygons"] = scene.system->polygonCount();
}
BENCHMARK(BM_NavBake)->Arg(1000)->Arg(kGroundFull)->Unit(benchmark::kMillisecond);

void BM_NavObstacleRemove(benchmark::State& state) {
    MineScene scene(static_cast<int>(state.range(0)));
    scene.surface->BuildNavMesh();
    size_t next = 0;
    for (auto _ : state) {
        engine::NavMeshObstacle* block = scene.obstacles[next];
        next = (next + 97) % scene.obstacles.size();
        block->setEnabled(false);
        scene.system->UpdateObstacles();
        state.PauseTiming();
        block->setEnabled(true);
        scene.system->UpdateObstacles();
        state.ResumeTiming();
    }
    state.counters["obstacles"] = static_cast<double>(scene.obstacles.size());
}
BENCHMARK(BM_NavObstacleRemove)->Arg(1000)->Arg(kGroundFull)->Unit(benchmark::kMicrosecond);

// 200 machines in two groups of 100 that walk across the mine's outside through each other,
// turning back at each end, so avoidance always has neighbours to steer around.
void RunCrowd200(benchmark::State& state, engine::ObstacleAvoidanceType avoidance) {
    MineScene scene(1000);
    scene.surface->BuildNavMesh();
    std::vector<engine::NavMeshAgent*> agents;
    std::vector<Vector3> targets;
    for (int i = 0; i < 200; ++i) {
        const int side = i < 100 ? -1 : 1;
        const int k = i % 100;
        const Vector3 start{side * 40.0f + static_cast<float>(k % 10) * 1.3f, 0,
                            -6.0f + static_cast<float>(k / 10) * 1.3f};
        engine::GameObject* machine = engine::GameObject::Create("Machine");
        machine->transform()->setPosition(start);
        auto* agent = machine->AddComponent<engine::NavMeshAgent>();
        agent->setRadius(0.4f);
        agent->setObstacleAvoidanceType(avoidance);
        agents.push_back(agent);
        targets.push_back({-start.x, 0, start.z});
        agent->SetDestination(targets.back());
    }
    const float dt = 1.0f / 60.0f;
    for (int i = 0; i < 120; ++i)
        scene.system->Step(dt);
    int frame = 0;
    for (auto _ : state) {
        scene.system->Step(dt);
        if (++frame % 60 == 0) {
            state.PauseTiming();
            for (size_t i = 0; i < agents.size(); ++i) {
                if (agents[i]->remainingDistance() < 2.0f) {
                    targets[i].x = -targets[i].x;
                    agents[i]->SetDestination(targets[i]);
                }
            }
            state.ResumeTiming();
        }
    }
    float speed = 0;
    for (auto* agent : agents)
        speed += glm::length(agent->velocity());
    state.counters["placed"] = scene.system->placedAgentCount();
    state.counters["meanSpeed"] = speed / static_cast<float>(agents.size());
}

// With the agents' default avoidance (HighQuality).
void BM_CrowdUpdate200(benchmark::State& state) {
    RunCrowd200(state, engine::NavMeshAgent().obstacleAvoidanceType());
}
BENCHMARK(BM_CrowdUpdate200)->Unit(benchmark::kMillisecond);

// The same for each avoidance setting, from none (0) to HighQuality (4).
void BM_CrowdUpdate200ByAvoidance(benchmark::State& state) {
    RunCrowd200(state, static_cast<engine::ObstacleAvoidanceType>(state.range(0)));
}
BENCHMARK(BM_CrowdUpdate200ByAvoidance)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

}  // namespace
