/*
 * Checks what a money popup puts on screen: a reaction drawn from a list, the amount under it, the
 * colour and the fade trigger. The fixture builds one popup wired to a label and an animator; the
 * tests call Popup or SkinPopup and read the label back. A trigger that was set stays set until it
 * is reset, so a test that has to judge a later call by it resets it first.
 */
#include "game/progression/MoneyParticleManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/support/EngineTest.h"

using namespace game;
using engine::Color;

namespace {

class MoneyParticleManagerTest : public testing_support::EngineTest {
  protected:
    MoneyParticleManagerTest() {
        // A fixed seed repeats the same draws on every run, so a test that depends on which
        // reactions come up cannot pass once and fail the next time.
        engine::Random::InitState(3);
        engine::Engine::BuildScope scene;
        engine::GameObject* object = engine::GameObject::Create("MoneyPopup");
        engine::RectTransform::Require(*object);
        label = object->AddComponent<engine::Text>();
        animator = object->AddComponent<engine::Animator>();
        engine::AnimatorController controller;
        controller.parameters = {{MoneyParticleManager::kFadeTrigger, engine::AnimParamType::Trigger}};
        controller.states = {{"Idle", nullptr}, {"Fade", nullptr}};
        animator->SetController(std::make_shared<engine::AnimatorController>(std::move(controller)));
        popup = object->AddComponent<MoneyParticleManager>();
        popup->text = label;
        popup->animator = animator;
        popup->positiveReactions = {"Nice!", "Great!", "Wow!"};
        popup->negativeReactions = {"Oops!", "Ouch!"};
        popup->skinReactions = {"New look!"};
    }

    // The part before the first line break. Without a break, find returns npos and the whole text
    // comes back.
    static std::string Reaction(const std::string& text) { return text.substr(0, text.find('\n')); }

    engine::Text* label = nullptr;
    engine::Animator* animator = nullptr;
    MoneyParticleManager* popup = nullptr;
};

TEST_F(MoneyParticleManagerTest, TheSignPicksTheColourAndTheListAndTheAmountFollows) {
    struct Case {
        int value;
        bool positive;
        const char* amount;
    };
    // Zero belongs with the losses: it takes the negative colour and list.
    const Case cases[] = {
        {0, false, "\n0$"}, {-20, false, "\n-20$"}, {1, true, "\n1$"}, {1500, true, "\n1.5K$"}};
    for (const Case& c : cases) {
        animator->ResetTrigger(MoneyParticleManager::kFadeTrigger);
        popup->Popup(c.value);
        const std::vector<std::string>& list =
            c.positive ? popup->positiveReactions : popup->negativeReactions;
        const std::string& text = label->text();
        EXPECT_EQ(label->color(), c.positive ? popup->positiveColor : popup->negativeColor) << c.value;
        EXPECT_TRUE(text.ends_with(c.amount)) << text;
        EXPECT_NE(std::find(list.begin(), list.end(), Reaction(text)), list.end()) << text;
        // The two lengths must add up exactly, which rules out extra text between reaction and
        // amount that ends_with alone would let through.
        EXPECT_EQ(text.size(), Reaction(text).size() + std::string(c.amount).size()) << text;
        EXPECT_TRUE(animator->GetTrigger(MoneyParticleManager::kFadeTrigger)) << c.value;
    }
}

TEST_F(MoneyParticleManagerTest, EveryReactionOfTheListComesUp) {
    std::set<std::string> seen;
    // With three reactions, the chance that 200 even draws miss one is about 3 x (2/3)^200,
    // practically nil.
    for (int i = 0; i < 200; ++i) {
        popup->Popup(10);
        seen.insert(Reaction(label->text()));
    }
    EXPECT_EQ(seen, (std::set<std::string>{"Nice!", "Great!", "Wow!"}));
}

TEST_F(MoneyParticleManagerTest, AnEmptyListShowsTheAmountAlone) {
    popup->positiveReactions.clear();
    popup->negativeReactions.clear();
    popup->Popup(1500);
    EXPECT_EQ(label->text(), "1.5K$");
    EXPECT_EQ(label->color(), popup->positiveColor);
    popup->Popup(0);
    EXPECT_EQ(label->text(), "0$");
    EXPECT_EQ(label->color(), popup->negativeColor);
    EXPECT_TRUE(animator->GetTrigger(MoneyParticleManager::kFadeTrigger));
}

TEST_F(MoneyParticleManagerTest, TheSkinPopupShowsItsReactionAloneOrNothing) {
    popup->SkinPopup();
    EXPECT_EQ(label->text(), "New look!");
    EXPECT_EQ(label->color(), popup->skinColor);
    EXPECT_TRUE(animator->GetTrigger(MoneyParticleManager::kFadeTrigger));

    animator->ResetTrigger(MoneyParticleManager::kFadeTrigger);
    popup->skinReactions.clear();
    engine::LogCapture log;
    // With no reaction to show, the call leaves the label as the first one set it and does not
    // fire the trigger, so the old text is expected here.
    popup->SkinPopup();
    EXPECT_EQ(label->text(), "New look!");
    EXPECT_FALSE(animator->GetTrigger(MoneyParticleManager::kFadeTrigger));
    EXPECT_TRUE(log.Contains("[WARNING] MoneyParticleManager on MoneyPopup has no skin reaction"));
}

}  // namespace
