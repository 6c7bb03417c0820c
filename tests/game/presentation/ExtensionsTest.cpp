/*
 * Checks the small helper functions that the game adds to numbers, colours, vectors, physics hits,
 * transforms, lists, scenes and events. Helpers that need only plain values are tested without an
 * engine, while those that work on scene objects use a fixture derived from EngineTest. Many tests
 * run a table of cases that puts ordinary input next to the edges, such as empty ranges, empty
 * lists and touching rectangles. Tests that draw random numbers set the seed first, so their
 * results repeat. Those that depend on scene loads or coroutines call Step() to let frames pass
 * before they look at the outcome.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/RectTransform.h"
#include "game/core/ScriptableEvent.h"
#include "game/presentation/ColorExtensions.h"
#include "game/presentation/LayerMaskExtensions.h"
#include "game/presentation/ListExtensions.h"
#include "game/presentation/MathExtensions.h"
#include "game/presentation/PhysicsExtensions.h"
#include "game/presentation/RendererExtensions.h"
#include "game/presentation/SceneExtensions.h"
#include "game/presentation/ScriptableEventExtensions.h"
#include "game/presentation/TransformExtensions.h"
#include "game/presentation/VectorExtensions.h"
#include "tests/support/EngineTest.h"

using engine::GameObject;
using engine::Vector3;
using game::TransformExtensions;

namespace {

// Rotations go through sines and cosines, so a quarter turn leaves tiny remainders where the exact
// result is 0.
constexpr float kTolerance = 1e-4f;

void ExpectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, kTolerance);
    EXPECT_NEAR(actual.y, expected.y, kTolerance);
    EXPECT_NEAR(actual.z, expected.z, kTolerance);
}

class Extensions : public testing_support::EngineTest {};

// Carries no data, so the searches below can find it only by its type and tell one from another
// only by its address.
class Marker : public engine::Component {};

}  // namespace

TEST(MathExtensions, RemapClampsToTheNewRangeAndMapsAnEmptyRangeOntoItsLow) {
    struct Case {
        float input, oldLow, oldHigh, newLow, newHigh, result;
    };
    // 5 lies halfway through 0..10 and gives 150, while 20 and -3 are clamped to 200 and 100. A
    // reversed range works too: 2.5 in 10..0 is (2.5 - 10) / (0 - 10) = 0.75. The range 4..4 has
    // no width to divide by, so its result is the new low whatever the input.
    for (const Case c :
         {Case{5, 0, 10, 100, 200, 150}, Case{20, 0, 10, 100, 200, 200}, Case{-3, 0, 10, 100, 200, 100},
          Case{3, 4, 4, 0, 1, 0}, Case{2.5f, 10, 0, 0, 1, 0.75f}, Case{7, 4, 4, 5, 9, 5}}) {
        EXPECT_FLOAT_EQ(game::MathExtensions::Remap(c.input, c.oldLow, c.oldHigh, c.newLow, c.newHigh),
                        c.result)
            << c.input << " in " << c.oldLow << ".." << c.oldHigh;
    }
}

TEST(LayerMaskExtensions, HasLayerReadsTheLayersBitModuloThirtyTwo) {
    // Bit 31 is the sign bit of the mask, so the test also covers a negative mask.
    const int mask = (1 << 3) | (1 << 31);
    struct Case {
        int layer;
        bool has;
    };
    // Layers wrap into 0..31: 35 reads bit 3 and 63 reads bit 31. Negative ones wrap upwards, -1
    // to 31 and -29 to 3, which the plain % operator would not do, as it keeps the sign.
    for (const Case c : {Case{3, true}, Case{4, false}, Case{31, true}, Case{35, true}, Case{63, true},
                         Case{-1, true}, Case{-29, true}, Case{0, false}}) {
        EXPECT_EQ(game::LayerMaskExtensions::HasLayer(mask, c.layer), c.has) << c.layer;
    }
}

TEST(ColorExtensions, WithAlphaReplacesOnlyTheAlpha) {
    const engine::Color c = game::ColorExtensions::WithAlpha(engine::Color(0.1f, 0.2f, 0.3f, 1), 0.25f);
    // The colour parts are copied and not computed, so they can be compared exactly.
    EXPECT_EQ(c, engine::Color(0.1f, 0.2f, 0.3f, 0.25f));
}

TEST(VectorExtensions, TurnsAboutYAndZAndDrawsWithinTheBox) {
    // Left-handed, +Y up: a quarter turn about up takes forward to right.
    ExpectNear(game::VectorExtensions::RotateAroundY({0, 0, 1}, 90), {1, 0, 0});
    // The part along the axis of rotation must not change: y stays 5 here, and z stays 3 in the
    // turn about Z.
    ExpectNear(game::VectorExtensions::RotateAroundY({2, 5, 0}, 180), {-2, 5, 0});
    ExpectNear(game::VectorExtensions::RotateAroundZ({1, 0, 3}, 90), {0, 1, 3});
    engine::Random::InitState(7);
    for (int i = 0; i < 200; ++i) {
        // The box has no depth in z, so every draw must give exactly 5 there, while x and y may
        // also lie on their limits.
        const Vector3 v = game::VectorExtensions::RandomTo({-1, 2, 5}, {1, 3, 5});
        EXPECT_TRUE(v.x >= -1 && v.x <= 1 && v.y >= 2 && v.y <= 3 && v.z == 5)
            << v.x << " " << v.y << " " << v.z;
    }
}

TEST(PhysicsExtensions, NoHitsGiveFalseAndAnEmptyHit) {
    engine::RaycastHit hit;
    // The hit is filled beforehand, so the checks below show that a failed search clears it and
    // does not leave an old result behind.
    hit.point = {1, 2, 3};
    hit.distance = 4;
    EXPECT_FALSE(game::PhysicsExtensions::GetNearestHit({}, {0, 0, 0}, hit));
    EXPECT_EQ(hit.point, Vector3(0, 0, 0));
    EXPECT_EQ(hit.distance, 0);
    EXPECT_EQ(hit.collider, nullptr);
}

TEST(PhysicsExtensions, TheNearestHitIsByItsPointNotItsRayDistance) {
    std::vector<engine::RaycastHit> hits(4);
    const Vector3 points[] = {{5, 0, 0}, {0, 1, 0}, {3, 3, 3}, {0, -1, 0}};
    for (size_t i = 0; i < hits.size(); ++i) {
        hits[i].point = points[i];
        // The ray distances run 10, 9, 8, 7, so choosing by them would always pick the last hit.
        hits[i].distance = 10.0f - static_cast<float>(i);
    }
    engine::RaycastHit hit;
    // From a height of 0.2 the point at y = 1 is 0.8 away and the one at y = -1 is 1.2 away.
    ASSERT_TRUE(game::PhysicsExtensions::GetNearestHit(hits, {0, 0.2f, 0}, hit));
    EXPECT_EQ(hit.point, Vector3(0, 1, 0));
    // Equally near: the first of them.
    ASSERT_TRUE(game::PhysicsExtensions::GetNearestHit(hits, {0, 0, 0}, hit));
    // Both points are 1 away from the origin. The distance of 9 identifies the hit at index 1, the
    // earlier of the two.
    EXPECT_EQ(hit.distance, 9);
}

TEST_F(Extensions, LocalVelocityIsTheVelocityInTheBodysAxes) {
    GameObject* object = GameObject::Create("Body");
    object->transform()->setRotation(engine::math::Euler(0, 90, 0));
    auto* body = object->AddComponent<engine::Rigidbody>();
    body->setVelocity({3, 0, 0});
    // Turned a quarter to the right, the world's right is its forward.
    ExpectNear(game::PhysicsExtensions::LocalVelocity(*body), {0, 0, 3});
    // A speed of one millionth must compare equal to zero, without the tolerance that ExpectNear
    // allows.
    body->setVelocity({0.000001f, 0, 0});
    EXPECT_EQ(game::PhysicsExtensions::LocalVelocity(*body), Vector3(0, 0, 0));
}

TEST_F(Extensions, GetBoundsOfNoRendererIsNothingAndOfSomeEnclosesThemAll) {
    EXPECT_FALSE(game::RendererExtensions::GetBounds({}).has_value());
    // A null entry is skipped, so a list of nothing else has no bounds. It stays at the front of
    // the list below, where it must not disturb the bounds of the cubes.
    std::vector<engine::Renderer*> renderers{nullptr};
    EXPECT_FALSE(game::RendererExtensions::GetBounds(renderers).has_value());

    for (const Vector3 position : {Vector3{0, 0, 0}, Vector3{4, 1, -2}}) {
        GameObject* object = GameObject::Create("Cube");
        object->transform()->setPosition(position);
        auto* renderer = object->AddComponent<engine::MeshRenderer>();
        renderer->setMesh(engine::MeshFactory::Cube());
        renderers.push_back(renderer);
    }
    const auto bounds = game::RendererExtensions::GetBounds(renderers);
    ASSERT_TRUE(bounds.has_value());
    // The cubes have sides of 1, so each reaches 0.5 from its centre. In z, the centres 0 and -2
    // give a range from -2.5 to 0.5.
    ExpectNear(bounds->min(), {-0.5f, -0.5f, -2.5f});
    ExpectNear(bounds->max(), {4.5f, 1.5f, 0.5f});
}

TEST_F(Extensions, IsInFrontComparesTheAngleToTheTarget) {
    GameObject* object = GameObject::Create("Looker");
    object->transform()->setPosition({1, 0, 1});
    struct Case {
        Vector3 target;
        float angle;
        bool inFront;
    };
    // The object looks along +Z from (1, 0, 1). The target (2, 0, 2) lies 45 degrees off, and the
    // limit itself still counts as in front. A target at the object's own position has no
    // direction and is treated as 90 degrees off: in front within 90, not within 89.
    for (const Case c :
         {Case{{1, 0, 5}, 0, true}, Case{{2, 0, 2}, 45, true}, Case{{2, 0, 2}, 44, false},
          Case{{1, 0, -3}, 179, false}, Case{{1, 0, 1}, 90, true}, Case{{1, 0, 1}, 89, false}}) {
        EXPECT_EQ(TransformExtensions::IsInFront(*object->transform(), c.target, c.angle), c.inFront)
            << c.target.x << "," << c.target.z << " within " << c.angle;
    }
}

TEST_F(Extensions, HierarchyWalksGoDepthFirstAndUpToTheRoot) {
    GameObject* root = GameObject::Create("Root");
    GameObject* a = GameObject::Create("A", root->transform());
    GameObject* a1 = GameObject::Create("A1", a->transform());
    GameObject* b = GameObject::Create("B", root->transform());
    a1->AddComponent<Marker>();

    std::vector<engine::Transform*> children;
    // The starting transform is not part of the list, and A1 comes before B because a branch is
    // finished before the next one begins.
    TransformExtensions::GetAllChildren(*root->transform(), children);
    std::vector<std::string> names;
    for (engine::Transform* t : children)
        names.push_back(t->gameObject()->name());
    EXPECT_EQ(names, (std::vector<std::string>{"A", "A1", "B"}));

    // The flag decides only whether the walk includes the transform it starts from; the order
    // upwards is the same.
    for (const bool self : {true, false}) {
        std::vector<std::string> visited;
        TransformExtensions::ExecuteOnAllParents(
            *a1->transform(), [&](engine::Transform& t) { visited.push_back(t.gameObject()->name()); }, self);
        EXPECT_EQ(visited, self ? (std::vector<std::string>{"A1", "A", "Root"})
                                : (std::vector<std::string>{"A", "Root"}));
    }

    // The filter spares A itself but does not end the walk there: A1 below it still gets layer 5.
    TransformExtensions::SetLayerToHierarchy(
        *root->transform(), 5, [](const engine::Transform& t) { return t.gameObject()->name() != "A"; });
    EXPECT_EQ(root->layer(), 5);
    EXPECT_EQ(a->layer(), 0);
    EXPECT_EQ(a1->layer(), 5);
    EXPECT_EQ(b->layer(), 5);

    Marker* found = nullptr;
    EXPECT_TRUE(TransformExtensions::TryGetComponentInChildren(*root->transform(), found));
    EXPECT_EQ(found, a1->GetComponent<Marker>());
    // A failed search sets the result to null, so the marker found just before does not linger in
    // it.
    EXPECT_FALSE(TransformExtensions::TryGetComponentInChildren(*b->transform(), found));
    EXPECT_EQ(found, nullptr);
    EXPECT_FALSE(TransformExtensions::TryGetComponentInParent(*a->transform(), found));
    // The search upwards begins with the transform itself. A1 finds its own marker, while A does
    // not find the one below it.
    EXPECT_TRUE(TransformExtensions::TryGetComponentInParent(*a1->transform(), found));
}

TEST_F(Extensions, RectanglesOverlapOnlyWithPositiveArea) {
    const auto rect = [](float x, float y, float size) {
        GameObject* object = GameObject::Create("Rect");
        engine::RectTransform* r = engine::RectTransform::Require(*object);
        r->setSizeDelta({size, size});
        object->transform()->setPosition({x, y, 0});
        return r;
    };
    engine::RectTransform* a = rect(0, 0, 10);
    struct Case {
        float x, y, size;
        bool overlaps;
    };
    // Rectangles extend evenly around their position, so the fixed one covers -5..5. One at x = 10
    // covers 5..15 and shares only an edge, which does not count. At y = 9.9 a strip 0.1 high is
    // shared. The cases of size 2 and 100 have one rectangle wholly inside the other.
    for (const Case c : {Case{5, 5, 10, true}, Case{10, 0, 10, false}, Case{0, 9.9f, 10, true},
                         Case{20, 20, 10, false}, Case{0, 0, 2, true}, Case{3, 30, 100, true}}) {
        EXPECT_EQ(TransformExtensions::Overlaps(*a, *rect(c.x, c.y, c.size)), c.overlaps)
            << c.x << "," << c.y;
    }
}

TEST_F(Extensions, ListsPickSortAndFindTheClosest) {
    EXPECT_EQ(game::ListExtensions::PickOne(std::vector<Marker*>{}), nullptr);
    std::vector<Marker*> markers;
    for (const float x : {5.0f, -1.0f, 3.0f, 1.0f}) {
        GameObject* object = GameObject::Create(std::to_string(x));
        object->transform()->setPosition({x, 0, 0});
        markers.push_back(object->AddComponent<Marker>());
    }
    std::vector<Marker*> empty;
    EXPECT_EQ(game::ListExtensions::SortAndGetClosest(empty, {0, 0, 0}), nullptr);
    // The helper sorts the list it is given, so a copy keeps the creation order for the checks.
    const std::vector<Marker*> original = markers;
    // From 2.2 the objects at 5, -1, 3 and 1 are 2.8, 3.2, 0.8 and 1.2 away, which gives the order
    // 2, 3, 0, 1.
    Marker* closest = game::ListExtensions::SortAndGetClosest(markers, {2.2f, 0, 0});
    EXPECT_EQ(closest, original[2]);
    EXPECT_EQ(markers, (std::vector<Marker*>{original[2], original[3], original[0], original[1]}));

    engine::Random::InitState(3);
    std::vector<int> seen(4, 0);
    for (int i = 0; i < 400; ++i) {
        Marker* picked = game::ListExtensions::PickOne(original);
        const auto at = std::find(original.begin(), original.end(), picked);
        ASSERT_NE(at, original.end());
        ++seen[static_cast<size_t>(at - original.begin())];
    }
    // An even choice gives each marker about 100 of the 400 draws. Half of that leaves room for
    // chance but still shows a marker that is hardly ever picked.
    for (const int count : seen)
        EXPECT_GT(count, 50);
}

TEST_F(Extensions, ScenesAreListedInOrderThroughTheFilterAndSearchedRootByRoot) {
    engine_.scenes().RegisterScene("Mine", [](engine::Scene&) {
        GameObject::Create("Empty");
        GameObject* holder = GameObject::Create("Holder");
        // This marker is a child of an earlier root, the other sits on a later root itself. A
        // search that looked at all roots before their children would find "Later" first.
        GameObject::Create("Deep", holder->transform())->AddComponent<Marker>();
        GameObject::Create("Later")->AddComponent<Marker>();
    });
    engine_.scenes().RegisterScene("Shop", [](engine::Scene&) {});
    engine_.scenes().LoadScene("Mine");
    // The load needs a frame to take effect before the next scene is added to it.
    Step(1);
    engine_.scenes().LoadScene("Shop", engine::LoadSceneMode::Additive);
    Step(1);
    std::vector<std::string> names;
    for (engine::Scene* s : game::SceneExtensions::GetActiveScenes())
        names.push_back(s->name());
    // Other scenes may be listed ahead of these two, so only the end of the list is compared.
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names[names.size() - 2], "Mine");
    EXPECT_EQ(names.back(), "Shop");
    const auto shops =
        game::SceneExtensions::GetActiveScenes([](const engine::Scene& s) { return s.name() == "Shop"; });
    ASSERT_EQ(shops.size(), 1u);
    EXPECT_EQ(game::SceneExtensions::FindInScene<Marker>(*shops[0]), nullptr);
    Marker* found = game::SceneExtensions::FindInScene<Marker>(*engine_.scenes().GetSceneByName("Mine"));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->gameObject()->name(), "Deep");
}

TEST_F(Extensions, WaitingForAnEventEndsAtItsFirstRaiseAfterTheCallAndLeavesNoListener) {
    auto event = std::make_shared<game::ScriptableEvent>("LevelWon");
    class Waiter : public engine::Component {
      public:
        engine::Routine Wait(std::shared_ptr<game::ScriptableEvent> e) {
            co_await game::ScriptableEventExtensions::WaitEventCalled(std::move(e));
            ++ends;
        }
        int ends = 0;
    };
    int others = 0;
    event->OnInvoked() += game::ScriptableEvent::Callback(&others, [&others] { ++others; });
    auto* waiter = GameObject::Create("Waiter")->AddComponent<Waiter>();
    event->Invoke();  // before the wait: not counted
    // Together with the raise above this makes 2. The two raises that follow bring it to the 4
    // checked below, which shows that the wait coming and going leaves the other listener in
    // place.
    ++others;
    waiter->StartCoroutine(waiter->Wait(event));
    // Without a raise the coroutine stays suspended however many frames pass, and the raise made
    // before it started does not release it.
    Step(3);
    EXPECT_EQ(waiter->ends, 0);
    event->Invoke();
    Step(1);
    EXPECT_EQ(waiter->ends, 1);
    // The wait is over, so another raise must not resume the coroutine a second time.
    event->Invoke();
    Step(1);
    EXPECT_EQ(waiter->ends, 1);
    EXPECT_EQ(others, 4);

    // A wait dropped unraised takes its listener with it.
    const engine::RoutineHandle stopped = waiter->StartCoroutine(waiter->Wait(event));
    Step(1);
    waiter->StopCoroutine(stopped);
    Step(1);
    int calls = 0;
    {
        // The wait subscribes when it is built and is destroyed unraised at the end of the block,
        // so the raise below must not reach it.
        game::EventCalledWait probe(event);
        EXPECT_TRUE(probe.keepWaiting());
    }
    event->OnInvoked() += game::ScriptableEvent::Callback(&calls, [&calls] { ++calls; });
    event->Invoke();
    EXPECT_EQ(calls, 1);
    // The stopped coroutine does not run on after the raise, so the count stays at the one wait
    // that ended.
    EXPECT_EQ(waiter->ends, 1);
}
