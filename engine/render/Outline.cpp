/*
 * Lists an outline with the render system while it is enabled, with registered_ guarding its
 * removal.
 */
#include "engine/render/Outline.h"

#include "engine/render/RenderSystem.h"
#include "engine/scene/Engine.h"

namespace engine {

Outline::~Outline() {
    // After OnDisable the flag is already false; HasCurrent comes first because this may run with
    // no current engine.
    if (registered_ && Engine::HasCurrent()) {
        if (RenderSystem* system = Engine::Current().FindSystem<RenderSystem>()) system->RemoveOutline(*this);
    }
}

void Outline::OnEnable() {
    Engine::Current().GetSystem<RenderSystem>().AddOutline(*this);
    registered_ = true;
}

void Outline::OnDisable() {
    if (!registered_) return;
    if (RenderSystem* system = Engine::Current().FindSystem<RenderSystem>()) system->RemoveOutline(*this);
    registered_ = false;
}

}  // namespace engine
