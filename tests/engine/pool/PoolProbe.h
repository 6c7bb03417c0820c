// What the pool tests put on pooled objects: a component that writes down every lifecycle and
// pool call it receives, and where its object stood when it was enabled.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/pool/IPoolable.h"
#include "engine/scene/GameObject.h"

namespace pool_test {

inline std::vector<std::string>& Events() {
    static std::vector<std::string> events;
    return events;
}

class PoolProbe : public engine::Component, public engine::IPoolable {
  public:
    explicit PoolProbe(std::string label = "probe") : label(std::move(label)) {}

    std::string label;
    int awakes = 0;
    int enables = 0;
    int disables = 0;
    engine::Vector3 enabledAt{0, 0, 0};
    engine::Transform* enabledUnder = nullptr;

    void Awake() override {
        ++awakes;
        Events().push_back(label + ".Awake");
    }
    void OnEnable() override {
        ++enables;
        enabledAt = transform()->position();
        enabledUnder = transform()->parent();
        Events().push_back(label + ".OnEnable");
    }
    void OnDisable() override {
        ++disables;
        Events().push_back(label + ".OnDisable");
    }
    void OnSpawn() override { Events().push_back(label + ".OnSpawn"); }
    void OnDespawn() override {
        Events().push_back(label + ".OnDespawn" +
                           (gameObject()->activeInHierarchy() ? "(active)" : "(inactive)"));
    }
};

inline void ExpectNear(engine::Vector3 actual, engine::Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

}  // namespace pool_test
