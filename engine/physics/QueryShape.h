// A collider's world shape made ready for exact queries: axes, cap centres and bounds worked out once
// per move, so that a ray or a sphere test reads one flat record.
#pragma once

#include <memory>

#include "engine/core/Math.h"
#include "engine/physics/ColliderShape.h"

namespace engine {

class TriangleMeshQuery;

struct QueryShape {
    ColliderShape::Kind kind = ColliderShape::Kind::Box;
    Vector3 center{0, 0, 0};
    Vector3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};  // the shape's unit axes in world space
    Vector3 halfExtents{0, 0, 0};                         // Box and Plane
    float radius = 0;                                     // Sphere and Capsule
    Vector3 capA{0, 0, 0}, capB{0, 0, 0};                 // Capsule: centres of its two caps
    Quaternion rotation{1, 0, 0, 0};                      // Mesh: the frame its triangles are in
    std::shared_ptr<const TriangleMeshQuery> mesh;
    Vector3 boundsMin{0, 0, 0}, boundsMax{0, 0, 0};  // world box around the shape

    static QueryShape From(const ColliderShape& shape);

    // The first point where the ray origin + t·dir (dir of unit length), 0 <= t <= maxDistance,
    // enters the shape: its distance and the outward surface normal there. A ray that starts inside a
    // solid (box, sphere, capsule) does not hit it; planes and meshes are hit only on their front.
    bool Raycast(Vector3 origin, Vector3 dir, float maxDistance, float& distance, Vector3& normal) const;
    // True when the ball of `radius` around `centre` touches the shape (touching counts).
    bool OverlapsSphere(Vector3 centre, float radius) const;
};

}  // namespace engine
