#include "game/economy/UnitConversion.h"

#include <cmath>
#include <string_view>

#include "game/core/RoundHalfToEven.h"

namespace game {

StringFast UnitConversion::stringFast(32);
std::string UnitConversion::unit;

namespace {
// Past this a double has no decimals left to round.
constexpr double kRoundingLimit = 1e16;
}  // namespace

std::string UnitConversion::ConvertNumber(float nb) {
    float divisor = 1.0f;
    std::string_view suffix;
    if (nb >= 1000000000.0f) {
        divisor = 1000000000.0f;
        suffix = "B";
    } else if (nb >= 1000000.0f) {
        divisor = 1000000.0f;
        suffix = "M";
    } else if (nb >= 1000.0f) {
        divisor = 1000.0f;
        suffix = "K";
    }
    // Cleared and refilled rather than assigned, so the buffer is reused.
    unit.clear();
    unit.append(suffix);

    const float quotient = nb / divisor;
    double oneDecimal = quotient;
    if (std::fabs(oneDecimal) < kRoundingLimit) oneDecimal = RoundHalfToEven(oneDecimal * 10.0) / 10.0;

    stringFast.Clear();
    stringFast.Append(static_cast<float>(oneDecimal));
    stringFast.Append(unit);
    return stringFast.ToString();
}

}  // namespace game
