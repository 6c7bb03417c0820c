// A transition condition over a float observable value (see ConditionData).
#pragma once

#include "game/core/FloatScriptableData.h"
#include "game/flow/ConditionData.h"

namespace game {

class FloatConditionData : public ConditionData<FloatScriptableData, float> {};

}  // namespace game
