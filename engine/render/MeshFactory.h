// Procedural meshes for the game's flat-shaded low-poly look: every face keeps its own vertices
// and a flat normal, so the light picks out the facets. Shapes are centred on the origin (the
// plane, disc and ring lie in the XZ plane facing up; the quad lies in the XY plane facing -Z, the
// way a camera at its default pose sees it). Sizes are in world units; segment counts are clamped
// to at least 3 (1 for subdivisions).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshFactory {
  public:
    // A box of `size`. `bevel` cuts its edges and corners by that many units (clamped below half
    // the smallest side). `variation` (0 to 1) shades each face's vertex colour up or down by up
    // to that fraction, drawn from `seed`, so a wall of blocks reads as hewn stone.
    static std::shared_ptr<Mesh> Cube(Vector3 size = {1, 1, 1}, float bevel = 0, float variation = 0,
                                      uint32_t seed = 0);
    // `subdivisions` cells along each side.
    static std::shared_ptr<Mesh> Plane(float width = 10, float depth = 10, int subdivisions = 1);
    static std::shared_ptr<Mesh> Quad(float width = 1, float height = 1);
    static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int longitudeSegments = 12,
                                        int latitudeSegments = 8);
    static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 2, int segments = 12);
    // The base at -height / 2, the tip at +height / 2.
    static std::shared_ptr<Mesh> Cone(float radius = 0.5f, float height = 1, int segments = 12);
    // `height` is the whole length, caps included (at least 2 * radius).
    static std::shared_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2, int segments = 12);
    static std::shared_ptr<Mesh> Disc(float radius = 0.5f, int segments = 24);
    static std::shared_ptr<Mesh> Ring(float innerRadius = 0.4f, float outerRadius = 0.5f, int segments = 32);
    // A boulder: an icosahedron of `radius` whose corners are pushed in or out by up to
    // `roughness` (0 to 0.5) of the radius, drawn from `seed`, so a handful of rocks from a few
    // seeds look hewn and different. The same seed gives the same rock.
    static std::shared_ptr<Mesh> Rock(float radius = 0.5f, float roughness = 0.25f, uint32_t seed = 0);

    // A mesh placed at a pose, as one part of a merged mesh.
    struct Part {
        std::shared_ptr<const Mesh> mesh;
        Matrix4x4 pose{1.0f};
    };
    // One mesh of several placed meshes, so parts that always move together draw from one
    // renderer on one object instead of an object each. Each part's points go through its pose and
    // its normals are turned with it; a pose that mirrors has its triangles wound the other way, so
    // their fronts stay outside. Sub-mesh n of every part joins sub-mesh n of the result. What a
    // part leaves out of its normals, colours or texture coordinates is filled with what a backend
    // would draw for it (up, white, (0, 0)). Parts without a mesh are skipped.
    static std::shared_ptr<Mesh> Merge(const std::vector<Part>& parts, std::string name = "Merged");
};

}  // namespace engine
