/*
 * Checks how the int, float, bool and string conditions order a watched value against a constant
 * or a second observable. Tables of rows give only the expected order, and CheckRows runs them
 * through the four comparisons, working out the wanted answer with Expected. The last two tests
 * build a condition by hand, because they look at repeated reads of a changing value and at a
 * comparison value no table row can carry. State passes through named data assets, so the tables
 * behind them are reset between rows.
 */
#include "game/flow/ConditionData.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/core/EventProvider.h"
#include "game/core/ReferenceBase.h"
#include "game/flow/BoolConditionData.h"
#include "game/flow/FloatConditionData.h"
#include "game/flow/IntConditionData.h"
#include "game/flow/StringConditionData.h"
#include "tests/game/core/DataTestSupport.h"

using namespace game;
using data_test::DataTest;

namespace {

constexpr Comparison kComparisons[] = {Comparison::Greater, Comparison::Less, Comparison::Equals,
                                       Comparison::NotEqual};

// What each comparison answers for a comparison result below, at or above zero.
bool Expected(Comparison comparison, int order) {
    switch (comparison) {
        case Comparison::Greater:
            return order > 0;
        case Comparison::Less:
            return order < 0;
        case Comparison::Equals:
            return order == 0;
        case Comparison::NotEqual:
            return order != 0;
    }
    // Reached only by a value outside the four names; kComparisons holds none, so the row tests
    // don't come here.
    return false;
}

// One row: the observable's value (none: no observable at all), what it is compared with, and
// the order the comparison must find (-1, 0, 1).
template <class T>
struct Row {
    std::optional<T> value;
    bool local;
    std::optional<T> compared;  // the constant, or the other observable's value (none: no observable)
    int order;
};

// A row states one order and is tried under four comparisons. For {3, true, 7, -1} the order is
// below zero, so Greater and Equals must answer false, Less and NotEqual true.
template <class Condition, class Asset, class T>
void CheckRows(const std::vector<Row<T>>& rows) {
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row<T>& row = rows[i];
        for (const Comparison comparison : kComparisons) {
            SCOPED_TRACE("row " + std::to_string(i) + ", comparison " +
                         std::to_string(static_cast<int>(comparison)));
            // Assets of one name share one value, so without this reset "Watched" would still
            // carry the number written by the previous pass.
            ResetDataTablesForTests();
            Condition condition;
            condition.m_comparison = comparison;
            condition.m_compareLocal = row.local;
            // With no value the pointer is left unset, which is how a row expresses a missing
            // observable.
            if (row.value) {
                condition.m_Data = CreateAsset<Asset>("Watched");
                condition.m_Data->SetValue(*row.value);
            }
            if (row.local) {
                condition.m_ComparedLocal = row.compared.value_or(T{});
            } else if (row.compared) {
                condition.m_ComparedData = CreateAsset<Asset>("Other");
                condition.m_ComparedData->SetValue(*row.compared);
            }
            EXPECT_EQ(condition.Value(), Expected(comparison, row.order));
        }
    }
}

using ConditionDataTest = DataTest;

// The row with the smallest int against the largest needs a true comparison: taking the order from
// a subtraction would overflow there.
TEST_F(ConditionDataTest, IntegerComparisonsWithAConstantAndWithAnotherValue) {
    CheckRows<IntConditionData, IntScriptableData, int>({
        {3, true, 7, -1},
        {7, true, 7, 0},
        {8, true, 7, 1},
        {-5, true, 0, -1},
        {3, false, 7, -1},
        {7, false, 7, 0},
        {8, false, 7, 1},
        {std::numeric_limits<int>::min(), false, std::numeric_limits<int>::max(), -1},
        // A missing observable counts as less than anything, whatever it is compared with.
        {std::nullopt, true, std::numeric_limits<int>::min(), -1},
        {std::nullopt, false, 0, -1},
        {5, false, std::nullopt, -1},
    });
}

// Unlike the built-in float operators, the order expected here is total: NaN equals NaN and lies
// below minus infinity. Negative and positive zero are equal, and 1e-7 against 0 counts as
// greater, so no tolerance is applied.
TEST_F(ConditionDataTest, FloatComparisonsOrderNaNBelowEveryNumber) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    CheckRows<FloatConditionData, FloatScriptableData, float>({
        {0.5f, true, 0.75f, -1},
        {0.75f, true, 0.75f, 0},
        {-0.0f, true, 0.0f, 0},
        {1e-7f, false, 0.0f, 1},
        {nan, true, -inf, -1},
        {-inf, false, nan, 1},
        {nan, false, nan, 0},
        {std::nullopt, true, -inf, -1},
    });
}

// False orders before true, and a text that is the beginning of a longer one orders before it, as
// "Menu" does before "MenuX".
TEST_F(ConditionDataTest, BooleanAndTextComparisons) {
    CheckRows<BoolConditionData, BoolScriptableData, bool>({
        {false, true, true, -1},
        {true, true, true, 0},
        {true, false, false, 1},
        {std::nullopt, true, false, -1},
        {true, false, std::nullopt, -1},
    });
    CheckRows<StringConditionData, StringScriptableData, std::string>({
        {"Menu", true, "Menu", 0},
        {"InGame", true, "Menu", -1},
        {"menu", false, "Menu", 1},  // by character codes: lower case after upper case
        {"Menu", false, "MenuX", -1},
        {"", true, "", 0},
        {std::nullopt, true, "", -1},
    });
}

TEST_F(ConditionDataTest, FollowsItsValueWithoutListening) {
    IntConditionData condition;
    condition.m_Data = CreateAsset<IntScriptableData>("ChapterCompleted");
    condition.m_comparison = Comparison::Greater;
    condition.m_compareLocal = true;
    condition.m_ComparedLocal = 10;
    // Counted after the condition is wired and again after several reads: an equal count shows
    // that Value() looks the number up on demand and adds no listener.
    const size_t listeners = EventProvider<int>::ListenerCount(condition.m_Data->Key());
    EXPECT_FALSE(condition.Value());  // never written: reads as 0
    condition.m_Data->SetValue(10);
    EXPECT_FALSE(condition.Value());
    condition.m_Data->SetValue(11);
    EXPECT_TRUE(condition.Value());
    EXPECT_EQ(EventProvider<int>::ListenerCount(condition.m_Data->Key()), listeners);
    // Another asset of the same name is the same value.
    CreateAsset<IntScriptableData>("ChapterCompleted")->SetValue(2);
    // The other asset wrote 2, and 2 > 10 is false, so the condition turned back without its own
    // asset being touched.
    EXPECT_FALSE(condition.Value());
}

TEST_F(ConditionDataTest, AComparisonOutsideTheEnumerationNeverHolds) {
    IntConditionData condition;
    condition.m_Data = CreateAsset<IntScriptableData>("Count");
    condition.m_compareLocal = true;
    condition.m_comparison = static_cast<Comparison>(9);
    EXPECT_FALSE(condition.Value());
}

}  // namespace
