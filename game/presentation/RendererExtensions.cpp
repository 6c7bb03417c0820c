/*
 * Folds the bounds of a list of renderers into one box.
 */
#include "game/presentation/RendererExtensions.h"

#include "engine/render/Renderer.h"

namespace game {

std::optional<engine::Bounds> RendererExtensions::GetBounds(std::span<engine::Renderer* const> renderers) {
    // Staying empty marks that no renderer has been met yet, so the first non-null one seeds the
    // box.
    std::optional<engine::Bounds> bounds;
    for (const engine::Renderer* renderer : renderers) {
        if (renderer == nullptr) continue;
        if (bounds) {
            bounds->Encapsulate(renderer->bounds());
        } else {
            bounds = renderer->bounds();
        }
    }
    return bounds;
}

}  // namespace game
