/*
 * Checks a counter that writes an item's shown amount on a label and bounces the label's scale
 * when that amount changes. The fixture builds a counter on the shared money asset, and the tests
 * then drive it through SetVisualValue, whose change event makes the counter rewrite the text,
 * remember the value and start a tween. Text and tween handle are checked at once, while peak
 * scales are sampled after a frame has moved the tween on. Tests of later bounces first let the
 * creation bounce run out, since it could be mistaken for a new one.
 */
#include "game/economy/ItemUISetter.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/tween/Tweens.h"
#include "game/economy/UnitConversion.h"
#include "tests/game/economy/EconomyTestSupport.h"

using economy_test::EconomyTest;
using game::ItemUISetter;

namespace {

class ItemUISetterTest : public EconomyTest {
  protected:
    // A counter showing the money asset, created while the shown amount is `shown`.
    ItemUISetter* CreateCounter(float shown, bool principal = true) {
        // Set before the counter exists, so the counter finds this amount at creation and no
        // change event is needed.
        moneyData->SetVisualValue(shown);
        // The scope stays open until the return, so the fields assigned after AddComponent are in
        // place when the creation handlers run.
        engine::Engine::BuildScope scene;
        label = CreateLabel("MoneyLabel");
        ItemUISetter* counter = engine::GameObject::Create("MoneyCounter")->AddComponent<ItemUISetter>();
        counter->principalUISetter = principal;
        counter->itemData = moneyData;
        counter->valueText = label;
        return counter;
    }

    // Lets any bounce run out.
    void Settle() { Step(60); }
    // The label's scale a quarter into a bounce, where the first swing peaks.
    float ScaleAtPeak() {
        Step(1, ItemUISetter::kPunchSeconds / 4);
        return label->transform()->localScale().x;
    }

    engine::Text* label = nullptr;
};

TEST_F(ItemUISetterTest, APrincipalCounterRegistersAndShowsTheAmountAtCreation) {
    ItemUISetter* counter = CreateCounter(1500);
    EXPECT_EQ(moneyData->itemUISetter(), counter);
    EXPECT_EQ(label->text(), "1.5K");
    EXPECT_EQ(counter->lastValue(), 1500.0f);
    // Nothing was shown before, so a positive first amount bounces up.
    EXPECT_TRUE(counter->tween.IsActive());
    EXPECT_NEAR(ScaleAtPeak(), 1.0f + ItemUISetter::kUpPunch, 1e-3f);
}

TEST_F(ItemUISetterTest, ASecondaryCounterDoesNotRegister) {
    CreateCounter(10, false);
    EXPECT_EQ(moneyData->itemUISetter(), nullptr);
    EXPECT_EQ(label->text(), "10");
}

TEST_F(ItemUISetterTest, AZeroFirstAmountDoesNotBounce) {
    ItemUISetter* counter = CreateCounter(0);
    EXPECT_EQ(label->text(), "0");
    EXPECT_FALSE(counter->tween.IsActive());
    EXPECT_FALSE(engine::Tweens::IsTweening(label->transform()));
}

struct BounceCase {
    const char* name;
    float to;
    bool bounces;
    float peakScale;
};

class CounterBounce : public ItemUISetterTest, public ::testing::WithParamInterface<BounceCase> {};

TEST_P(CounterBounce, FollowsTheDirectionOfTheChange) {
    ItemUISetter* counter = CreateCounter(100);
    Settle();
    // The step from nothing to 100 bounced at creation; a leftover tween would make the Unchanged
    // case fail for the wrong reason.
    ASSERT_FALSE(counter->tween.IsActive());

    moneyData->SetVisualValue(GetParam().to);
    // Uses the converter itself, so this proves that the counter goes through it, not what format
    // it gives.
    EXPECT_EQ(label->text(), game::UnitConversion::ConvertNumber(GetParam().to));
    EXPECT_EQ(counter->lastValue(), GetParam().to);
    EXPECT_EQ(counter->tween.IsActive(), GetParam().bounces);
    EXPECT_NEAR(ScaleAtPeak(), GetParam().peakScale, 1e-3f);
    Settle();
    EXPECT_EQ(label->transform()->localScale(), engine::Vector3(1, 1, 1));
}

INSTANTIATE_TEST_SUITE_P(Changes, CounterBounce,
                         ::testing::Values(BounceCase{"Up", 150, true, 1.0f + ItemUISetter::kUpPunch},
                                           BounceCase{"Down", 50, true, 1.0f + ItemUISetter::kDownPunch},
                                           BounceCase{"Unchanged", 100, false, 1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ItemUISetterTest, ANewChangeRestartsTheBounceFromRestingSize) {
    ItemUISetter* counter = CreateCounter(100);
    Settle();
    moneyData->SetVisualValue(200);
    // A copy of the handle, because the next change replaces the one held by the counter.
    const engine::TweenHandle first = counter->tween;
    ASSERT_GT(ScaleAtPeak(), 1.2f);

    moneyData->SetVisualValue(150);
    // The old bounce stops where it is and the label is back at rest before the new one starts.
    EXPECT_FALSE(first.IsActive());
    EXPECT_TRUE(counter->tween.IsActive());
    // No frame has run since the change, so the reset must happen inside the change itself; a
    // bounce started from the enlarged scale would peak at the wrong size.
    EXPECT_EQ(label->transform()->localScale(), engine::Vector3(1, 1, 1));
    EXPECT_NEAR(ScaleAtPeak(), 1.0f + ItemUISetter::kDownPunch, 1e-3f);
    Settle();
    EXPECT_EQ(label->transform()->localScale(), engine::Vector3(1, 1, 1));
}

TEST_F(ItemUISetterTest, EveryIncreaseBouncesAgain) {
    ItemUISetter* counter = CreateCounter(100);
    Settle();
    for (int i = 1; i <= 50; ++i) {
        const engine::TweenHandle before = counter->tween;
        moneyData->SetVisualValue(100.0f + static_cast<float>(i));
        ASSERT_TRUE(counter->tween.IsActive()) << i;
        ASSERT_FALSE(counter->tween == before) << i;
        Step();
    }
    EXPECT_EQ(label->text(), "150");
    // Fifty restarts, for 101 up to 150, leave one tween on the label: each change stops the
    // bounce before it instead of adding to it.
    EXPECT_EQ(engine::Tweens::TweensOf(label->transform()), 1);
}

TEST_F(ItemUISetterTest, ARefreshWithTheSameValueRewritesTheTextWithoutBouncing) {
    ItemUISetter* counter = CreateCounter(2500);
    Settle();
    // Text the counter did not write, so the refresh has to replace it even though 2500 is already
    // the last value.
    label->setText("stale");
    counter->UpdateUI(2500);
    EXPECT_EQ(label->text(), "2.5K");
    EXPECT_FALSE(counter->tween.IsActive());
}

TEST_F(ItemUISetterTest, ADisabledCounterStopsFollowingTheItem) {
    ItemUISetter* counter = CreateCounter(10);
    counter->setEnabled(false);
    moneyData->SetVisualValue(500);
    EXPECT_EQ(label->text(), "10");
    counter->setEnabled(true);
    moneyData->SetVisualValue(600);
    EXPECT_EQ(label->text(), "600");
    // One listener after switching off and on again: enabling subscribes anew without leaving a
    // duplicate.
    EXPECT_EQ(moneyData->onVisualValueChanged.size(), 1u);
}

TEST_F(ItemUISetterTest, ADestroyedCounterLeavesTheItemAlone) {
    ItemUISetter* counter = CreateCounter(10);
    engine::Destroy(counter->gameObject());
    Step();
    EXPECT_TRUE(moneyData->onVisualValueChanged.empty());
    EXPECT_EQ(moneyData->itemUISetter(), nullptr);
    // With no listener left, this change must not reach the destroyed counter.
    moneyData->SetVisualValue(20);
}

TEST_F(ItemUISetterTest, ACounterWithoutALabelWarns) {
    engine::LogCapture log;
    ItemUISetter* counter = nullptr;
    {
        engine::Engine::BuildScope scene;
        counter = engine::GameObject::Create("MoneyCounter")->AddComponent<ItemUISetter>();
        counter->itemData = moneyData;
    }
    moneyData->SetVisualValue(5);
    EXPECT_GE(log.Count("[WARNING]"), 1);
    // The 5 is not recorded: without a label the update ends before the last value is stored.
    EXPECT_EQ(counter->lastValue(), 0.0f);
}

}  // namespace
