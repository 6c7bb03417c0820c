// The preference key of the money balance, shared by both money managers so that whichever one a
// scene holds reads and writes the same stored balance.
#pragma once

#include <algorithm>
#include <limits>
#include <string_view>

namespace game {

inline constexpr std::string_view kMoneyBalanceKey = "MoneyData_Value";

// Two's-complement addition, for counts that are 32-bit and never checked: one pushed past the
// limit wraps instead of being undefined.
inline int WrappingAdd(int a, int b) {
    return static_cast<int>(static_cast<unsigned>(a) + static_cast<unsigned>(b));
}

// Balance arithmetic: a balance pushed past the 32-bit range stays at the limit it reached, since a
// rich player whose money turned into a large debt would have lost everything.
inline int SaturateToInt(long long value) {
    return static_cast<int>(
        std::clamp<long long>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
inline int SaturatingAdd(int a, int b) {
    return SaturateToInt(static_cast<long long>(a) + b);
}
inline int SaturatingSubtract(int a, int b) {
    return SaturateToInt(static_cast<long long>(a) - b);
}

}  // namespace game
