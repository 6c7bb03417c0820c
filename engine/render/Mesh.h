// Geometry shared by any number of renderers: vertices with normals, colours and texture
// coordinates, and triangle lists (one per sub-mesh, one material each). Backends upload it and
// upload it again whenever its version changes.
//
// Triangles are wound clockwise when seen from their front, as the engine's left-handed
// convention has it; the back faces are culled.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Bounds.h"

namespace engine {

class Mesh {
  public:
    explicit Mesh(std::string name = "Mesh");
    // A copy has its own identity, so editing it leaves the original's renderers alone.
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    // Setting the vertices recomputes the bounds. Normals, colours and texture coordinates are
    // optional; when their count differs from the vertex count backends use up-facing normals,
    // white and (0, 0).
    const std::vector<Vector3>& vertices() const { return vertices_; }
    void SetVertices(std::vector<Vector3> vertices);
    const std::vector<Vector3>& normals() const { return normals_; }
    void SetNormals(std::vector<Vector3> normals);
    const std::vector<Color>& colors() const { return colors_; }
    void SetColors(std::vector<Color> colors);
    const std::vector<Vector2>& uv() const { return uv_; }
    void SetUVs(std::vector<Vector2> uv);
    int vertexCount() const { return static_cast<int>(vertices_.size()); }

    // Sub-mesh 0 always exists. Setting the triangles of sub-mesh n adds empty ones up to n.
    int subMeshCount() const { return static_cast<int>(subMeshes_.size()); }
    // Three indices per triangle. A list whose length is not a multiple of three or that names a
    // vertex that does not exist is refused with an error, keeping the previous one.
    bool SetTriangles(std::vector<uint32_t> indices, int subMesh = 0);
    // The indices of a sub-mesh; empty for one that does not exist.
    const std::vector<uint32_t>& GetTriangles(int subMesh = 0) const;
    // Every sub-mesh's indices, in order.
    std::vector<uint32_t> triangles() const;
    // Total number of indices of every sub-mesh.
    int indexCount() const;

    // Per-vertex normals from the triangles, each face weighted by its area. Vertices shared by
    // faces get a smooth normal; split vertices keep their face's flat one.
    void RecalculateNormals();
    void RecalculateBounds();
    // In mesh space.
    const Bounds& bounds() const { return bounds_; }

    void Clear();

    // Unique for the process, never reused; the version grows with every change.
    uint64_t id() const { return id_; }
    uint64_t version() const { return version_; }

  private:
    void Changed() { ++version_; }

    std::string name_;
    std::vector<Vector3> vertices_;
    std::vector<Vector3> normals_;
    std::vector<Color> colors_;
    std::vector<Vector2> uv_;
    std::vector<std::vector<uint32_t>> subMeshes_;
    Bounds bounds_;
    uint64_t id_;
    uint64_t version_ = 1;
};

}  // namespace engine
