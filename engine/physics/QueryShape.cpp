/*
 * Turns a collider's shape into a flat world-space record and answers exact ray and ball queries
 * on it. From comes first: it copies the pose and derives the axes, the capsule's cap centres and
 * the world box, and the queries read only what it stored. Raycast and OverlapsSphere then choose
 * the test by kind. Boxes, spheres, capsules and planes are solved in world space, while a mesh
 * query is carried into the mesh's own frame. The record does not follow its collider, so a
 * changed pose or size needs a new From.
 */
#include "engine/physics/QueryShape.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Geometry.h"
#include "engine/physics/TriangleMeshQuery.h"

namespace engine {

namespace {
using Kind = ColliderShape::Kind;

// Entry of the ray into an oriented box, for an origin outside it.
bool RayBox(const QueryShape& s, Vector3 origin, Vector3 dir, float maxDistance, float& distance,
            Vector3& normal) {
    // Slab test: each axis gives the interval of t the ray spends between two opposite faces, and
    // the ray is in the box where all three overlap. With half extent 1, an origin 5 before the
    // centre on x and a ray along +x, t0 is 4 and t1 is 6, so the hit is at 4 with normal -x.
    const Vector3 rel = origin - s.center;
    float tEnter = -INFINITY, tExit = INFINITY;
    int enterAxis = -1;
    float enterSign = 0;
    for (int i = 0; i < 3; ++i) {
        const float o = glm::dot(rel, s.axes[i]);
        const float d = glm::dot(dir, s.axes[i]);
        const float h = s.halfExtents[i];
        // A ray parallel to this pair of faces would divide by almost zero. It either stays
        // outside the slab for its whole length or the axis sets no limit on t.
        if (std::fabs(d) < 1e-12f) {
            if (o < -h || o > h) return false;
            continue;
        }
        float t0 = (-h - o) / d, t1 = (h - o) / d;
        // t0 is where the ray crosses the face on the -axis side.
        float sign = -1;
        if (t0 > t1) {
            std::swap(t0, t1);
            sign = 1;
        }
        // The latest entry decides the face. On an exact tie, as at an edge, the lower axis keeps
        // the normal.
        if (t0 > tEnter) {
            tEnter = t0;
            enterAxis = i;
            enterSign = sign;
        }
        tExit = std::min(tExit, t1);
        // The ray has left one slab before entering another, so the intervals share no point.
        if (tEnter > tExit) return false;
    }
    // An origin inside (or a ray along a face from inside) enters nowhere ahead.
    if (enterAxis < 0 || tEnter < 0 || tEnter > maxDistance) return false;
    distance = tEnter;
    normal = s.axes[enterAxis] * enterSign;
    return true;
}

// Tests the cylinder between the cap centres, then a ball around each cap centre, and keeps the
// nearest entry. The outputs are written only on a hit.
bool RayCapsule(const QueryShape& s, Vector3 origin, Vector3 dir, float maxDistance, float& distance,
                Vector3& normal) {
    const float r = s.radius;
    const Vector3 core = geometry::ClosestPointOnSegment(origin, s.capA, s.capB);
    if (math::SqrMagnitude(origin - core) < r * r) return false;  // starts inside

    bool found = false;
    float best = maxDistance;
    Vector3 bestNormal{0, 0, 0};
    const Vector3 axisVector = s.capB - s.capA;
    const float length = glm::length(axisVector);
    if (length > 0) {
        const Vector3 a = axisVector / length;
        const Vector3 m = origin - s.capA;
        // Dropping the parts along the axis leaves a circle problem: |mPerp + t·dPerp| = r. As qb
        // is half the usual linear coefficient, the discriminant needs no factor 4.
        const Vector3 dPerp = dir - a * glm::dot(dir, a);
        const Vector3 mPerp = m - a * glm::dot(m, a);
        const float qa = glm::dot(dPerp, dPerp);
        // A ray along the axis never crosses the side, and qa near zero could not be divided by,
        // so the caps alone decide.
        if (qa > 1e-12f) {
            const float qb = glm::dot(mPerp, dPerp);
            const float qc = glm::dot(mPerp, mPerp) - r * r;
            const float discriminant = qb * qb - qa * qc;
            if (discriminant >= 0) {
                // The origin is outside the capsule, so a side it can enter lies ahead or nowhere.
                const float t = (-qb - std::sqrt(discriminant)) / qa;
                // The quadratic describes an endless cylinder. Only a crossing between the cap
                // centres counts: with length 2, one at 2.5 is left to the balls.
                const float along = glm::dot(m + dir * t, a);
                if (t >= 0 && along >= 0 && along <= length && t <= maxDistance) {
                    found = true;
                    best = t;
                    const Vector3 p = origin + dir * t;
                    bestNormal = math::Normalized(p - (s.capA + a * along));
                }
            }
        }
    }
    // Also covers a capsule of zero length, which is just a ball. The search is limited to the
    // best distance so far, and a tie keeps the earlier hit.
    for (const Vector3 cap : {s.capA, s.capB}) {
        float t = 0;
        if (geometry::RaySphere(origin, dir, cap, r, best, t) && (!found || t < best)) {
            found = true;
            best = t;
            bestNormal = math::Normalized(origin + dir * t - cap);
        }
    }
    if (!found) return false;
    distance = best;
    normal = bestNormal;
    return true;
}

// The plane is a finite rectangle: axes[1] is its normal, and it spans halfExtents.x and
// halfExtents.z along the other two axes.
bool RayPlane(const QueryShape& s, Vector3 origin, Vector3 dir, float maxDistance, float& distance,
              Vector3& normal) {
    const Vector3 n = s.axes[1];
    const float facing = glm::dot(dir, n);
    if (facing >= 0) return false;  // from behind or along it
    // Facing is negative here, so an origin behind the plane gives a negative t and misses. From 3
    // above, looking straight down, it is -3 / -1 = 3.
    const float t = glm::dot(s.center - origin, n) / facing;
    if (t < 0 || t > maxDistance) return false;
    const Vector3 local = origin + dir * t - s.center;
    if (std::fabs(glm::dot(local, s.axes[0])) > s.halfExtents.x ||
        std::fabs(glm::dot(local, s.axes[2])) > s.halfExtents.z) {
        return false;
    }
    distance = t;
    normal = n;
    return true;
}

// Moves the ray into the mesh's frame instead of moving the triangles. Rotation and translation
// keep lengths, so the distance holds in world space unchanged and only the normal is turned back.
// The conjugate is the inverse only for a unit rotation.
bool RayMesh(const QueryShape& s, Vector3 origin, Vector3 dir, float maxDistance, float& distance,
             Vector3& normal) {
    if (!s.mesh) return false;
    const Quaternion inverse = glm::conjugate(s.rotation);
    Vector3 localNormal;
    if (!s.mesh->Raycast(inverse * (origin - s.center), inverse * dir, maxDistance, distance, localNormal)) {
        return false;
    }
    normal = s.rotation * localNormal;
    return true;
}
}  // namespace

QueryShape QueryShape::From(const ColliderShape& shape) {
    QueryShape s;
    s.kind = shape.kind;
    s.center = shape.position;
    s.rotation = shape.rotation;
    // The columns of the rotation matrix are the shape's unit axes as seen in the world.
    const glm::mat3 basis = glm::mat3_cast(shape.rotation);
    for (int i = 0; i < 3; ++i)
        s.axes[i] = basis[i];
    s.halfExtents = shape.halfExtents;
    s.radius = shape.radius;

    Vector3 reach{0, 0, 0};
    switch (shape.kind) {
        case Kind::Box:
        case Kind::Plane:
            // Each axis adds its absolute world components times its half extent, which gives the
            // tightest world box. A unit half-extent box turned 45° about y reaches 0.707 + 0.707
            // = 1.414 along x.
            for (int i = 0; i < 3; ++i)
                reach += glm::abs(s.axes[i]) * s.halfExtents[i];
            s.boundsMin = s.center - reach;
            s.boundsMax = s.center + reach;
            break;
        case Kind::Sphere:
            s.boundsMin = s.center - Vector3(s.radius);
            s.boundsMax = s.center + Vector3(s.radius);
            break;
        case Kind::Capsule: {
            // The clamp keeps an out-of-range axis number inside the array. halfSegment runs from
            // the centre to a cap centre, so the radius is added to the bounds separately.
            const Vector3 half = s.axes[std::clamp(shape.axis, 0, 2)] * shape.halfSegment;
            s.capA = s.center - half;
            s.capB = s.center + half;
            s.boundsMin = glm::min(s.capA, s.capB) - Vector3(s.radius);
            s.boundsMax = glm::max(s.capA, s.capB) + Vector3(s.radius);
            break;
        }
        case Kind::Mesh: {
            s.mesh = shape.mesh;
            // With no triangles to enclose, the bounds shrink to a single point at the position.
            if (!s.mesh || s.mesh->empty()) {
                s.boundsMin = s.boundsMax = s.center;
                break;
            }
            // The mesh's local box need not be centred on its origin, so its centre is rotated and
            // placed apart from its half size.
            const Vector3 localCentre = (s.mesh->localMin() + s.mesh->localMax()) * 0.5f;
            const Vector3 localHalf = (s.mesh->localMax() - s.mesh->localMin()) * 0.5f;
            for (int i = 0; i < 3; ++i)
                reach += glm::abs(s.axes[i]) * localHalf[i];
            const Vector3 centre = s.center + shape.rotation * localCentre;
            s.boundsMin = centre - reach;
            s.boundsMax = centre + reach;
            break;
        }
    }
    return s;
}

bool QueryShape::Raycast(Vector3 origin, Vector3 dir, float maxDistance, float& distance,
                         Vector3& normal) const {
    switch (kind) {
        case Kind::Box:
            return RayBox(*this, origin, dir, maxDistance, distance, normal);
        case Kind::Sphere: {
            float t = 0;
            if (!geometry::RaySphere(origin, dir, center, radius, maxDistance, t)) return false;
            distance = t;
            normal = math::Normalized(origin + dir * t - center);
            return true;
        }
        case Kind::Capsule:
            return RayCapsule(*this, origin, dir, maxDistance, distance, normal);
        case Kind::Plane:
            return RayPlane(*this, origin, dir, maxDistance, distance, normal);
        case Kind::Mesh:
            return RayMesh(*this, origin, dir, maxDistance, distance, normal);
    }
    return false;
}

bool QueryShape::OverlapsSphere(Vector3 centre, float r) const {
    switch (kind) {
        case Kind::Box:
        case Kind::Plane: {
            const Vector3 rel = centre - center;
            float sqr = 0;
            // Sums the squared distance from the ball's centre to the box, counting only what lies
            // beyond each half extent. With half extents of 1 and an offset of (4, 5, 0) the
            // excesses are 3 and 4, so the sum is 25 and a radius of 5 just touches. A centre
            // inside gives 0.
            for (int i = 0; i < 3; ++i) {
                const float excess = std::fabs(glm::dot(rel, axes[i])) - halfExtents[i];
                if (excess > 0) sqr += excess * excess;
            }
            return sqr <= r * r;
        }
        case Kind::Sphere: {
            const float reach = r + radius;
            return math::SqrMagnitude(centre - center) <= reach * reach;
        }
        case Kind::Capsule: {
            // A capsule is the set of points within its radius of the segment, so the test becomes
            // one between two balls, the second at the nearest segment point.
            const float reach = r + radius;
            return math::SqrMagnitude(centre - geometry::ClosestPointOnSegment(centre, capA, capB)) <=
                   reach * reach;
        }
        case Kind::Mesh:
            // Only the centre needs to change frame, as a ball looks the same under rotation and r
            // stays valid. A null mesh touches nothing.
            return mesh && mesh->OverlapsSphere(glm::conjugate(rotation) * (centre - center), r);
    }
    return false;
}

}  // namespace engine
