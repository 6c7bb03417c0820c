// Radio-button behaviour for toggles: at most one of its toggles is on.
#pragma once

#include <vector>

#include "engine/scene/Component.h"

namespace engine {

class Toggle;

class ToggleGroup : public Component {
  public:
    // Whether a click may turn off the toggle that is on, leaving none on.
    bool allowSwitchOff() const { return allowSwitchOff_; }
    void setAllowSwitchOff(bool value) { allowSwitchOff_ = value; }

    bool AnyTogglesOn() const;
    const std::vector<Toggle*>& toggles() const { return toggles_; }

  private:
    friend class Toggle;
    void Register(Toggle* toggle);
    void Unregister(Toggle* toggle);
    // `toggle` turned on: the others turn off (with their notifications).
    void NotifyToggleOn(Toggle* toggle, bool notify);

    bool allowSwitchOff_ = false;
    std::vector<Toggle*> toggles_;
};

}  // namespace engine
