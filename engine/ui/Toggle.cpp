/*
 * Keeps a toggle's value, its check graphic and its group in step. Clicks and both public setters
 * end in Set, which stores the value before telling the group and raising the event.
 */
#include "engine/ui/Toggle.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/ToggleGroup.h"

namespace engine {

// Joining while already on turns the group's other toggles off, with their events.
void Toggle::setGroup(ToggleGroup* group) {
    if (ToggleGroup* old = group_.get()) old->Unregister(this);
    group_ = group;
    if (group != nullptr) {
        group->Register(this);
        if (isOn_) group->NotifyToggleOn(this, true);
    }
}

void Toggle::setGraphic(Graphic* graphic) {
    graphic_ = graphic;
    RefreshGraphic();
}

void Toggle::RefreshGraphic() {
    if (Graphic* g = graphic_.get()) g->setEnabled(isOn_);
}

void Toggle::Set(bool on, bool notify) {
    if (on == isOn_) return;
    // Only notifying changes are refused here; SetIsOnWithoutNotify can leave the group with none
    // on.
    ToggleGroup* group = group_.get();
    // The last toggle on in a group stays on unless the group allows none.
    if (!on && group != nullptr && !group->allowSwitchOff() && notify) {
        const bool othersOn = std::any_of(group->toggles().begin(), group->toggles().end(),
                                          [this](Toggle* t) { return t != this && t->isOn_; });
        if (!othersOn) return;
    }
    isOn_ = on;
    RefreshGraphic();
    // The others' off events run before this toggle's own on event.
    if (on && group != nullptr) group->NotifyToggleOn(this, notify);
    if (notify) onValueChanged_.Invoke(on);
}

void Toggle::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left || !IsInteractable()) return;
    setIsOn(!isOn_);
}

void Toggle::OnEnable() {
    RefreshGraphic();
}

void Toggle::OnDestroy() {
    if (ToggleGroup* g = group_.get()) g->Unregister(this);
}

}  // namespace engine
