// An axis-aligned box in world or mesh space, given by its centre and half-size: what renderers
// report for culling, picking and placing blob shadows.
#pragma once

#include "engine/core/Math.h"

namespace engine {

struct Bounds {
    Vector3 center{0, 0, 0};
    // Half the size on each axis; never negative.
    Vector3 extents{0, 0, 0};

    Bounds() = default;
    Bounds(Vector3 boundsCenter, Vector3 size) : center(boundsCenter), extents(glm::abs(size) * 0.5f) {}
    static Bounds FromMinMax(Vector3 min, Vector3 max) { return Bounds((min + max) * 0.5f, max - min); }

    Vector3 size() const { return extents * 2.0f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }

    // Grows the box to hold the point or the other box.
    void Encapsulate(Vector3 point);
    void Encapsulate(const Bounds& other);
    bool Contains(Vector3 point) const;
    bool Intersects(const Bounds& other) const;
    // The box around this box once `matrix` has moved, turned and scaled it.
    Bounds Transformed(const Matrix4x4& matrix) const;

    friend bool operator==(const Bounds&, const Bounds&) = default;
};

}  // namespace engine
