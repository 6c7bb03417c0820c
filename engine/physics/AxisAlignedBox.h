// An axis-aligned box in world space, given by its centre and half size: the bounds of a collider.
// (Physics sits below rendering, so it keeps its own box type rather than the renderers' Bounds.)
#pragma once

#include "engine/core/Math.h"

namespace engine {

struct AxisAlignedBox {
    Vector3 center{0, 0, 0};
    Vector3 extents{0, 0, 0};  // half the size along each axis; never negative

    constexpr AxisAlignedBox() = default;
    constexpr AxisAlignedBox(Vector3 centre, Vector3 size) : center(centre), extents(size * 0.5f) {}
    static AxisAlignedBox FromMinMax(Vector3 min, Vector3 max) {
        AxisAlignedBox b;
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
    bool Intersects(const AxisAlignedBox& other) const {
        const Vector3 d = glm::abs(other.center - center);
        const Vector3 reach = extents + other.extents;
        return d.x <= reach.x && d.y <= reach.y && d.z <= reach.z;
    }
    void Encapsulate(Vector3 p) { *this = FromMinMax(glm::min(min(), p), glm::max(max(), p)); }
    void Encapsulate(const AxisAlignedBox& b) {
        *this = FromMinMax(glm::min(min(), b.min()), glm::max(max(), b.max()));
    }

    friend bool operator==(const AxisAlignedBox&, const AxisAlignedBox&) = default;
};

}  // namespace engine
