/*
 * Drives the static Pool calls against a test engine, from spawning by prefab and finding a pool
 * by name or instance to despawning at once or after a delay. The fixture registers two scenes and
 * loads Mine before each test, so pools are made in a known active scene. The tests spawn, advance
 * time with Step where work is deferred, and then ask Pool::OwnerOf which pool an instance belongs
 * to. Later tests remove the pool or its scene and check what happens to the instances.
 */
#include "engine/pool/Pool.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Log.h"
#include "engine/pool/ObjectPool.h"
#include "engine/pool/PoolSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"
#include "tests/engine/pool/PoolProbe.h"
#include "tests/support/EngineTest.h"

using namespace engine;
using pool_test::PoolProbe;
using testing_support::EngineTest;

namespace {

class PoolFacade : public EngineTest {
  protected:
    PoolFacade() {
        // The event list is a function-local static shared by the whole process, so entries from
        // an earlier test would still be in it.
        pool_test::Events().clear();
        engine_.scenes().RegisterScene("Mine", [](Scene&) { GameObject::Create("ground"); });
        engine_.scenes().RegisterScene("Shop", [](Scene&) { GameObject::Create("counter"); });
        engine_.scenes().LoadScene("Mine");
    }
    int PoolCount() { return static_cast<int>(engine_.GetSystem<PoolSystem>().pools().size()); }

    std::shared_ptr<const Prefab> label_ =
        Prefab::Make("Label", [](GameObject& root) { root.AddComponent<PoolProbe>("label"); });
    std::shared_ptr<const Prefab> coin_ =
        Prefab::Make("Coin", [](GameObject& root) { root.AddComponent<PoolProbe>("coin"); });
};

TEST_F(PoolFacade, MakesOnePoolPerPrefabInTheActiveScene) {
    // Passed as a plain Prefab while the others go in as shared_ptr, so both argument forms must
    // lead to one pool per prefab.
    const Prefab banknote("Banknote", [](GameObject&) {});
    GameObject* label1 = Pool::Spawn(label_, {0, 0, 0}, math::Identity());
    GameObject* label2 = Pool::Spawn(label_, {1, 0, 0}, math::Identity());
    GameObject* coin = Pool::Spawn(coin_, {2, 0, 0}, math::Identity());
    GameObject* note1 = Pool::Spawn(banknote, {3, 0, 0}, math::Identity());
    GameObject* note2 = Pool::Spawn(banknote, {4, 0, 0}, math::Identity());

    // Five spawns from three prefabs give three pools, as the second label and the second banknote
    // join existing ones.
    EXPECT_EQ(PoolCount(), 3);
    ObjectPool* labels = Pool::OwnerOf(label1);
    ASSERT_NE(labels, nullptr);
    EXPECT_EQ(Pool::OwnerOf(label2), labels);
    EXPECT_NE(Pool::OwnerOf(coin), labels);
    EXPECT_EQ(Pool::OwnerOf(note1), Pool::OwnerOf(note2));
    EXPECT_EQ(labels->spawnedCount(), 2);
    EXPECT_EQ(labels->gameObject()->scene(), engine_.scenes().GetActiveScene());
    EXPECT_EQ(Pool::Find("Label Pool"), labels);
    EXPECT_EQ(Pool::GetOrCreate(label_), labels);
    EXPECT_EQ(Pool::GetOrCreate(banknote), Pool::OwnerOf(note1));
}

TEST_F(PoolFacade, UsesAnExplicitPoolOfThePrefab) {
    // Made before the first spawn, so Spawn has to pick this pool by its prefab, whatever its
    // name, and the count stays at 1.
    ObjectPool* stoneGain = ObjectPool::Create("stoneGainFeedbackPool", label_);
    GameObject* instance = Pool::Spawn(label_, {0, 0, 0}, math::Identity());
    EXPECT_EQ(Pool::OwnerOf(instance), stoneGain);
    EXPECT_EQ(PoolCount(), 1);
    EXPECT_EQ(Pool::Find("stoneGainFeedbackPool"), stoneGain);
    EXPECT_EQ(Pool::Find("cashPool"), nullptr);
}

TEST_F(PoolFacade, DespawnReturnsAnInstanceToThePoolThatMadeIt) {
    GameObject* label = Pool::Spawn(label_, {0, 0, 0}, math::Identity());
    GameObject* coin = Pool::Spawn(coin_, {0, 0, 0}, math::Identity());
    Pool::Despawn(label);
    Pool::Despawn(coin, 0.5f);
    EXPECT_EQ(Pool::OwnerOf(label)->despawnedCount(), 1);
    EXPECT_EQ(Pool::OwnerOf(coin)->pendingDespawnCount(), 1);
    // Two steps of 0.25 add up to exactly the 0.5 delay, which moves the coin from pending to
    // despawned.
    Step(2, 0.25f);
    EXPECT_EQ(Pool::OwnerOf(coin)->despawnedCount(), 1);
    EXPECT_EQ(Pool::Spawn(label_, {0, 0, 0}, math::Identity()), label);
}

TEST_F(PoolFacade, DespawningAnObjectNoPoolMadeWarnsAndLeavesItAlone) {
    GameObject* loose = GameObject::Create("loose");
    LogCapture log;
    Pool::Despawn(loose);
    Pool::Despawn(nullptr);
    Step();
    // One warning for the loose object and one for the null pointer.
    EXPECT_EQ(log.Count("[WARNING]"), 2);
    EXPECT_TRUE(loose->activeSelf());
    EXPECT_EQ(Pool::OwnerOf(loose), nullptr);
}

TEST_F(PoolFacade, AnInstanceWhosePoolIsGoneIsDestroyedOnDespawn) {
    ObjectPool* pool = ObjectPool::Create("Labels", label_);
    GameObject* survivor = GameObject::Create("kept");
    // Parented under an object outside the pool, so destroying the pool's own object does not take
    // the instance along.
    WeakRef<GameObject> instance = pool->Spawn({0, 0, 0}, math::Identity(), survivor->transform());
    Destroy(pool->gameObject());
    Step();
    ASSERT_TRUE(instance);
    EXPECT_EQ(Pool::OwnerOf(instance.get()), nullptr);
    EXPECT_EQ(PoolCount(), 0);

    LogCapture log;
    Pool::Despawn(instance.get());
    Step();
    EXPECT_FALSE(instance);
    EXPECT_EQ(log.Count("[WARNING]"), 0);
}

TEST_F(PoolFacade, ASceneLoadTakesItsPoolsAndAFreshOneIsMadeInTheNextScene) {
    WeakRef<ObjectPool> minePool = Pool::GetOrCreate(label_);
    WeakRef<GameObject> instance = Pool::Spawn(label_, {0, 0, 0}, math::Identity());
    // Leaves a despawn pending across the scene load; 30 steps of 0.25 make 7.5, well past its
    // 5.0, and must pass without a warning.
    Pool::Despawn(instance.get(), 5.0f);
    engine_.scenes().LoadScene("Shop");
    EXPECT_FALSE(minePool);
    EXPECT_FALSE(instance) << "a spawned root of the holder's scene goes with it";

    LogCapture log;
    Step(30, 0.25f);  // past the old delay
    GameObject* fresh = Pool::Spawn(label_, {0, 0, 0}, math::Identity());
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(Pool::OwnerOf(fresh)->gameObject()->scene()->name(), "Shop");
    EXPECT_EQ(PoolCount(), 1);
    EXPECT_EQ(log.Count("[WARNING]"), 0);
}

}  // namespace
