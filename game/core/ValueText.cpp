#include "game/core/ValueText.h"

#include <charconv>
#include <cmath>

namespace game {

namespace {
std::string FloatText(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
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
    return "(" + FloatText(value.x) + ", " + FloatText(value.y) + ")";
}

std::optional<std::string> ValueText(const engine::Vector3& value) {
    return "(" + FloatText(value.x) + ", " + FloatText(value.y) + ", " + FloatText(value.z) + ")";
}

}  // namespace game
