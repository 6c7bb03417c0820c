// The key accessor of 32-bit integer values.
#pragma once

#include "game/core/DataAccessor.h"

namespace game {

class IntDataAccessor : public DataAccessor<int> {
  public:
    using DataAccessor::DataAccessor;
};

}  // namespace game
