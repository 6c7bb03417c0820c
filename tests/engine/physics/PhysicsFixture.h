// Shared set-up for the physics tests: an engine with a manual clock, helpers that place colliders,
// and a component that records the physics calls its object receives.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/GameObject.h"
#include "tests/support/EngineTest.h"

namespace physics_test {

// Writes "enter:<other>", "exit:<other>" and "collide:<other>" for each call it receives, also into
// `copyTo` when set, so that a test can read the calls after the object is gone.
class Recorder : public engine::Component {
  public:
    std::vector<std::string> calls;
    std::vector<engine::Collision> collisions;
    std::vector<std::string>* copyTo = nullptr;

    void OnTriggerEnter(engine::Collider& other) override { Write("enter:" + other.name()); }
    void OnTriggerExit(engine::Collider& other) override { Write("exit:" + other.name()); }
    void OnCollisionEnter(const engine::Collision& collision) override {
        Write("collide:" + collision.collider->name());
        collisions.push_back(collision);
    }
    int Count(const std::string& call) const {
        int n = 0;
        for (const std::string& c : calls)
            n += c == call ? 1 : 0;
        return n;
    }

  private:
    void Write(const std::string& call) {
        calls.push_back(call);
        if (copyTo != nullptr) copyTo->push_back(call);
    }
};

class PhysicsTest : public testing_support::EngineTest {
  protected:
    PhysicsTest() { engine::LayerMask::ResetLayerNames(); }
    ~PhysicsTest() override {
        engine::LayerMask::ResetLayerNames();
        engine::Physics::setQueriesHitTriggers(true);
    }

    // One frame that holds exactly one physics step.
    void PhysicsStep(int steps = 1) {
        for (int i = 0; i < steps; ++i)
            engine_.Step(engine::Time::fixedDeltaTime());
    }

    static engine::GameObject* Box(const std::string& name, engine::Vector3 position,
                                   engine::Vector3 size = {1, 1, 1}, int layer = 0) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->setLayer(layer);
        go->transform()->setPosition(position);
        go->AddComponent<engine::BoxCollider>()->setSize(size);
        return go;
    }

    static engine::GameObject* Ball(const std::string& name, engine::Vector3 position, float radius = 0.5f,
                                    int layer = 0) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->setLayer(layer);
        go->transform()->setPosition(position);
        go->AddComponent<engine::SphereCollider>()->setRadius(radius);
        return go;
    }

    static std::string NameOf(const engine::Collider* c) { return c != nullptr ? c->name() : "<none>"; }
    static std::vector<std::string> Names(const std::vector<engine::Collider*>& colliders) {
        std::vector<std::string> names;
        for (const engine::Collider* c : colliders)
            names.push_back(NameOf(c));
        return names;
    }
};

}  // namespace physics_test
