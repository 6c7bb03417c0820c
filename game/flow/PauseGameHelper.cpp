/*
 * One static PauseState stands behind every call here. PauseGame fills it and sets the time scale
 * to 0; ForceUnpauseGame clears it and sets the scale back to 1. The owner is held weakly, so its
 * loss is looked for in two places: at the end of a frame, through an engine hook, and at the
 * start of each PauseGame call.
 */
#include "game/flow/PauseGameHelper.h"

#include <memory>
#include <typeinfo>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/TypeName.h"
#include "engine/core/WeakRef.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"

namespace game {

namespace {

struct PauseState {
    bool paused = false;
    // Tells a pause with no owner from one whose owner has been destroyed, since `source` reads as
    // null in both cases.
    bool hasSource = false;
    engine::WeakRef<engine::Object> source;
    std::string sourceText;  // kept for the warning once the owner is gone
};

PauseState& S() {
    static PauseState state;
    return state;
}

void Clear() {
    PauseState& s = S();
    s.paused = false;
    s.hasSource = false;
    s.source.reset();
    s.sourceText.clear();
}

bool OwnerGone() {
    const PauseState& s = S();
    return s.paused && s.hasSource && !s.source;
}

void ReleaseIfOwnerGone() {
    if (!OwnerGone()) return;
    // The warning is built before the unpause, which clears sourceText.
    engine::Log::Warning("[WARNING] The game was paused by: " + S().sourceText +
                         ", which is gone; unpausing the game");
    PauseGameHelper::ForceUnpauseGame();
}

void OnEngineEvent(engine::Application::EngineEvent event) {
    if (event == engine::Application::EngineEvent::FrameEnd)
        ReleaseIfOwnerGone();
    else if (event == engine::Application::EngineEvent::Shutdown)
        Clear();  // the next engine starts with time running
}

}  // namespace

bool PauseGameHelper::IsPaused() {
    return S().paused;
}

engine::Object* PauseGameHelper::pauseSource() {
    return S().paused ? S().source.get() : nullptr;
}

std::string PauseGameHelper::SourceText(const engine::Object* source) {
    if (source == nullptr) return "";
    if (const auto* go = dynamic_cast<const engine::GameObject*>(source)) return go->name();
    if (const auto* component = dynamic_cast<const engine::Component*>(source)) {
        // typeid on a reference to a polymorphic object gives its runtime type, so the warning
        // names the derived component.
        const engine::Component& c = *component;
        return (c.gameObject() != nullptr ? c.name() : std::string()) + " (" + engine::TypeNameOf(typeid(c)) +
               ")";
    }
    return "Object " + std::to_string(source->GetInstanceID());
}

void PauseGameHelper::PauseGame(bool pause, const engine::Object* pauseSource) {
    // Must come before the owner check: a destroyed owner reads as null, so a request with a null
    // source would otherwise pass for the owner's own.
    ReleaseIfOwnerGone();
    PauseState& s = S();
    if (s.paused && pauseSource != s.source.get()) {
        engine::Log::Warning("[WARNING] Game is already paused by: " + s.sourceText);
        return;
    }
    if (pause) {
        if (s.paused) return;
        s.paused = true;
        s.hasSource = pauseSource != nullptr;
        s.source = const_cast<engine::Object*>(pauseSource);
        s.sourceText = SourceText(pauseSource);
        engine::Time::setTimeScale(0);
        engine::Application::AddEngineHook(&OnEngineEvent);
        return;
    }
    // Only the owner gets this far while paused, or a null source when the pause has no owner.
    if (s.paused) ForceUnpauseGame();
}

void PauseGameHelper::ForceUnpauseGame() {
    Clear();
    engine::Time::setTimeScale(1);
}

}  // namespace game
