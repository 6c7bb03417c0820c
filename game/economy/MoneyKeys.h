// The preference key of the money balance, shared by both money managers so that whichever one a
// scene holds reads and writes the same stored balance.
#pragma once

#include <string_view>

namespace game {

inline constexpr std::string_view kMoneyBalanceKey = "MoneyData_Value";

// Two's-complement addition: amounts are 32-bit and nothing checks for overflow, so a balance
// pushed past the limit wraps instead of being undefined.
inline int WrappingAdd(int a, int b) {
    return static_cast<int>(static_cast<unsigned>(a) + static_cast<unsigned>(b));
}
inline int WrappingSubtract(int a, int b) {
    return static_cast<int>(static_cast<unsigned>(a) - static_cast<unsigned>(b));
}

}  // namespace game
