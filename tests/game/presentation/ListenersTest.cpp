/*
 * Drives small presentation components through the engine's frames and checks what they raise or
 * change: trigger and collision listeners filtered by tag, a delayed event, a camera that turns by
 * itself and a texture scale per platform. The tests build objects, hook counters to the
 * components' events, and then either step the engine so that physics and updates run or call the
 * component's own callback by hand. The hooked delegates capture locals by reference, so those
 * locals must outlive the steps that can raise the event.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/MeshRenderer.h"
#include "engine/rig/CameraRig.h"
#include "engine/scene/GameObject.h"
#include "game/presentation/AutoOrbitCamera.h"
#include "game/presentation/CollisionEnterListener.h"
#include "game/presentation/InvokeAfterDelay.h"
#include "game/presentation/PlatformTiling.h"
#include "game/presentation/TriggerEnterListener.h"
#include "game/presentation/TriggerExitListener.h"
#include "game/presentation/TriggerHelper.h"
#include "tests/support/EngineTest.h"

using engine::GameObject;

namespace {

class Listeners : public testing_support::EngineTest {
  protected:
    static GameObject* Box(const char* name, engine::Vector3 position, float size) {
        GameObject* object = GameObject::Create(name);
        object->transform()->setPosition(position);
        object->AddComponent<engine::BoxCollider>()->setSize({size, size, size});
        return object;
    }
};

// One row of the tag table. A single flag covers both events: the visitor is expected to raise
// enter and exit alike, or neither.
struct TagCase {
    std::vector<std::string> tags;
    std::string visitorTag;
    bool raises;
};

class TagFilter : public Listeners, public testing::WithParamInterface<TagCase> {};

}  // namespace

// The enter and exit listeners of one trigger area, with a visitor walked in and out by its
// transform as the machines are.
TEST_P(TagFilter, EnterAndExitRaiseOnceForAListedTagOrForAnyWithNoList) {
    const TagCase c = GetParam();
    GameObject* area = Box("Area", {0, 0, 0}, 2);
    // Set before the visitor exists, so the overlap is met as a trigger from the start and not as
    // a solid contact.
    area->GetComponent<engine::BoxCollider>()->setIsTrigger(true);
    auto* enter = area->AddComponent<game::TriggerEnterListener>();
    auto* exit = area->AddComponent<game::TriggerExitListener>();
    // The chained assignment gives both listeners the same list, so one case tests both filters.
    enter->tags = exit->tags = c.tags;
    std::vector<std::string> calls;
    enter->onEnter.AddListener(engine::Delegate<void(engine::Collider*)>(
        &calls,
        [&calls](engine::Collider* other) { calls.push_back("enter:" + other->gameObject()->name()); }));
    exit->onExit.AddListener(engine::Delegate<void(engine::Collider*)>(
        &calls,
        [&calls](engine::Collider* other) { calls.push_back("exit:" + other->gameObject()->name()); }));

    // The visitor starts well outside the area and is stepped there first, so the later move is a
    // real entry and not an overlap present from the beginning.
    GameObject* visitor = Box("Visitor", {5, 0, 0}, 0.5f);
    visitor->setTag(c.visitorTag);
    Step(2);
    // A box of 0.5 centred on x = 0.5 lies well within the area of size 2 at the origin. It then
    // rests there for six frames, which must not raise the enter event again.
    visitor->transform()->setPosition({0.5f, 0, 0});
    Step(6);
    visitor->transform()->setPosition({5, 0, 0});
    Step(6);
    // Comparing the whole list checks the order and the count together: a repeated enter or an
    // exit that came first would fail as surely as a missing one.
    if (c.raises) {
        EXPECT_EQ(calls, (std::vector<std::string>{"enter:Visitor", "exit:Visitor"}));
    } else {
        EXPECT_TRUE(calls.empty());
    }
}

// Any entry of the list may match, not just the first. The comparison respects case, so "player"
// fails against "Player", and an empty list lets any tag through, "Untagged" included.
INSTANTIATE_TEST_SUITE_P(Listeners, TagFilter,
                         testing::Values(TagCase{{"Minion", "Player"}, "Player", true},
                                         TagCase{{"Minion", "Player"}, "Minion", true},
                                         TagCase{{"Minion", "Player"}, "Untagged", false},
                                         TagCase{{"Player"}, "player", false}, TagCase{{}, "Untagged", true},
                                         TagCase{{}, "Minion", true}));

TEST_F(Listeners, TheCollisionListenerFiltersOnTheOtherPartysTag) {
    // The wall has no collider and the engine is never stepped here. The callback is called by
    // hand with built records, which leaves physics out of the test.
    auto* listener = GameObject::Create("Wall")->AddComponent<game::CollisionEnterListener>();
    GameObject* ball = Box("Ball", {0, 0, 0}, 1);
    ball->setTag("Ball");
    GameObject* rock = Box("Rock", {0, 0, 0}, 1);
    int raised = 0;
    // Kept to compare addresses, which shows that the listener passes on the caller's own record.
    // It must not be read through later, because the temporary records further down end with their
    // statement.
    const engine::Collision* seen = nullptr;
    listener->onEnter.AddListener(
        engine::Delegate<void(const engine::Collision&)>(&raised, [&](const engine::Collision& collision) {
            ++raised;
            seen = &collision;
        }));
    engine::Collision withBall;
    withBall.collider = ball->GetComponent<engine::BoxCollider>();
    engine::Collision withRock;
    withRock.collider = rock->GetComponent<engine::BoxCollider>();

    // The tag is listed twice on purpose: a match must raise the event once per collision, not
    // once per matching entry.
    listener->tags = {"Ball", "Ball"};
    listener->OnCollisionEnter(withBall);
    listener->OnCollisionEnter(withRock);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(seen, &withBall);
    // A record without its other party passes an empty list only.
    listener->OnCollisionEnter(engine::Collision{});
    EXPECT_EQ(raised, 1);
    // With the list empty, the rock and the record without a collider both pass, which takes the
    // count from 1 to 3.
    listener->tags.clear();
    listener->OnCollisionEnter(withRock);
    listener->OnCollisionEnter(engine::Collision{});
    EXPECT_EQ(raised, 3);
}

TEST_F(Listeners, TheTriggerHelperRaisesOnlyForItsTag) {
    auto* helper = GameObject::Create("Gate")->AddComponent<game::TriggerHelper>();
    helper->tagFilter = "Player";
    int raised = 0;
    helper->onTrigger.AddListener(engine::Delegate<void()>(&raised, [&raised] { ++raised; }));
    GameObject* player = Box("Player", {0, 0, 0}, 1);
    player->setTag("Player");
    GameObject* other = Box("Other", {0, 0, 0}, 1);
    // Both colliders are handed over directly, so the boxes may share a position. This one never
    // had a tag set and has to be turned away.
    helper->OnTriggerEnter(*other->GetComponent<engine::BoxCollider>());
    EXPECT_EQ(raised, 0);
    helper->OnTriggerEnter(*player->GetComponent<engine::BoxCollider>());
    EXPECT_EQ(raised, 1);
}

TEST_F(Listeners, ADelayedEventFiresOnceAfterItsScaledDelay) {
    auto* delayed = GameObject::Create("Delay")->AddComponent<game::InvokeAfterDelay>();
    int raised = 0;
    delayed->onDelayOver.AddListener(engine::Delegate<void()>(&raised, [&raised] { ++raised; }));
    // Half speed turns 60 frames into 0.5 seconds of game time. The 31 frames at full speed add
    // about 0.52, so the event has to come between 0.5 and about 1.02 seconds; a delay counted in
    // real time would have run out too early.
    engine::Time::setTimeScale(0.5f);
    Step(60);  // one real second, half a second of game time
    EXPECT_EQ(raised, 0);
    engine::Time::setTimeScale(1);
    Step(31);
    EXPECT_EQ(raised, 1);
    EXPECT_FALSE(delayed->isPending());
    // Two more seconds show that the event does not repeat.
    Step(120);
    EXPECT_EQ(raised, 1);
}

TEST_F(Listeners, ADelayedEventDisabledHalfwayNeverFiresAndEnabledAgainStartsAnew) {
    auto* delayed = GameObject::Create("Delay")->AddComponent<game::InvokeAfterDelay>();
    int raised = 0;
    delayed->onDelayOver.AddListener(engine::Delegate<void()>(&raised, [&raised] { ++raised; }));
    Step(30);
    delayed->setEnabled(false);
    Step(120);
    EXPECT_EQ(raised, 0);
    delayed->setEnabled(true);
    // If the half second from before the pause still counted, these 55 frames would bring the
    // total to about 1.4 seconds and the event would have fired. Silence here proves that the wait
    // began again; the six frames after it reach about 1.02 seconds.
    Step(55);
    EXPECT_EQ(raised, 0);
    Step(6);
    EXPECT_EQ(raised, 1);
}

TEST_F(Listeners, ADelayedEventNeverFiresOnADestroyedOrDeactivatedObject) {
    for (const bool destroy : {true, false}) {
        // Names the variant in a failure message, since both run through the same checks.
        SCOPED_TRACE(destroy);
        GameObject* holder = GameObject::Create("Delay");
        auto* delayed = holder->AddComponent<game::InvokeAfterDelay>();
        // Set before the first step. The 15 frames use up 0.25 of the 0.5 seconds, and the 60
        // frames that follow would be ample for the rest.
        delayed->delay = 0.5f;
        int raised = 0;
        delayed->onDelayOver.AddListener(engine::Delegate<void()>(&raised, [&raised] { ++raised; }));
        Step(15);
        if (destroy) {
            engine::Destroy(holder);
        } else {
            holder->SetActive(false);
        }
        Step(60);
        EXPECT_EQ(raised, 0);
    }
}

TEST_F(Listeners, TheOrbitCameraTurnsAtItsSpeedAndKeepsTheAngleWithinATurn) {
    GameObject* camera = GameObject::Create("Camera");
    auto* rig = camera->AddComponent<engine::CameraRig>();
    auto* orbit = camera->AddComponent<game::AutoOrbitCamera>();
    // The expected 5 is 365 less a full turn: the camera's default speed adds 15 degrees in a
    // quarter of a second, which is 60 a second.
    rig->setHorizontalAngle(350);
    Step(1, 0.25f);  // its first update comes in its first frame
    EXPECT_NEAR(rig->horizontalAngle(), 5, 1e-3f);
    // Four frames of 0.25 seconds make one second, so the angle turns by -100 in all.
    orbit->speed = -100;
    rig->setHorizontalAngle(-300);
    Step(4, 0.25f);
    // -300 - 100: the remainder keeps the sign of the turned angle.
    EXPECT_NEAR(rig->horizontalAngle(), -40, 1e-3f);
}

TEST_F(Listeners, PlatformTilingStretchesTheSecondMaterialOfThisPlatformOnly) {
    // Both platforms get this same material in their second slot, so a scale written straight to
    // it would show up on both.
    auto shared = std::make_shared<engine::Material>();
    const auto platform = [&](float length) {
        GameObject* object = GameObject::Create("Platform");
        object->transform()->setLocalScale({length, 1, 1});
        auto* renderer = object->AddComponent<engine::MeshRenderer>();
        renderer->setMesh(engine::MeshFactory::Cube());
        renderer->setSharedMaterials({std::make_shared<engine::Material>(), shared});
        // Added last, when the scale and the materials it works from are already in place.
        object->AddComponent<game::PlatformTiling>();
        return renderer;
    };
    engine::MeshRenderer* longOne = platform(3);
    engine::MeshRenderer* shortOne = platform(0.5f);
    Step(1);
    // Both expected values are five times the platform's length: 3 gives 15 and 0.5 gives 2.5.
    EXPECT_EQ(longOne->sharedMaterials()[1]->mainTextureScale(), engine::Vector2(15, 0));
    EXPECT_EQ(shortOne->sharedMaterials()[1]->mainTextureScale(), engine::Vector2(2.5f, 0));
    // The shared material keeps its scale of 1, so each platform's stretch has to live in a
    // material of its own. The first slot is left alone too.
    EXPECT_EQ(shared->mainTextureScale(), engine::Vector2(1, 1));
    EXPECT_EQ(longOne->sharedMaterials()[0]->mainTextureScale(), engine::Vector2(1, 1));
}

TEST_F(Listeners, PlatformTilingWithOneMaterialIsReportedAndLeftAlone) {
    GameObject* object = GameObject::Create("Platform");
    auto* renderer = object->AddComponent<engine::MeshRenderer>();
    renderer->setSharedMaterials({std::make_shared<engine::Material>()});
    object->AddComponent<game::PlatformTiling>();
    // Opened after the component was added, so the one warning counted below comes from the first
    // frame.
    engine::LogCapture log;
    Step(1);
    EXPECT_EQ(log.Count("[WARNING] PlatformTiling on Platform needs a mesh renderer with a second material"),
              1);
    EXPECT_EQ(renderer->sharedMaterial()->mainTextureScale(), engine::Vector2(1, 1));
}
