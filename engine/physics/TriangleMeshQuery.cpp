/*
 * Builds a Bullet triangle tree from scaled vertices once, in the constructor, and answers ray and
 * sphere queries against it. Both queries first test the mesh's bounding box, then let the tree
 * pass candidate triangles to a callback that keeps the result. An empty mesh has no tree, so the
 * null shape_ makes both return false.
 */
#include "engine/physics/TriangleMeshQuery.h"

#include <btBulletCollisionCommon.h>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <algorithm>
#include <cmath>

#include "engine/physics/Geometry.h"

namespace engine {

namespace {
btVector3 ToBt(Vector3 v) {
    return {v.x, v.y, v.z};
}
Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}

// Collects the nearest front-face hit. Bullet stores the value reportHit returns as the new
// m_hitFraction, which starts at 1, the end of the segment.
class NearestFrontHit final : public btTriangleRaycastCallback {
  public:
    NearestFrontHit(const btVector3& from, const btVector3& to)
        : btTriangleRaycastCallback(from, to, kF_FilterBackfaces | kF_KeepUnflippedNormal) {}
    bool hit = false;
    btVector3 normal{0, 0, 0};

    btScalar reportHit(const btVector3& hitNormalLocal, btScalar hitFraction, int, int) override {
        if (hitFraction < m_hitFraction) {
            hit = true;
            normal = hitNormalLocal;
            return hitFraction;  // later triangles must be nearer to count
        }
        return m_hitFraction;
    }
};

class SphereTouch final : public btTriangleCallback {
  public:
    SphereTouch(Vector3 centre, float radius) : centre_(centre), radiusSquared_(radius * radius) {}
    bool touched = false;

    // The callback has no way to stop the walk, so after the first touch the remaining triangles
    // are merely skipped. A triangle exactly one radius away counts as touched.
    void processTriangle(btVector3* triangle, int, int) override {
        if (touched) return;
        const Vector3 closest = geometry::ClosestPointOnTriangle(centre_, FromBt(triangle[0]),
                                                                 FromBt(triangle[1]), FromBt(triangle[2]));
        touched = math::SqrMagnitude(closest - centre_) <= radiusSquared_;
    }

  private:
    Vector3 centre_;
    float radiusSquared_;
};
}  // namespace

TriangleMeshQuery::TriangleMeshQuery(const std::vector<Vector3>& vertices, const std::vector<int>& indices,
                                     Vector3 scale) {
    vertices_.reserve(vertices.size());
    for (const Vector3& v : vertices)
        vertices_.push_back(v * scale);
    triangleCount_ = static_cast<int>(indices.size() / 3);
    // Leaves mesh_ and shape_ null and the bounds at zero.
    if (triangleCount_ == 0) return;

    // An odd number of negative factors turns the faces inside out; swapping the second and third
    // corner restores them.
    const bool mirrored = scale.x * scale.y * scale.z < 0;
    mesh_ = std::make_unique<btTriangleMesh>();
    // Inverted infinite bounds let the first triangle set them. Vertices that no triangle uses do
    // not widen the box.
    min_ = Vector3(INFINITY);
    max_ = Vector3(-INFINITY);
    for (int t = 0; t < triangleCount_; ++t) {
        const Vector3& a = vertices_[indices[3 * t]];
        const Vector3& b = vertices_[indices[3 * t + (mirrored ? 2 : 1)]];
        const Vector3& c = vertices_[indices[3 * t + (mirrored ? 1 : 2)]];
        mesh_->addTriangle(ToBt(a), ToBt(b), ToBt(c));
        min_ = glm::min(min_, glm::min(a, glm::min(b, c)));
        max_ = glm::max(max_, glm::max(a, glm::max(b, c)));
    }
    // The tree is built here from the triangles present, so they must all be added before. The
    // shape refers to mesh_ without owning it; being declared after mesh_, it is destroyed first.
    shape_ = std::make_unique<btBvhTriangleMeshShape>(mesh_.get(), true);
}

// Defined here because the header only forward-declares the Bullet types, and unique_ptr needs
// them complete to delete them.
TriangleMeshQuery::~TriangleMeshQuery() = default;

btCollisionShape* TriangleMeshQuery::bulletShape() const {
    return shape_.get();
}

bool TriangleMeshQuery::Raycast(Vector3 origin, Vector3 dir, float maxDistance, float& distance,
                                Vector3& normal) const {
    if (!shape_) return false;
    // The tree walks a finite segment: cut the ray to where it runs through the mesh's box.
    float tMin = 0, tMax = maxDistance;
    // A flat mesh has a box without thickness; the margin keeps rounding from making the ray miss
    // it or end just short of the surface.
    const Vector3 pad(1e-4f);
    if (!geometry::ClipRayToBox(origin, geometry::InverseDirection(dir), min_ - pad, max_ + pad, tMin,
                                tMax)) {
        return false;
    }
    const Vector3 to = origin + dir * tMax;
    NearestFrontHit callback(ToBt(origin), ToBt(to));
    shape_->performRaycast(&callback, ToBt(origin), ToBt(to));
    if (!callback.hit) return false;
    // The segment starts at the origin, not at tMin, so the fraction scales by tMax alone: 0.25 of
    // 8 is 2. On a miss, `distance` and `normal` stay as they were.
    distance = callback.m_hitFraction * tMax;
    normal = math::Normalized(FromBt(callback.normal));
    return true;
}

bool TriangleMeshQuery::OverlapsSphere(Vector3 centre, float radius) const {
    if (!shape_) return false;
    // Spares the tree walk when the sphere does not reach the box. Past this, only the surface
    // counts: a sphere inside a closed mesh that touches no triangle does not overlap.
    if (geometry::SqrDistanceToBox(centre, min_, max_) > radius * radius) return false;
    SphereTouch callback(centre, radius);
    shape_->processAllTriangles(&callback, ToBt(centre - Vector3(radius)), ToBt(centre + Vector3(radius)));
    return callback.touched;
}

}  // namespace engine
