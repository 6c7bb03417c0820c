// The player's money: the one ItemData every money-handling component refers to (its balance is
// stored under "MoneyData_Value" by the money managers).
#pragma once

#include "game/economy/ItemData.h"

namespace game {

class MoneyData : public ItemData {
  public:
    using ItemData::ItemData;
};

}  // namespace game
