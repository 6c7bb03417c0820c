/*
 * Checks two ways of reaching a single component, one that creates a missing instance and one that
 * only reports it, and the data assets that hold scene values. The singleton tests ask Instance()
 * before and after objects are placed, switched off, destroyed or torn down with their scene, and
 * compare the answer with a scan of the scenes. The Placement cases run the same layouts through
 * both kinds. The last tests write transforms and positions into assets and follow them through
 * the life of the object.
 */
#include "game/core/Singleton.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Object.h"
#include "game/core/SceneSingleton.h"
#include "game/core/TransformScriptableData.h"
#include "game/core/Vector3ScriptableData.h"
#include "tests/game/core/DataTestSupport.h"
#include "tests/support/EngineTest.h"

using namespace game;
using data_test::Recorder;
using testing_support::EngineTest;

namespace {

class CrowdManager : public Singleton<CrowdManager> {
  public:
    // Shows that Awake has run exactly once by the time Instance() hands out a created object.
    int awakeCalls = 0;
    void Awake() override { ++awakeCalls; }
};

class LevelLoader : public SceneSingleton<LevelLoader> {};

class SceneTest : public EngineTest {
  protected:
    // The data tables are shared between tests, so they are emptied on both sides: no asset leaks
    // in from an earlier test or out to a later one.
    SceneTest() { ResetDataTablesForTests(); }
    ~SceneTest() override { ResetDataTablesForTests(); }
};

TEST_F(SceneTest, SingletonCreatesExactlyOneObjectNamedAfterItsType) {
    ASSERT_TRUE(engine::FindObjectsOfType<CrowdManager>().empty());
    CrowdManager* first = CrowdManager::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject()->name(), "CrowdManager");
    EXPECT_EQ(first->awakeCalls, 1);
    EXPECT_EQ(CrowdManager::Instance(), first);
    EXPECT_EQ(engine::FindObjectsOfType<CrowdManager>().size(), 1u);
}

TEST_F(SceneTest, SingletonTakesTheOneAlreadyInTheScene) {
    // The object is called "Managers", not after the type, so a match shows the placed component
    // was taken and none was made.
    auto* placed = engine::GameObject::Create("Managers")->AddComponent<CrowdManager>();
    EXPECT_EQ(CrowdManager::Instance(), placed);
    EXPECT_EQ(engine::FindObjectsOfType<CrowdManager>().size(), 1u);
}

TEST_F(SceneTest, SingletonIsCreatedAgainAfterItsObjectIsDestroyed) {
    CrowdManager* first = CrowdManager::Instance();
    engine::Destroy(first->gameObject());
    // Destruction waits for the end of the frame; until then the instance is still there.
    EXPECT_EQ(CrowdManager::Instance(), first);
    Step();
    CrowdManager* second = CrowdManager::Instance();
    // The new object may be given the address of the old one, so the pointers are not compared; a
    // count of 1 and a stable answer are checked instead.
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(engine::FindObjectsOfType<CrowdManager>().size(), 1u);
    EXPECT_EQ(CrowdManager::Instance(), second);
}

TEST_F(SceneTest, CachedInstancesAreKeptWhileTheirObjectIsInactive) {
    CrowdManager* manager = CrowdManager::Instance();
    auto* loader = engine::GameObject::Create("Loader")->AddComponent<LevelLoader>();
    ASSERT_EQ(LevelLoader::Instance(), loader);
    manager->gameObject()->SetActive(false);
    loader->gameObject()->SetActive(false);
    // Capturing starts after both instances are cached. A new lookup for LevelLoader would fail
    // while its object is inactive and log an error, so an empty log shows the cached pointer was
    // used.
    engine::LogCapture log;
    EXPECT_EQ(CrowdManager::Instance(), manager);
    EXPECT_EQ(LevelLoader::Instance(), loader);
    // With true the scan includes inactive objects, so it would count a replacement made next to
    // the switched-off manager.
    EXPECT_EQ(engine::FindObjectsOfType<CrowdManager>(true).size(), 1u);
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(SceneTest, SceneSingletonReportsAMissingInstanceAndCreatesNothing) {
    engine::LogCapture log;
    EXPECT_EQ(LevelLoader::Instance(), nullptr);
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].level, engine::LogLevel::Error);
    EXPECT_EQ(log.entries()[0].message, "Singleton of type : LevelLoader not found on scene");
    EXPECT_TRUE(engine::FindObjectsOfType<LevelLoader>().empty());
}

TEST_F(SceneTest, SceneSingletonFindsAndKeepsThePlacedInstance) {
    engine::LogCapture log;
    auto* placed = engine::GameObject::Create("Loader")->AddComponent<LevelLoader>();
    EXPECT_EQ(LevelLoader::Instance(), placed);
    // A second instance added later neither replaces the cached one nor causes a message.
    engine::GameObject::Create("Second")->AddComponent<LevelLoader>();
    EXPECT_EQ(LevelLoader::Instance(), placed);
    EXPECT_TRUE(log.entries().empty());
}

// Places of several Ts and the one a scan of the scenes would take: the first active one in
// scene order, whatever order they were made in. Returns the expected one; `roots` collects what
// the case made.
template <class T>
struct Placement {
    // Added to the failure text, as all cases of one type run inside a single test.
    const char* name;
    // Builds the layout and returns the component expected to be found. The roots it pushes belong
    // to the caller, which destroys them before the next case.
    std::function<T*(std::vector<engine::GameObject*>& roots)> place;
};

template <class T>
std::vector<Placement<T>> Placements() {
    using engine::GameObject;
    // Captured by copy in the cases, because they run after this function has returned.
    const auto root = [](std::vector<GameObject*>& roots, const char* name) {
        roots.push_back(GameObject::Create(name));
        return roots.back();
    };
    return {
        {"a later root made first",
         [root](auto& roots) {
             // First is the earlier root, but its child gets a component only after Second has
             // one. Scene order goes through First and its children before Second, so the child
             // made last is expected.
             GameObject* first = root(roots, "First");
             GameObject* second = root(roots, "Second");
             second->AddComponent<T>();
             return GameObject::Create("Child", first->transform())->template AddComponent<T>();
         }},
        {"an object before its children",
         [root](auto& roots) {
             // The child receives its component before the parent does, yet the parent is expected
             // because it comes first in the hierarchy.
             GameObject* parent = root(roots, "Parent");
             GameObject::Create("Child", parent->transform())->template AddComponent<T>();
             return parent->template AddComponent<T>();
         }},
        {"an inactive one skipped",
         [root](auto& roots) {
             // Switching off the root also hides its child, which is active itself, so the scan
             // has to pass over the whole branch.
             GameObject* off = root(roots, "Off");
             GameObject::Create("Child", off->transform())->template AddComponent<T>();
             off->SetActive(false);
             return root(roots, "On")->template AddComponent<T>();
         }},
        {"the kept scene after the loaded ones",
         [root](auto& roots) {
             // Kept is made first, but DontDestroyOnLoad moves it to a scene that is ordered after
             // the loaded ones, so Loaded wins.
             GameObject* kept = root(roots, "Kept");
             kept->AddComponent<T>();
             engine::DontDestroyOnLoad(kept);
             return root(roots, "Loaded")->template AddComponent<T>();
         }},
        {"one placed in a build, asked for before its Awake",
         [root](auto& roots) {
             // The scope holds back Awake until it closes at the return, so the Instance() call
             // below has to find a component that has not woken yet.
             engine::Engine::BuildScope build;
             T* placed = root(roots, "Built")->template AddComponent<T>();
             EXPECT_EQ(T::Instance(), placed) << "found in the middle of the build";
             return placed;
         }},
    };
}

template <class T>
void ExpectFirstInSceneOrder() {
    for (const Placement<T>& c : Placements<T>()) {
        std::vector<engine::GameObject*> roots;
        T* expected = c.place(roots);
        // The order matters: the first call fills the cache, the scan confirms the choice
        // independently, and the last call shows the cache still gives the same answer.
        EXPECT_EQ(T::Instance(), expected) << c.name;
        EXPECT_EQ(engine::FindObjectOfType<T>(), expected) << c.name << ": what a scan finds";
        EXPECT_EQ(T::Instance(), expected) << c.name << ": kept";
        // Immediate destruction is needed here. A normal Destroy waits for the end of the frame,
        // and no frame runs between cases, so the next case would still find these objects.
        for (engine::GameObject* r : roots)
            engine::DestroyImmediate(r);
    }
}

TEST_F(SceneTest, SingletonsTakeTheFirstActiveInSceneOrderWhateverTheOrderTheyWereMadeIn) {
    engine::LogCapture log;
    ExpectFirstInSceneOrder<CrowdManager>();
    ExpectFirstInSceneOrder<LevelLoader>();
    EXPECT_TRUE(log.entries().empty());
    EXPECT_TRUE(engine::FindObjectsOfType<CrowdManager>(true).empty()) << "none created";
}

TEST_F(SceneTest, SingletonsBeingTakenApartAreNotTaken) {
    // While a scene is torn down, a destroy call that asks for a singleton never gets one of the
    // objects going with it.
    struct Asker : engine::Component {
        // Points at a variable of the test, so the answer outlives the component that wrote it.
        LevelLoader** seen = nullptr;
        void OnDestroy() override { *seen = LevelLoader::Instance(); }
    };
    // A null here would also be the result if OnDestroy never ran; the log check at the end rules
    // that out, since only a failed lookup writes that message.
    LevelLoader* seen = nullptr;
    engine::Engine::Current().scenes().RegisterScene("Next", [](engine::Scene&) {});
    engine::GameObject* holder = engine::GameObject::Create("Holder");
    holder->AddComponent<Asker>()->seen = &seen;
    holder->AddComponent<LevelLoader>();
    engine::LogCapture log;
    engine::Engine::Current().scenes().LoadScene("Next");
    Step();
    EXPECT_EQ(seen, nullptr);
    EXPECT_TRUE(log.Contains("not found on scene"));
}

TEST_F(SceneTest, TransformValuesFollowTheObjectsLifetime) {
    auto player = CreateAsset<TransformScriptableData>("playerTransform");
    Recorder<TransformReference> listener;
    player->OnValueChange() += listener.callback();
    EXPECT_EQ(player->ToString(), std::nullopt);

    engine::GameObject* avatar = engine::GameObject::Create("Avatar");
    player->SetValue(avatar->transform());
    // Writing the transform already held raises nothing, so the listener has seen 1 value after
    // two writes.
    player->SetValue(avatar->transform());
    ASSERT_EQ(listener.seen.size(), 1u);
    EXPECT_EQ(player->Value().get(), avatar->transform());
    EXPECT_EQ(player->ToString(), "Avatar");

    engine::Destroy(avatar);
    Step();
    // No write happened in between: the stored reference itself reads as empty once its object is
    // destroyed.
    EXPECT_FALSE(player->Value());
    EXPECT_EQ(player->ToString(), std::nullopt);
    // An empty stored reference never blocks a write, even of another empty one.
    player->SetValue(nullptr);
    player->SetValue(nullptr);
    // One notice for the avatar and two for the null writes; destroying the avatar added none.
    EXPECT_EQ(listener.seen.size(), 3u);
}

TEST_F(SceneTest, Vector3ValueTakesAnObjectsWorldPosition) {
    auto position = CreateAsset<Vector3ScriptableData>("playerPosition");
    engine::GameObject* parent = engine::GameObject::Create("Parent");
    engine::GameObject* child = engine::GameObject::Create("Child", parent->transform());
    parent->transform()->setPosition({10, 0, 0});
    child->transform()->setLocalPosition({1, 2, 3});
    position->Set(*child->transform());
    // The parent has no rotation or scale, so the world position is the plain sum: 10 + 1, 0 + 2,
    // 0 + 3. Storing the local position would give 1, 2, 3.
    EXPECT_EQ(position->Value(), engine::Vector3(11, 2, 3));
}

}  // namespace
