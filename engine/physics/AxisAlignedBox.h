// An axis-aligned box in world space, given by its centre and half size: the bounds of a collider.
#pragma once

#include "engine/core/Math.h"

namespace engine {

struct Bounds {
    Vector3 center{0, 0, 0};
    Vector3 extents{0, 0, 0};  // half the size along each axis; never negative

    constexpr Bounds() = default;
    constexpr Bounds(Vector3 centre, Vector3 size) : center(centre), extents(size * 0.5f) {}
    static Bounds FromMinMax(Vector3 min, Vector3 max) {
        Bounds b;
        b.center = (min + max) * 0.5f;
        b.extents = (max - min) * 0.5f;
        return b;
    }

    Vector3 size() const { return extents * 2.0f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }

    // Points on the surface count as inside.
    bool Contains(Vector3 p) const {
        const Vector3 d = glm::abs(p - center);
        return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
    }
    // Boxes that only touch count as intersecting.
    bool Intersects(const Bounds& other) const {
        const Vector3 d = glm::abs(other.center - center);
        const Vector3 reach = extents + other.extents;
        return d.x <= reach.x && d.y <= reach.y && d.z <= reach.z;
    }
    void Encapsulate(Vector3 p) { *this = FromMinMax(glm::min(min(), p), glm::max(max(), p)); }
    void Encapsulate(const Bounds& b) {
        *this = FromMinMax(glm::min(min(), b.min()), glm::max(max(), b.max()));
    }

    friend bool operator==(const Bounds&, const Bounds&) = default;
};

}  // namespace engine
