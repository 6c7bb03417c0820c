/*
 * Enabling starts a coroutine that waits and then raises the event; its handle is kept so that
 * disabling can stop it.
 */
#include "game/presentation/InvokeAfterDelay.h"

namespace game {

void InvokeAfterDelay::OnEnable() {
    pending_ = StartCoroutine(RaiseAfterDelay());
}

void InvokeAfterDelay::OnDisable() {
    StopCoroutine(pending_);
    pending_ = {};
}

engine::Routine InvokeAfterDelay::RaiseAfterDelay() {
    co_await engine::WaitForSeconds{delay};
    onDelayOver.Invoke();
}

}  // namespace game
