/*
 * Holds the member toggles as plain pointers, which Toggle adds and removes, and switches the rest
 * off when one turns on.
 */
#include "engine/ui/ToggleGroup.h"

#include <algorithm>

#include "engine/ui/Toggle.h"

namespace engine {

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(), [](Toggle* t) { return t->isOn(); });
}

void ToggleGroup::Register(Toggle* toggle) {
    if (std::find(toggles_.begin(), toggles_.end(), toggle) == toggles_.end()) toggles_.push_back(toggle);
}

void ToggleGroup::Unregister(Toggle* toggle) {
    std::erase(toggles_, toggle);
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool notify) {
    // Iterates over a copy because a listener may change a toggle's group, altering toggles_
    // during the loop.
    const std::vector<Toggle*> others = toggles_;
    for (Toggle* t : others) {
        if (t == toggle || !t->isOn_) continue;
        t->isOn_ = false;
        t->RefreshGraphic();
        if (notify) t->onValueChanged_.Invoke(false);
    }
}

}  // namespace engine
