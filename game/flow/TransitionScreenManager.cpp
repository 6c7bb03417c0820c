/*
 * Runs each transition as a coroutine in a fixed order: cover shown, in-clip waited out, action
 * called, out-clip waited out, cover hidden. The event and state forms only wrap their argument in
 * a callback and pass it to the function form. A scene that starts covered runs the second half,
 * Uncover, on its own.
 */
#include "game/flow/TransitionScreenManager.h"

#include "engine/scene/GameObject.h"

namespace game {

void TransitionScreenManager::Awake() {
    if (!canvas) canvas = GetComponent<engine::Canvas>();
    if (engine::Canvas* layer = canvas.get()) layer->setEnabled(false);
    if (!transitionScreen) transitionScreen = GetComponentInChildren<TransitionScreen>(true);
    // Init hides the screen, so it has to come before the ShowCover below, or a scene meant to
    // start covered would open uncovered.
    if (TransitionScreen* screen = transitionScreen.get()) screen->Init();
    if (outOnAwake) {
        ShowCover();
        StartCoroutine(Uncover());
    }
}

void TransitionScreenManager::TriggerTransition() {
    TriggerTransition(std::function<void()>());
}

void TransitionScreenManager::TriggerTransition(std::function<void()> optionalFunction) {
    ShowCover();
    StartCoroutine(Transition(std::move(optionalFunction)));
}

void TransitionScreenManager::TriggerTransition(ScriptableEvent* optionalEvent) {
    // The callback keeps the bare pointer, so the event must still exist when the in-clip ends.
    TriggerTransition([event = optionalEvent] {
        if (event != nullptr) event->Invoke();
    });
}

void TransitionScreenManager::TriggerTransition(std::shared_ptr<State> optionalState) {
    TriggerTransition([machine = stateMachine, state = std::move(optionalState)] {
        if (machine) machine->StartTransition(state);
    });
}

void TransitionScreenManager::ShowCover() {
    if (engine::Canvas* layer = canvas.get()) layer->setEnabled(true);
    if (TransitionScreen* screen = transitionScreen.get()) screen->Show();
}

engine::Routine TransitionScreenManager::Transition(std::function<void()> action) {
    TransitionScreen* screen = transitionScreen.get();
    const float in = screen != nullptr ? screen->StartIn() : 0;
    co_await engine::WaitForSeconds{in};
    if (action) action();
    // The action may have reloaded the scene: this routine then ends with it.
    co_await Uncover();
}

engine::Routine TransitionScreenManager::Uncover() {
    TransitionScreen* screen = transitionScreen.get();
    const float out = screen != nullptr ? screen->StartOut() : 0;
    co_await engine::WaitForSeconds{out};
    // Looked up again because the screen may have been destroyed during the wait.
    if (TransitionScreen* still = transitionScreen.get()) still->Hide();
}

}  // namespace game
