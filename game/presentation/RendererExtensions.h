// Renderer helpers.
#pragma once

#include <optional>
#include <span>

#include "engine/render/Bounds.h"

namespace engine {
class Renderer;
}

namespace game {

struct RendererExtensions {
    // The box around every renderer's bounds, grown from the first one's; null entries are
    // skipped, and nothing comes back when no renderer is left, rather than a box at the origin
    // that would look like a real one.
    static std::optional<engine::Bounds> GetBounds(std::span<engine::Renderer* const> renderers);
};

}  // namespace game
