#include "engine/render/LineGeometry.h"

#include <algorithm>

namespace engine {

void LineGeometry::BuildRibbon(std::span<const Vector3> points, bool loop, float startWidth, float endWidth,
                               Color startColor, Color endColor, Vector3 viewPosition,
                               std::vector<ColorVertex>& out) {
    const size_t n = points.size();
    if (n < 2) return;
    // A loop repeats the first point at the end, so the ribbon closes on itself.
    const size_t count = loop ? n + 1 : n;
    auto at = [&](size_t i) -> const Vector3& { return points[i % n]; };

    std::vector<float> along(count, 0.0f);
    for (size_t i = 1; i < count; ++i)
        along[i] = along[i - 1] + glm::length(at(i) - at(i - 1));
    const float total = along.back();
    if (total <= math::kEpsilon) return;

    // The side vector at each point: across the line's direction there and the direction to the
    // viewer, so the ribbon shows its full width. Joints use the mean of both segments' directions
    // so neighbouring quads share their edge.
    std::vector<Vector3> side(count);
    Vector3 lastSide = math::kRight;
    for (size_t i = 0; i < count; ++i) {
        Vector3 prev = i > 0 ? at(i) - at(i - 1) : (loop ? at(0) - at(n - 1) : Vector3(0));
        Vector3 next = i + 1 < count ? at(i + 1) - at(i) : (loop ? at(1) - at(0) : Vector3(0));
        const Vector3 tangent = math::Normalized(math::Normalized(prev) + math::Normalized(next));
        Vector3 s = math::Normalized(glm::cross(tangent, viewPosition - at(i)));
        if (s == Vector3(0)) s = lastSide;  // a repeated point or a line pointing at the viewer
        side[i] = s;
        lastSide = s;
    }

    out.reserve(out.size() + (count - 1) * 6);
    for (size_t i = 0; i + 1 < count; ++i) {
        const float t0 = along[i] / total;
        const float t1 = along[i + 1] / total;
        const float w0 = math::LerpUnclamped(startWidth, endWidth, t0) * 0.5f;
        const float w1 = math::LerpUnclamped(startWidth, endWidth, t1) * 0.5f;
        const Color c0 = math::Lerp(startColor, endColor, t0);
        const Color c1 = math::Lerp(startColor, endColor, t1);
        const ColorVertex a{at(i) - side[i] * w0, c0};
        const ColorVertex b{at(i) + side[i] * w0, c0};
        const ColorVertex c{at(i + 1) + side[i + 1] * w1, c1};
        const ColorVertex d{at(i + 1) - side[i + 1] * w1, c1};
        // Clockwise seen from the viewer, whichever way the side vector happened to point.
        const Vector3 normal = glm::cross(b.position - a.position, c.position - a.position);
        const bool facing = glm::dot(normal, viewPosition - at(i)) >= 0;
        if (facing) {
            out.insert(out.end(), {a, b, c, a, c, d});
        } else {
            out.insert(out.end(), {a, c, b, a, d, c});
        }
    }
}

}  // namespace engine
