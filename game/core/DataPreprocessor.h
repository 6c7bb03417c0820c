// A step applied to every value written under a key, before the write is compared and stored
// (clamping, rounding). Preprocessors are editor data attached to value assets.
#pragma once

namespace game {

template <class T>
class DataPreprocessor {
  public:
    virtual ~DataPreprocessor() = default;
    // The value to write instead of `newValue`.
    virtual T OnValueChange(T newValue) = 0;
};

}  // namespace game
