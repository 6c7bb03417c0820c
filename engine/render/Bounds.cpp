#include "engine/render/Bounds.h"

namespace engine {

void Bounds::Encapsulate(Vector3 point) {
    *this = FromMinMax(glm::min(min(), point), glm::max(max(), point));
}

void Bounds::Encapsulate(const Bounds& other) {
    *this = FromMinMax(glm::min(min(), other.min()), glm::max(max(), other.max()));
}

bool Bounds::Contains(Vector3 point) const {
    const Vector3 d = glm::abs(point - center);
    return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
}

bool Bounds::Intersects(const Bounds& other) const {
    const Vector3 d = glm::abs(other.center - center);
    const Vector3 reach = extents + other.extents;
    return d.x <= reach.x && d.y <= reach.y && d.z <= reach.z;
}

Bounds Bounds::Transformed(const Matrix4x4& matrix) const {
    // The new half-size is the sum of the absolute matrix columns scaled by the old one, which
    // bounds every corner without visiting the eight of them.
    const Vector3 c = Vector3(matrix * Vector4(center, 1.0f));
    const glm::mat3 m(matrix);
    const Vector3 e = glm::abs(m[0]) * extents.x + glm::abs(m[1]) * extents.y + glm::abs(m[2]) * extents.z;
    Bounds out;
    out.center = c;
    out.extents = e;
    return out;
}

}  // namespace engine
