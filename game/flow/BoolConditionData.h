// A transition condition over a boolean observable value (see ConditionData).
#pragma once

#include "game/core/BoolScriptableData.h"
#include "game/flow/ConditionData.h"

namespace game {

class BoolConditionData : public ConditionData<BoolScriptableData, bool> {};

}  // namespace game
