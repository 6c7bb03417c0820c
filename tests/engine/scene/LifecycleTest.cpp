/*
 * Pins down the order in which components receive their lifecycle calls. A Recorder appends each
 * call, with its label, to one shared list; a test builds objects, steps the engine and compares
 * the list with the exact sequence expected. Awake and OnEnable normally run inside AddComponent,
 * Start waits for a frame, and Destroy takes effect at the end of a frame. The list is emptied for
 * each test and often again midway, so an expectation covers only what happened since the last
 * clear.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "tests/support/EngineTest.h"

using namespace engine;
using testing_support::EngineTest;

namespace {
// Shared by all recorders, so calls from different components appear in the order they really
// happened.
std::vector<std::string> calls;

// Writes every lifecycle call it receives, tagged with its label.
class Recorder : public Component {
  public:
    explicit Recorder(std::string label = "r") : label(std::move(label)) {}
    std::string label;
    int configured = 0;  // set by builders; Awake records what it saw
    // Turned off where a test steps several frames and cares only about the other calls; those are
    // still recorded.
    bool logUpdates = true;

    void Awake() override { calls.push_back(label + ".Awake" + (configured ? "(configured)" : "")); }
    void OnEnable() override { calls.push_back(label + ".OnEnable"); }
    void Start() override { calls.push_back(label + ".Start"); }
    void FixedUpdate() override {
        if (logUpdates) calls.push_back(label + ".FixedUpdate");
    }
    void Update() override {
        if (logUpdates) calls.push_back(label + ".Update");
    }
    void LateUpdate() override {
        if (logUpdates) calls.push_back(label + ".LateUpdate");
    }
    void OnDisable() override { calls.push_back(label + ".OnDisable"); }
    void OnDestroy() override { calls.push_back(label + ".OnDestroy"); }
    void OnApplicationPause(bool p) override { calls.push_back(label + ".Pause" + (p ? "1" : "0")); }
    void OnApplicationFocus(bool f) override { calls.push_back(label + ".Focus" + (f ? "1" : "0")); }
    void OnApplicationQuit() override { calls.push_back(label + ".Quit"); }
};

class Lifecycle : public EngineTest {
  protected:
    // The test framework constructs a new fixture for each test, so no test sees entries left by
    // the one before.
    Lifecycle() { calls.clear(); }
};

using Calls = std::vector<std::string>;
}  // namespace

TEST_F(Lifecycle, FullOrderOfOneComponent) {
    GameObject* go = GameObject::Create("a");
    go->AddComponent<Recorder>("a");
    EXPECT_EQ(calls, (Calls{"a.Awake", "a.OnEnable"}));
    calls.clear();
    // 0.02 s of frame holds exactly one physics step.
    engine_.Step(0.02f);
    // Start comes first in the frame, even ahead of the physics step.
    EXPECT_EQ(calls, (Calls{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
    calls.clear();
    Destroy(go);
    EXPECT_TRUE(calls.empty()) << "destruction waits for the end of the frame";
    engine_.Step(0.01f);
    // The object still gets its updates in the frame that removes it. There is no FixedUpdate,
    // because 0.01 s is less than one 0.02 s step and the first frame used up its time.
    EXPECT_EQ(calls, (Calls{"a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
}

TEST_F(Lifecycle, BuildScopeDefersAwakeUntilFieldsAreSet) {
    {
        // While the scope is open AddComponent does not awaken anything, so the fields set right
        // after it are in place when Awake runs.
        Engine::BuildScope scope;
        GameObject* go = GameObject::Create("a");
        go->AddComponent<Recorder>("a")->configured = 1;
        go->AddComponent<Recorder>("b")->configured = 1;
        EXPECT_TRUE(calls.empty());
    }
    // Closing the scope finishes one component, Awake then OnEnable, before it turns to the next.
    EXPECT_EQ(calls, (Calls{"a.Awake(configured)", "a.OnEnable", "b.Awake(configured)", "b.OnEnable"}));
}

TEST_F(Lifecycle, InstantiateBuildsAwakesAndPlacesThePrefab) {
    // The builder sets fields after AddComponent returns; that Awake still sees them shows that
    // Instantiate defers it until the builder is done.
    const Prefab prefab("Thing", [](GameObject& root) {
        root.AddComponent<Recorder>("root")->configured = 1;
        GameObject::Create("child", root.transform())->AddComponent<Recorder>("child")->configured = 1;
    });
    GameObject* parent = GameObject::Create("parent");
    GameObject* thing = Instantiate(prefab, Vector3{1, 2, 3}, math::Euler(0, 90, 0), parent->transform());
    EXPECT_EQ(calls, (Calls{"root.Awake(configured)", "root.OnEnable", "child.Awake(configured)",
                            "child.OnEnable"}));
    EXPECT_EQ(thing->name(), "Thing");
    EXPECT_EQ(thing->transform()->parent(), parent->transform());
    EXPECT_NEAR(thing->transform()->position().y, 2, 1e-5);
    // A turn of 90 degrees about y points forward along +x.
    EXPECT_NEAR(thing->transform()->forward().x, 1, 1e-5);
}

TEST_F(Lifecycle, InactiveObjectAwakesAtFirstActivationAndDisabledComponentAwakesAnyway) {
    GameObject* go = GameObject::Create("a");
    go->SetActive(false);
    Recorder* a = go->AddComponent<Recorder>("a");
    // Adding to an inactive object withholds even Awake until the object is activated.
    EXPECT_TRUE(calls.empty());
    go->SetActive(true);
    EXPECT_EQ(calls, (Calls{"a.Awake", "a.OnEnable"}));
    calls.clear();

    // Held by pointer so that the scope can be closed at a chosen line. Without it b would awaken
    // and be enabled inside AddComponent, before setEnabled(false) is reached.
    Engine::BuildScope* scope = new Engine::BuildScope;  // NOLINT: closed below, before the assertions
    Recorder* b = go->AddComponent<Recorder>("b");
    b->setEnabled(false);
    delete scope;
    // A disabled component on an active object gets Awake but no OnEnable.
    EXPECT_EQ(calls, (Calls{"b.Awake"}));
    EXPECT_TRUE(a->isActiveAndEnabled());
    EXPECT_FALSE(b->isActiveAndEnabled());
}

TEST_F(Lifecycle, StartWaitsForEnablingAndRunsOnce) {
    GameObject* go = GameObject::Create("a");
    Recorder* r = go->AddComponent<Recorder>("a");
    r->logUpdates = false;
    // Disabled before any frame has run, so the two frames that follow must not bring a Start.
    r->setEnabled(false);
    Step(2);
    EXPECT_EQ(calls, (Calls{"a.Awake", "a.OnEnable", "a.OnDisable"}));
    calls.clear();
    r->setEnabled(true);
    Step(1);
    r->setEnabled(false);
    r->setEnabled(true);
    Step(1);
    // The second disable and enable gives its own pair of calls but no second Start.
    EXPECT_EQ(calls, (Calls{"a.OnEnable", "a.Start", "a.OnDisable", "a.OnEnable"}));
}

TEST_F(Lifecycle, DeactivatingAParentDisablesTheHierarchy) {
    GameObject* parent = GameObject::Create("p");
    GameObject* child = GameObject::Create("c", parent->transform());
    child->AddComponent<Recorder>("c")->logUpdates = false;
    calls.clear();
    parent->SetActive(false);
    // activeSelf is the object's own switch, while activeInHierarchy also needs each ancestor to
    // be on.
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    EXPECT_EQ(calls, (Calls{"c.OnDisable"}));
    // The child is already off through its parent, so switching it off itself adds no second
    // OnDisable.
    child->SetActive(false);
    parent->SetActive(true);
    EXPECT_EQ(calls, (Calls{"c.OnDisable"})) << "the child is still inactive itself";
    child->SetActive(true);
    EXPECT_EQ(calls, (Calls{"c.OnDisable", "c.OnEnable"}));
}

TEST_F(Lifecycle, ComponentsMayDestroyThemselvesDuringUpdate) {
    class SelfDestroyer : public Component {
      public:
        void Update() override {
            calls.push_back("self.Update");
            // The object lives until the frame ends, so it is fine for Update to carry on and
            // spawn another after this call.
            Destroy(gameObject());
            GameObject::Create("spawned")->AddComponent<Recorder>("spawned")->logUpdates = false;
        }
    };
    GameObject::Create("a")->AddComponent<SelfDestroyer>();
    Step(1);
    Step(1);
    // Two frames ran but self.Update appears once: the object was gone before the second.
    EXPECT_EQ(calls, (Calls{"self.Update", "spawned.Awake", "spawned.OnEnable", "spawned.Start"}));
}

TEST_F(Lifecycle, DelayedDestroyUsesScaledTime) {
    GameObject* go = GameObject::Create("a");
    go->AddComponent<Recorder>("a")->logUpdates = false;
    WeakRef<GameObject> ref(go);
    Destroy(go, 0.5f);
    // 20 frames of 0.02 s make 0.4 s, short of the 0.5 s delay.
    Step(20, 0.02f);
    EXPECT_TRUE(ref);
    // At scale 0 the delay stands still, however many frames pass. The next 20 frames at scale 1
    // bring the total to 0.8 s, past the delay.
    Time::setTimeScale(0);
    Step(100, 0.02f);
    EXPECT_TRUE(ref);
    Time::setTimeScale(1);
    Step(20, 0.02f);
    EXPECT_FALSE(ref);
    Time::setTimeScale(1);
}

TEST_F(Lifecycle, DestroyingOneComponentLeavesTheObject) {
    GameObject* go = GameObject::Create("a");
    Recorder* a = go->AddComponent<Recorder>("a");
    go->AddComponent<Recorder>("b")->logUpdates = false;
    a->logUpdates = false;
    calls.clear();
    WeakRef<Recorder> ref(a);
    Destroy(a);
    Step(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(go->GetComponents<Recorder>().size(), 1u);
    // Destroy was called before the first frame, yet a still gets its Start, because removal waits
    // for the end of that frame.
    EXPECT_EQ(calls, (Calls{"a.Start", "b.Start", "a.OnDisable", "a.OnDestroy"}));
}

TEST_F(Lifecycle, FixedUpdatesFollowScaledTime) {
    GameObject* go = GameObject::Create("a");
    go->AddComponent<Recorder>("a");
    auto fixedCount = [] { return std::count(calls.begin(), calls.end(), "a.FixedUpdate"); };
    Step(10, 0.05f);  // 0.5 s: 25 steps of 0.02 s
    EXPECT_EQ(fixedCount(), 25);
    calls.clear();
    Time::setTimeScale(0);
    Step(10, 0.05f);
    EXPECT_EQ(fixedCount(), 0);
    Time::setTimeScale(0.5f);
    Time::setFixedDeltaTime(0.01f);
    Step(10, 0.05f);  // 0.25 s of scaled time: 25 steps of 0.01 s
    // The total is a sum of rounded floats and can land just beside a step boundary, so one step
    // either way is accepted.
    EXPECT_NEAR(fixedCount(), 25, 1);
    // The time settings are static and would carry over into whatever runs next, so the values
    // used before are put back.
    Time::setTimeScale(1);
    Time::setFixedDeltaTime(0.02f);
}

TEST_F(Lifecycle, ComponentsWithoutPerFrameCallbacksLeaveTheFrame) {
    struct Still : Component {};
    struct LateOnly : Component {
        int late = 0;
        void LateUpdate() override { ++late; }
    };
    for (int i = 0; i < 100; ++i)
        GameObject::Create("still")->AddComponent<Still>();
    GameObject* moving = GameObject::Create("moving");
    moving->AddComponent<Recorder>("m")->logUpdates = false;
    LateOnly* late = moving->AddComponent<LateOnly>();
    Step(3);
    // The 100 still components and the LateOnly have no Update of their own and are no longer
    // called for it.
    EXPECT_EQ(engine_.updatedComponentCount(), 1u) << "only the recorder has an Update";
    EXPECT_EQ(late->late, 3) << "leaving the update list keeps the late update";
    // Disabling and enabling again does not bring a still component back.
    Still* still = FindObjectOfType<Still>();
    still->setEnabled(false);
    still->setEnabled(true);
    Step(1);
    EXPECT_EQ(engine_.updatedComponentCount(), 1u);
    // 100 still ones, the recorder and the LateOnly: leaving the update list does not make a
    // component count as disabled.
    EXPECT_EQ(engine_.enabledComponentCount(), 102u);
}

TEST_F(Lifecycle, ApplicationNotificationsReachAwokenComponentsOfActiveObjects) {
    GameObject::Create("a")->AddComponent<Recorder>("a");
    GameObject* hidden = GameObject::Create("h");
    hidden->SetActive(false);
    // Added while its object is inactive, this one has not had its Awake, so it hears none of the
    // notifications.
    hidden->AddComponent<Recorder>("h");
    calls.clear();
    engine_.SendApplicationPause(true);
    engine_.SendApplicationFocus(false);
    engine_.SendApplicationQuit();
    EXPECT_EQ(calls, (Calls{"a.Pause1", "a.Focus0", "a.Quit"}));
    EXPECT_TRUE(Application::isPaused());
    EXPECT_FALSE(Application::isFocused());
    // Puts the application state back, which is read through static calls.
    engine_.SendApplicationPause(false);
    engine_.SendApplicationFocus(true);
}

TEST_F(Lifecycle, DestroyCallsThatDestroyPartsOfTheSameTeardownReachEachPartOnce) {
    // A disable call that destroys at once a sibling component, a child object, an object
    // elsewhere and itself; every part still hears its disable and destroy calls once.
    struct Wrecker : Recorder {
        // The three targets are raw pointers filled in by the test. OnDisable must run only once,
        // since a second run would use pointers to parts already destroyed.
        Wrecker() : Recorder("w") {}
        Component* sibling = nullptr;
        GameObject* child = nullptr;
        GameObject* elsewhere = nullptr;
        void OnDisable() override {
            // Recorded first, because the last line of this method destroys the component itself.
            Recorder::OnDisable();
            DestroyImmediate(sibling);
            DestroyImmediate(child);
            DestroyImmediate(elsewhere);
            DestroyImmediate(this);
        }
    };
    struct Case {
        const char* name;
        bool unload;  // the scene unloaded, else Destroy and the frame's end
    };
    // A scene that builds nothing, so that loading it only tears down the current one.
    engine_.scenes().RegisterScene("Empty", [](Scene&) {});
    for (const Case c : {Case{"destroyed in a frame", false}, Case{"its scene unloaded", true}}) {
        GameObject* root = GameObject::Create("root");
        GameObject* child = GameObject::Create("child", root->transform());
        child->AddComponent<Recorder>("c");
        GameObject* elsewhere = GameObject::Create("elsewhere");
        elsewhere->AddComponent<Recorder>("e");
        Wrecker* wrecker = root->AddComponent<Wrecker>();
        wrecker->sibling = root->AddComponent<Recorder>("s");
        wrecker->child = child;
        wrecker->elsewhere = elsewhere;
        // Drops the Awake and OnEnable entries of the setup.
        calls.clear();
        if (c.unload)
            engine_.scenes().LoadScene("Empty");
        else
            Destroy(root);
        engine_.Step(0.01f);
        // Nothing may stay registered after the teardown, which also lets the second case start
        // from an empty engine.
        EXPECT_EQ(engine_.enabledComponentCount(), 0u) << c.name;
        for (const char* label : {"w", "s", "c", "e"}) {
            for (const char* call : {".OnDisable", ".OnDestroy"}) {
                const std::string expected = std::string(label) + call;
                // A count of 0 means a part was skipped, and 2 that it was torn down twice.
                EXPECT_EQ(std::count(calls.begin(), calls.end(), expected), 1) << c.name << ": " << expected;
            }
        }
    }
}
