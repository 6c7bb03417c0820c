#include "engine/nav/NavGeometry.h"

#include <utility>

namespace engine {

void NavGeometry::AddTriangles(const std::vector<Vector3>& vertices, const std::vector<int>& indices) {
    const int base = static_cast<int>(vertices_.size());
    vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
    indices_.reserve(indices_.size() + indices.size());
    // An index outside `vertices` is kept outside the appended range, so the bake rejects that
    // triangle instead of silently joining it to another collider's vertices.
    const int count = static_cast<int>(vertices.size());
    const size_t first = indices_.size();
    for (int index : indices)
        indices_.push_back(index >= 0 && index < count ? base + index : -1);
    OrientFaces(first);
}

void NavGeometry::OrientFaces(size_t firstIndex) {
    auto valid = [this](size_t i) {
        return indices_[i] >= 0 && indices_[i + 1] >= 0 && indices_[i + 2] >= 0;
    };
    Vector3 lo{0, 0, 0};
    Vector3 hi{0, 0, 0};
    bool any = false;
    for (size_t i = firstIndex; i + 2 < indices_.size(); i += 3) {
        if (!valid(i)) continue;
        for (int k = 0; k < 3; ++k) {
            const Vector3 v = vertices_[indices_[i + k]];
            lo = any ? glm::min(lo, v) : v;
            hi = any ? glm::max(hi, v) : v;
            any = true;
        }
    }
    if (!any) return;
    // The bake walks a face whose (b - a) x (c - a) points up. The signed volume the faces enclose
    // (about the middle of their bounds) says whether that cross product points out of the shape;
    // a shape enclosing little of its bounds is taken as an open surface and faced up instead.
    const glm::dvec3 middle = (glm::dvec3(lo) + glm::dvec3(hi)) * 0.5;
    double volume = 0;
    for (size_t i = firstIndex; i + 2 < indices_.size(); i += 3) {
        if (!valid(i)) continue;
        const glm::dvec3 a = glm::dvec3(vertices_[indices_[i]]) - middle;
        const glm::dvec3 b = glm::dvec3(vertices_[indices_[i + 1]]) - middle;
        const glm::dvec3 c = glm::dvec3(vertices_[indices_[i + 2]]) - middle;
        volume += glm::dot(a, glm::cross(b, c)) / 6.0;
    }
    const glm::dvec3 extent = glm::dvec3(hi) - glm::dvec3(lo);
    const double boxVolume = extent.x * extent.y * extent.z;
    const bool closed = boxVolume > 0 && glm::abs(volume) > 0.25 * boxVolume;
    for (size_t i = firstIndex; i + 2 < indices_.size(); i += 3) {
        if (!valid(i)) continue;
        bool flip = volume < 0;
        if (!closed) {
            const Vector3 a = vertices_[indices_[i]];
            flip = glm::cross(vertices_[indices_[i + 1]] - a, vertices_[indices_[i + 2]] - a).y < 0;
        }
        if (flip) std::swap(indices_[i + 1], indices_[i + 2]);
    }
}

void NavGeometry::AddTriangle(Vector3 a, Vector3 b, Vector3 c) {
    const int base = static_cast<int>(vertices_.size());
    vertices_.insert(vertices_.end(), {a, b, c});
    indices_.insert(indices_.end(), {base, base + 1, base + 2});
    OrientFaces(indices_.size() - 3);
}

void NavGeometry::AddQuad(Vector3 center, Vector2 size) {
    const float hx = size.x * 0.5f;
    const float hz = size.y * 0.5f;
    const int base = static_cast<int>(vertices_.size());
    vertices_.insert(vertices_.end(), {center + Vector3{-hx, 0, -hz}, center + Vector3{hx, 0, -hz},
                                       center + Vector3{hx, 0, hz}, center + Vector3{-hx, 0, hz}});
    indices_.insert(indices_.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    OrientFaces(indices_.size() - 6);
}

void NavGeometry::AddBox(Vector3 center, Vector3 size) {
    const Vector3 h = size * 0.5f;
    const int base = static_cast<int>(vertices_.size());
    const size_t first = indices_.size();
    for (int i = 0; i < 8; ++i) {
        vertices_.push_back(center +
                            Vector3{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z});
    }
    // Two triangles per face, each face listed by its four corners.
    static constexpr int kFaces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                                         {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    for (const auto& f : kFaces) {
        indices_.insert(indices_.end(),
                        {base + f[0], base + f[1], base + f[2], base + f[0], base + f[2], base + f[3]});
    }
    OrientFaces(first);
}

void NavGeometry::Clear() {
    vertices_.clear();
    indices_.clear();
}

}  // namespace engine
