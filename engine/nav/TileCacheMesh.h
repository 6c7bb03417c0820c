// The baked navigation mesh: Detour's tiled mesh built from stored voxel layers, one per tile and
// floor, so box obstacles are cut in and taken out by rebuilding only the tiles they touch, and
// the queries agents and the game ask of it. Internal to the navigation module; Detour stays out
// of this header.
//
// Obstacles are marked into a tile's layer cells just before its polygons are built, at the bake
// and at every rebuild of the tile, from the list of obstacles each tile keeps. A tile therefore
// always comes out the same for the same obstacles, whichever order they came and went in, and
// there is no limit on how many there are.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/nav/NavMeshBuildSettings.h"
#include "engine/nav/TileRasterizer.h"

class dtNavMesh;
class dtNavMeshQuery;

namespace engine {

class NavGeometry;

// A box to cut out of the mesh, in world space, already grown by the agent radius. It may turn
// about the vertical axis only.
struct ObstacleBox {
    Vector3 center{0, 0, 0};
    Vector3 halfExtents{0, 0, 0};
    float yawDegrees = 0;
};

// The result of a path search.
enum class PathSearch { Complete, Partial, Failed };

class TileCacheMesh {
  public:
    // Names an obstacle of the mesh; 0 is none.
    using ObstacleId = uint32_t;

    TileCacheMesh();
    ~TileCacheMesh();
    TileCacheMesh(const TileCacheMesh&) = delete;
    TileCacheMesh& operator=(const TileCacheMesh&) = delete;

    // Bakes `geometry` with `boxes` cut in, filling one id per box. On failure returns false
    // with the reason in `error` and leaves no mesh.
    bool Bake(const NavGeometry& geometry, const NavMeshBuildSettings& settings,
              const std::vector<ObstacleBox>& boxes, std::vector<ObstacleId>& ids, std::string& error);
    bool ready() const { return navMesh_ != nullptr; }
    // Triangles the last bake left out (bad indices or coordinates).
    int skippedTriangles() const { return skippedTriangles_; }

    // Obstacle changes mark the tiles they touch; they take effect at the next Flush().
    ObstacleId AddObstacle(const ObstacleBox& box);
    void RemoveObstacle(ObstacleId id);
    // Rebuilds every tile an obstacle change touched, once; returns how many tiles it rebuilt.
    int Flush();
    // Room in the obstacle table before it grows (it grows without limit).
    int obstacleCapacity() const { return static_cast<int>(obstacles_.capacity()); }
    int obstacleCount() const { return liveObstacles_; }
    // Bytes kept for rebuilding tiles: the stored layers and the obstacle tables.
    size_t storedBytes() const;

    // Queries. Refs name polygons; 0 is none.
    bool FindNearest(Vector3 point, Vector3 halfExtents, uint32_t& ref, Vector3& nearest) const;
    // The nearest point of the mesh to `point`, searching ever wider boxes (from `startExtent`
    // wide) until one holds a polygon or the search covers the whole mesh.
    bool FindNearestAnywhere(Vector3 point, float startExtent, uint32_t& ref, Vector3& nearest) const;
    // Corners of the shortest path from (fromRef, from) toward (toRef, to); a partial search ends
    // at the reachable point nearest to the target.
    PathSearch FindPath(uint32_t fromRef, Vector3 from, uint32_t toRef, Vector3 to,
                        std::vector<Vector3>& corners) const;
    // Length of the string-pulled path from `from` to `to` along a known corridor of polygons.
    float CorridorLength(Vector3 from, Vector3 to, const uint32_t* polys, int count) const;

    dtNavMesh* navMesh() const { return navMesh_.get(); }
    dtNavMeshQuery* query() const { return query_.get(); }
    const BakeGrid& grid() const { return grid_; }
    const NavMeshBuildSettings& settings() const { return settings_; }
    int tileCount() const;
    int polygonCount() const;

  private:
    struct DetourDeleter {
        void operator()(dtNavMesh* p) const;
        void operator()(dtNavMeshQuery* p) const;
    };
    struct Parts;

    // An obstacle as the layers are marked with it, and the tiles it lies on.
    struct Obstacle {
        bool live = false;
        bool axisAligned = true;
        std::array<float, 3> bmin{};  // the box's bounds (turned: the bounds of its circle)
        std::array<float, 3> bmax{};
        std::array<float, 3> center{};
        std::array<float, 3> half{};
        std::array<float, 2> rotAux{};
        int tx0 = 0, tz0 = 0, tx1 = -1, tz1 = -1;  // tiles touched, inclusive
    };
    // Polygon data built for one layer of a tile, ready to hand to the mesh.
    struct BuiltLayer {
        int layer = 0;
        unsigned char* data = nullptr;  // Detour's allocation; null for a layer with no polygons
        int size = 0;
    };

    bool ResolveGrid(const NavGeometry& geometry, std::string& error);
    bool CreateMesh(int layerCount, std::string& error);
    Obstacle Prepare(const ObstacleBox& box) const;
    ObstacleId Store(const Obstacle& obstacle);
    void MarkDirty(const Obstacle& obstacle);
    // Builds the polygons of tile `tile`'s stored layers with its obstacles marked in, using
    // `scratch` (one per thread). Returns false when Detour runs out of memory.
    bool BuildTile(int tile, int scratch, std::vector<BuiltLayer>& out);
    // Puts built layers of tile `tile` into the mesh, replacing what it had there.
    void PlaceTile(int tile, std::vector<BuiltLayer>& built);
    // Frees built layers that will not reach the mesh.
    static void DropBuilt(std::vector<BuiltLayer>& built);
    void GrowObstacleTable(size_t wanted);

    NavMeshBuildSettings settings_;
    BakeGrid grid_;
    // Per tile (x + z * tilesX): its stored layers and the obstacles touching it.
    std::vector<std::vector<LayerBlob>> tileLayers_;
    std::vector<std::vector<ObstacleId>> tileObstacles_;
    std::vector<Obstacle> obstacles_;  // id - 1
    std::vector<ObstacleId> freeIds_;
    int liveObstacles_ = 0;
    std::vector<unsigned char> dirty_;
    std::vector<int> dirtyTiles_;
    std::unique_ptr<Parts> parts_;
    std::unique_ptr<dtNavMesh, DetourDeleter> navMesh_;
    std::unique_ptr<dtNavMeshQuery, DetourDeleter> query_;
    int skippedTriangles_ = 0;
};

}  // namespace engine
