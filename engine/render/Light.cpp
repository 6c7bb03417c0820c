/*
 * Keeps a light in the render system's list from OnEnable to OnDisable, with the destructor
 * removing one that is still registered, and takes its direction from the transform.
 */
#include "engine/render/Light.h"

#include "engine/render/RenderSystem.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"

namespace engine {

Light::~Light() {
    if (registered_ && Engine::HasCurrent()) {
        if (RenderSystem* system = Engine::Current().FindSystem<RenderSystem>()) system->RemoveLight(*this);
    }
}

Vector3 Light::direction() const {
    return transform()->forward();
}

void Light::OnEnable() {
    Engine::Current().GetSystem<RenderSystem>().AddLight(*this);
    registered_ = true;
}

void Light::OnDisable() {
    // Makes a repeated disable harmless.
    if (!registered_) return;
    if (RenderSystem* system = Engine::Current().FindSystem<RenderSystem>()) system->RemoveLight(*this);
    registered_ = false;
}

}  // namespace engine
