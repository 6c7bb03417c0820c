// The text of a value, as value assets show it in messages and debug tools. Floats use the
// shortest text that reads back to the same number.
#pragma once

#include <optional>
#include <string>

#include "engine/core/Math.h"

namespace game {

std::optional<std::string> ValueText(int value);
std::optional<std::string> ValueText(float value);
std::optional<std::string> ValueText(bool value);
// "(x, y)" and "(x, y, z)".
std::optional<std::string> ValueText(const engine::Vector2& value);
std::optional<std::string> ValueText(const engine::Vector3& value);

}  // namespace game
