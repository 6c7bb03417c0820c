// An on/off switch: a click flips isOn and raises onValueChanged with the new value. In a group,
// turning one on turns the others off, and the last one on cannot be turned off by a click unless
// the group allows all off. A graphic (the check mark) can be shown only while on.
#pragma once

#include "engine/core/SceneEvent.h"
#include "engine/core/WeakRef.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/ToggleGroup.h"

namespace engine {

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
  public:
    bool isOn() const { return isOn_; }
    // Raises onValueChanged when the value changes.
    void setIsOn(bool on) { Set(on, true); }
    // Changes the value without raising onValueChanged (windows restoring saved settings).
    void SetIsOnWithoutNotify(bool on) { Set(on, false); }

    SceneEvent<bool>& onValueChanged() { return onValueChanged_; }

    ToggleGroup* group() const { return group_.get(); }
    void setGroup(ToggleGroup* group);
    // Enabled only while on; may be null.
    Graphic* graphic() const { return graphic_.get(); }
    void setGraphic(Graphic* graphic);

    void OnPointerClick(PointerEventData& eventData) override;
    void OnEnable() override;
    void OnDestroy() override;

  private:
    friend class ToggleGroup;
    void Set(bool on, bool notify);
    void RefreshGraphic();

    bool isOn_ = false;
    SceneEvent<bool> onValueChanged_;
    WeakRef<ToggleGroup> group_;
    WeakRef<Graphic> graphic_;
};

}  // namespace engine
