/*
 * Formats numbers, flags and vectors as text; vector parts go through the same float printer as
 * single floats, so both look alike.
 */
#include "game/core/ValueText.h"

#include <charconv>
#include <cmath>
#include <initializer_list>

namespace game {

namespace {
std::string FloatText(float value) {
    // Handled before to_chars, which would spell these values nan and inf.
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminating zero, so result.ptr marks the end; a long case such as
    // -1.1754944e-38 takes 14 of the 32 characters.
    return std::string(buffer, result.ptr);
}

// Appends into one string: GCC 12 at -O3 reports a false -Wrestrict on `"(" + std::string&&`,
// which inserts at the front of the temporary.
std::string TupleText(std::initializer_list<float> parts) {
    std::string text = "(";
    // Empty before the first part only: 1 and 2.5 give "(1, 2.5)".
    const char* separator = "";
    for (const float part : parts) {
        text += separator;
        text += FloatText(part);
        separator = ", ";
    }
    text += ')';
    return text;
}
}  // namespace

std::optional<std::string> ValueText(int value) {
    return std::to_string(value);
}

std::optional<std::string> ValueText(float value) {
    return FloatText(value);
}

std::optional<std::string> ValueText(bool value) {
    return value ? "True" : "False";
}

std::optional<std::string> ValueText(const engine::Vector2& value) {
    return TupleText({value.x, value.y});
}

std::optional<std::string> ValueText(const engine::Vector3& value) {
    return TupleText({value.x, value.y, value.z});
}

}  // namespace game
