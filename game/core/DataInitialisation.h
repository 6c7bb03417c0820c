// Where a value asset's first value comes from: when an asset that has one is loaded, it writes
// GetInitialValue() to its key.
#pragma once

namespace game {

template <class T>
class DataInitialisation {
  public:
    virtual ~DataInitialisation() = default;
    virtual T GetInitialValue() = 0;
};

}  // namespace game
