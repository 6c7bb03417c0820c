// The grid's answers against a plain walk over every collider's exact shape, on a scene of mixed,
// turned and scaled shapes of every size, big ones included.
#include <gtest/gtest.h>

#include <random>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PlaneCollider.h"
#include "engine/physics/QueryShape.h"
#include "engine/physics/SphereCollider.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using physics_test::PhysicsTest;

namespace {
// Fills the scene with 400 random colliders plus a ground and a wall, and lists them for the tests
// to walk. Each test puts a question to Physics, works out the same answer by trying the listed
// colliders one by one through QueryShape, and compares the two.
class CrossCheck : public PhysicsTest {
  protected:
    // The fixed seed gives the same scene on each run of a build, so a failing ray or ball number
    // can be looked up again. The tests go on drawing from the same generator, so one more draw
    // here shifts all their queries.
    CrossCheck() : random(12345) {
        std::uniform_real_distribution<float> place(-40, 40), height(-3, 3), size(0.1f, 3), turn(0, 360);
        std::uniform_int_distribution<int> kind(0, 2), layer(0, 3);
        for (int i = 0; i < 400; ++i) {
            GameObject* go = GameObject::Create("c" + std::to_string(i));
            go->setLayer(layer(random));
            go->transform()->SetPositionAndRotation({place(random), height(random), place(random)},
                                                    math::Euler(turn(random), turn(random), turn(random)));
            go->transform()->setLocalScale({size(random), size(random), size(random)});
            switch (kind(random)) {
                case 0:
                    go->AddComponent<BoxCollider>()->setSize({size(random), size(random), size(random)});
                    break;
                case 1:
                    go->AddComponent<SphereCollider>()->setRadius(size(random));
                    break;
                default: {
                    auto* capsule = go->AddComponent<CapsuleCollider>();
                    // Radius (0.05 to 1.5) and height (0.3 to 9) are drawn separately, so a
                    // capsule can be shorter than it is wide, for instance radius 1.5 with height
                    // 0.3.
                    capsule->setRadius(size(random) * 0.5f);
                    capsule->setHeight(size(random) * 3);
                    capsule->setDirection(i % 3);
                }
            }
            if (i % 17 == 0) go->GetComponent<Collider>()->setIsTrigger(true);
            colliders.push_back(go->GetComponent<Collider>());
        }
        // Big ones: a ground and a long wall, far bigger than a grid cell.
        auto* ground = GameObject::Create("ground");
        ground->transform()->setPosition({0, -4, 0});
        ground->AddComponent<PlaneCollider>()->setSize({100, 100});
        colliders.push_back(ground->GetComponent<Collider>());
        colliders.push_back(Box("wall", {0, 0, 30}, {90, 8, 1})->GetComponent<Collider>());
    }

    std::mt19937 random;
    // Kept in creation order, because the sphere tests compare whole vectors, order included.
    // Append a new collider as it is created.
    std::vector<Collider*> colliders;
};
}  // namespace

TEST_F(CrossCheck, RaysFindTheNearestHitAPlainWalkFinds) {
    std::uniform_real_distribution<float> place(-50, 50), unit(-1, 1), length(0.5f, 60);
    std::uniform_int_distribution<int> mask(0, 15);
    int hits = 0;
    for (int i = 0; i < 2000; ++i) {
        const Vector3 origin(place(random), unit(random) * 6, place(random));
        const Vector3 direction = math::Normalized({unit(random), unit(random) * 0.3f, unit(random)});
        if (direction == Vector3(0)) continue;
        // Multiples of 4 are even, so the unlimited rays always count triggers; rays that ignore
        // them have a drawn length.
        const float maxDistance = i % 4 == 0 ? Physics::kInfinity : length(random);
        const int layerMask = i % 3 == 0 ? kAllLayers : mask(random);
        const bool withTriggers = i % 2 == 0;

        // The shortest distance so far doubles as the length limit for the next shape, so farther
        // colliders drop out by themselves.
        float best = maxDistance;
        const Collider* expected = nullptr;
        for (const Collider* c : colliders) {
            if (c->isTrigger() && !withTriggers) continue;
            if (!LayerMask::HasLayer(layerMask, c->gameObject()->layer())) continue;
            float distance;
            Vector3 normal;
            // The first hit is taken even at exactly maxDistance, where "distance < best" would be
            // false. After that only a strictly nearer hit wins, so in a tie the collider created
            // first stays.
            if (QueryShape::From(c->ComputeWorldShape()).Raycast(origin, direction, best, distance, normal) &&
                (expected == nullptr || distance < best)) {
                best = distance;
                expected = c;
            }
        }
        RaycastHit hit;
        const bool found = Physics::Raycast(
            origin, direction, hit, maxDistance, layerMask,
            withTriggers ? QueryTriggerInteraction::Collide : QueryTriggerInteraction::Ignore);
        ASSERT_EQ(found, expected != nullptr)
            << "ray " << i << " expected " << NameOf(expected) << " at " << best;
        if (!found) continue;
        ++hits;
        // Grazing hits on round shapes carry float rounding that grows with the distance.
        const float tolerance = 1e-4f + 1e-5f * best;
        EXPECT_NEAR(hit.distance, best, tolerance) << "ray " << i;
        if (hit.collider != expected) {
            EXPECT_NEAR(hit.distance, best, tolerance) << "only a tie may differ, ray " << i;
        }

        const auto all = Physics::RaycastAll(
            origin, direction, maxDistance, layerMask,
            withTriggers ? QueryTriggerInteraction::Collide : QueryTriggerInteraction::Ignore);
        // Stops the test here, since front() on an empty vector is undefined.
        ASSERT_FALSE(all.empty());
        EXPECT_NEAR(all.front().distance, best, tolerance);
        // Neighbours must be in order of distance and must not repeat a collider.
        for (size_t k = 1; k < all.size(); ++k) {
            EXPECT_LE(all[k - 1].distance, all[k].distance);
            EXPECT_NE(all[k - 1].collider, all[k].collider);
        }
    }
    // Guards against a scene so sparse that most rays agree only on finding nothing.
    EXPECT_GT(hits, 500) << "the scene should give the rays plenty to hit";
}

// The walk skips no triggers and the query passes no trigger choice, so the two agree only while
// queries hit triggers by default, the setting PhysicsTest puts back after each test.
TEST_F(CrossCheck, SphereOverlapsFindExactlyWhatAPlainWalkFinds) {
    std::uniform_real_distribution<float> place(-45, 45), height(-5, 5), radius(0.1f, 12);
    std::uniform_int_distribution<int> mask(0, 15);
    size_t total = 0;
    for (int i = 0; i < 500; ++i) {
        const Vector3 centre(place(random), height(random), place(random));
        const float r = radius(random);
        const int layerMask = i % 3 == 0 ? kAllLayers : mask(random);
        std::vector<Collider*> expected;
        for (Collider* c : colliders) {
            if (!LayerMask::HasLayer(layerMask, c->gameObject()->layer())) continue;
            if (QueryShape::From(c->ComputeWorldShape()).OverlapsSphere(centre, r)) expected.push_back(c);
        }
        // colliders is in creation order already.
        EXPECT_EQ(Physics::OverlapSphere(centre, r, layerMask), expected) << "ball " << i;
        total += expected.size();
    }
    EXPECT_GT(total, 1000u);
}

// No physics step runs between the changes and the queries, so the grid has to take in moves and
// disabling without one. Some colliders, such as number 6, are both moved and disabled.
TEST_F(CrossCheck, MovingAndRemovingKeepsTheAnswersRight) {
    std::uniform_real_distribution<float> place(-40, 40);
    for (size_t i = 0; i < colliders.size(); i += 3)
        colliders[i]->transform()->setPosition({place(random), 0, place(random)});
    for (size_t i = 1; i < colliders.size(); i += 5)
        colliders[i]->setEnabled(false);
    for (int i = 0; i < 300; ++i) {
        const Vector3 centre(place(random), 0, place(random));
        std::vector<Collider*> expected;
        for (Collider* c : colliders) {
            // With its centre at height 0, a ball of radius 4 just touches the ground at y = -4,
            // so each comparison also covers bare contact.
            if (c->enabled() && QueryShape::From(c->ComputeWorldShape()).OverlapsSphere(centre, 4))
                expected.push_back(c);
        }
        EXPECT_EQ(Physics::OverlapSphere(centre, 4), expected);
    }
}
