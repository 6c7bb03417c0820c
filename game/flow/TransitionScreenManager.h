// Covers the game with the transition screen, does one thing while it is covered (a callback, an
// event raised, a state asked for), then uncovers it. A scene may start covered and uncover itself
// as it loads. Times are the clips' lengths in scaled game time.
#pragma once

#include <functional>
#include <memory>

#include "engine/core/WeakRef.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Canvas.h"
#include "game/core/SceneSingleton.h"
#include "game/core/ScriptableEvent.h"
#include "game/flow/State.h"
#include "game/flow/StateMachineDescription.h"
#include "game/flow/TransitionScreen.h"

namespace game {

class TransitionScreenManager : public SceneSingleton<TransitionScreenManager> {
  public:
    // The machine the state form asks.
    std::shared_ptr<StateMachineDescription> stateMachine;
    // The scene starts covered and plays the out-clip at creation.
    bool outOnAwake = false;
    // The cover; when not set, the first one among the manager's children.
    engine::WeakRef<TransitionScreen> transitionScreen;
    // The manager's own drawing layer: off until the first transition.
    engine::WeakRef<engine::Canvas> canvas;

    void TriggerTransition();
    void TriggerTransition(std::function<void()> optionalFunction);
    // A null event still plays both halves.
    void TriggerTransition(ScriptableEvent* optionalEvent);
    void TriggerTransition(std::shared_ptr<State> optionalState);

    void Awake() override;

  private:
    engine::Routine Transition(std::function<void()> action);
    engine::Routine Uncover();
    void ShowCover();
};

}  // namespace game
