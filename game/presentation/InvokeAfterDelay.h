// A scene event raised `delay` seconds of scaled game time after the component is enabled. It is
// owned by the component: disabling it (or its object, or destroying it) cancels the raise, and
// each enabling schedules a new one, so it never fires on an object that is gone.
#pragma once

#include "engine/core/SceneEvent.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

namespace game {

class InvokeAfterDelay : public engine::Component {
  public:
    void OnEnable() override;
    void OnDisable() override;

    // Whether a raise is scheduled.
    bool isPending() const { return !pending_.isDone(); }

    // Seconds of scaled time (a time scale of 0 holds the raise back).
    float delay = 1;
    engine::SceneEvent<> onDelayOver;

  private:
    engine::Routine RaiseAfterDelay();
    engine::RoutineHandle pending_;
};

}  // namespace game
