/*
 * Builds ready-made meshes for simple shapes and joins existing meshes into one. Each shape
 * computes its corners around the origin and hands them to a local FlatBuilder with a rough
 * outward direction; the builder fixes the winding, adds flat normals, and Build moves the result
 * into a Mesh. Merge works without the builder, since it must keep the normals and sub-meshes of
 * its parts. Negative sizes count as positive, and segment counts are raised to the least that
 * still encloses a shape.
 */
#include "engine/render/MeshFactory.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace engine {

namespace {

// Collects flat-shaded faces. Every triangle gets its own three vertices and is wound so its front
// looks along `outward`, which spares each shape from getting its winding right by hand.
class FlatBuilder {
  public:
    // Only the sign of the dot product with `outward` matters, so it need be neither exact nor
    // unit length. For a = (0,0,0), b = (1,0,0), c = (0,0,1) and outward up, the cross product is
    // (0,-1,0), so b and c swap and the normal becomes (0,1,0). The texture coordinates swap along
    // with their corners, otherwise the image would be twisted.
    void Triangle(Vector3 a, Vector3 b, Vector3 c, Vector3 outward, Color color = Color::White(),
                  Vector2 ua = {0, 0}, Vector2 ub = {0, 1}, Vector2 uc = {1, 1}) {
        Vector3 n = glm::cross(b - a, c - a);
        if (glm::dot(n, outward) < 0) {
            std::swap(b, c);
            std::swap(ub, uc);
            n = -n;
        }
        n = math::Normalized(n);
        if (n == Vector3(0, 0, 0)) return;  // degenerate: nothing to see
        // Indices follow the vertices already collected: the third triangle kept starts at 6 and
        // uses 6, 7 and 8.
        const uint32_t base = static_cast<uint32_t>(vertices_.size());
        for (const auto& [p, t] : {std::pair{a, ua}, std::pair{b, ub}, std::pair{c, uc}}) {
            vertices_.push_back(p);
            normals_.push_back(n);
            colors_.push_back(color);
            uv_.push_back(t);
        }
        indices_.insert(indices_.end(), {base, base + 1, base + 2});
    }

    // Corners in order around the quad.
    void Quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 outward, Color color = Color::White()) {
        // Splits along the diagonal from a to c. Each half is wound and dropped on its own, so a
        // quad with two equal neighbouring corners still yields one triangle.
        Triangle(a, b, c, outward, color, {0, 0}, {0, 1}, {1, 1});
        Triangle(a, c, d, outward, color, {0, 0}, {1, 1}, {1, 0});
    }

    // A face of a shape that is convex around the origin: outward is away from the centre.
    void ConvexTriangle(Vector3 a, Vector3 b, Vector3 c, Color color = Color::White()) {
        // The centroid serves as the outward direction, which holds only while the origin lies
        // inside the shape. Faces of flat or off-centre shapes must pass their own direction.
        Triangle(a, b, c, (a + b + c) / 3.0f, color);
    }
    void ConvexQuad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Color color = Color::White()) {
        Quad(a, b, c, d, (a + b + c + d) * 0.25f, color);
    }

    std::shared_ptr<Mesh> Build(const char* name) {
        // Vertices must be set before triangles, because SetTriangles refuses indices past the
        // current vertex count. The lists are moved out, so a builder serves for one mesh. If
        // every face was dropped the mesh is simply empty.
        auto mesh = std::make_shared<Mesh>(name);
        mesh->SetVertices(std::move(vertices_));
        mesh->SetNormals(std::move(normals_));
        mesh->SetColors(std::move(colors_));
        mesh->SetUVs(std::move(uv_));
        mesh->SetTriangles(std::move(indices_));
        return mesh;
    }

  private:
    std::vector<Vector3> vertices_;
    std::vector<Vector3> normals_;
    std::vector<Color> colors_;
    std::vector<Vector2> uv_;
    std::vector<uint32_t> indices_;
};

Vector3 OnCircle(float radius, float angle, float y) {
    return {radius * std::cos(angle), y, radius * std::sin(angle)};
}

float Step(int segments) {
    return 2.0f * math::kPi / static_cast<float>(segments);
}

// A point on a sphere of `radius` at latitude `lat` (-pi/2 at the bottom) and longitude `lon`,
// lifted by `lift` (for the caps of a capsule).
Vector3 OnSphere(float radius, float lat, float lon, float lift) {
    return {radius * std::cos(lat) * std::cos(lon), radius * std::sin(lat) + lift,
            radius * std::cos(lat) * std::sin(lon)};
}

}  // namespace

// Without a bevel this gives 6 quads, 36 vertices; with one, 18 quads and 8 triangles, 132
// vertices. The same arguments and seed give the same shades again.
std::shared_ptr<Mesh> MeshFactory::Cube(Vector3 size, float bevel, float variation, uint32_t seed) {
    const Vector3 h = glm::abs(size) * 0.5f;
    const float smallest = std::min({h.x, h.y, h.z});
    // Staying under half the smallest side leaves every face some width: a side of 2 allows at
    // most 0.95, so the inset face still spans 0.1.
    bevel = std::clamp(bevel, 0.0f, smallest * 0.95f);
    variation = math::Clamp01(variation);
    // This generator turns a seed of 0 into 1, so without the + 1 seeds 0 and 1 would give the
    // same cube.
    std::minstd_rand rng(seed + 1);
    std::uniform_real_distribution<float> jitter(-variation, variation);
    // Called once per face, so both triangles of a quad share a shade; a variation of 0.1 gives
    // 0.9 to 1.1. Shades are drawn in the order faces are added, so reordering the loops below
    // recolours the cube for a given seed.
    auto shade = [&]() {
        const float k = 1.0f + (variation > 0 ? jitter(rng) : 0.0f);
        return Color(k, k, k, 1);
    };
    // Half extents of the flat faces: size 2 with bevel 0.25 gives h = 1 and in = 0.75. With no
    // bevel it equals h and the faces meet at the edges.
    const Vector3 in = h - Vector3(bevel);

    FlatBuilder b;
    // The six faces, inset by the bevel.
    for (int axis = 0; axis < 3; ++axis) {
        const int u = (axis + 1) % 3;
        const int v = (axis + 2) % 3;
        for (float s : {-1.0f, 1.0f}) {
            Vector3 corner[4];
            // The sign pairs walk around the face, as Quad requires; the winding may come out
            // either way and is put right in Triangle.
            const float cu[4] = {-1, 1, 1, -1};
            const float cv[4] = {-1, -1, 1, 1};
            for (int k = 0; k < 4; ++k) {
                corner[k][axis] = s * h[axis];
                corner[k][u] = cu[k] * in[u];
                corner[k][v] = cv[k] * in[v];
            }
            Vector3 out(0);
            out[axis] = s;
            b.Quad(corner[0], corner[1], corner[2], corner[3], out, shade());
        }
    }
    if (bevel > 0) {
        // The twelve edge strips between two faces.
        for (int a = 0; a < 3; ++a) {
            for (int c = a + 1; c < 3; ++c) {
                // The axes add up to 3, so this is the one left over: a = 0 and c = 2 give 1.
                const int along = 3 - a - c;
                for (float sa : {-1.0f, 1.0f}) {
                    for (float sc : {-1.0f, 1.0f}) {
                        Vector3 p[4];
                        const float t[4] = {-1, 1, 1, -1};
                        // The first two points lie on the rim of the face along a, the last two on
                        // that of the face along c, so the strip joins both without a gap.
                        for (int k = 0; k < 4; ++k) {
                            const bool onA = k < 2;
                            p[k][a] = sa * (onA ? h[a] : in[a]);
                            p[k][c] = sc * (onA ? in[c] : h[c]);
                            p[k][along] = t[k] * in[along];
                        }
                        Vector3 out(0);
                        out[a] = sa;
                        out[c] = sc;
                        b.Quad(p[0], p[1], p[2], p[3], out, shade());
                    }
                }
            }
        }
        // The eight corner triangles.
        for (float sx : {-1.0f, 1.0f}) {
            for (float sy : {-1.0f, 1.0f}) {
                for (float sz : {-1.0f, 1.0f}) {
                    const Vector3 s(sx, sy, sz);
                    // Each point is the corner of one of the three faces that meet here.
                    // Multiplying by the signs mirrors the triangle in half of the octants, which
                    // reverses its winding; Triangle turns it back.
                    b.Triangle(s * Vector3(h.x, in.y, in.z), s * Vector3(in.x, h.y, in.z),
                               s * Vector3(in.x, in.y, h.z), s, shade());
                }
            }
        }
    }
    return b.Build("Cube");
}

// The plane lies at y = 0 and faces up only. Each cell carries the full 0 to 1 texture range, so
// the texture repeats once per cell.
std::shared_ptr<Mesh> MeshFactory::Plane(float width, float depth, int subdivisions) {
    subdivisions = std::max(1, subdivisions);
    const float w = std::abs(width);
    const float d = std::abs(depth);
    FlatBuilder b;
    for (int i = 0; i < subdivisions; ++i) {
        for (int j = 0; j < subdivisions; ++j) {
            // One cell's x1 and the next one's x0 come from the same expression, so shared edges
            // match exactly. Width 4 in two cells gives -2 to 0 and 0 to 2.
            const float x0 = -w * 0.5f + w * static_cast<float>(i) / static_cast<float>(subdivisions);
            const float x1 = -w * 0.5f + w * static_cast<float>(i + 1) / static_cast<float>(subdivisions);
            const float z0 = -d * 0.5f + d * static_cast<float>(j) / static_cast<float>(subdivisions);
            const float z1 = -d * 0.5f + d * static_cast<float>(j + 1) / static_cast<float>(subdivisions);
            b.Quad({x0, 0, z0}, {x0, 0, z1}, {x1, 0, z1}, {x1, 0, z0}, math::kUp);
        }
    }
    return b.Build("Plane");
}

// Stands upright, centred on the origin, with its front toward -kForward.
std::shared_ptr<Mesh> MeshFactory::Quad(float width, float height) {
    const float x = std::abs(width) * 0.5f;
    const float y = std::abs(height) * 0.5f;
    FlatBuilder b;
    // Corners from the bottom-left, so the texture reads upright from the front.
    b.Triangle({-x, -y, 0}, {-x, y, 0}, {x, y, 0}, -math::kForward, Color::White(), {0, 0}, {0, 1}, {1, 1});
    b.Triangle({-x, -y, 0}, {x, y, 0}, {x, -y, 0}, -math::kForward, Color::White(), {0, 0}, {1, 1}, {1, 0});
    return b.Build("Quad");
}

// Two latitude bands are the least that work, since the first and last are the fans of triangles
// that close the poles.
std::shared_ptr<Mesh> MeshFactory::Sphere(float radius, int longitudeSegments, int latitudeSegments) {
    const int lon = std::max(3, longitudeSegments);
    const int lat = std::max(2, latitudeSegments);
    const float r = std::abs(radius);
    FlatBuilder b;
    for (int i = 0; i < lat; ++i) {
        const float a0 = -math::kPi * 0.5f + math::kPi * static_cast<float>(i) / static_cast<float>(lat);
        const float a1 = -math::kPi * 0.5f + math::kPi * static_cast<float>(i + 1) / static_cast<float>(lat);
        for (int j = 0; j < lon; ++j) {
            const float o0 = Step(lon) * static_cast<float>(j);
            const float o1 = Step(lon) * static_cast<float>(j + 1);
            const Vector3 p00 = OnSphere(r, a0, o0, 0), p01 = OnSphere(r, a0, o1, 0);
            const Vector3 p10 = OnSphere(r, a1, o0, 0), p11 = OnSphere(r, a1, o1, 0);
            // At a pole one edge of the band shrinks to a point: p00 and p01 meet at the bottom,
            // p10 and p11 at the top. One triangle per segment covers it, where a quad would add a
            // sliver.
            if (i == 0) {
                b.ConvexTriangle(p00, p10, p11);
            } else if (i == lat - 1) {
                b.ConvexTriangle(p00, p10, p01);
            } else {
                b.ConvexQuad(p00, p10, p11, p01);
            }
        }
    }
    return b.Build("Sphere");
}

std::shared_ptr<Mesh> MeshFactory::Cylinder(float radius, float height, int segments) {
    segments = std::max(3, segments);
    const float r = std::abs(radius);
    const float y = std::abs(height) * 0.5f;
    FlatBuilder b;
    for (int j = 0; j < segments; ++j) {
        const float a0 = Step(segments) * static_cast<float>(j);
        const float a1 = Step(segments) * static_cast<float>(j + 1);
        // The average of the four corners lies halfway up and points straight out from the axis,
        // which is the outward direction of the side.
        b.ConvexQuad(OnCircle(r, a0, -y), OnCircle(r, a0, y), OnCircle(r, a1, y), OnCircle(r, a1, -y));
        b.Triangle({0, y, 0}, OnCircle(r, a0, y), OnCircle(r, a1, y), math::kUp);
        b.Triangle({0, -y, 0}, OnCircle(r, a0, -y), OnCircle(r, a1, -y), -math::kUp);
    }
    return b.Build("Cylinder");
}

std::shared_ptr<Mesh> MeshFactory::Cone(float radius, float height, int segments) {
    segments = std::max(3, segments);
    const float r = std::abs(radius);
    const float y = std::abs(height) * 0.5f;
    FlatBuilder b;
    for (int j = 0; j < segments; ++j) {
        const float a0 = Step(segments) * static_cast<float>(j);
        const float a1 = Step(segments) * static_cast<float>(j + 1);
        // The radial direction through the middle of the segment, of length r.
        const Vector3 mid = OnCircle(r, (a0 + a1) * 0.5f, 0);
        // The side leans in toward the tip: outward is the radial direction tilted up.
        b.Triangle({0, y, 0}, OnCircle(r, a0, -y), OnCircle(r, a1, -y),
                   mid + Vector3(0, r * r / (2 * y + 1e-6f), 0));
        // The base needs its own downward faces, because the side is culled when seen from within.
        b.Triangle({0, -y, 0}, OnCircle(r, a0, -y), OnCircle(r, a1, -y), -math::kUp);
    }
    return b.Build("Cone");
}

// `height` is the total height, caps included. Radius 0.5 and height 2 give half = 1 and lift =
// 0.5; a height below twice the radius is raised to it, which leaves a sphere.
std::shared_ptr<Mesh> MeshFactory::Capsule(float radius, float height, int segments) {
    segments = std::max(3, segments);
    const float r = std::abs(radius);
    const float half = std::max(std::abs(height) * 0.5f, r);
    const float lift = half - r;  // the caps' centres sit this far above and below the middle
    // Rings per cap, in step with the segments: 16 segments give 4, and fewer than 12 give the
    // minimum of 2.
    const int capRings = std::max(2, segments / 4);
    FlatBuilder b;
    auto ring = [&](int i) {  // latitude of ring i, from the bottom pole (0) to the top (2 * capRings)
        return -math::kPi * 0.5f + math::kPi * static_cast<float>(i) / static_cast<float>(2 * capRings);
    };
    for (int i = 0; i < 2 * capRings; ++i) {
        const float a0 = ring(i);
        const float a1 = ring(i + 1);
        // The lower half of the rings belongs to the bottom cap, the upper to the top cap; the
        // band at the equator stretches into the cylinder.
        const float l0 = i < capRings ? -lift : lift;
        // The equator ring is used twice: at -lift as the top of the bottom cap and at +lift as
        // the bottom of the top cap. With capRings = 2, band 1 ends at -lift and band 2 starts at
        // +lift.
        const float l1 = i + 1 <= capRings ? -lift : lift;
        for (int j = 0; j < segments; ++j) {
            const float o0 = Step(segments) * static_cast<float>(j);
            const float o1 = Step(segments) * static_cast<float>(j + 1);
            const Vector3 p00 = OnSphere(r, a0, o0, l0), p01 = OnSphere(r, a0, o1, l0);
            const Vector3 p10 = OnSphere(r, a1, o0, l1), p11 = OnSphere(r, a1, o1, l1);
            if (i == 0) {
                b.ConvexTriangle(p00, p10, p11);
            } else if (i == 2 * capRings - 1) {
                b.ConvexTriangle(p00, p10, p01);
            } else {
                b.ConvexQuad(p00, p10, p11, p01);
            }
        }
        // Bridges the gap between the two equator rings, once, after the last band of the bottom
        // cap. With lift 0 the rings coincide and there is nothing to fill.
        if (i == capRings - 1 && lift > 0) {
            // The straight middle between the two caps.
            for (int j = 0; j < segments; ++j) {
                const float o0 = Step(segments) * static_cast<float>(j);
                const float o1 = Step(segments) * static_cast<float>(j + 1);
                b.ConvexQuad(OnCircle(r, o0, -lift), OnCircle(r, o0, lift), OnCircle(r, o1, lift),
                             OnCircle(r, o1, -lift));
            }
        }
    }
    return b.Build("Capsule");
}

// A fan around the centre at y = 0 that faces up only, so it is culled when seen from below.
std::shared_ptr<Mesh> MeshFactory::Disc(float radius, int segments) {
    segments = std::max(3, segments);
    const float r = std::abs(radius);
    FlatBuilder b;
    for (int j = 0; j < segments; ++j) {
        const float a0 = Step(segments) * static_cast<float>(j);
        const float a1 = Step(segments) * static_cast<float>(j + 1);
        b.Triangle({0, 0, 0}, OnCircle(r, a0, 0), OnCircle(r, a1, 0), math::kUp);
    }
    return b.Build("Disc");
}

// The radii may come in either order. With an inner radius of 0 two corners of each quad fall
// together and Triangle drops the empty half, leaving a disc.
std::shared_ptr<Mesh> MeshFactory::Ring(float innerRadius, float outerRadius, int segments) {
    segments = std::max(3, segments);
    float ri = std::abs(innerRadius);
    float ro = std::abs(outerRadius);
    if (ri > ro) std::swap(ri, ro);
    FlatBuilder b;
    for (int j = 0; j < segments; ++j) {
        const float a0 = Step(segments) * static_cast<float>(j);
        const float a1 = Step(segments) * static_cast<float>(j + 1);
        b.Quad(OnCircle(ri, a0, 0), OnCircle(ro, a0, 0), OnCircle(ro, a1, 0), OnCircle(ri, a1, 0), math::kUp);
    }
    return b.Build("Ring");
}

// The clamp to 0.5 keeps each corner between half and one and a half times the radius, so none
// reaches the centre.
std::shared_ptr<Mesh> MeshFactory::Rock(float radius, float roughness, uint32_t seed) {
    const float r = std::abs(radius);
    roughness = std::clamp(roughness, 0.0f, 0.5f);
    // The twelve corners of an icosahedron: three golden rectangles across one another.
    const float g = (1.0f + std::sqrt(5.0f)) * 0.5f;
    Vector3 corners[12] = {{-1, g, 0},  {1, g, 0},  {-1, -g, 0}, {1, -g, 0}, {0, -1, g},  {0, 1, g},
                           {0, -1, -g}, {0, 1, -g}, {g, 0, -1},  {g, 0, 1},  {-g, 0, -1}, {-g, 0, 1}};
    std::minstd_rand rng(seed + 1);
    std::uniform_real_distribution<float> push(-roughness, roughness);
    // Corners are pushed before the faces are built, so faces that share a corner see the same
    // point and the rock stays closed.
    for (Vector3& c : corners)
        c = math::Normalized(c) * (r * (1.0f + (roughness > 0 ? push(rng) : 0.0f)));
    static constexpr int kFaces[20][3] = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                          {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                          {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                          {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
    FlatBuilder b;
    // Corners move along their own directions only, so every face still looks away from the centre.
    for (const auto& f : kFaces)
        b.ConvexTriangle(corners[f[0]], corners[f[1]], corners[f[2]]);
    return b.Build("Rock");
}

// Sub-mesh n of each part goes into sub-mesh n of the result, so parts that should share a
// material must use the same number. Parts without a mesh are skipped, and with no parts the
// result is an empty mesh.
std::shared_ptr<Mesh> MeshFactory::Merge(const std::vector<Part>& parts, std::string name) {
    std::vector<Vector3> vertices, normals;
    std::vector<Color> colors;
    std::vector<Vector2> uv;
    std::vector<std::vector<uint32_t>> subMeshes(1);
    for (const Part& part : parts) {
        if (!part.mesh) continue;
        const Mesh& mesh = *part.mesh;
        // Added to the part's indices below: after a plain cube of 36 vertices, index 0 of the
        // next part becomes 36.
        const size_t base = vertices.size();
        const size_t count = mesh.vertices().size();
        // Normals need the inverse transpose to stay perpendicular under uneven scaling. With x
        // scaled by 2, the edge (1,-1,0) becomes (2,-1,0) and the normal (1,1,0) becomes
        // (0.5,1,0), still at a right angle.
        const glm::mat3 turn = glm::transpose(glm::inverse(glm::mat3(part.pose)));
        for (size_t i = 0; i < count; ++i) {
            vertices.push_back(Vector3(part.pose * Vector4(mesh.vertices()[i], 1.0f)));
            // A list whose length differs from the vertex count is replaced by defaults, so the
            // merged lists stay as long as the vertices.
            const Vector3 normal = mesh.normals().size() == count ? mesh.normals()[i] : math::kUp;
            normals.push_back(math::Normalized(turn * normal));
            colors.push_back(mesh.colors().size() == count ? mesh.colors()[i] : Color::White());
            uv.push_back(mesh.uv().size() == count ? mesh.uv()[i] : Vector2(0, 0));
        }
        // A negative determinant means the pose mirrors the part and reverses its winding.
        // Swapping the last two indices of each triangle below restores it; otherwise the fronts
        // would be culled.
        const bool mirrored = glm::determinant(glm::mat3(part.pose)) < 0;
        if (static_cast<int>(subMeshes.size()) < mesh.subMeshCount())
            subMeshes.resize(static_cast<size_t>(mesh.subMeshCount()));
        for (int sub = 0; sub < mesh.subMeshCount(); ++sub) {
            const std::vector<uint32_t>& from = mesh.GetTriangles(sub);
            std::vector<uint32_t>& to = subMeshes[static_cast<size_t>(sub)];
            for (size_t t = 0; t + 2 < from.size(); t += 3) {
                const auto at = [&](size_t k) { return static_cast<uint32_t>(base + from[t + k]); };
                to.insert(to.end(), {at(0), mirrored ? at(2) : at(1), mirrored ? at(1) : at(2)});
            }
        }
    }
    auto merged = std::make_shared<Mesh>(std::move(name));
    merged->SetVertices(std::move(vertices));
    merged->SetNormals(std::move(normals));
    merged->SetColors(std::move(colors));
    merged->SetUVs(std::move(uv));
    // Runs after SetVertices, against whose count the indices are checked.
    for (size_t sub = 0; sub < subMeshes.size(); ++sub)
        merged->SetTriangles(std::move(subMeshes[sub]), static_cast<int>(sub));
    return merged;
}

}  // namespace engine
