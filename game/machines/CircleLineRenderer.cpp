/*
 * Keeps a line shaped as a closed horizontal ring. Awake finds the line and sizes it, and Update
 * rewrites every point each frame, so changes to the radius, segment count or centre show up on
 * the next one.
 */
#include "game/machines/CircleLineRenderer.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/render/LineRenderer.h"
#include "engine/scene/Transform.h"

namespace game {

void CircleLineRenderer::Awake() {
    if (!line) line = GetComponent<engine::LineRenderer>();
    engine::LineRenderer* renderer = line.get();
    if (renderer == nullptr) {
        engine::Log::Warning("[WARNING] CircleLineRenderer on " + name() + " has no line to draw into");
        return;
    }
    if (_vertexCount < 1) {
        engine::Log::Warning("[WARNING] CircleLineRenderer on " + name() + " has " +
                             std::to_string(_vertexCount) + " segments; it draws nothing");
        // Clears the points the line may already have, since Update returns early for such a count
        // and would leave them drawn.
        renderer->setPositionCount(0);
        return;
    }
    renderer->setPositionCount(_vertexCount + 1);
}

void CircleLineRenderer::Update() {
    engine::LineRenderer* renderer = line.get();
    if (renderer == nullptr || _vertexCount < 1) return;
    // The count may have changed since creation; the circle is always whole.
    if (renderer->positionCount() != _vertexCount + 1) renderer->setPositionCount(_vertexCount + 1);
    // Looked up every frame, so the ring falls back to this object once the reference is empty.
    const engine::Transform* centre = _center ? _center.get() : transform();
    const engine::Vector3 origin = centre->position();
    // The count is at least 1 here, so the division is sound. With 4 segments and radius 1, points
    // 0 to 4 are about (1, 0, 0), (0, 0, 1), (-1, 0, 0), (0, 0, -1) and (1, 0, 0) again.
    const float step = 2 * engine::math::kPi / static_cast<float>(_vertexCount);
    for (int i = 0; i <= _vertexCount; ++i) {
        const float theta = static_cast<float>(i) * step;
        renderer->SetPosition(
            i, origin + engine::Vector3(std::cos(theta) * _radius, 0, std::sin(theta) * _radius));
    }
}

}  // namespace game
