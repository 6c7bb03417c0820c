/*
 * Each operation reads Value() and passes its result to SetValue.
 */
#include "game/core/FloatScriptableData.h"

namespace game {

void FloatScriptableData::Add(float i) {
    SetValue(Value() + i);
}

void FloatScriptableData::Multiply(float m) {
    SetValue(Value() * m);
}

// Large factors can round in the conversion: 16777217 becomes 16777216.
void FloatScriptableData::Multiply(int m) {
    SetValue(Value() * static_cast<float>(m));
}

}  // namespace game
