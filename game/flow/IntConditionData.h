// A transition condition over an integer observable value (see ConditionData).
#pragma once

#include "game/core/IntScriptableData.h"
#include "game/flow/ConditionData.h"

namespace game {

class IntConditionData : public ConditionData<IntScriptableData, int> {};

}  // namespace game
