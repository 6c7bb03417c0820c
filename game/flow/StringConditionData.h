// A transition condition over a text observable value (see ConditionData).
#pragma once

#include <string>

#include "game/core/StringScriptableData.h"
#include "game/flow/ConditionData.h"

namespace game {

class StringConditionData : public ConditionData<StringScriptableData, std::string> {};

}  // namespace game
