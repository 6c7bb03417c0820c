// Small exact geometry shared by the collider queries: closest points, and the tests every shape's
// ray and sphere queries are built from. All in world (or one shape's) space, directions unit length.
#pragma once

#include <algorithm>
#include <cmath>

#include "engine/core/Math.h"

namespace engine::geometry {

inline bool IsFinite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The point of segment [a, b] closest to p.
inline Vector3 ClosestPointOnSegment(Vector3 p, Vector3 a, Vector3 b) {
    const Vector3 ab = b - a;
    const float lengthSquared = glm::dot(ab, ab);
    if (lengthSquared <= 0) return a;
    const float t = std::clamp(glm::dot(p - a, ab) / lengthSquared, 0.0f, 1.0f);
    return a + ab * t;
}

// The point of triangle (a, b, c) closest to p, by the triangle's Voronoi regions.
inline Vector3 ClosestPointOnTriangle(Vector3 p, Vector3 a, Vector3 b, Vector3 c) {
    const Vector3 ab = b - a, ac = c - a, ap = p - a;
    const float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
    if (d1 <= 0 && d2 <= 0) return a;
    const Vector3 bp = p - b;
    const float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return b;
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    const Vector3 cp = p - c;
    const float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return c;
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const float denominator = va + vb + vc;
    if (denominator <= 0) return a;  // degenerate triangle
    const float v = vb / denominator, w = vc / denominator;
    return a + ab * v + ac * w;
}

// Squared distance from p to the box [min, max]; 0 inside.
inline float SqrDistanceToBox(Vector3 p, Vector3 min, Vector3 max) {
    const Vector3 q = glm::clamp(p, min, max);
    return math::SqrMagnitude(p - q);
}

// Where the ray origin + t·dir, t in [tMin, tMax], runs inside the box [min, max]: narrows tMin and
// tMax to that span and returns false when there is none. `inverseDir` is 1 / dir per axis (an
// infinity for a zero component).
inline bool ClipRayToBox(Vector3 origin, Vector3 inverseDir, Vector3 min, Vector3 max, float& tMin,
                         float& tMax) {
    for (int i = 0; i < 3; ++i) {
        float t0 = (min[i] - origin[i]) * inverseDir[i];
        float t1 = (max[i] - origin[i]) * inverseDir[i];
        // A ray parallel to a slab and on its boundary gives 0 · inf: treat that side as open.
        if (std::isnan(t0)) t0 = -INFINITY;
        if (std::isnan(t1)) t1 = INFINITY;
        if (t0 > t1) std::swap(t0, t1);
        tMin = std::max(tMin, t0);
        tMax = std::min(tMax, t1);
        if (tMin > tMax) return false;
    }
    return true;
}

inline Vector3 InverseDirection(Vector3 dir) {
    return {1.0f / dir.x, 1.0f / dir.y, 1.0f / dir.z};
}

// First entry of the ray into a sphere, for an origin outside it (an origin inside or on it gives no
// hit, except that the surface point itself is a hit at distance 0).
inline bool RaySphere(Vector3 origin, Vector3 dir, Vector3 centre, float radius, float maxDistance,
                      float& t) {
    const Vector3 m = origin - centre;
    const float b = glm::dot(m, dir);
    const float c = glm::dot(m, m) - radius * radius;
    if (c < 0) return false;
    if (b > 0) return false;
    const float discriminant = b * b - c;
    if (discriminant < 0) return false;
    t = std::max(0.0f, -b - std::sqrt(discriminant));
    return t <= maxDistance;
}

}  // namespace engine::geometry
