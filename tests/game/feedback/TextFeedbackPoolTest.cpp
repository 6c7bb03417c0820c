// The pool of world texts: copies made idle at creation, a text placed and animated until its clip
// ends, the most recently returned text handed out first, and a pool run dry without harm.
#include "game/feedback/TextFeedbackPool.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/scene/Prefab.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/assets/AnimationClipReader.h"
#include "game/feedback/TextFeedback.h"
#include "tests/support/EngineTest.h"

using engine::Vector3;
using game::TextFeedback;
using game::TextFeedbackPool;

namespace {

constexpr float kDt = 1.0f / 60.0f;
// A little over one 60 Hz frame (0.0167 s), so a check placed this far before or after an event
// lands on the right side of it.
constexpr float kFrameSlack = 0.02f;
constexpr float kClipSeconds = 0.5f;

int FramesFor(float seconds) {
    // Adding 0.5 rounds to the nearest frame, where the bare cast would truncate: 0.5 s gives 30
    // even if the division lands just under it, and 0.02 s, or 1.2 frames, gives 1.
    return static_cast<int>(seconds / kDt + 0.5f);
}

// A rise of the "Float" child by 1 over 0.5 s.
std::shared_ptr<engine::AnimationClip> RiseClip(bool loop = false) {
    auto clip = std::make_shared<engine::AnimationClip>("rise");
    // The track finds its target by name, so "Float" must match the child that TextTemplate
    // creates. Keys at (0 s, 0) and (0.5 s, 1) put the child at 0.5 after 0.25 s.
    clip->AddTrack({"Float", engine::AnimProperty::PositionY, {{0, 0}, {kClipSeconds, 1}}});
    clip->setLoop(loop);
    return clip;
}

// A text as the level's template lays it out: the clip player and the TextFeedback on the root,
// the label on the "Float" child the clip moves.
std::shared_ptr<const engine::Prefab> TextTemplate(std::shared_ptr<const engine::AnimationClip> clip) {
    // The clip is captured by value, so the builder holds its own reference and can run after this
    // function has returned. A null clip is passed on as it is, which the broken-template test
    // relies on.
    return engine::Prefab::Make("Text", [clip](engine::GameObject& root) {
        root.AddComponent<engine::ClipPlayer>()->AddClip(clip);
        engine::GameObject* content = engine::GameObject::Create("Float", root.transform());
        content->AddComponent<engine::CanvasGroup>();
        content->AddComponent<engine::Text>()->setText("+1");
        root.AddComponent<TextFeedback>();
    });
}

class TextFeedbackPoolTest : public testing_support::EngineTest {
  protected:
    TextFeedbackPool* MakePool(int size, std::shared_ptr<const engine::Prefab> text) {
        // The pool makes its copies when this scope closes, not inside AddComponent, so the
        // template and size assigned below are already in place. The scope closes on return, and
        // callers can count the copies without a Step.
        engine::Engine::BuildScope scene;
        auto* made = engine::GameObject::Create("TextFeedbackPool")->AddComponent<TextFeedbackPool>();
        made->textFeedbackTemplate = std::move(text);
        made->poolSize = size;
        return made;
    }
    TextFeedbackPool* MakePool(int size) { return MakePool(size, TextTemplate(RiseClip())); }

    // Uses the fixture's pool, so a test must assign that first. The fixed point (1, 2, 3) is what
    // the placement checks compare against.
    TextFeedback* Spawn(const std::string& text = "+5", engine::Transform* parent = nullptr) {
        return pool->SpawnTextFeedback(Vector3(1, 2, 3), text, parent);
    }

    static std::string Label(TextFeedback* text) {
        return text->GetComponentInChildren<engine::Text>(true)->text();
    }

    // Left for each test to assign: MakePool only returns what it built, as one test makes several
    // pools.
    TextFeedbackPool* pool = nullptr;
};

TEST_F(TextFeedbackPoolTest, MakesItsCopiesIdleUnderItselfAtCreation) {
    pool = MakePool(4);
    ASSERT_EQ(pool->transform()->childCount(), 4);
    for (int i = 0; i < 4; ++i) {
        engine::GameObject* copy = pool->transform()->GetChild(i)->gameObject();
        EXPECT_FALSE(copy->activeSelf()) << i;
        ASSERT_NE(copy->GetComponent<TextFeedback>(), nullptr);
        EXPECT_FALSE(copy->GetComponent<TextFeedback>()->isShowing());
    }
    EXPECT_EQ(pool->idleCount(), 4);
    EXPECT_EQ(TextFeedbackPool::Instance(), pool);
}

TEST_F(TextFeedbackPoolTest, ATextShowsWhereItIsPlacedAndGoesBackWhenItsClipEnds) {
    pool = MakePool(3);
    engine::GameObject* machine = engine::GameObject::Create("Machine");
    machine->transform()->setPosition(Vector3(5, 0, 2));

    // The position is in world space: under a machine at (5, 0, 2) the text ends up 2.5 above it.
    // That offset is what carries it to (6, 2.5, 2) when the machine moves by 1 in x.
    TextFeedback* text = pool->SpawnTextFeedback(Vector3(5, 2.5f, 2), "+25", machine->transform());
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->gameObject()->activeSelf());
    EXPECT_TRUE(text->isShowing());
    EXPECT_EQ(Label(text), "+25");
    EXPECT_EQ(text->transform()->parent(), machine->transform());
    EXPECT_NEAR(glm::distance(text->transform()->position(), Vector3(5, 2.5f, 2)), 0.0f, 1e-5f);
    EXPECT_EQ(pool->idleCount(), 2);

    // The clip moves the content, not the placed root; the text follows its parent.
    engine::Transform* content = text->transform()->Find("Float");
    ASSERT_NE(content, nullptr);
    // 15 frames, 0.25 s. The tolerance of 0.05 allows for one frame of drift, which is worth 1/30
    // here.
    Step(FramesFor(kClipSeconds / 2));
    EXPECT_NEAR(content->localPosition().y, 0.5f, 0.05f);
    machine->transform()->setPosition(Vector3(6, 0, 2));
    EXPECT_NEAR(glm::distance(text->transform()->position(), Vector3(6, 2.5f, 2)), 0.0f, 1e-5f);

    // 14 more frames make 29, or 0.483 s, just inside the clip; the 2 frames after that make 31,
    // or 0.517 s, just past its end.
    Step(FramesFor(kClipSeconds / 2 - kFrameSlack));
    EXPECT_TRUE(text->isShowing());
    Step(FramesFor(2 * kFrameSlack));
    EXPECT_FALSE(text->isShowing());
    EXPECT_FALSE(text->gameObject()->activeSelf());
    EXPECT_EQ(text->transform()->parent(), pool->transform());
    EXPECT_EQ(pool->idleCount(), 3);

    // Idle texts are the pool's, not the machine's: destroying the machine takes none of them.
    engine::Destroy(machine);
    // The step lets the destruction run its course before the idle texts are counted again.
    Step();
    EXPECT_EQ(pool->idleCount(), 3);
}

TEST_F(TextFeedbackPoolTest, WithoutAParentATextIsPlacedUnderThePool) {
    pool = MakePool(1);
    TextFeedback* text = Spawn();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->transform()->parent(), pool->transform());
    EXPECT_NEAR(glm::distance(text->transform()->position(), Vector3(1, 2, 3)), 0.0f, 1e-5f);
}

// The parameter is the pool size.
class TextPoolRunsDry : public TextFeedbackPoolTest, public ::testing::WithParamInterface<int> {};

TEST_P(TextPoolRunsDry, OneMoreThanThePoolIsSkippedWithOneWarningPerDrySpell) {
    const int size = GetParam();
    pool = MakePool(size);
    engine::LogCapture log;
    std::vector<TextFeedback*> showing;
    for (int i = 0; i < size; ++i) {
        TextFeedback* text = Spawn("+" + std::to_string(i));
        ASSERT_NE(text, nullptr) << i;
        showing.push_back(text);
    }
    // A set drops duplicates, so equal sizes prove that no text was handed out twice.
    EXPECT_EQ(std::set<TextFeedback*>(showing.begin(), showing.end()).size(), static_cast<size_t>(size));
    EXPECT_EQ(pool->idleCount(), 0);

    EXPECT_EQ(Spawn("one more"), nullptr);
    EXPECT_EQ(Spawn("and another"), nullptr);
    EXPECT_EQ(log.Count("[WARNING]"), 1);
    for (TextFeedback* text : showing)
        EXPECT_TRUE(text->isShowing() && text->gameObject()->activeSelf());
    // The oldest text keeps its label, so the refused requests did not take over one that was
    // showing.
    EXPECT_EQ(Label(showing.front()), "+0");

    // One comes back: the next request gets exactly that one; dry again is a new spell.
    TextFeedback* back = showing[size / 2];
    // Index size / 2 is 0, 1 and 25 for the three sizes, so the returned text is not always the
    // first or the last one handed out.
    back->Despawn();
    EXPECT_EQ(Spawn("again"), back);
    EXPECT_EQ(Label(back), "again");
    EXPECT_EQ(Spawn("dry again"), nullptr);
    // The count runs over the whole test: one warning from the first dry spell and one from the
    // second. A successful spawn in between is what allows the second.
    EXPECT_EQ(log.Count("[WARNING]"), 2);

    // Every text still finds its way back once its clip ends.
    Step(FramesFor(kClipSeconds + kFrameSlack));
    // No time has passed since the first spawn, so all clips run together and 31 frames finish
    // every one of them.
    EXPECT_EQ(pool->idleCount(), size);
}

// One text, where the first and the last are the same, a small pool and a large one.
INSTANTIATE_TEST_SUITE_P(Sizes, TextPoolRunsDry, ::testing::Values(1, 3, 50));

TEST_F(TextFeedbackPoolTest, TheMostRecentlyReturnedTextIsHandedOutFirst) {
    pool = MakePool(5);
    TextFeedback* a = Spawn("a");
    TextFeedback* b = Spawn("b");
    TextFeedback* c = Spawn("c");
    ASSERT_TRUE(a && b && c);
    // Two untouched copies are idle at this point. Returning b and then a puts a on top, so the
    // requests give a, then b, and only then one of the untouched copies.
    b->Despawn();
    a->Despawn();
    EXPECT_EQ(Spawn(), a);
    EXPECT_EQ(Spawn(), b);
    TextFeedback* fresh = Spawn();
    EXPECT_NE(fresh, nullptr);
    EXPECT_NE(fresh, c);
    EXPECT_TRUE(c->isShowing());
}

TEST_F(TextFeedbackPoolTest, ATextDespawnedTwiceIsIdleOnce) {
    pool = MakePool(2);
    TextFeedback* a = Spawn();
    ASSERT_NE(a, nullptr);
    a->Despawn();
    a->Despawn();
    // Handing the text straight to the pool must be ignored as well, not only a second Despawn().
    // A duplicate entry would let two callers get the same text, which the three spawns below
    // would reveal.
    pool->BackInPool(a);
    EXPECT_EQ(pool->idleCount(), 2);
    TextFeedback* first = Spawn();
    TextFeedback* second = Spawn();
    EXPECT_EQ(first, a);
    EXPECT_NE(second, nullptr);
    EXPECT_NE(second, a);
    EXPECT_EQ(Spawn(), nullptr);
}

TEST_F(TextFeedbackPoolTest, ATextDestroyedWithItsParentIsForgotten) {
    pool = MakePool(2);
    engine::GameObject* machine = engine::GameObject::Create("Machine");
    TextFeedback* lost = Spawn("+1", machine->transform());
    ASSERT_NE(lost, nullptr);
    engine::Destroy(machine);
    Step();
    // The lost text is not replaced: from here on the pool of two works as a pool of one.
    EXPECT_EQ(pool->idleCount(), 1);
    TextFeedback* other = Spawn();
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(Spawn(), nullptr);
    Step(FramesFor(kClipSeconds + kFrameSlack));
    // Only the surviving text comes back; a count of 2 would mean that the destroyed one was still
    // tracked.
    EXPECT_EQ(pool->idleCount(), 1);
    EXPECT_EQ(Spawn(), other);
}

TEST_F(TextFeedbackPoolTest, ALoopingClipStillPlaysOnceAndGivesTheTextBack) {
    pool = MakePool(1, TextTemplate(RiseClip(true)));
    TextFeedback* text = Spawn();
    ASSERT_NE(text, nullptr);
    // 31 frames reach just past one pass of the clip, so the text must end there although the clip
    // is set to loop.
    Step(FramesFor(kClipSeconds + kFrameSlack));
    EXPECT_FALSE(text->isShowing());
    EXPECT_EQ(pool->idleCount(), 1);
}

TEST_F(TextFeedbackPoolTest, BrokenTemplatesLeaveThePoolSafe) {
    engine::LogCapture log;
    // A clip player without a clip: the text goes straight back instead of staying out for good.
    pool = MakePool(1, TextTemplate(nullptr));
    // A text is returned although it is already idle again, so a non-null result does not mean
    // that it is showing.
    TextFeedback* unseen = Spawn();
    ASSERT_NE(unseen, nullptr);
    EXPECT_FALSE(unseen->isShowing());
    EXPECT_FALSE(unseen->gameObject()->activeSelf());
    EXPECT_EQ(pool->idleCount(), 1);
    EXPECT_TRUE(log.Contains("[ERROR]"));

    log.Clear();
    auto noFeedback =
        engine::Prefab::Make("Plain", [](engine::GameObject& root) { root.AddComponent<engine::Text>(); });
    TextFeedbackPool* plain = MakePool(3, noFeedback);
    EXPECT_EQ(plain->idleCount(), 0);
    EXPECT_EQ(plain->SpawnTextFeedback(Vector3(0, 0, 0), "+1", nullptr), nullptr);
    // One error covers the whole pool: neither the three copies nor the refused request adds
    // another.
    EXPECT_EQ(log.Count("[ERROR]"), 1);
    // After a step the rejected copies must be gone too, not left as children of the pool.
    Step();
    EXPECT_EQ(plain->transform()->childCount(), 0);

    log.Clear();
    TextFeedbackPool* none = MakePool(3, nullptr);
    EXPECT_EQ(none->SpawnTextFeedback(Vector3(0, 0, 0), "+1", nullptr), nullptr);
    EXPECT_EQ(log.Count("[ERROR]"), 1);
    // Creation and request are counted together: the absent template is reported once as an error,
    // and one warning is logged besides.
    EXPECT_EQ(log.Count("[WARNING]"), 1);
}

TEST_F(TextFeedbackPoolTest, TheShippedTextClipRisesFadesAndEndsItsText) {
    game::AssetError error;
    const auto clip = game::AnimationClipReader::Load("anim/text_float.json", &error);
    // Stops here on a failed load, before the clip is dereferenced, and prints the reader's
    // reason.
    ASSERT_NE(clip, nullptr) << error.ToString();
    ASSERT_FALSE(clip->loop());
    pool = MakePool(1, TextTemplate(clip));
    TextFeedback* text = Spawn();
    ASSERT_NE(text, nullptr);
    engine::Transform* content = text->transform()->Find("Float");
    auto* group = content->gameObject()->GetComponent<engine::CanvasGroup>();
    // Checked before any step: the text must be opaque from the moment it is placed.
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f);

    // Timed from the clip's own length, so a change of duration in the asset does not break the
    // test.
    Step(FramesFor(clip->length() - kFrameSlack));
    EXPECT_TRUE(text->isShowing());
    EXPECT_GT(content->localPosition().y, 0.5f);
    EXPECT_LT(group->alpha(), 0.2f);
    EXPECT_NEAR(glm::distance(text->transform()->position(), Vector3(1, 2, 3)), 0.0f, 1e-5f);
    Step(FramesFor(2 * kFrameSlack));
    EXPECT_FALSE(text->isShowing());
    EXPECT_EQ(pool->idleCount(), 1);
}

}  // namespace
