// Physics queries and steps on a stone mine's field: 20,000 still unit boxes laid in rings around the
// centre (ring radius from 6 upward, one unit apart, each box turned to face outward), as the level
// generator lays them.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PlaneCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"

namespace {
using engine::Vector3;

constexpr int kBlockLayer = 10;
constexpr int kBlockCount = 20000;

// Lays the field; returns the outer ring's radius.
float LayMine() {
    int placed = 0;
    float radius = 6;
    for (; placed < kBlockCount; radius += 1) {
        const int inRing = static_cast<int>(2 * engine::math::kPi * radius);
        for (int i = 0; i < inRing && placed < kBlockCount; ++i, ++placed) {
            const float angle = 2 * engine::math::kPi * i / inRing;
            const Vector3 outward(std::cos(angle), 0, std::sin(angle));
            engine::GameObject* block = engine::GameObject::Create("block");
            block->setLayer(kBlockLayer);
            block->transform()->SetPositionAndRotation(outward * radius + Vector3(0, 0.5f, 0),
                                                       engine::math::LookRotation(outward));
            block->AddComponent<engine::BoxCollider>();
        }
    }
    engine::GameObject* ground = engine::GameObject::Create("ground");
    ground->setLayer(8);
    ground->AddComponent<engine::PlaneCollider>()->setSize({2 * radius + 20, 2 * radius + 20});
    return radius;
}

// An engine with the field in it.
struct Mine {
    Mine() {
        engine::Time::UseManualClock();
        engine = std::make_unique<engine::Engine>();
        outerRadius = LayMine();
        engine->Step(engine::Time::fixedDeltaTime());
    }
    std::unique_ptr<engine::Engine> engine;
    float outerRadius;
};

// Points among the blocks at their centre height, where machines stand and search.
std::vector<Vector3> PointsInTheField(float outerRadius, int count) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> angle(0, 2 * engine::math::kPi), radius(12, outerRadius - 6);
    std::vector<Vector3> points;
    for (int i = 0; i < count; ++i) {
        const float a = angle(random), r = radius(random);
        points.emplace_back(r * std::cos(a), 0.5f, r * std::sin(a));
    }
    return points;
}

// The stone mine's nearest-block search: a radius-5 sphere over the field.
// The selling area's trigger at the centre of the field, where the machines pass over it.
engine::GameObject* AddSellingArea() {
    engine::GameObject* hub = engine::GameObject::Create("hub");
    hub->transform()->setPosition({0, 0.5f, 0});
    auto* area = hub->AddComponent<engine::BoxCollider>();
    area->setSize({4, 2, 4});
    area->setIsTrigger(true);
    return hub;
}

void BM_OverlapSphere(benchmark::State& state) {
    Mine mine;
    const std::vector<Vector3> centres = PointsInTheField(mine.outerRadius, 1024);
    std::vector<engine::Collider*> found;
    size_t i = 0, total = 0, queries = 0;
    for (auto _ : state) {
        engine::Physics::OverlapSphereNonAlloc(centres[i++ & 1023], 5.0f, found);
        benchmark::DoNotOptimize(found.data());
        total += found.size();
        ++queries;
    }
    state.counters["colliders_found"] = static_cast<double>(total) / static_cast<double>(queries);
}
BENCHMARK(BM_OverlapSphere)->Unit(benchmark::kMicrosecond);

// The machine's front check: a 2.5-unit ray at block height against the blocks' layer. Half the
// rays start among the blocks, half in the open pit inside the first ring and point outward (up to
// 20 degrees off), some of them too short to reach it.
void BM_RaycastShort(benchmark::State& state) {
    Mine mine;
    const std::vector<Vector3> inField = PointsInTheField(mine.outerRadius, 512);
    std::mt19937 random(11);
    std::uniform_real_distribution<float> angle(0, 2 * engine::math::kPi), pit(1.5f, 5.4f), off(-20, 20);
    std::vector<Vector3> origins, directions;
    for (int k = 0; k < 512; ++k) {
        const float a = angle(random);
        origins.push_back(inField[k]);
        directions.emplace_back(std::cos(a), 0, std::sin(a));
        const float b = angle(random);
        const Vector3 outward(std::cos(b), 0, std::sin(b));
        origins.push_back(outward * pit(random) + Vector3(0, 0.5f, 0));
        directions.push_back(engine::math::AngleAxis(off(random), engine::math::kUp) * outward);
    }
    const int mask = engine::LayerMask::MaskOf(kBlockLayer);
    engine::RaycastHit hit;
    size_t i = 0, hits = 0, rays = 0;
    for (auto _ : state) {
        const size_t k = i++ & 1023;
        hits += engine::Physics::Raycast(origins[k], directions[k], hit, 2.5f, mask) ? 1 : 0;
        benchmark::DoNotOptimize(hit);
        ++rays;
    }
    state.counters["hit_ratio"] = static_cast<double>(hits) / static_cast<double>(rays);
}
BENCHMARK(BM_RaycastShort)->Unit(benchmark::kMicrosecond);

// A tap on the ground: an unlimited ray from a camera above the field, against the ground's layer.
void BM_RaycastGroundTap(benchmark::State& state) {
    Mine mine;
    const std::vector<Vector3> targets = PointsInTheField(mine.outerRadius, 1024);
    const Vector3 camera(0, 40, -60);
    const int mask = engine::LayerMask::MaskOf(8);
    engine::RaycastHit hit;
    size_t i = 0, hits = 0, rays = 0;
    for (auto _ : state) {
        const Vector3 target = targets[i++ & 1023];
        hits +=
            engine::Physics::Raycast(camera, target - camera, hit, engine::Physics::kInfinity, mask) ? 1 : 0;
        benchmark::DoNotOptimize(hit);
        ++rays;
    }
    state.counters["hit_ratio"] = static_cast<double>(hits) / static_cast<double>(rays);
}
BENCHMARK(BM_RaycastGroundTap)->Unit(benchmark::kMicrosecond);

// One physics step (the world's own work, without the rest of the frame) over the still field, with a
// dozen bodies bouncing on it and a machine walking in and out of a trigger: the still blocks should
// cost next to nothing.
void BM_PhysicsStepOverStillField(benchmark::State& state) {
    Mine mine;
    std::vector<engine::GameObject*> added;
    for (int k = 0; k < 12; ++k) {
        engine::GameObject* coin = engine::GameObject::Create("coin");
        coin->transform()->setPosition({20.0f + k, 3, 0});
        coin->AddComponent<engine::SphereCollider>()->setRadius(0.3f);
        coin->AddComponent<engine::Rigidbody>();
        added.push_back(coin);
    }
    added.push_back(AddSellingArea());
    engine::GameObject* machine = engine::GameObject::Create("machine");
    machine->AddComponent<engine::SphereCollider>();
    added.push_back(machine);

    const float dt = engine::Time::fixedDeltaTime();
    mine.engine->Step(dt);
    engine::PhysicsWorld& world = engine::PhysicsWorld::Current();
    int frame = 0;
    for (auto _ : state) {
        machine->transform()->setPosition({std::sin(frame * 0.05f) * 4, 0.5f, 0});
        ++frame;
        world.RunPhase(engine::FramePhase::PhysicsStep);
    }
    state.counters["colliders"] = world.colliderCount();
    state.counters["simulated"] = world.simulatedObjectCount();
    for (engine::GameObject* g : added)
        engine::Destroy(g);
    mine.engine->Step(dt);
}
BENCHMARK(BM_PhysicsStepOverStillField)->Unit(benchmark::kMicrosecond);

// One physics step with a crowd of machines on the field, as the level has them: each a sphere
// collider without a body, all of them moving every step in a packed ring near the centre, with
// the selling area's trigger among them. The cost should grow with the crowd, not faster.
void BM_PhysicsStepCrowd(benchmark::State& state) {
    Mine mine;
    const int machines = static_cast<int>(state.range(0));
    std::vector<engine::GameObject*> added;
    added.push_back(AddSellingArea());
    std::vector<engine::Transform*> crowd;
    for (int k = 0; k < machines; ++k) {
        engine::GameObject* machine = engine::GameObject::Create("machine");
        machine->AddComponent<engine::SphereCollider>()->setRadius(0.6f);
        crowd.push_back(machine->transform());
        added.push_back(machine);
    }
    // One machine per square unit and a half, on seven lanes from radius 2 outward, half of them
    // going round one way and half the other.
    const float outer = std::sqrt(4.0f + 1.5f * static_cast<float>(machines) / engine::math::kPi);
    const auto place = [&crowd, outer](int frame) {
        for (size_t k = 0; k < crowd.size(); ++k) {
            const float lane = 2.0f + (outer - 2.0f) * static_cast<float>(k % 7) / 6.0f;
            const float angle =
                2 * engine::math::kPi * static_cast<float>(k) / static_cast<float>(crowd.size()) +
                static_cast<float>(frame) * 0.02f * (k % 2 == 0 ? 1.0f : -1.0f);
            crowd[k]->setPosition({lane * std::cos(angle), 0.5f, lane * std::sin(angle)});
        }
    };
    const float dt = engine::Time::fixedDeltaTime();
    place(0);
    mine.engine->Step(dt);
    engine::PhysicsWorld& world = engine::PhysicsWorld::Current();
    int frame = 1;
    place(frame++);
    world.RunPhase(engine::FramePhase::PhysicsStep);
    for (auto _ : state) {
        state.PauseTiming();
        place(frame++);
        state.ResumeTiming();
        world.RunPhase(engine::FramePhase::PhysicsStep);
    }
    state.counters["machines"] = machines;
    state.counters["simulated"] = world.simulatedObjectCount();
    for (engine::GameObject* g : added)
        engine::Destroy(g);
    mine.engine->Step(dt);
}
BENCHMARK(BM_PhysicsStepCrowd)->ArgName("machines")->Arg(200)->Arg(500)->Unit(benchmark::kMicrosecond);

// Building the field: 20,000 colliders created, indexed and taken through their first step.
void BM_BuildField(benchmark::State& state) {
    engine::Time::UseManualClock();
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<engine::Engine>();
        state.ResumeTiming();
        LayMine();
        engine->Step(engine::Time::fixedDeltaTime());
        benchmark::DoNotOptimize(engine::Physics::CheckSphere({10, 0.5f, 0}, 1));
        state.PauseTiming();
        engine.reset();  // tearing the scene down is not part of the figure
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildField)->Unit(benchmark::kMillisecond)->Iterations(3);
}  // namespace
