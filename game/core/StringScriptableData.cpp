/*
 * Builds the longer text from the current one and writes it back whole.
 */
#include "game/core/StringScriptableData.h"

namespace game {

std::optional<std::string> StringScriptableData::ToString() const {
    return Value();
}

void StringScriptableData::Append(const std::string& text) {
    SetValue(Value() + text);
}

}  // namespace game
