// What the level's interface draws in the world this frame, for tests that look for a label or a
// sign over a machine without reading pixels back.
#pragma once

#include <cmath>
#include <vector>

#include "engine/render/RenderBackend.h"
#include "engine/scene/Engine.h"
#include "engine/ui/UISystem.h"
#include "game/machines/MinionUnit.h"

namespace level_test {

// The world panels' quads drawn this frame in `color` (opacity aside) with at least `opacity`,
// hovering over `machine`: at least `height` above it and within a unit and a half of its axis.
// `glyphs` picks the text's quads, else the plain ones.
inline std::vector<engine::WorldQuad> PanelQuadsOver(const game::MinionUnit& machine, engine::Color color,
                                                     float opacity, float height, bool glyphs) {
    std::vector<engine::WorldQuad> found;
    for (const auto& drawn : engine::Engine::Current().GetSystem<engine::UISystem>().drawList().worldQuads) {
        const engine::WorldQuad& q = drawn.quad;
        if ((drawn.glyphPage >= 0) != glyphs || q.opacity < opacity) continue;
        if (std::abs(q.color.r - color.r) + std::abs(q.color.g - color.g) + std::abs(q.color.b - color.b) >
            0.01f)
            continue;
        const engine::Vector3 centre = (q.corners[0] + q.corners[2]) * 0.5f;
        const engine::Vector3 at = machine.transform()->position();
        if (centre.y - at.y >= height &&
            glm::length(engine::Vector2{centre.x - at.x, centre.z - at.z}) < 1.5f)
            found.push_back(q);
    }
    return found;
}

}  // namespace level_test
