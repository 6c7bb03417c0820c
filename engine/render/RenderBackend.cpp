/*
 * Builds the four-corner quads the interface draws from upright rectangles, and measures the box
 * around corners that may lie anywhere.
 */
#include "engine/render/RenderBackend.h"

#include <algorithm>

namespace engine {

ScreenQuad ScreenQuad::Rectangle(const Rect& rect, const Rect& uv) {
    ScreenQuad q;
    // Corners and texture coordinates pair up by index: both run bottom-left, top-left, top-right,
    // bottom-right.
    q.corners = {Vector2{rect.x, rect.y}, Vector2{rect.x, rect.yMax()}, Vector2{rect.xMax(), rect.yMax()},
                 Vector2{rect.xMax(), rect.y}};
    q.uv = {Vector2{uv.x, uv.y}, Vector2{uv.x, uv.yMax()}, Vector2{uv.xMax(), uv.yMax()},
            Vector2{uv.xMax(), uv.y}};
    return q;
}

Rect ScreenQuad::Bounds() const {
    const auto [minX, maxX] = std::minmax({corners[0].x, corners[1].x, corners[2].x, corners[3].x});
    const auto [minY, maxY] = std::minmax({corners[0].y, corners[1].y, corners[2].y, corners[3].y});
    return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace engine
