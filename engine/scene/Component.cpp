/*
 * Forwards a component's queries to its game object and its routine calls to the current engine's
 * scheduler, using the component's address as owner key.
 */
#include "engine/scene/Component.h"

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"

namespace engine {

Transform* Component::transform() const {
    return gameObject_->transform();
}
const std::string& Component::name() const {
    return gameObject_->name();
}
const std::string& Component::tag() const {
    return gameObject_->tag();
}
bool Component::CompareTag(std::string_view tag) const {
    return gameObject_->CompareTag(tag);
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    Engine::Current().Reconcile(*this);
}

RoutineHandle Component::StartCoroutine(Routine routine) {
    // Tests the object only, so a disabled component on an active object can still start routines.
    // A refused routine is freed without its body having run.
    if (!gameObject_->activeInHierarchy()) {
        Log::Error("[ERROR] Coroutine couldn't be started because the game object '" + name() +
                   "' is inactive!");
        return {};
    }
    return Engine::Current().routines().Start(this, std::move(routine));
}

void Component::StopCoroutine(const RoutineHandle& handle) {
    Engine::Current().routines().Stop(handle);
}

// Also ends nested routines, which are started under the same owner.
void Component::StopAllCoroutines() {
    Engine::Current().routines().StopAll(this);
}

}  // namespace engine
