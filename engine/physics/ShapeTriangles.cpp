/*
 * Appends triangles of boxes, round shapes, quads and meshes to the caller's vertex and index
 * lists. New indices are offset by the number of vertices already present, so several shapes can
 * share one pair of lists. Facing is settled in two ways: boxes and meshes start from a known
 * winding and reverse it when the matrix mirrors, while round shapes and quads hand their
 * triangles to AddFacing with an outward direction.
 */
#include "engine/physics/ShapeTriangles.h"

#include <array>
#include <cmath>
#include <utility>

#include "engine/physics/Geometry.h"

namespace engine::shape_triangles {

namespace {
// A negative determinant means an odd number of axes is flipped, which reverses winding: scale
// (-1, 1, 1) gives -1, but (-1, -1, 1) gives +1 and is just a half turn.
bool Mirrors(const Matrix4x4& m) {
    return glm::determinant(glm::mat3(m)) < 0;
}

// The w of 1 lets the translation apply; the resulting w is dropped without a divide, so the
// matrix must be affine.
Vector3 Transform(const Matrix4x4& m, Vector3 p) {
    return Vector3(m * Vector4(p, 1.0f));
}

// Adds triangle (a, b, c) turned so that its normal points along `outward`; drops slivers.
void AddFacing(int a, int b, int c, Vector3 outward, const std::vector<Vector3>& vertices,
               std::vector<int>& indices) {
    const Vector3 normal = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
    // The cross product is twice the triangle's area long, so this drops areas below about 5e-8.
    // Coincident corners have no normal to turn; their vertices stay in the list, unused.
    if (math::SqrMagnitude(normal) < 1e-14f) return;
    // Only the sign of the dot product counts, so `outward` need not have unit length.
    if (glm::dot(normal, outward) < 0) std::swap(b, c);
    indices.insert(indices.end(), {a, b, c});
}
}  // namespace

void AppendBox(const Matrix4x4& localToWorld, Vector3 centre, Vector3 size, std::vector<Vector3>& vertices,
               std::vector<int>& indices) {
    // A negative size would put the +k face on the -k side and turn its winding inward, hence the
    // absolute value.
    const Vector3 h = glm::abs(size) * 0.5f;
    const bool mirrored = Mirrors(localToWorld);
    for (int k = 0; k < 3; ++k) {
        const int u = (k + 1) % 3, v = (k + 2) % 3;
        for (const float s : {-1.0f, 1.0f}) {
            // Corners are not shared between faces: each of the six adds its own four, 24 vertices
            // in all.
            const int base = static_cast<int>(vertices.size());
            // Corners (-,-), (+,-), (+,+), (-,+) in (u, v): counter-clockwise about +k, as
            // cross(e_u, e_v) = e_k.
            for (const auto& [du, dv] :
                 {std::pair{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}}) {
                Vector3 p = centre;
                p[k] += s * h[k];
                p[u] += du * h[u];
                p[v] += dv * h[v];
                vertices.push_back(Transform(localToWorld, p));
            }
            // The corner order suits the +k face; the -k face needs the reverse, and a mirroring
            // matrix reverses both once more.
            const bool flip = (s < 0) != mirrored;
            if (flip) {
                indices.insert(indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
            } else {
                indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
            }
        }
    }
}

// For a capsule, `axis` must point from a towards b, since the first cap bulges along it from b
// and the second against it from a.
void AppendRound(Vector3 a, Vector3 b, Vector3 axis, float radius, std::vector<Vector3>& vertices,
                 std::vector<int>& indices) {
    // Written as a negation so that a NaN radius is rejected along with zero and negative ones.
    if (!(radius > 0)) return;
    constexpr int kSegments = 8;
    constexpr int kQuarter = 3;  // latitude rows per quarter circle
    const Vector3 d = math::Normalized(axis) == Vector3(0) ? Vector3(0, 1, 0) : math::Normalized(axis);
    // The helper must not be parallel to d, or the cross product would vanish and normalising it
    // would give NaN. For d = (0, 1, 0) the x axis is taken, giving e1 = (0, 0, 1) and e2 = (1, 0,
    // 0).
    const Vector3 helper = std::fabs(d.y) < 0.9f ? Vector3(0, 1, 0) : Vector3(1, 0, 0);
    const Vector3 e1 = glm::normalize(glm::cross(helper, d));
    const Vector3 e2 = glm::cross(d, e1);

    // Rows from the pole beyond b down to the pole beyond a; the equator appears once per cap, so a
    // capsule gets its straight side between them.
    const int base = static_cast<int>(vertices.size());
    int rows = 0;
    for (int half = 0; half < 2; ++half) {
        const Vector3 cap = half == 0 ? b : a;
        for (int i = 0; i <= kQuarter; ++i) {
            // The angle from d runs over 0, 30, 60, 90 degrees around b, then 90, 120, 150, 180
            // around a: eight rows of eight vertices.
            const float theta = (half * kQuarter + i) * (math::kPi / 2) / kQuarter;
            for (int j = 0; j < kSegments; ++j) {
                const float phi = j * 2 * math::kPi / kSegments;
                const Vector3 radial = e1 * std::cos(phi) + e2 * std::sin(phi);
                vertices.push_back(cap + radius * (std::sin(theta) * radial + std::cos(theta) * d));
            }
            ++rows;
        }
    }
    // Joins each row to the next. When a equals b the two equator rows coincide, and AddFacing
    // drops the empty band between them.
    for (int r = 0; r + 1 < rows; ++r) {
        for (int j = 0; j < kSegments; ++j) {
            // The last segment wraps round to the first: j = 7 joins with 0.
            const int j1 = (j + 1) % kSegments;
            const int p00 = base + r * kSegments + j, p01 = base + r * kSegments + j1;
            const int p10 = base + (r + 1) * kSegments + j, p11 = base + (r + 1) * kSegments + j1;
            for (const auto& tri : {std::array<int, 3>{p00, p10, p11}, std::array<int, 3>{p00, p11, p01}}) {
                const Vector3 centroid = (vertices[tri[0]] + vertices[tri[1]] + vertices[tri[2]]) / 3.0f;
                // The nearest point of the core segment lies inside the solid, so the direction
                // from it to the centroid points out.
                const Vector3 outward = centroid - geometry::ClosestPointOnSegment(centroid, a, b);
                AddFacing(tri[0], tri[1], tri[2], outward, vertices, indices);
            }
        }
    }
}

void AppendQuad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 outward, std::vector<Vector3>& vertices,
                std::vector<int>& indices) {
    const int base = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), {a, b, c, d});
    AddFacing(base, base + 1, base + 2, outward, vertices, indices);
    AddFacing(base, base + 2, base + 3, outward, vertices, indices);
}

void AppendMesh(const Matrix4x4& localToWorld, Vector3 offset, const std::vector<Vector3>& meshVertices,
                const std::vector<int>& meshIndices, std::vector<Vector3>& vertices,
                std::vector<int>& indices) {
    const int base = static_cast<int>(vertices.size());
    for (const Vector3& v : meshVertices)
        vertices.push_back(Transform(localToWorld, v + offset));
    const bool mirrored = Mirrors(localToWorld);
    // Testing t + 2 ignores an incomplete last triple and copes with an empty list, where size() -
    // 2 would wrap around.
    for (size_t t = 0; t + 2 < meshIndices.size(); t += 3) {
        const int i0 = base + meshIndices[t];
        const int i1 = base + meshIndices[t + 1];
        const int i2 = base + meshIndices[t + 2];
        if (mirrored) {
            indices.insert(indices.end(), {i0, i2, i1});
        } else {
            indices.insert(indices.end(), {i0, i1, i2});
        }
    }
}

}  // namespace engine::shape_triangles
