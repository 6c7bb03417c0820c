// The bound integer text: its format and offset, the label and format it takes from its own
// object, the accessor mode, the count to new values (continuing from the number shown), and a
// cleared or destroyed text.
#include "game/persistence/IntDataText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "game/core/DataTables.h"
#include "game/core/RoundHalfToEven.h"
#include "tests/support/EngineTest.h"

using game::CreateAsset;
using game::IntDataText;

namespace {

// A power of two, so the count's time adds up exactly.
constexpr float kFrame = 1.0f / 64.0f;

class IntDataTextTest : public testing_support::EngineTest {
  protected:
    IntDataTextTest() { game::ResetDataTablesForTests(); }
    ~IntDataTextTest() override { game::ResetDataTablesForTests(); }

    // A text following `value` with its label on its own object, the label's text `format`.
    IntDataText* Make(const std::string& format, int offset = 0, bool animate = false) {
        engine::Engine::BuildScope scope;
        engine::GameObject* object = engine::GameObject::Create("Counter");
        label = object->AddComponent<engine::Text>();
        label->setText(format);
        text = object->AddComponent<IntDataText>();
        text->data = value;
        text->offset = offset;
        text->animate = animate;
        text->animateDuration = 1.0f;
        text->onValueChanged.AddListener(engine::Delegate<void(int)>(this, &IntDataTextTest::Raised));
        return text;
    }
    void Raised(int shown) { raised.push_back(shown); }

    // What the count shows `seconds` into a count from `from` to `to`.
    static int CountAt(int from, int to, float seconds) {
        const float progress = engine::Evaluate(engine::Tweens::defaultEase(), seconds);
        return static_cast<int>(game::RoundHalfToEven(from + (static_cast<double>(to) - from) * progress));
    }

    std::shared_ptr<game::IntScriptableData> value = CreateAsset<game::IntScriptableData>("Score");
    engine::Text* label = nullptr;
    IntDataText* text = nullptr;
    std::vector<int> raised;
};

TEST_F(IntDataTextTest, TheFormatShowsTheValuePlusTheOffset) {
    struct Case {
        const char* format;
        int offset;
        int value;
        const char* expected;
    };
    const Case cases[] = {
        {"x{0}", 1, 5, "x6"},         {"{0}", 0, -12, "-12"},           {"Level {0}", -1, 1, "Level 0"},
        {"{0}/{0}", 10, 10, "20/20"}, {"no number", 3, 4, "no number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        value->SetValue(c.value);
        raised.clear();
        Make(c.format, c.offset);
        EXPECT_EQ(label->text(), c.expected);
        EXPECT_EQ(text->CurrentValue, c.value + c.offset);
        EXPECT_EQ(raised, std::vector<int>{c.value + c.offset});
        // The format stays the label's first text: a change is written through it again.
        value->SetValue(c.value + 1);
        EXPECT_EQ(text->CurrentValue, c.value + 1 + c.offset);
        EXPECT_EQ(raised.back(), c.value + 1 + c.offset);
        engine::Destroy(text->gameObject());
        Step();
    }
}

TEST_F(IntDataTextTest, AnAccessorIsFollowedByItsKeyAndAnEmptyKeyFollowsNothing) {
    auto gems = std::make_shared<game::IntDataAccessor>("Gems");
    gems->SetValue(4);
    {
        engine::Engine::BuildScope scope;
        engine::GameObject* object = engine::GameObject::Create("Gems");
        label = object->AddComponent<engine::Text>();
        label->setText("Gems {0}");
        text = object->AddComponent<IntDataText>();
        text->mode = game::DataMode::Accessor;
        text->accessor = gems;
    }
    EXPECT_TRUE(text->IsAccessor());
    EXPECT_EQ(label->text(), "Gems 4");
    gems->SetValue(9);
    EXPECT_EQ(label->text(), "Gems 9");

    auto unnamed = std::make_shared<game::IntDataAccessor>("");
    engine::GameObject* other = engine::GameObject::Create("Unnamed");
    auto* otherLabel = other->AddComponent<engine::Text>();
    otherLabel->setText("{0} left");
    {
        engine::Engine::BuildScope scope;
        auto* quiet = other->AddComponent<IntDataText>();
        quiet->mode = game::DataMode::Accessor;
        quiet->accessor = unnamed;
    }
    unnamed->SetValue(3);
    EXPECT_EQ(otherLabel->text(), "{0} left");
}

TEST_F(IntDataTextTest, BeforeItsFirstFrameAnAnimatedTextJumpsAndAfterItCounts) {
    value->SetValue(0);
    Make("{0}", 0, true);
    value->SetValue(40);
    EXPECT_EQ(label->text(), "40");
    Step(1, kFrame);
    ASSERT_TRUE(text->HasStarted);

    value->SetValue(140);
    // The count starts from the number shown, not from the new value.
    EXPECT_EQ(label->text(), "40");
    Step(16, kFrame);
    EXPECT_EQ(text->CurrentValue, CountAt(40, 140, 16 * kFrame));
    EXPECT_GT(text->CurrentValue, 40);
    EXPECT_LT(text->CurrentValue, 140);
    EXPECT_TRUE(text->Tw.IsActive());
    Step(64, kFrame);
    EXPECT_EQ(label->text(), "140");
    EXPECT_FALSE(text->Tw.IsActive());
    // Every number shown was raised, in order, rising.
    for (std::size_t i = 1; i < raised.size(); ++i)
        EXPECT_LE(raised[i - 1], raised[i]);
    EXPECT_EQ(raised.back(), 140);
}

TEST_F(IntDataTextTest, AChangeDuringACountContinuesFromTheNumberShown) {
    value->SetValue(0);
    Make("{0}", 5, true);
    Step(1, kFrame);
    value->SetValue(100);
    Step(32, kFrame);
    const int shown = text->CurrentValue;
    ASSERT_EQ(shown, CountAt(0, 100, 0.5f) + 5);

    value->SetValue(300);
    EXPECT_EQ(text->CurrentValue, shown);
    Step(8, kFrame);
    // From the shown number less the offset, towards the new value.
    EXPECT_EQ(text->CurrentValue, CountAt(shown - 5, 300, 8 * kFrame) + 5);
    Step(64, kFrame);
    EXPECT_EQ(text->CurrentValue, 305);
    EXPECT_EQ(label->text(), "305");
}

TEST_F(IntDataTextTest, ACountBetweenLargeAmountsEndsOnTheExactValue) {
    value->SetValue(1);
    Make("{0}", 0, true);
    Step(1, kFrame);
    value->SetValue(2'000'000'001);
    Step(80, kFrame);
    EXPECT_EQ(label->text(), "2000000001");
}

TEST_F(IntDataTextTest, ClearingTheAssetKeepsTheLastTextAndFollowsNothing) {
    value->SetValue(7);
    Make("#{0}");
    text->SetData(nullptr);
    EXPECT_EQ(label->text(), "#7");
    EXPECT_EQ(text->CurrentValue, 0);
    value->SetValue(8);
    EXPECT_EQ(label->text(), "#7");

    // Following another asset stops following the first.
    auto other = CreateAsset<game::IntScriptableData>("Other");
    other->SetValue(20);
    text->SetData(other);
    EXPECT_EQ(label->text(), "#20");
    value->SetValue(9);
    EXPECT_EQ(label->text(), "#20");
}

TEST_F(IntDataTextTest, ADestroyedTextNoLongerFollowsNorCounts) {
    value->SetValue(0);
    Make("{0}", 0, true);
    Step(1, kFrame);
    value->SetValue(100);
    Step(4, kFrame);
    engine::Destroy(text->gameObject());
    Step(1, kFrame);
    raised.clear();
    value->SetValue(200);
    Step(70, kFrame);
    EXPECT_TRUE(raised.empty());
}

}  // namespace
