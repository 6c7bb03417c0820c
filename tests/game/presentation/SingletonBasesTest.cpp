/*
 * Checks how a single instance is claimed, looked up, replaced and forgotten, for a base of scene
 * components and a base of plain assets. Director and Settings are minimal subclasses that count
 * the hook calls they get from their base. Both are reached through a static Instance(), so the
 * tests rely on it letting go of an object that has been destroyed.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "game/core/SceneSingleton.h"
#include "game/presentation/MonoSingleton.h"
#include "game/presentation/ScriptableObjectSingleton.h"
#include "tests/support/EngineTest.h"

using engine::GameObject;

namespace {

class Director : public game::MonoSingleton<Director> {
  public:
    // Tells the winner from a duplicate: the hook runs once for the instance and not at all for a
    // copy that is turned away.
    int awakened = 0;

  protected:
    void OnSingletonAwake() override { ++awakened; }
};

// The find-only scene singleton the base is built on, for the shared look-up.
class Placed : public game::SceneSingleton<Placed> {};

class Settings : public game::ScriptableObjectSingleton<Settings> {
  public:
    int inits = 0;
    // Recorded inside the hook, because afterwards nothing would show whether the asset was stored
    // before or after OnInit ran.
    bool wasInstanceAtInit = false;

  protected:
    void OnInit() override {
        ++inits;
        wasInstanceAtInit = Instance() == this;
    }
};

class SingletonBases : public testing_support::EngineTest {
  protected:
    // Both scenes have empty builders, so the tests make their own objects. A frame is stepped
    // after the load so that a test begins with scene A in place.
    SingletonBases() {
        engine_.scenes().RegisterScene("A", [](engine::Scene&) {});
        engine_.scenes().RegisterScene("B", [](engine::Scene&) {});
        engine_.scenes().LoadScene("A");
        Step(1);
    }
    // Replaces scene A, which takes along the objects made there unless they are kept alive.
    void LoadB() {
        engine_.scenes().LoadScene("B");
        Step(1);
    }
};

}  // namespace

TEST_F(SingletonBases, NoInstanceIsNoneQuietly) {
    engine::LogCapture log;
    EXPECT_EQ(Director::Instance(), nullptr);
    EXPECT_FALSE(Director::HasInstance());
    // Checked before the next look-up, which does write to the log.
    EXPECT_TRUE(log.entries().empty());
    // The find-only base it shares its look-up with still reports the missing one.
    EXPECT_EQ(Placed::Instance(), nullptr);
    EXPECT_EQ(log.Count("Singleton of type : Placed not found on scene"), 1);
}

TEST_F(SingletonBases, ASecondInstanceDestroysItsOwnObject) {
    auto* first = GameObject::Create("First")->AddComponent<Director>();
    GameObject* secondObject = GameObject::Create("Second");
    GameObject* child = GameObject::Create("Child", secondObject->transform());
    auto* second = secondObject->AddComponent<Director>();
    // Weak references are taken before the step, because the raw pointers must not be used once
    // the objects are gone.
    engine::WeakRef<GameObject> secondRef(secondObject), childRef(child);
    EXPECT_TRUE(second->isDuplicate());
    EXPECT_EQ(second->awakened, 0);
    EXPECT_EQ(Director::Instance(), first);
    EXPECT_EQ(first->awakened, 1);
    // The duplicate is known as such at once, but its object goes during the frame, and its child
    // goes with it.
    Step(1);
    EXPECT_FALSE(secondRef);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(Director::Instance(), first);
}

TEST_F(SingletonBases, TwoMadeInOneBuildKeepTheFirst) {
    // Built in one go, so the first one's look-up at its creation already sees both.
    Director* first = nullptr;
    Director* second = nullptr;
    {
        // The components wake when the scope closes, so the checks have to stay below it.
        engine::Engine::BuildScope build;
        first = GameObject::Create("First")->AddComponent<Director>();
        second = GameObject::Create("Second")->AddComponent<Director>();
    }
    EXPECT_FALSE(first->isDuplicate());
    EXPECT_TRUE(second->isDuplicate());
    EXPECT_EQ(Director::Instance(), first);
}

TEST_F(SingletonBases, TheInstanceIsForgottenWithItsObjectAndFoundAgainInTheScenes) {
    GameObject* object = GameObject::Create("First");
    object->AddComponent<Director>();
    LoadB();
    EXPECT_EQ(Director::Instance(), nullptr);
    // With the first instance gone, a newcomer takes its place and is not taken for a duplicate.
    auto* next = GameObject::Create("Next")->AddComponent<Director>();
    EXPECT_FALSE(next->isDuplicate());
    EXPECT_EQ(Director::Instance(), next);
}

TEST_F(SingletonBases, KeepAliveCarriesTheInstanceAndItsRootAcrossLoads) {
    GameObject* root = GameObject::Create("Root");
    GameObject* holder;
    {
        // The scope holds back the component's awakening until keepAlive is set; without it the
        // flag would come too late for anything done on waking.
        engine::Engine::BuildScope build;
        holder = GameObject::Create("Holder", root->transform());
        holder->AddComponent<Director>()->keepAlive = true;
    }
    Director* kept = Director::Instance();
    ASSERT_NE(kept, nullptr);
    LoadB();
    EXPECT_EQ(Director::Instance(), kept);
    // The holder is still under its old parent, so the whole tree was carried over and not just
    // the holder cut loose from it.
    EXPECT_EQ(kept->transform()->parent(), root->transform());
    // The scene's own copy, placed again at its load, goes.
    auto* copy = GameObject::Create("Copy")->AddComponent<Director>();
    EXPECT_TRUE(copy->isDuplicate());
}

// Needs no engine fixture, as the assets are plain objects on the stack whose lifetimes follow the
// braces.
TEST(ScriptableObjectSingleton, InitStoresTheAssetBeforeItsOwnInitAndAGoneAssetIsForgotten) {
    EXPECT_EQ(Settings::Instance(), nullptr);
    {
        Settings first;
        first.Init();
        EXPECT_EQ(Settings::Instance(), &first);
        EXPECT_TRUE(first.wasInstanceAtInit);
        EXPECT_EQ(first.inits, 1);
        {
            Settings second;
            // The latest Init wins. When the second asset ends, the instance becomes null and does
            // not fall back to the first, which has to call Init again to return.
            second.Init();
            EXPECT_EQ(Settings::Instance(), &second);
        }
        EXPECT_EQ(Settings::Instance(), nullptr);
        first.Init();
        EXPECT_EQ(Settings::Instance(), &first);
    }
    EXPECT_EQ(Settings::Instance(), nullptr);
}
