/*
 * Checks the object tree: world poses derived from parents, moves told to listeners, sibling
 * order, searches by name and type, destruction and layers. Each test builds a few objects through
 * GameObject::Create, passing a parent transform where it wants nesting, and reads results back
 * through the transform or the look-ups. The look-ups by type are compared with plain dynamic_cast
 * searches over the same component list. Destruction is deferred, so the test of weak references
 * has to step the engine before it expects them to be empty.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "tests/support/EngineTest.h"
#include "tests/support/VectorExpect.h"

using namespace engine;
using testing_support::EngineTest;

namespace {
using testing_support::ExpectNear;
struct Marker : Component {
    int id = 0;
};
struct Other : Component {};
using Hierarchy = EngineTest;

// Component types for the look-ups by type: a chain of derived types, an interface reached by a
// cross cast from a second base, and more plain types than the look-up keeps in mind at once.
struct Shape : Component {};
struct Round : Shape {};
struct Ball final : Round {};
// Not a Component, so a component list reaches it only by a cast across to another base of the
// object.
struct Tagged {
    virtual ~Tagged() = default;
    int code = 7;
};
struct TaggedThing : Component, Tagged {};
// Each N makes a distinct type, which gives many unrelated component types without writing them
// out.
template <int N>
struct Filler : Component {};

// What a plain search by dynamic_cast finds: the reference the look-ups must agree with.
template <class T>
T* FirstByCast(const GameObject& o) {
    // Walks the components in stored order and stops at the first match, so it also fixes which
    // one must win when several fit.
    for (const auto& c : o.components())
        if (T* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}
// Counts every component that is a T, derived types included: a Ball counts as a Shape.
template <class T>
size_t CountByCast(const GameObject& o) {
    size_t n = 0;
    for (const auto& c : o.components())
        n += dynamic_cast<T*>(c.get()) != nullptr ? 1 : 0;
    return n;
}
// The comma fold runs left to right, so the fillers are added in the order of the sequence.
template <int... N>
void AddFillers(GameObject& o, std::integer_sequence<int, N...>) {
    (o.AddComponent<Filler<N>>(), ...);
}
}  // namespace

TEST_F(Hierarchy, WorldPoseFollowsParents) {
    GameObject* parent = GameObject::Create("p");
    parent->transform()->setPosition({10, 0, 0});
    parent->transform()->setRotation(math::Euler(0, 90, 0));
    parent->transform()->setLocalScale({2, 2, 2});
    GameObject* child = GameObject::Create("c", parent->transform());
    child->transform()->setLocalPosition({0, 0, 1});
    // The child's local (0,0,1) is scaled by 2 to (0,0,2), turned 90 degrees about y to (2,0,0),
    // then shifted by the parent's (10,0,0) to give (12,0,0).
    ExpectNear(child->transform()->position(), {12, 0, 0});
    ExpectNear(child->transform()->forward(), {1, 0, 0});
    ExpectNear(child->transform()->lossyScale(), {2, 2, 2});
    // The same steps backwards: (12,0,0) less (10,0,0) is (2,0,0), turned back (0,0,2), halved
    // (0,0,1).
    ExpectNear(parent->transform()->InverseTransformPoint({12, 0, 0}), {0, 0, 1});

    const uint64_t before = child->transform()->poseStamp();
    parent->transform()->Translate({0, 1, 0}, Space::World);
    EXPECT_NE(child->transform()->poseStamp(), before) << "moving a parent moves the child";
    ExpectNear(child->transform()->position(), {12, 1, 0});

    // Leaving the parent keeps the world pose, so the local position is rewritten to equal it.
    child->transform()->SetParent(nullptr);
    ExpectNear(child->transform()->position(), {12, 1, 0});
    ExpectNear(child->transform()->localPosition(), {12, 1, 0});
    // With false the local numbers stay as they are and the world pose changes instead.
    child->transform()->SetParent(parent->transform(), false);
    ExpectNear(child->transform()->localPosition(), {12, 1, 0});
}

TEST_F(Hierarchy, ListenersHearOwnAndAncestorMoves) {
    struct Counter : TransformListener {
        int moves = 0;
        void OnTransformMoved(Transform&) override { ++moves; }
    } counter;
    GameObject* parent = GameObject::Create("p");
    GameObject* child = GameObject::Create("c", parent->transform());
    child->transform()->AddListener(&counter);
    // Adding the same listener again has no effect: the two moves below give two calls, not four.
    child->transform()->AddListener(&counter);
    child->transform()->setLocalPosition({1, 0, 0});
    // The parent only turns, yet the child's world pose changes with it, so this counts as a move
    // of the child.
    parent->transform()->setRotation(math::Euler(0, 30, 0));
    EXPECT_EQ(counter.moves, 2);
    child->transform()->RemoveListener(&counter);
    parent->transform()->setLocalScale({2, 2, 2});
    EXPECT_EQ(counter.moves, 2);
}

TEST_F(Hierarchy, LookAtAndRotations) {
    GameObject* go = GameObject::Create("a");
    go->transform()->LookAt(Vector3{0, 0, -5});
    ExpectNear(go->transform()->forward(), {0, 0, -1});
    go->transform()->setRotation(math::Identity());
    go->transform()->Rotate({0, 90, 0});
    ExpectNear(go->transform()->forward(), {1, 0, 0});
    go->transform()->setPosition({1, 0, 0});
    go->transform()->RotateAround({0, 0, 0}, math::kUp, 90);
    // A quarter turn about up takes +z to +x and +x to -z, so (1,0,0) swings round the origin to
    // (0,0,-1).
    ExpectNear(go->transform()->position(), {0, 0, -1});
}

TEST_F(Hierarchy, ChildrenFindAndSiblingOrder) {
    GameObject* root = GameObject::Create("root");
    GameObject* a = GameObject::Create("a", root->transform());
    GameObject* b = GameObject::Create("b", root->transform());
    GameObject::Create("deep", b->transform());
    EXPECT_EQ(root->transform()->Find("b/deep")->name(), "deep");
    EXPECT_EQ(root->transform()->Find("b/none"), nullptr);
    // b was created after a; moving it to the front pushes a from index 0 to 1.
    b->transform()->SetAsFirstSibling();
    EXPECT_EQ(root->transform()->GetChild(0), b->transform());
    EXPECT_EQ(a->transform()->GetSiblingIndex(), 1);
    // A parent cannot go under its own child.
    root->transform()->SetParent(b->transform());
    EXPECT_EQ(root->transform()->parent(), nullptr);
}

TEST_F(Hierarchy, FindObjectOfTypeSeesActiveObjectsInSceneOrder) {
    GameObject* hidden = GameObject::Create("hidden");
    hidden->AddComponent<Marker>()->id = 1;
    hidden->SetActive(false);
    GameObject* first = GameObject::Create("first");
    GameObject::Create("nested", first->transform())->AddComponent<Marker>()->id = 2;
    GameObject::Create("second")->AddComponent<Marker>()->id = 3;
    // The hidden marker comes first in the scene but is skipped, and the nested one is met before
    // the later root object, so 2 wins over 3. Passing true lets the inactive marker 1 win.
    EXPECT_EQ(FindObjectOfType<Marker>()->id, 2);
    EXPECT_EQ(FindObjectOfType<Marker>(true)->id, 1);
    EXPECT_EQ(FindObjectsOfType<Marker>().size(), 2u);
    EXPECT_EQ(FindObjectOfType<Other>(), nullptr);
}

TEST_F(Hierarchy, ComponentLookupsUpAndDown) {
    GameObject* root = GameObject::Create("root");
    root->AddComponent<Marker>()->id = 1;
    GameObject* child = GameObject::Create("child", root->transform());
    child->AddComponent<Other>();
    GameObject* hiddenChild = GameObject::Create("hidden", root->transform());
    hiddenChild->AddComponent<Marker>()->id = 2;
    hiddenChild->SetActive(false);
    // The child has no Marker of its own, so the search climbs to the root.
    EXPECT_EQ(child->GetComponentInParent<Marker>()->id, 1);
    EXPECT_NE(root->GetComponentInChildren<Other>(), nullptr);
    // The search starts at the root itself: its own marker is the one found, and the inactive
    // child's is added only with true.
    EXPECT_EQ(root->GetComponentsInChildren<Marker>().size(), 1u);
    EXPECT_EQ(root->GetComponentsInChildren<Marker>(true).size(), 2u);
    Other* other = nullptr;
    EXPECT_TRUE(child->TryGetComponent(other));
    EXPECT_FALSE(root->TryGetComponent(other));
}

TEST_F(Hierarchy, LookupsByTypeAgreeWithDynamicCastAcrossManyTypes) {
    // Objects whose components differ in kind and order, searched in turns for every type, so
    // each type's answer is asked again after other types have been asked in between.
    GameObject* crowd = GameObject::Create("crowd");
    // Twelve fillers go in ahead of the three types searched for, so matches lie deep in the list.
    AddFillers(*crowd, std::make_integer_sequence<int, 12>{});
    crowd->AddComponent<TaggedThing>();
    crowd->AddComponent<Ball>();
    crowd->AddComponent<Round>();
    GameObject* plain = GameObject::Create("plain");
    plain->AddComponent<Round>();
    plain->AddComponent<Filler<3>>();
    GameObject* empty = GameObject::Create("empty");
    GameObject* tagged = GameObject::Create("tagged");
    tagged->AddComponent<Filler<11>>();
    tagged->AddComponent<TaggedThing>()->code = 9;

    // Later rounds repeat the same questions after all the other types have been asked, so an
    // answer remembered for the wrong type would show up as a difference.
    for (int round = 0; round < 3; ++round) {
        for (const GameObject* o : {crowd, plain, empty, tagged}) {
            SCOPED_TRACE(o->name() + " round " + std::to_string(round));
            EXPECT_EQ(o->GetComponent<Shape>(), FirstByCast<Shape>(*o));
            EXPECT_EQ(o->GetComponent<Round>(), FirstByCast<Round>(*o));
            EXPECT_EQ(o->GetComponent<Ball>(), FirstByCast<Ball>(*o));
            EXPECT_EQ(o->GetComponent<Tagged>(), FirstByCast<Tagged>(*o));
            // No object here has an Other, so a miss must stay a miss in each round.
            EXPECT_EQ(o->GetComponent<Other>(), nullptr);
            EXPECT_EQ(o->GetComponent<Filler<3>>(), FirstByCast<Filler<3>>(*o));
            EXPECT_EQ(o->GetComponent<Filler<11>>(), FirstByCast<Filler<11>>(*o));
            EXPECT_EQ(o->GetComponents<Shape>().size(), CountByCast<Shape>(*o));
            EXPECT_EQ(o->GetComponents<Component>().size(), o->components().size());
        }
    }
    // Stops the test here on null, since the next line dereferences the result.
    ASSERT_NE(tagged->GetComponent<Tagged>(), nullptr);
    // Tagged is the second base of TaggedThing, so the pointer has to be adjusted by the cast. The
    // value 9 differs from the default 7, which shows that the right field is read.
    EXPECT_EQ(tagged->GetComponent<Tagged>()->code, 9) << "the interface is reached at its own address";
    // Ball and Round are both Shapes, and Ball was added first.
    EXPECT_EQ(crowd->GetComponent<Shape>(), crowd->GetComponent<Ball>()) << "the first that is one";
}

TEST_F(Hierarchy, WeakReferencesEmptyAfterDestruction) {
    GameObject* root = GameObject::Create("root");
    GameObject* child = GameObject::Create("child", root->transform());
    Marker* marker = child->AddComponent<Marker>();
    WeakRef<GameObject> childRef(child);
    WeakRef<Marker> markerRef(marker);
    WeakRef<Transform> transformRef(child->transform());
    // Only the root is named, but its child goes with it, along with that child's component and
    // transform.
    Destroy(root);
    EXPECT_TRUE(childRef) << "still there until the end of the frame";
    EXPECT_TRUE(root->isBeingDestroyed());
    Step(1);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(markerRef);
    EXPECT_FALSE(transformRef);
}

TEST_F(Hierarchy, LayersOutsideTheRangeAreRefused) {
    GameObject* go = GameObject::Create("a");
    go->setLayer(9);
    // 32 is out of range; the call leaves the earlier 9 in place rather than clamping or resetting
    // it.
    go->setLayer(32);
    EXPECT_EQ(go->layer(), 9);
}
