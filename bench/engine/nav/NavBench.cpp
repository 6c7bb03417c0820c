// Navigation costs on the game's kind of scene: a 120 x 120 ground with a ring mine of unit
// stone blocks (each facing outward, so most are turned boxes), and a crowd of machines.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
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

// A round mine of touching unit blocks in rings from radius 10 outward, as the game lays them
// out, on a ground ten units wider all round; `dugShare` of the blocks (spread evenly) are dug,
// their obstacles off before the surface bakes. Nothing is baked yet.
struct RoundMine {
    RoundMine(int blocks, double dugShare, bool bakeOnStart) {
        const float outer = std::sqrt(static_cast<float>(blocks) / kPi + 100.0f) + 1.0f;
        engine::GameObject* ground = engine::GameObject::Create("Ground");
        surface = ground->AddComponent<engine::NavMeshSurface>();
        surface->setBuildOnStart(bakeOnStart);
        engine::NavGeometry geometry;
        geometry.AddQuad({0, 0, 0}, {2 * outer + 20, 2 * outer + 20});
        surface->setSourceGeometry(std::move(geometry));
        int dugSoFar = 0;
        for (float r = 10.0f; static_cast<int>(obstacles.size()) < blocks; r += 1.0f) {
            const int around = static_cast<int>(2 * kPi * r);
            for (int i = 0; i < around && static_cast<int>(obstacles.size()) < blocks; ++i) {
                const float angle = 2 * kPi * static_cast<float>(i) / static_cast<float>(around);
                engine::GameObject* block = engine::GameObject::Create("Block");
                block->transform()->SetPositionAndRotation(
                    {r * std::sin(angle), 0.5f, r * std::cos(angle)},
                    engine::math::Euler(0, angle * engine::math::kRad2Deg, 0));
                auto* obstacle = block->AddComponent<engine::NavMeshObstacle>();
                const int n = static_cast<int>(obstacles.size()) + 1;
                if (static_cast<int>(dugShare * n) > dugSoFar) {
                    ++dugSoFar;
                    dug.push_back(obstacle);
                }
                obstacles.push_back(obstacle);
            }
        }
        system = &engine.GetSystem<engine::NavMeshSystem>();
    }

    engine::Engine engine;
    engine::NavMeshSurface* surface = nullptr;
    engine::NavMeshSystem* system = nullptr;
    std::vector<engine::NavMeshObstacle*> obstacles;
    std::vector<engine::NavMeshObstacle*> dug;
};

// The bake of a round mine, every block cut in (dug = 0) or 12 % of them dug beforehand
// (dug = 12), as a mine restored from its store has them.
void BM_NavBakeMine(benchmark::State& state) {
    RoundMine mine(static_cast<int>(state.range(0)), static_cast<double>(state.range(1)) / 100.0, false);
    for (engine::NavMeshObstacle* o : mine.dug)
        o->setEnabled(false);
    for (auto _ : state) {
        if (!mine.surface->BuildNavMesh()) state.SkipWithError("bake failed");
    }
    state.counters["carved"] = mine.system->carvedObstacleCount();
    state.counters["tiles"] = mine.system->tileCount();
    state.counters["storedMB"] = static_cast<double>(mine.system->storedBytes()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_NavBakeMine)
    ->ArgNames({"blocks", "dug"})
    ->Args({20000, 0})
    ->Args({20000, 12})
    ->Args({44500, 0})
    ->Args({44500, 12})
    ->Args({80000, 0})
    ->Args({80000, 12})
    ->Unit(benchmark::kMillisecond);

// Digging one block of a baked 20,000-block mine: the navigation step that opens its place.
void BM_NavDigOne(benchmark::State& state) {
    RoundMine mine(20000, 0, false);
    mine.surface->BuildNavMesh();
    size_t next = 0;
    double tiles = 0;
    for (auto _ : state) {
        engine::NavMeshObstacle* block = mine.obstacles[next];
        next = (next + 97) % mine.obstacles.size();
        block->setEnabled(false);
        mine.system->UpdateObstacles();
        tiles += mine.system->lastRebuiltTileCount();
        state.PauseTiming();
        block->setEnabled(true);
        mine.system->UpdateObstacles();
        state.ResumeTiming();
    }
    state.counters["tilesPerDig"] = benchmark::Counter(tiles, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_NavDigOne)->Unit(benchmark::kMicrosecond);

// The first frame of a scene whose surface bakes at its start while the mine's start digs 12 %
// of the blocks (its restored lives), as the level does: what the navigation adds to a start.
class DigOnStart : public engine::Component {
  public:
    std::vector<engine::NavMeshObstacle*>* blocks = nullptr;
    void Start() override {
        for (engine::NavMeshObstacle* o : *blocks)
            o->setEnabled(false);
    }
};

void BM_NavStartFrame20k(benchmark::State& state) {
    const double share = static_cast<double>(state.range(0)) / 100.0;
    for (auto _ : state) {
        state.PauseTiming();
        auto mine = std::make_unique<RoundMine>(20000, share, true);
        engine::GameObject::Create("Mine")->AddComponent<DigOnStart>()->blocks = &mine->dug;
        state.ResumeTiming();
        mine->engine.Step(1.0f / 60.0f);
        state.PauseTiming();
        if (!mine->system->hasNavMesh()) state.SkipWithError("no mesh");
        state.counters["carved"] = mine->system->carvedObstacleCount();
        mine.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_NavStartFrame20k)->ArgName("dug")->Arg(0)->Arg(12)->Unit(benchmark::kMillisecond)->Iterations(5);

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
