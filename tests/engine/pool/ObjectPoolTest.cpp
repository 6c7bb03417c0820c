/*
 * Exercises a pool that makes instances from a prefab, hands them out at a world pose and takes
 * them back at once or after a delay in scaled time. Spawn wakes an idle instance or makes a new
 * one, Despawn parks it inactive under the holder, and Step moves the frames on so that delays
 * come due. The probe on the fixture's prefab counts lifecycle calls and writes them to the shared
 * Events list, which is cleared before each test. Pointers and these counters tell a reused
 * instance from a new one.
 */
#include "engine/pool/ObjectPool.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/pool/PooledObject.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"
#include "tests/engine/pool/PoolProbe.h"
#include "tests/support/EngineTest.h"

using namespace engine;
using pool_test::Events;
using pool_test::ExpectNear;
using pool_test::PoolProbe;
using testing_support::EngineTest;

namespace {

using Calls = std::vector<std::string>;

// Quarter-second frames add up exactly, so "due at 1 s" means exactly the fourth frame.
constexpr float kFrame = 0.25f;

class ObjectPoolTest : public EngineTest {
  protected:
    ObjectPoolTest() {
        Events().clear();
        // The text given to the probe becomes the prefix of its events, as in "label.Awake".
        prefab_ = Prefab::Make("Label", [](GameObject& root) { root.AddComponent<PoolProbe>("label"); });
        pool_ = ObjectPool::Create("Labels", prefab_);
    }

    GameObject* Spawn(Vector3 position = {0, 0, 0}, Transform* parent = nullptr) {
        return pool_->Spawn(position, math::Identity(), parent);
    }
    // Dereferences without a null check, so it is only for instances that carry the probe on their
    // root, as this fixture's prefab does.
    static PoolProbe& ProbeOf(GameObject* instance) { return *instance->GetComponent<PoolProbe>(); }

    std::shared_ptr<const Prefab> prefab_;
    ObjectPool* pool_ = nullptr;
};

TEST_F(ObjectPoolTest, SpawnReusesADespawnedInstanceAtTheNewPoseAndParent) {
    GameObject* first = GameObject::Create("first parent");
    first->transform()->setPosition({5, 0, 0});
    GameObject* second = GameObject::Create("second parent");
    second->transform()->SetPositionAndRotation({-3, 1, 2}, math::Euler(0, 90, 0));
    // A moved, turned and doubled parent exposes any mix-up of local and world space: a local y of
    // 8 would end up at world y 1 + 2 * 8 = 17.
    second->transform()->setLocalScale({2, 2, 2});

    GameObject* made = Spawn({1, 2, 3}, first->transform());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(ProbeOf(made).enabledUnder, first->transform()) << "a new instance is placed before OnEnable";
    ExpectNear(ProbeOf(made).enabledAt, {1, 2, 3});
    pool_->Despawn(made);

    const Quaternion turn = math::Euler(10, 20, 30);
    GameObject* reused = pool_->Spawn({7, 8, 9}, turn, second->transform());
    EXPECT_EQ(reused, made);
    PoolProbe& probe = ProbeOf(reused);
    // One Awake and two OnEnable calls show that the same object was switched on again, not cloned
    // afresh.
    EXPECT_EQ(probe.awakes, 1);
    EXPECT_EQ(probe.enables, 2);
    // The probe notes its parent and position in OnEnable, so a reused instance must be moved
    // before it is activated, just like a new one.
    EXPECT_EQ(probe.enabledUnder, second->transform());
    ExpectNear(probe.enabledAt, {7, 8, 9});
    // The pose is a world pose, whatever the parent's own pose.
    ExpectNear(reused->transform()->position(), {7, 8, 9});
    EXPECT_LT(math::Angle(reused->transform()->rotation(), turn), 0.01f);
    // Local scale stays at 1, so unlike position and rotation the size follows the parent's scale.
    ExpectNear(reused->transform()->localScale(), {1, 1, 1});
    EXPECT_TRUE(reused->activeInHierarchy());
    EXPECT_EQ(pool_->spawnedCount(), 1);
    EXPECT_EQ(pool_->despawnedCount(), 0);
}

TEST_F(ObjectPoolTest, ANewInstanceIsMadeOnlyWhenNoneIsIdle) {
    GameObject* a = Spawn();
    GameObject* b = Spawn();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(pool_->totalCount(), 2);

    pool_->Despawn(a);
    // b is still out, so a is the only idle instance and must come back whatever the reuse order
    // is.
    EXPECT_EQ(Spawn(), a);
    EXPECT_EQ(pool_->totalCount(), 2);
    EXPECT_EQ(pool_->spawnedCount(), 2);
}

TEST_F(ObjectPoolTest, ASpawnWithoutParentIsARootOfTheHoldersScene) {
    GameObject* instance = Spawn({4, 0, 0});
    // An instance left under the holder would disappear whenever the holder is switched off.
    EXPECT_EQ(instance->transform()->parent(), nullptr);
    EXPECT_EQ(instance->scene(), pool_->gameObject()->scene());
}

TEST_F(ObjectPoolTest, DespawnDeactivatesAndMovesTheInstanceBackUnderTheHolder) {
    GameObject* parent = GameObject::Create("machine");
    GameObject* instance = Spawn({0, 2.5f, 0}, parent->transform());
    pool_->Despawn(instance);

    EXPECT_FALSE(instance->activeSelf());
    EXPECT_EQ(instance->transform()->parent(), pool_->transform());
    EXPECT_EQ(parent->transform()->childCount(), 0);
    EXPECT_EQ(ProbeOf(instance).disables, 1);
    EXPECT_FALSE(pool_->IsSpawned(instance));
    // Going back ends only the spawned state; the pool still owns the instance and can hand it out
    // again.
    EXPECT_TRUE(pool_->Owns(instance));
    EXPECT_EQ(pool_->spawnedCount(), 0);
    EXPECT_EQ(pool_->despawnedCount(), 1);
}

TEST_F(ObjectPoolTest, PoolCallsComeAfterEnablingAndBeforeDisabling) {
    GameObject* instance = Spawn();
    pool_->Despawn(instance);
    Spawn();
    // OnSpawn follows OnEnable, and OnDespawn runs while the object is still active, so both hooks
    // see a live object. The second spawn adds no Awake because the instance is reused.
    EXPECT_EQ(Events(), (Calls{"label.Awake", "label.OnEnable", "label.OnSpawn", "label.OnDespawn(active)",
                               "label.OnDisable", "label.OnEnable", "label.OnSpawn"}));
}

TEST_F(ObjectPoolTest, PoolCallsReachTheActiveChildrenOfAnInstance) {
    auto prefab = Prefab::Make("Banknote", [](GameObject& root) {
        // The probe sits on a child and the root has none, so its events prove that the pool calls
        // go down the hierarchy.
        GameObject::Create("shine", root.transform())->AddComponent<PoolProbe>("shine");
        GameObject* hidden = GameObject::Create("hidden", root.transform());
        hidden->AddComponent<PoolProbe>("hidden");
        // Switched off while the prefab is built, this child gets neither Awake nor pool calls, so
        // no "hidden" entry is expected below.
        hidden->SetActive(false);
    });
    ObjectPool* pool = ObjectPool::Create("Banknotes", prefab);
    GameObject* note = pool->Spawn({0, 0, 0}, math::Identity());
    pool->Despawn(note);
    EXPECT_EQ(Events(), (Calls{"shine.Awake", "shine.OnEnable", "shine.OnSpawn", "shine.OnDespawn(active)",
                               "shine.OnDisable"}));
}

TEST_F(ObjectPoolTest, DelayedDespawnWaitsForTheDelayInScaledTime) {
    struct Case {
        const char* name;
        float timeScale;
        int framesStillOut;  // quarter-second frames after which the instance is still out
        bool backAfterOneMore;
    };
    // Each frame uses up 0.25 s times the time scale of the 1 s delay: four frames at speed 1,
    // eight at 0.5 (8 * 0.125), two at 2 (2 * 0.5), and no end at 0.
    const Case cases[] = {
        {"normal speed", 1.0f, 3, true},
        {"slow motion", 0.5f, 7, true},
        {"fast forward", 2.0f, 1, true},
        {"paused", 0.0f, 40, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Time::setTimeScale(c.timeScale);
        GameObject* instance = Spawn();
        pool_->Despawn(instance, 1.0f);
        EXPECT_TRUE(pool_->IsSpawned(instance)) << "a delayed despawn does not act at once";
        Step(c.framesStillOut, kFrame);
        EXPECT_TRUE(pool_->IsSpawned(instance));
        EXPECT_TRUE(instance->activeSelf());
        Step(1, kFrame);
        EXPECT_EQ(pool_->IsSpawned(instance), !c.backAfterOneMore);
        EXPECT_EQ(instance->activeSelf(), !c.backAfterOneMore);
        // Only the paused case gets here with the instance still out; taking it back at once also
        // cancels its delay.
        if (pool_->IsSpawned(instance)) pool_->Despawn(instance);
    }
}

TEST_F(ObjectPoolTest, DelayedDespawnsOfSeveralInstancesEachComeDueAtTheirOwnTime) {
    // The delays are out of order, so serving them in the order they were requested would fail.
    const float delays[] = {1.0f, 0.25f, 0.75f, 0.5f};
    std::vector<GameObject*> out;
    for (float delay : delays) {
        out.push_back(Spawn());
        pool_->Despawn(out.back(), delay);
    }
    for (int frame = 1; frame <= 4; ++frame) {
        Step(1, kFrame);
        for (size_t i = 0; i < out.size(); ++i) {
            SCOPED_TRACE("frame " + std::to_string(frame) + ", delay " + std::to_string(delays[i]));
            // An instance is back in the very frame that reaches its delay. After frame 2, at 0.5
            // s, those with 0.25 and 0.5 are back while 0.75 and 1 are still out.
            EXPECT_EQ(pool_->IsSpawned(out[i]), delays[i] > frame * kFrame);
        }
    }
}

TEST_F(ObjectPoolTest, ManyCancelledDelaysLeaveTheLatestOneWorking) {
    // A banknote sent out again and again, each time with a long fallback it beats home.
    GameObject* note = Spawn();
    for (int i = 0; i < 200; ++i) {
        pool_->Despawn(note, 10.0f);
        // The immediate return overtakes the 10 s one and cancels it, so the loop must leave no
        // pile of dead timers behind.
        pool_->Despawn(note);
        ASSERT_EQ(Spawn(), note);
    }
    EXPECT_EQ(pool_->pendingDespawnCount(), 0);
    pool_->Despawn(note, 1.0f);
    EXPECT_EQ(pool_->pendingDespawnCount(), 1);
    Step(3, kFrame);
    EXPECT_TRUE(pool_->IsSpawned(note));
    Step(1, kFrame);
    EXPECT_FALSE(pool_->IsSpawned(note));
    ASSERT_EQ(Spawn(), note);
    // These 60 frames last 15 s, so a surviving 10 s delay would take the instance back here.
    Step(60, kFrame);  // past every cancelled fallback
    EXPECT_TRUE(pool_->IsSpawned(note));
    // 200 returns in the loop and one after the 1 s delay; the last spawn is still out.
    EXPECT_EQ(ProbeOf(note).disables, 201);
}

TEST_F(ObjectPoolTest, AnImmediateDespawnCancelsAPendingDelayedOne) {
    LogCapture log;
    GameObject* instance = Spawn();
    pool_->Despawn(instance, 1.0f);
    ASSERT_EQ(pool_->pendingDespawnCount(), 1);
    Step(2, kFrame);
    pool_->Despawn(instance);
    EXPECT_EQ(pool_->pendingDespawnCount(), 0);

    // Taken out again before the old delay is due: the old timer must leave it alone.
    ASSERT_EQ(Spawn({1, 0, 0}), instance);
    // Half a second had passed before the return, so the old 1 s delay would fall due on the
    // second of these six frames.
    Step(6, kFrame);
    EXPECT_TRUE(pool_->IsSpawned(instance));
    EXPECT_TRUE(instance->activeSelf());
    EXPECT_EQ(ProbeOf(instance).disables, 1);
    EXPECT_EQ(log.Count("[WARNING]"), 0);
}

TEST_F(ObjectPoolTest, AnOlderDelayedDespawnDoesNotTakeBackARespawnedInstance) {
    // A banknote's fallback return (2 s) outlives its own earlier return and its next flight.
    GameObject* note = Spawn();
    pool_->Despawn(note, 0.5f);
    // A later request neither replaces nor postpones the earlier one: the instance still goes back
    // at 0.5 s, and that return must leave the 2 s request without effect.
    pool_->Despawn(note, 2.0f);
    Step(2, kFrame);
    ASSERT_FALSE(pool_->IsSpawned(note));
    ASSERT_EQ(Spawn(), note);
    // Eight more frames bring the time to 2.5 s, past the old 2 s mark.
    Step(8, kFrame);
    EXPECT_TRUE(pool_->IsSpawned(note));
    EXPECT_EQ(ProbeOf(note).disables, 1);
}

TEST_F(ObjectPoolTest, RecyclingARespawnedInstanceCancelsItsPendingDelayedDespawn) {
    pool_->setCapacity(1);
    pool_->setRecycle(true);
    GameObject* instance = Spawn();
    pool_->Despawn(instance, 1.0f);
    // The pool is full: the same instance is taken back and handed out again.
    ASSERT_EQ(Spawn({3, 0, 0}), instance);
    // Recycling is a return followed by a spawn, so the delay of the former use goes with it.
    // Otherwise the 2 s stepped next would take the instance away from its new user.
    EXPECT_EQ(pool_->pendingDespawnCount(), 0);
    Step(8, kFrame);
    EXPECT_TRUE(pool_->IsSpawned(instance));
    ExpectNear(instance->transform()->position(), {3, 0, 0});
}

TEST_F(ObjectPoolTest, MisusedDespawnsWarnAndChangeNothing) {
    ObjectPool* other = ObjectPool::Create("Coins", Prefab::Make("Coin", [](GameObject&) {}));
    // prepare runs inside the loop, not when the table is built, so the objects of one case do not
    // disturb the counts of another.
    struct Case {
        const char* name;
        std::function<GameObject*()> prepare;
        float delay;
    };
    const Case cases[] = {
        {"an instance despawned already",
         [&] {
             GameObject* instance = Spawn();
             pool_->Despawn(instance);
             return instance;
         },
         0.0f},
        {"an idle instance, with a delay",
         [&] {
             GameObject* instance = Spawn();
             pool_->Despawn(instance);
             return instance;
         },
         1.0f},
        {"an object no pool made", [] { return GameObject::Create("loose"); }, 0.0f},
        {"an instance of another pool",
         [&] {
             return other->Spawn({0, 0, 0}, math::Identity());
         },
         0.0f},
        {"a child of a spawned instance", [&] { return GameObject::Create("part", Spawn()->transform()); },
         0.0f},
        {"nothing", [] { return nullptr; }, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* target = c.prepare();
        // Counted after prepare, which may itself spawn and despawn, so that a difference later
        // can only come from the misused call.
        const int spawned = pool_->spawnedCount();
        const int idle = pool_->despawnedCount();
        const int otherSpawned = other->spawnedCount();
        const bool active = target != nullptr && target->activeSelf();
        Transform* parent = target != nullptr ? target->transform()->parent() : nullptr;

        LogCapture log;
        pool_->Despawn(target, c.delay);
        // Two seconds outlast the 1 s delay in the table, so a request that was queued by mistake
        // would show up in the checks.
        Step(8, kFrame);
        EXPECT_EQ(log.Count("[WARNING]"), 1);
        EXPECT_EQ(pool_->spawnedCount(), spawned);
        EXPECT_EQ(pool_->despawnedCount(), idle);
        EXPECT_EQ(other->spawnedCount(), otherSpawned);
        if (target != nullptr) {
            EXPECT_EQ(target->activeSelf(), active);
            EXPECT_EQ(target->transform()->parent(), parent);
        }
    }
}

TEST_F(ObjectPoolTest, InstancesDestroyedBySomeoneElseAreDroppedQuietly) {
    LogCapture log;
    GameObject* machine = GameObject::Create("machine");
    // A WeakRef tests false once its object is gone, so the checks below need not touch a
    // destroyed object.
    WeakRef<GameObject> label = Spawn({0, 2.5f, 0}, machine->transform());
    WeakRef<GameObject> pending = Spawn();
    WeakRef<GameObject> idle = Spawn();
    // All three are spawned before any goes back; otherwise a later Spawn would reuse an idle
    // instance and two references would name the same object.
    pool_->Despawn(pending.get(), 1.0f);
    pool_->Despawn(idle.get());

    Destroy(machine);  // takes its label with it
    Destroy(pending.get());
    Destroy(idle.get());
    // Destroy does not delete at once, so a frame has to pass before the references become empty
    // and the counts are checked.
    Step(1, kFrame);
    ASSERT_FALSE(label);
    ASSERT_FALSE(pending);
    ASSERT_FALSE(idle);
    EXPECT_EQ(pool_->spawnedCount(), 0);
    EXPECT_EQ(pool_->despawnedCount(), 0);
    EXPECT_EQ(pool_->pendingDespawnCount(), 0);

    // The pool goes on working; the destroyed ones' timer passes without effect.
    GameObject* fresh = Spawn();
    ASSERT_NE(fresh, nullptr);
    Step(8, kFrame);
    EXPECT_TRUE(pool_->IsSpawned(fresh));
    pool_->Despawn(fresh);
    EXPECT_EQ(pool_->despawnedCount(), 1);
    EXPECT_EQ(log.Count("[WARNING]"), 0);
}

TEST_F(ObjectPoolTest, DespawningAnInstanceThatIsBeingDestroyedForgetsIt) {
    LogCapture log;
    GameObject* machine = GameObject::Create("machine");
    GameObject* instance = Spawn({0, 0, 0}, machine->transform());
    Destroy(instance);
    // The object still exists at this point but will not outlive the frame. The pool must drop it
    // rather than park it, or an idle entry would be left for an object about to vanish.
    pool_->Despawn(instance);
    EXPECT_EQ(instance->transform()->parent(), machine->transform()) << "not moved under the holder";
    EXPECT_FALSE(pool_->IsSpawned(instance));
    Step(1, kFrame);
    EXPECT_EQ(pool_->totalCount(), 0);
    EXPECT_EQ(log.Count("[WARNING]"), 0);
}

TEST_F(ObjectPoolTest, PreloadMakesInactiveInstancesUnderTheHolder) {
    EXPECT_EQ(pool_->Preload(3), 3);
    EXPECT_EQ(pool_->despawnedCount(), 3);
    EXPECT_EQ(pool_->spawnedCount(), 0);
    ASSERT_EQ(pool_->transform()->childCount(), 3);
    for (int i = 0; i < 3; ++i) {
        GameObject* idle = pool_->transform()->GetChild(i)->gameObject();
        EXPECT_FALSE(idle->activeSelf());
        EXPECT_TRUE(pool_->Owns(idle));
        // Creation is paid for at preload time.
        EXPECT_EQ(ProbeOf(idle).awakes, 1);
        // Equal counts mean the instance is not left enabled, whether or not making it switched it
        // on for a moment.
        EXPECT_EQ(ProbeOf(idle).enables, ProbeOf(idle).disables);
    }
    // The argument is a number to reach, not a number to add: with three instances there already,
    // asking for two makes none.
    EXPECT_EQ(pool_->Preload(2), 0) << "the pool already holds two";

    // Removes the Awake entries written during the preload, so that any counted below would come
    // from the spawns.
    Events().clear();
    for (int i = 0; i < 3; ++i)
        Spawn();
    EXPECT_EQ(pool_->totalCount(), 3);
    EXPECT_EQ(std::count(Events().begin(), Events().end(), "label.Awake"), 0);
}

TEST_F(ObjectPoolTest, APoolBuiltWithAPreloadCountFillsItselfAtCreation) {
    ObjectPool* pool = nullptr;
    {
        // The preload waits until this scope closes, when the prefab and the count are both set;
        // until then the pool stays empty.
        Engine::BuildScope scope;
        pool = GameObject::Create("Texts")->AddComponent<ObjectPool>();
        pool->setPrefab(prefab_);
        pool->setPreloadCount(5);
        EXPECT_EQ(pool->totalCount(), 0);
    }
    EXPECT_EQ(pool->despawnedCount(), 5);
}

TEST_F(ObjectPoolTest, CapacityLimitsPreloadWithAWarning) {
    pool_->setCapacity(2);
    LogCapture log;
    // Preload makes what fits and returns that number; a single warning covers the three instances
    // it leaves out.
    EXPECT_EQ(pool_->Preload(5), 2);
    EXPECT_EQ(pool_->totalCount(), 2);
    EXPECT_EQ(log.Count("[WARNING]"), 1);
}

TEST_F(ObjectPoolTest, AFullPoolRefusesOrRecyclesItsOldestInstance) {
    struct Case {
        const char* name;
        bool recycle;
    };
    for (const Case& c : {Case{"refusing", false}, Case{"recycling", true}}) {
        SCOPED_TRACE(c.name);
        ObjectPool* pool = ObjectPool::Create(c.name, prefab_);
        // Two instances fill the pool, so the third spawn forces the choice: null and a warning,
        // or the instance that has been out longest, without a warning.
        pool->setCapacity(2);
        pool->setRecycle(c.recycle);
        GameObject* oldest = pool->Spawn({0, 0, 0}, math::Identity());
        GameObject* newer = pool->Spawn({0, 0, 0}, math::Identity());

        LogCapture log;
        GameObject* third = pool->Spawn({6, 0, 0}, math::Identity());
        EXPECT_EQ(pool->totalCount(), 2);
        EXPECT_TRUE(pool->IsSpawned(newer));
        if (c.recycle) {
            EXPECT_EQ(third, oldest);
            ExpectNear(oldest->transform()->position(), {6, 0, 0});
            // A recycled instance is disabled and enabled again, not just moved, so its OnEnable
            // runs for the new use.
            EXPECT_EQ(ProbeOf(oldest).enables, 2);
            EXPECT_EQ(log.Count("[WARNING]"), 0);
        } else {
            EXPECT_EQ(third, nullptr);
            EXPECT_TRUE(pool->IsSpawned(oldest));
            EXPECT_EQ(log.Count("[WARNING]"), 1);
        }
    }
}

TEST_F(ObjectPoolTest, ReuseOrderPicksTheNewestOrTheOldestIdleInstance) {
    struct Case {
        const char* name;
        PoolReuseOrder order;
        int expectedIndex;  // among the instances in the order they were despawned
    };
    const Case cases[] = {
        {"stack", PoolReuseOrder::LastReturnedFirst, 2},
        {"queue", PoolReuseOrder::FirstReturnedFirst, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ObjectPool* pool = ObjectPool::Create(c.name, prefab_);
        pool->setReuseOrder(c.order);
        std::vector<GameObject*> out;
        for (int i = 0; i < 3; ++i)
            out.push_back(pool->Spawn({0, 0, 0}, math::Identity()));
        // The instances go back in the order 0, 1, 2, so the last returned is index 2 and the
        // first returned is index 0.
        for (GameObject* instance : out)
            pool->Despawn(instance);
        EXPECT_EQ(pool->Spawn({0, 0, 0}, math::Identity()), out[c.expectedIndex]);
    }
}

TEST_F(ObjectPoolTest, DespawnAllTakesEverythingBackAndDropsPendingDelays) {
    GameObject* parent = GameObject::Create("damage point");
    std::vector<GameObject*> out;
    for (int i = 0; i < 3; ++i)
        out.push_back(Spawn({0, 0, 0}, parent->transform()));
    // Only one of the three has a delay, so DespawnAll has to handle instances with and without a
    // timer in the same pass.
    pool_->Despawn(out[1], 1.0f);

    pool_->DespawnAll();
    EXPECT_EQ(pool_->spawnedCount(), 0);
    EXPECT_EQ(pool_->despawnedCount(), 3);
    EXPECT_EQ(pool_->pendingDespawnCount(), 0);
    EXPECT_EQ(parent->transform()->childCount(), 0);
    for (GameObject* instance : out) {
        EXPECT_FALSE(instance->activeSelf());
        EXPECT_EQ(instance->transform()->parent(), pool_->transform());
    }
}

TEST_F(ObjectPoolTest, DelayedDespawnsRunWhileTheHolderIsInactive) {
    GameObject* instance = Spawn();
    pool_->Despawn(instance, 0.5f);
    // Delays must be counted whether or not the holder is active; this one falls due on the second
    // frame, at 0.5 s.
    pool_->gameObject()->SetActive(false);
    Step(2, kFrame);
    EXPECT_FALSE(pool_->IsSpawned(instance));
    EXPECT_FALSE(instance->activeInHierarchy());
}

TEST_F(ObjectPoolTest, AnInstanceCanGoBackToItsPoolFromItsOwnCallbacks) {
    // A label returns itself when its fade completes, from inside its own update.
    struct SelfReturning : Component {
        // Deactivates and reparents the object while its own Update is still running, so neither
        // the pool nor the update loop may rely on the hierarchy staying the same during a frame.
        void Update() override { PooledObjectOwner()->Despawn(gameObject()); }
        // The prefab adds no PooledObject; the pool gives one to its instances, and through it an
        // instance finds the pool it belongs to.
        ObjectPool* PooledObjectOwner() const { return GetComponent<PooledObject>()->pool(); }
    };
    ObjectPool* pool = ObjectPool::Create(
        "Fades", Prefab::Make("Fade", [](GameObject& root) { root.AddComponent<SelfReturning>(); }));
    GameObject* instance = pool->Spawn({0, 0, 0}, math::Identity());
    Step(1, kFrame);
    EXPECT_FALSE(pool->IsSpawned(instance));
    // Getting the same pointer back shows that the return made during Update left the instance
    // idle and fit for reuse.
    EXPECT_EQ(pool->Spawn({0, 0, 0}, math::Identity()), instance);
}

TEST_F(ObjectPoolTest, SpawningWithoutAPrefabIsAnError) {
    ObjectPool* empty = GameObject::Create("Empty")->AddComponent<ObjectPool>();
    LogCapture log;
    EXPECT_EQ(empty->Spawn({0, 0, 0}, math::Identity()), nullptr);
    EXPECT_EQ(empty->Preload(2), 0);
    // Spawn and Preload log one error each and report the failure through their results, null and
    // 0.
    EXPECT_EQ(log.Count("[ERROR]"), 2);
}

}  // namespace
