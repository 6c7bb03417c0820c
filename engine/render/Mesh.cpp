/*
 * Holds the geometry and keeps its bounds, triangle lists and version consistent as it is edited.
 * Setters take their data by value and move it in, then bump the version so that a new upload is
 * due. Vertices come first: SetTriangles checks its indices against the vertices present at that
 * moment, and RecalculateNormals needs both.
 */
#include "engine/render/Mesh.h"

#include <atomic>

#include "engine/core/Log.h"

namespace engine {

namespace {
uint64_t NextMeshId() {
    static std::atomic<uint64_t> next{1};
    return next++;
}
}  // namespace

Mesh::Mesh(std::string name) : name_(std::move(name)), subMeshes_(1), id_(NextMeshId()) {}

// version_ is not copied and starts again at 1; the new id is what keeps the copy distinct.
Mesh::Mesh(const Mesh& other)
    : name_(other.name_),
      vertices_(other.vertices_),
      normals_(other.normals_),
      colors_(other.colors_),
      uv_(other.uv_),
      subMeshes_(other.subMeshes_),
      bounds_(other.bounds_),
      id_(NextMeshId()) {}

void Mesh::SetVertices(std::vector<Vector3> vertices) {
    vertices_ = std::move(vertices);
    RecalculateBounds();
    Changed();
}

void Mesh::SetNormals(std::vector<Vector3> normals) {
    normals_ = std::move(normals);
    Changed();
}

void Mesh::SetColors(std::vector<Color> colors) {
    colors_ = std::move(colors);
    Changed();
}

void Mesh::SetUVs(std::vector<Vector2> uv) {
    uv_ = std::move(uv);
    Changed();
}

// All checks run before anything is written, so a refused call leaves the lists and the version as
// they were. An empty list passes and clears the sub-mesh.
bool Mesh::SetTriangles(std::vector<uint32_t> indices, int subMesh) {
    if (subMesh < 0) {
        Log::Error("[ERROR] Mesh " + name_ + ": sub-mesh index " + std::to_string(subMesh) + " is negative");
        return false;
    }
    if (indices.size() % 3 != 0) {
        Log::Error("[ERROR] Mesh " + name_ + ": " + std::to_string(indices.size()) +
                   " triangle indices are not a multiple of three");
        return false;
    }
    for (uint32_t i : indices) {
        if (i >= vertices_.size()) {
            Log::Error("[ERROR] Mesh " + name_ + ": triangle index " + std::to_string(i) + " is past the " +
                       std::to_string(vertices_.size()) + " vertices");
            return false;
        }
    }
    // On a new mesh, sub-mesh 2 grows the list from 1 to 3 entries and leaves number 1 empty.
    if (static_cast<size_t>(subMesh) >= subMeshes_.size())
        subMeshes_.resize(static_cast<size_t>(subMesh) + 1);
    subMeshes_[static_cast<size_t>(subMesh)] = std::move(indices);
    Changed();
    return true;
}

const std::vector<uint32_t>& Mesh::GetTriangles(int subMesh) const {
    // Gives the returned reference something lasting to point at.
    static const std::vector<uint32_t> empty;
    if (subMesh < 0 || static_cast<size_t>(subMesh) >= subMeshes_.size()) return empty;
    return subMeshes_[static_cast<size_t>(subMesh)];
}

std::vector<uint32_t> Mesh::triangles() const {
    std::vector<uint32_t> all;
    all.reserve(static_cast<size_t>(indexCount()));
    for (const auto& s : subMeshes_)
        all.insert(all.end(), s.begin(), s.end());
    return all;
}

int Mesh::indexCount() const {
    size_t n = 0;
    for (const auto& s : subMeshes_)
        n += s.size();
    return static_cast<int>(n);
}

// Sums the face normals at each vertex, then normalizes. The result has one normal per vertex,
// replacing whatever was set before.
void Mesh::RecalculateNormals() {
    std::vector<Vector3> normals(vertices_.size(), Vector3(0, 0, 0));
    for (const auto& s : subMeshes_) {
        for (size_t t = 0; t + 2 < s.size(); t += 3) {
            const Vector3& a = vertices_[s[t]];
            const Vector3& b = vertices_[s[t + 1]];
            const Vector3& c = vertices_[s[t + 2]];
            // Clockwise front faces: this cross product points out of the front, and its length
            // is twice the area, which gives the weighting for free.
            const Vector3 n = glm::cross(b - a, c - a);
            normals[s[t]] += n;
            normals[s[t + 1]] += n;
            normals[s[t + 2]] += n;
        }
    }
    for (Vector3& n : normals) {
        n = math::Normalized(n);
        // Vertices no triangle uses, or whose faces cancel out, sum to zero and get the up
        // direction.
        if (n == Vector3(0, 0, 0)) n = math::kUp;
    }
    normals_ = std::move(normals);
    Changed();
}

void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = Bounds();
        return;
    }
    // Starting from a real vertex rather than zero keeps the origin out: x values 3 to 5 give 3 to
    // 5, not 0 to 5.
    Vector3 lo = vertices_.front();
    Vector3 hi = lo;
    for (const Vector3& v : vertices_) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    bounds_ = Bounds::FromMinMax(lo, hi);
}

void Mesh::Clear() {
    vertices_.clear();
    normals_.clear();
    colors_.clear();
    uv_.clear();
    // Keeps sub-mesh 0 in existence, though empty.
    subMeshes_.assign(1, {});
    bounds_ = Bounds();
    Changed();
}

}  // namespace engine
