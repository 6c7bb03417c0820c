#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "tests/support/EngineTest.h"
#include "tests/support/VectorExpect.h"

using namespace engine;
using testing_support::EngineTest;

namespace {
using TransformListeners = EngineTest;

using testing_support::ExpectNear;

// Counts its calls and runs `onFirst` during the first one.
struct Probe : TransformListener {
    int moves = 0;
    std::function<void(Transform&)> onFirst;
    void OnTransformMoved(Transform& t) override {
        if (++moves == 1 && onFirst) onFirst(t);
    }
};
}  // namespace

// Listeners a, b, c; a and b listen from the start, in that order. The change runs inside the
// first call of the listener named in `actor`, then the transform moves twice in all.
struct ListChange {
    const char* name;
    char actor;
    std::function<void(Transform&, Probe& a, Probe& b, Probe& c)> change;
    int a, b, c;  // calls each hears over the two moves
};

TEST_F(TransformListeners, ChangesToTheListDuringAMoveTakeEffectAtOnce) {
    const std::vector<ListChange> cases = {
        {"a removes itself", 'a', [](Transform& t, Probe& a, Probe&, Probe&) { t.RemoveListener(&a); }, 1, 2,
         0},
        {"a removes b, still to be told", 'a',
         [](Transform& t, Probe&, Probe& b, Probe&) { t.RemoveListener(&b); }, 2, 0, 0},
        {"b removes a, already told", 'b',
         [](Transform& t, Probe& a, Probe&, Probe&) { t.RemoveListener(&a); }, 1, 2, 0},
        {"a adds c, heard from the next move", 'a',
         [](Transform& t, Probe&, Probe&, Probe& c) { t.AddListener(&c); }, 2, 2, 1},
        {"a removes and adds b back", 'a',
         [](Transform& t, Probe&, Probe& b, Probe&) {
             t.RemoveListener(&b);
             t.AddListener(&b);
         },
         2, 1, 0},
        {"b removes both, then adds c", 'b',
         [](Transform& t, Probe& a, Probe& b, Probe& c) {
             t.RemoveListener(&a);
             t.RemoveListener(&b);
             t.AddListener(&c);
         },
         1, 1, 1},
    };
    for (const ListChange& k : cases) {
        SCOPED_TRACE(k.name);
        Transform& t = *GameObject::Create(k.name)->transform();
        Probe a, b, c;
        Probe& actor = k.actor == 'a' ? a : b;
        actor.onFirst = [&](Transform& moved) { k.change(moved, a, b, c); };
        t.AddListener(&a);
        t.AddListener(&b);
        t.setLocalPosition({1, 0, 0});
        t.setLocalPosition({2, 0, 0});
        EXPECT_EQ(a.moves, k.a);
        EXPECT_EQ(b.moves, k.b);
        EXPECT_EQ(c.moves, k.c);
        t.RemoveListener(&a);
        t.RemoveListener(&b);
        t.RemoveListener(&c);
    }
}

TEST_F(TransformListeners, ChangesByALoneListenerDuringAMoveTakeEffectAtOnce) {
    // Only a listens from the start; the change runs inside its first call, then the transform
    // moves twice in all.
    const std::vector<ListChange> cases = {
        {"a removes itself", 'a', [](Transform& t, Probe& a, Probe&, Probe&) { t.RemoveListener(&a); }, 1, 0,
         0},
        {"a adds b, heard from the next move", 'a',
         [](Transform& t, Probe&, Probe& b, Probe&) { t.AddListener(&b); }, 2, 1, 0},
        {"a adds itself again, told once a move", 'a',
         [](Transform& t, Probe& a, Probe&, Probe&) { t.AddListener(&a); }, 2, 0, 0},
        {"a gives its place to b", 'a',
         [](Transform& t, Probe& a, Probe& b, Probe&) {
             t.RemoveListener(&a);
             t.AddListener(&b);
         },
         1, 1, 0},
        {"a adds b and c, then leaves", 'a',
         [](Transform& t, Probe& a, Probe& b, Probe& c) {
             t.AddListener(&b);
             t.AddListener(&c);
             t.RemoveListener(&a);
         },
         1, 1, 1},
    };
    for (const ListChange& k : cases) {
        SCOPED_TRACE(k.name);
        GameObject* parent = GameObject::Create(k.name);
        Transform& t = *GameObject::Create("listened", parent->transform())->transform();
        Probe a, b, c;
        a.onFirst = [&](Transform& moved) { k.change(moved, a, b, c); };
        t.AddListener(&a);
        t.setLocalPosition({1, 0, 0});
        parent->transform()->setLocalPosition({0, 1, 0});  // the second move comes from above
        EXPECT_EQ(a.moves, k.a);
        EXPECT_EQ(b.moves, k.b);
        EXPECT_EQ(c.moves, k.c);
        t.RemoveListener(&a);
        t.RemoveListener(&b);
        t.RemoveListener(&c);
        // Every listener gone: a move of the parent reaches no one.
        parent->transform()->setLocalPosition({0, 2, 0});
        EXPECT_EQ(a.moves + b.moves + c.moves, k.a + k.b + k.c);
    }
}

TEST_F(TransformListeners, AMoveDuringAMoveIsToldToEveryoneInTurn) {
    Transform& t = *GameObject::Create("nested")->transform();
    Probe a, b;
    std::vector<float> seenByB;
    a.onFirst = [](Transform& moved) { moved.setLocalPosition({5, 0, 0}); };
    struct Recorder : TransformListener {
        std::vector<float>* seen;
        void OnTransformMoved(Transform& moved) override { seen->push_back(moved.position().x); }
    } recorder;
    recorder.seen = &seenByB;
    t.AddListener(&a);
    t.AddListener(&recorder);
    t.setLocalPosition({1, 0, 0});
    EXPECT_EQ(a.moves, 2);
    // Both moves reach the recorder, each time with the latest pose.
    EXPECT_EQ(seenByB, (std::vector<float>{5, 5}));
    t.RemoveListener(&a);
    t.RemoveListener(&recorder);
}

TEST_F(TransformListeners, ACombinedPoseChangeIsToldOnceWithBothParts) {
    GameObject* parent = GameObject::Create("parent");
    parent->transform()->setPosition({10, 0, 0});
    parent->transform()->setRotation(math::Euler(0, 90, 0));
    GameObject* mover = GameObject::Create("mover", parent->transform());
    GameObject* rider = GameObject::Create("rider", mover->transform());
    rider->transform()->setLocalPosition({0, 0, 1});

    struct Seen : TransformListener {
        int moves = 0;
        Vector3 position{0};
        Quaternion rotation{1, 0, 0, 0};
        void OnTransformMoved(Transform& t) override {
            ++moves;
            position = t.position();
            rotation = t.rotation();
        }
    } onMover, onRider;
    mover->transform()->AddListener(&onMover);
    rider->transform()->AddListener(&onRider);

    const Vector3 p{3, 1, -2};
    const Quaternion q = math::Euler(0, -90, 0);
    mover->transform()->SetPositionAndRotation(p, q);
    EXPECT_EQ(onMover.moves, 1);
    EXPECT_EQ(onRider.moves, 1);
    ExpectNear(onMover.position, p);
    EXPECT_GT(std::abs(glm::dot(onMover.rotation, q)), 1 - 1e-5f);
    // The rider sits one unit ahead of the mover's new facing.
    ExpectNear(onRider.position, p + q * Vector3{0, 0, 1});
    mover->transform()->RemoveListener(&onMover);
    rider->transform()->RemoveListener(&onRider);
}

TEST_F(TransformListeners, SubtreesSkippedByAMoveStayRight) {
    // root -> a -> b -> c (listened to), and root -> x -> y (nobody listens).
    Transform* root = GameObject::Create("root")->transform();
    Transform* a = GameObject::Create("a", root)->transform();
    Transform* b = GameObject::Create("b", a)->transform();
    Transform* c = GameObject::Create("c", b)->transform();
    Transform* x = GameObject::Create("x", root)->transform();
    Transform* y = GameObject::Create("y", x)->transform();
    b->setLocalPosition({0, 1, 0});
    y->setLocalPosition({0, 0, 2});
    Probe probe;
    c->AddListener(&probe);

    // Moves with nothing read in between, then with everything read, then from the middle.
    const std::vector<std::function<void()>> moves = {
        [&] {
            root->setLocalPosition({1, 0, 0});
        },
        [&] {
            root->setLocalPosition({2, 0, 0});
        },
        [&] { (void)y->position(), (void)c->position(), root->setLocalRotation(math::Euler(0, 90, 0)); },
        [&] {
            a->setLocalPosition({0, 0, 3});
        },
        [&] {
            x->setLocalScale({2, 2, 2});
        },
    };
    uint64_t lastY = y->poseStamp(), lastC = c->poseStamp();
    for (size_t i = 0; i < moves.size(); ++i) {
        SCOPED_TRACE("move " + std::to_string(i));
        moves[i]();
        const bool movesC = i != 4;
        const bool movesY = i != 3;
        EXPECT_EQ(probe.moves, static_cast<int>(i < 4 ? i + 1 : 4));
        EXPECT_EQ(c->poseStamp() != lastC, movesC);
        EXPECT_EQ(y->poseStamp() != lastY, movesY);
        lastC = c->poseStamp();
        lastY = y->poseStamp();
    }
    // root at (2,0,0) turned 90 degrees about y; a at (0,0,3) under it, b 1 up, c on b.
    const Quaternion turn = math::Euler(0, 90, 0);
    ExpectNear(c->position(), Vector3{2, 0, 0} + turn * Vector3{0, 1, 3});
    // x scaled 2 under root: y's local (0,0,2) becomes 4 along root's forward.
    ExpectNear(y->position(), Vector3{2, 0, 0} + turn * Vector3{0, 0, 4});
    c->RemoveListener(&probe);
}

TEST_F(TransformListeners, AListenerMovedToAnotherParentHearsItsNewAncestors) {
    Transform* oldParent = GameObject::Create("old")->transform();
    Transform* grand = GameObject::Create("grand")->transform();
    Transform* newParent = GameObject::Create("new", grand)->transform();
    Transform* holder = GameObject::Create("holder", oldParent)->transform();
    Transform* listened = GameObject::Create("listened", holder)->transform();
    Probe probe;
    listened->AddListener(&probe);
    // Nothing read: every world pose is still dirty, so only the listener counts keep the walks going.
    holder->SetParent(newParent, false);
    const int afterReparent = probe.moves;
    EXPECT_EQ(afterReparent, 1);
    oldParent->setLocalPosition({1, 0, 0});
    EXPECT_EQ(probe.moves, afterReparent);
    grand->setLocalPosition({0, 1, 0});
    grand->setLocalPosition({0, 2, 0});
    EXPECT_EQ(probe.moves, afterReparent + 2);
    ExpectNear(listened->position(), {0, 2, 0});

    // Once the listener leaves, the walks from its old ancestors find nobody.
    listened->RemoveListener(&probe);
    grand->setLocalPosition({0, 3, 0});
    EXPECT_EQ(probe.moves, afterReparent + 2);
    ExpectNear(listened->position(), {0, 3, 0});
}
