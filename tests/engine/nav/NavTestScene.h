// A small navigation scene for the tests: a flat ground baked by a surface, box obstacles and
// agents placed by hand, on the engine fixture's manual clock.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/Log.h"
#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/scene/GameObject.h"
#include "tests/support/EngineTest.h"

namespace nav_test {

using engine::Vector3;

inline float FlatDistance(Vector3 a, Vector3 b) {
    return glm::length(engine::Vector2{a.x - b.x, a.z - b.z});
}

class NavScene : public testing_support::EngineTest {
  protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    engine::NavMeshSystem& nav() { return engine_.GetSystem<engine::NavMeshSystem>(); }

    // A surface over a `size` x `size` ground centred on the origin; baked at its Start (the
    // next frame) unless `bakeNow`.
    engine::NavMeshSurface* MakeGround(float size = 40.0f, bool bakeNow = true) {
        engine::GameObject* ground = engine::GameObject::Create("Ground");
        engine::NavMeshSurface* surface = ground->AddComponent<engine::NavMeshSurface>();
        engine::NavGeometry geometry;
        geometry.AddQuad({0, 0, 0}, {size, size});
        surface->setSourceGeometry(std::move(geometry));
        if (bakeNow) {
            surface->setBuildOnStart(false);
            EXPECT_TRUE(surface->BuildNavMesh());
        }
        return surface;
    }

    // A box standing on the ground (its base at y = 0), turned `yaw` degrees.
    engine::NavMeshObstacle* MakeBox(Vector3 base, Vector3 size, float yaw = 0,
                                     const std::string& name = "Block") {
        engine::GameObject* block = engine::GameObject::Create(name);
        block->transform()->SetPositionAndRotation(base + Vector3{0, size.y * 0.5f, 0},
                                                   engine::math::Euler(0, yaw, 0));
        engine::NavMeshObstacle* obstacle = block->AddComponent<engine::NavMeshObstacle>();
        obstacle->setSize(size);
        return obstacle;
    }

    engine::NavMeshAgent* MakeAgent(Vector3 at, float radius = 0.5f, const std::string& name = "Machine") {
        engine::GameObject* machine = engine::GameObject::Create(name);
        machine->transform()->setPosition(at);
        engine::NavMeshAgent* agent = machine->AddComponent<engine::NavMeshAgent>();
        agent->setRadius(radius);
        return agent;
    }

    // Whether the mesh has a point within `reach` of `point` across the ground. (The mesh lies
    // up to a voxel height above the ground it was baked from.)
    bool Walkable(Vector3 point, float reach = 0.05f) {
        engine::NavMeshHit hit;
        return engine::NavMesh::SamplePosition(point, hit, reach + 0.2f) &&
               FlatDistance(hit.position, point) <= reach;
    }

    // Steps frames until `done` holds or `maxSeconds` pass; returns the seconds it took (or a
    // negative number when it never held).
    float RunUntil(const std::function<bool()>& done, float maxSeconds, float dt = kFrame,
                   const std::function<void()>& eachFrame = {}) {
        float t = 0;
        while (t < maxSeconds) {
            if (done()) return t;
            Step(1, dt);
            t += dt;
            if (eachFrame) eachFrame();
        }
        return done() ? t : -1.0f;
    }

    static bool Near(const engine::NavMeshAgent* agent, Vector3 point, float within) {
        return FlatDistance(agent->transform()->position(), point) <= within;
    }
};

}  // namespace nav_test
