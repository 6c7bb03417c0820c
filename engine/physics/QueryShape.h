// A collider's world shape made ready for exact queries: axes, cap centres and bounds worked out once
// per move, so that a ray or a sphere test reads one flat record.
#pragma once

#include <memory>

#include "engine/core/Math.h"
#include "engine/physics/ColliderShape.h"

namespace engine {

class TriangleMeshQuery;

// The fields a box or sphere test reads come first and fill one cache line.
struct alignas(64) QueryShape {
    Vector3 center{0, 0, 0};
    float radius = 0;                                     // Sphere and Capsule
    Vector3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};  // the shape's unit axes in world space
    Vector3 halfExtents{0, 0, 0};                         // Box and Plane
    ColliderShape::Kind kind = ColliderShape::Kind::Box;
    Vector3 capA{0, 0, 0}, capB{0, 0, 0};  // Capsule: centres of its two caps
    Quaternion rotation{1, 0, 0, 0};       // Mesh: the frame its triangles are in
    std::shared_ptr<const TriangleMeshQuery> mesh;
    Vector3 boundsMin{0, 0, 0}, boundsMax{0, 0, 0};  // world box around the shape

    static QueryShape From(const ColliderShape& shape);

    // The first point where the ray origin + t·dir (dir of unit length), 0 <= t <= maxDistance,
    // enters the shape: its distance and the outward surface normal there. A ray that starts inside a
    // solid (box, sphere, capsule) does not hit it; planes and meshes are hit only on their front.
    bool Raycast(Vector3 origin, Vector3 dir, float maxDistance, float& distance, Vector3& normal) const;
    // True when the ball of `radius` around `centre` touches the shape (touching counts).
    bool OverlapsSphere(Vector3 centre, float radius) const { return OverlapsSphereAs(kind, centre, radius); }
    // The same for a caller that already knows the kind (the grid keeps it beside each entry).
    inline bool OverlapsSphereAs(ColliderShape::Kind knownKind, Vector3 centre, float radius) const;

  private:
    bool MeshOverlapsSphere(Vector3 centre, float radius) const;
};

inline bool QueryShape::OverlapsSphereAs(ColliderShape::Kind knownKind, Vector3 centre, float r) const {
    switch (knownKind) {
        case ColliderShape::Kind::Box:
        case ColliderShape::Kind::Plane: {
            const Vector3 rel = centre - center;
            float sqr = 0;
            for (int i = 0; i < 3; ++i) {
                const float excess = glm::abs(glm::dot(rel, axes[i])) - halfExtents[i];
                if (excess > 0) sqr += excess * excess;
            }
            return sqr <= r * r;
        }
        case ColliderShape::Kind::Sphere: {
            const float reach = r + radius;
            const Vector3 d = centre - center;
            return glm::dot(d, d) <= reach * reach;
        }
        case ColliderShape::Kind::Capsule: {
            const float reach = r + radius;
            const Vector3 ab = capB - capA;
            const float lengthSquared = glm::dot(ab, ab);
            const float t = lengthSquared > 0
                                ? glm::clamp(glm::dot(centre - capA, ab) / lengthSquared, 0.0f, 1.0f)
                                : 0.0f;
            const Vector3 d = centre - (capA + ab * t);
            return glm::dot(d, d) <= reach * reach;
        }
        case ColliderShape::Kind::Mesh:
            return MeshOverlapsSphere(centre, r);
    }
    return false;
}

}  // namespace engine
