/*
 * Checks the text made from money-like amounts, first through UnitConversion::ConvertNumber and
 * then through the StringFast builder beneath it. ConvertNumber keeps at most one decimal and adds
 * K, M or B from a thousand, a million and a billion up, while StringFast alone keeps about seven
 * significant digits and adds no suffix. Tables of cases feed two parameterized tests, and plain
 * tests cover loops, limits and special values. ConvertNumber leaves its last result in the static
 * unit and stringFast, so the tests that read those must call it first.
 */
#include "game/economy/UnitConversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "game/core/StringFast.h"

using game::StringFast;
using game::UnitConversion;

namespace {

struct Case {
    float input;
    const char* text;
};

// GoogleTest prints a failing parameter through this operator; without it the report would show
// the raw bytes of the struct. It has to stay in the same namespace as Case to be found by
// argument-dependent lookup.
std::ostream& operator<<(std::ostream& out, const Case& c) {
    return out << c.input << " -> \"" << c.text << "\"";
}

class ConvertNumberTable : public ::testing::TestWithParam<Case> {};

TEST_P(ConvertNumberTable, WritesTheAmountAsTheCounterShowsIt) {
    EXPECT_EQ(UnitConversion::ConvertNumber(GetParam().input), GetParam().text);
}

// The designers' table of amounts as they must read on screen.
INSTANTIATE_TEST_SUITE_P(DesignTable, ConvertNumberTable,
                         ::testing::Values(Case{0, "0"}, Case{5, "5"}, Case{999, "999"}, Case{1000, "1K"},
                                           Case{1050, "1K"}, Case{1150, "1.1K"}, Case{1250, "1.2K"},
                                           Case{1350, "1.4K"}, Case{1500, "1.5K"}, Case{9999, "10K"},
                                           Case{123456, "123.5K"}, Case{999950, "1000K"}, Case{1000000, "1M"},
                                           Case{1234567, "1.2M"}, Case{2500000000.0f, "2.5B"},
                                           Case{-1500, "-1500"}));

// Exact ties (representable halves) go to the even decimal; near-ties go the way their single-
// precision value lies (1.45f is a little above 1.45, 1.55f a little below 1.55).
INSTANTIATE_TEST_SUITE_P(Ties, ConvertNumberTable,
                         ::testing::Values(Case{1750, "1.8K"}, Case{2250, "2.2K"}, Case{2750, "2.8K"},
                                           Case{0.25f, "0.2"}, Case{0.75f, "0.8"}, Case{12.25f, "12.2"},
                                           Case{1450, "1.5K"}, Case{1550, "1.5K"}, Case{999.95f, "1000"},
                                           Case{1250000, "1.2M"}, Case{3250000000.0f, "3.2B"}));

// Negative amounts never get a suffix, whatever their size, and round toward the even decimal too.
INSTANTIATE_TEST_SUITE_P(Negatives, ConvertNumberTable,
                         ::testing::Values(Case{-1, "-1"}, Case{-2000, "-2000"}, Case{-999950, "-999950"},
                                           Case{-2000000, "-2000000"}, Case{-0.25f, "-0.2"},
                                           Case{-0.75f, "-0.8"}, Case{-1.05f, "-1"}, Case{-0.0f, "0"}));

// Just below and at each threshold (999,999,936 is the largest float below a billion).
INSTANTIATE_TEST_SUITE_P(Thresholds, ConvertNumberTable,
                         ::testing::Values(Case{999.9f, "999.9"}, Case{999999, "1000K"}, Case{1000001, "1M"},
                                           Case{999999936.0f, "1000M"}, Case{1000000000.0f, "1B"},
                                           Case{0.04f, "0"}, Case{0.05f, "0.1"}, Case{0.1f, "0.1"}));

TEST(UnitConversion, SmallWholeAmountsReadAsTheirDigits) {
    // The range stops at 999 because 1000 is the first amount that takes a suffix. ASSERT ends the
    // loop at the first mismatch, so one broken rule does not print a thousand failures.
    for (int n = 0; n < 1000; ++n)
        ASSERT_EQ(UnitConversion::ConvertNumber(static_cast<float>(n)), std::to_string(n));
}

TEST(UnitConversion, NegativeWholeAmountsReadAsTheirDigits) {
    // The step of 997 shares no factor with 10, so the last digits keep changing across roughly
    // three thousand values. Whole numbers of this size are exact in a float (up to 2^24), so the
    // cast loses nothing.
    for (int n = -1; n > -3000000; n -= 997)
        ASSERT_EQ(UnitConversion::ConvertNumber(static_cast<float>(n)), std::to_string(n));
}

TEST(UnitConversion, KeepsTheLastSuffixChosen) {
    const struct {
        float input;
        // The order matters: the negative amount comes right after the one that chose B, so its
        // empty unit shows that a call clears the suffix left by the call before.
        const char* unit;
    } cases[] = {{12, ""}, {1200, "K"}, {3400000, "M"}, {5600000000.0f, "B"}, {-5600000000.0f, ""}};
    for (const auto& c : cases) {
        UnitConversion::ConvertNumber(c.input);
        EXPECT_EQ(UnitConversion::unit, c.unit) << c.input;
    }
}

TEST(UnitConversion, ReusesOneBuilderWithoutGrowingIt) {
    // One call comes first so that the capacity is read from a builder already in use. The amounts
    // below include the eleven characters of -2147483648, which must fit without a new allocation.
    UnitConversion::ConvertNumber(1);
    const std::size_t capacity = UnitConversion::stringFast.capacity();
    EXPECT_GE(capacity, 32u);
    for (float amount : {1.0f, 1500.0f, 123456.0f, -2147483648.0f, 2500000000.0f})
        UnitConversion::ConvertNumber(amount);
    EXPECT_EQ(UnitConversion::stringFast.capacity(), capacity);
    // The shared builder still holds the last amount of the loop, suffix included, and nothing of
    // the earlier ones.
    EXPECT_EQ(UnitConversion::stringFast.ToString(), "2.5B");
}

TEST(UnitConversion, HugeAmountsPrintWithoutExponent) {
    const std::string text = UnitConversion::ConvertNumber(std::numeric_limits<float>::max());
    ASSERT_EQ(text.back(), 'B');
    // The first non-digit being the last character rules out a decimal point, a sign and an
    // exponent in one check.
    EXPECT_EQ(text.find_first_not_of("0123456789"), text.size() - 1) << text;
    // 3.4e38 / 1e9 has 30 integer digits.
    EXPECT_EQ(text.size(), 31u) << text;
}

TEST(UnitConversion, NotANumberAndInfinitiesAreWrittenOut) {
    EXPECT_EQ(UnitConversion::ConvertNumber(std::nanf("")), "NaN");
    // Infinity lies above the billion threshold and stays infinite when divided, hence the B. NaN
    // compares false with any threshold and negative amounts take no suffix, so the other two stay
    // bare.
    EXPECT_EQ(UnitConversion::ConvertNumber(std::numeric_limits<float>::infinity()), "InfinityB");
    EXPECT_EQ(UnitConversion::ConvertNumber(-std::numeric_limits<float>::infinity()), "-Infinity");
}

struct NumberCase {
    float input;
    const char* text;
};

class StringFastNumbers : public ::testing::TestWithParam<NumberCase> {};

TEST_P(StringFastNumbers, FollowTheSevenDigitRule) {
    StringFast builder;
    builder.Append(GetParam().input);
    EXPECT_EQ(builder.ToString(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Rule, StringFastNumbers,
    ::testing::Values(NumberCase{0, "0"}, NumberCase{-0.0f, "0"}, NumberCase{1, "1"}, NumberCase{0.5f, "0.5"},
                      NumberCase{0.05f, "0.05"}, NumberCase{0.001f, "0.001"}, NumberCase{1.5f, "1.5"},
                      // Seven significant digits: the eighth of the float's value is rounded away.
                      NumberCase{3.14159265f, "3.141593"}, NumberCase{0.1f, "0.1"}, NumberCase{1.4f, "1.4"},
                      NumberCase{123.456f, "123.456"}, NumberCase{999999.4f, "999999.4"},
                      // From a million up no decimal is kept and every digit of the float shows.
                      NumberCase{1000000, "1000000"}, NumberCase{1234567.8f, "1234568"},
                      NumberCase{123456789.0f, "123456792"}, NumberCase{-2147483648.0f, "-2147483648"},
                      NumberCase{-12.5f, "-12.5"}, NumberCase{1e-7f, "0.0000001"}));

TEST(StringFast, AppendsToWhatIsThere) {
    // The finished text has eight characters, twice the capacity asked for, so the builder must
    // grow without losing what it already holds.
    StringFast builder(4);
    builder.Append("x = ").Append(2.5f).Append('!');
    EXPECT_EQ(builder.ToString(), "x = 2.5!");
    builder.Clear();
    EXPECT_EQ(builder.ToString(), "");
    builder.Append(7.0f);
    EXPECT_EQ(builder.ToString(), "7");
}

TEST(StringFast, StartsWithTheCapacityAsked) {
    EXPECT_GE(StringFast().capacity(), 32u);
    EXPECT_GE(StringFast(64).capacity(), 64u);
}

TEST(StringFast, TheSmallestFloatStillPrintsAllItsLeadingZeros) {
    StringFast builder;
    builder.Append(std::numeric_limits<float>::denorm_min());
    const std::string& text = builder.ToString();
    ASSERT_EQ(text.substr(0, 2), "0.");
    // 1.4e-45: 44 zeros after the point, then the significant digits.
    EXPECT_EQ(text.find_first_not_of('0', 2), 46u) << text;
    // Index 46 is the two characters of "0." plus 44 zeros, so these are the first two significant
    // digits of 1.4e-45.
    EXPECT_EQ(text.substr(46, 2), "14") << text;
}

}  // namespace
