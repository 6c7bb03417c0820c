/*
 * Loads the active scene again by its build index. The delayed variant ends in the covered one and
 * that one in RELOAD, while the wiping variant goes straight to the load, without onFadeOff or a
 * save.
 */
#include "game/persistence/Reset.h"

#include "engine/core/Log.h"
#include "engine/core/WeakRef.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/Tweens.h"
#include "game/flow/TransitionScreenManager.h"
#include "game/persistence/PlayerPrefsWipe.h"
#include "game/persistence/SaveManager.h"

namespace game {
namespace {

void ReloadActiveScene() {
    engine::SceneManager& scenes = engine::Engine::Current().scenes();
    engine::Scene* active = scenes.GetActiveScene();
    if (active == nullptr) {
        engine::Log::Warning("[WARNING] Reset: there is no active scene to load again");
        return;
    }
    scenes.LoadScene(active->buildIndex());
}

}  // namespace

void Reset::RESET_PLAYER_PREFS() {
    PGSDK::PlayerPrefsWipe::DeleteAll();
    ReloadActiveScene();
}

void Reset::RELOAD() {
    // Listeners run before the save call, so what they change in the record is already there when
    // it is made.
    onFadeOff.Invoke();
    PGSDK::SaveManager::Save(false);
    ReloadActiveScene();
}

void Reset::RELOAD_TRANSITION() {
    TransitionScreenManager* transitions = TransitionScreenManager::Instance();
    if (transitions == nullptr) {
        engine::Log::Warning("[WARNING] Reset on " + name() +
                             ": no transition screen in the scene; the scene is loaded again uncovered");
        RELOAD();
        return;
    }
    // The cover may call back after this component is gone, so the callback holds a weak reference
    // and then does nothing.
    transitions->TriggerTransition([self = engine::WeakRef<Reset>(this)] {
        if (Reset* reset = self.get()) reset->RELOAD();
    });
}

void Reset::RELOAD_TRANSITION(float delay) {
    // A second call leaves the first wait as it is; its delay is neither restarted nor shortened.
    if (reloadPending()) return;
    engine::Tween& wait = engine::Tweens::DelayedCall(
        delay,
        [this] {
            delayed_.Reset();
            RELOAD_TRANSITION();
        },
        true);
    // A tween whose target is destroyed dies without calling back.
    wait.SetTarget(this);
    delayed_ = wait;
}

void Reset::OnDestroy() {
    delayed_.Kill(false);
}

}  // namespace game
