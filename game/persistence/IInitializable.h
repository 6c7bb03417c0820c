// A data asset that sets itself up when asked (the asset singletons make themselves their type's
// instance).
#pragma once

namespace game {

class IInitializable {
  public:
    virtual ~IInitializable() = default;
    virtual void Init() = 0;
};

}  // namespace game
