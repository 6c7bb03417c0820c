/*
 * Checks how scenes are registered, loaded, unloaded and kept. The fixture registers two scenes, A
 * and B, whose builders each create one object with a Probe, and the probes write their calls to a
 * shared list that shows when a scene was built or torn down. Outside a frame LoadScene acts at
 * once, inside one it waits for the frame's end, and async loads advance as the engine is stepped.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "tests/support/EngineTest.h"

using namespace engine;
using testing_support::EngineTest;

namespace {
std::vector<std::string> events;

struct Probe : Component {
    explicit Probe(std::string l) : label(std::move(l)) {}
    std::string label;
    void Awake() override { events.push_back(label + ".Awake"); }
    void Start() override { events.push_back(label + ".Start"); }
    void OnDestroy() override { events.push_back(label + ".OnDestroy"); }
};

class Scenes : public EngineTest {
  protected:
    Scenes() {
        events.clear();
        // Returns a builder that keeps only the label pointer, which is enough because string
        // literals last for the whole program.
        auto builder = [](const char* label) {
            return [label](Scene&) { GameObject::Create(label)->AddComponent<Probe>(label); };
        };
        engine_.scenes().RegisterScene("A", builder("A"));
        engine_.scenes().RegisterScene("B", builder("B"));
    }
    SceneManager& scenes() { return engine_.scenes(); }
};
using Events = std::vector<std::string>;
}  // namespace

TEST_F(Scenes, BuildIndicesFollowRegistration) {
    EXPECT_EQ(scenes().sceneCountInBuildSettings(), 2);
    // Indices count from 0 in the order of registration, so A is 0 and B is 1.
    EXPECT_EQ(scenes().SceneNameAt(1), "B");
    EXPECT_EQ(scenes().SceneNameAt(5), "");
}

TEST_F(Scenes, SingleLoadReplacesAndKeptObjectsSurvive) {
    scenes().LoadScene("A");
    GameObject* keeper = GameObject::Create("keeper");
    keeper->AddComponent<Probe>("K");
    DontDestroyOnLoad(keeper);
    scenes().LoadScene(1);
    // The old scene is torn down before the new one is built. K has no OnDestroy here, as its
    // object was moved out of A in time.
    EXPECT_EQ(events, (Events{"A.Awake", "K.Awake", "A.OnDestroy", "B.Awake"}));
    EXPECT_EQ(scenes().GetActiveScene()->name(), "B");
    // The kept scene is not counted among the loaded ones.
    EXPECT_EQ(scenes().sceneCount(), 1);
    EXPECT_EQ(keeper->scene(), scenes().keptScene());
    // The kept scene is searched after the loaded ones.
    EXPECT_EQ(FindObjectOfType<Probe>()->label, "B");
}

TEST_F(Scenes, LoadInsideAFrameWaitsForTheEndOfTheFrame) {
    struct Loader : Component {
        void Update() override {
            Engine::Current().scenes().LoadScene("B");
            // The request has only been noted: the scene that was active before is still the
            // active one.
            events.push_back("after request: " + Engine::Current().scenes().GetActiveScene()->name());
            setEnabled(false);
        }
    };
    GameObject::Create("loader")->AddComponent<Loader>();
    Step(1);
    // B is built within the same step, after the updates, and its Start comes with the next frame.
    EXPECT_EQ(events, (Events{"after request: Untitled", "B.Awake"}));
    Step(1);
    EXPECT_EQ(events.back(), "B.Start");
}

TEST_F(Scenes, AdditiveAndAsyncLoadsWithProgress) {
    scenes().LoadScene("A");
    auto op = scenes().LoadSceneAsync("B", LoadSceneMode::Additive);
    ASSERT_NE(op, nullptr);
    // Set before any frame runs, so the load cannot activate first.
    op->allowSceneActivation = false;
    bool completed = false;
    op->OnCompleted([&completed](AsyncOperation&) { completed = true; });
    Step(3);
    // Held back, the load stops at 0.9 and is not done, however many frames pass.
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    op->allowSceneActivation = true;
    Step(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(completed);
    EXPECT_EQ(scenes().sceneCount(), 2);
    // An additive load leaves the active scene as it was; B takes over only once A is unloaded.
    EXPECT_EQ(scenes().GetActiveScene()->name(), "A");

    auto unload = scenes().UnloadSceneAsync("A");
    Step(1);
    EXPECT_TRUE(unload->isDone());
    EXPECT_EQ(scenes().sceneCount(), 1);
    EXPECT_EQ(scenes().GetActiveScene()->name(), "B");
    EXPECT_EQ(scenes().UnloadSceneAsync("B"), nullptr) << "the last scene stays";
}

TEST_F(Scenes, RoutineWaitsForAnAsyncLoad) {
    struct Waiter : Component {
        Routine Run() {
            auto op = Engine::Current().scenes().LoadSceneAsync("B", LoadSceneMode::Additive);
            co_await op;
            events.push_back("loaded");
        }
        void Start() override { StartCoroutine(Run()); }
    };
    GameObject::Create("w")->AddComponent<Waiter>();
    Step(5);
    // The scene is built and started before the waiting routine goes on.
    EXPECT_EQ(events, (Events{"B.Awake", "B.Start", "loaded"}));
}

TEST_F(Scenes, BadRequestsAreReported) {
    LogCapture log;
    scenes().LoadScene("Nowhere");
    EXPECT_EQ(scenes().LoadSceneAsync(7), nullptr);
    // One error for the unknown name and one for index 7, since only 0 and 1 exist.
    EXPECT_EQ(log.Count("[ERROR]"), 2);
    EXPECT_NE(scenes().CreateScene("Extra"), nullptr);
    EXPECT_EQ(scenes().CreateScene("Extra"), nullptr);
    EXPECT_TRUE(scenes().SetActiveScene(scenes().GetSceneByName("Extra")));
    // New objects go into the active scene, here the one just created and selected.
    EXPECT_EQ(GameObject::Create("x")->scene()->name(), "Extra");
    EXPECT_TRUE(scenes().UnloadUnusedAssets()->isDone());
}
