/*
 * Collects quads into parts by texture, in the order they are added, and measures the result.
 * Rectangles and triangles both become four-corner quads through AddQuad.
 */
#include "engine/ui/UIMesh.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

// Only the last part is compared, so textures A, B, A make three parts and the drawing order is
// kept.
void UIMesh::AddQuad(const UITexture& texture, const UIQuad& quad) {
    // Consecutive quads of one texture share a part, so a label stays one batch per atlas page.
    if (parts_.empty() || !(parts_.back().texture == texture)) parts_.push_back({texture, {}});
    parts_.back().quads.push_back(quad);
}

void UIMesh::AddTriangle(const UITexture& texture, std::array<Vector2, 3> p, std::array<Vector2, 3> uv,
                         Color color) {
    AddQuad(texture, {{p[0], p[1], p[2], p[2]}, {uv[0], uv[1], uv[2], uv[2]}, color});
}

void UIMesh::AddRect(const UITexture& texture, const Rect& r, const Rect& uv, Color color) {
    AddQuad(texture,
            {{Vector2{r.x, r.y}, Vector2{r.x, r.yMax()}, Vector2{r.xMax(), r.yMax()}, Vector2{r.xMax(), r.y}},
             {Vector2{uv.x, uv.y}, Vector2{uv.x, uv.yMax()}, Vector2{uv.xMax(), uv.yMax()},
              Vector2{uv.xMax(), uv.y}},
             color});
}

int UIMesh::quadCount() const {
    int count = 0;
    for (const UIMeshPart& part : parts_)
        count += static_cast<int>(part.quads.size());
    return count;
}

// Uses the shoelace sum per quad. A 2 by 3 rectangle from AddRect sums to -12, giving 6; the
// absolute value makes either winding count, and a triangle's repeated corner adds nothing.
float UIMesh::Area() const {
    float area = 0;
    for (const UIMeshPart& part : parts_) {
        for (const UIQuad& q : part.quads) {
            float twice = 0;
            for (size_t i = 0; i < 4; ++i) {
                const Vector2 a = q.position[i], b = q.position[(i + 1) % 4];
                twice += a.x * b.y - b.x * a.y;
            }
            area += std::abs(twice) * 0.5f;
        }
    }
    return area;
}

Rect UIMesh::Bounds() const {
    float minX = std::numeric_limits<float>::max(), minY = minX;
    // lowest() is the most negative float, whereas min() is the smallest positive one and would
    // break boxes lying wholly below zero.
    float maxX = std::numeric_limits<float>::lowest(), maxY = maxX;
    bool any = false;
    for (const UIMeshPart& part : parts_) {
        for (const UIQuad& q : part.quads) {
            for (const Vector2& p : q.position) {
                minX = std::min(minX, p.x);
                minY = std::min(minY, p.y);
                maxX = std::max(maxX, p.x);
                maxY = std::max(maxY, p.y);
                any = true;
            }
        }
    }
    // Without quads the limits are still inverted, so a default Rect is returned instead.
    return any ? Rect{minX, minY, maxX - minX, maxY - minY} : Rect{};
}

}  // namespace engine
