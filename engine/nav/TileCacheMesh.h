// The baked navigation mesh: Detour's tiled mesh with the tile cache under it, so box obstacles
// are cut in and taken out by rebuilding only the tiles they touch, and the queries agents and
// the game ask of it. Internal to the navigation module; Detour stays out of this header.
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
class dtTileCache;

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
    // The pieces a box was cut into; a box wider than a tile is cut so no piece touches more
    // tiles than the tile cache can track.
    using ObstacleIds = std::vector<uint32_t>;

    TileCacheMesh();
    ~TileCacheMesh();
    TileCacheMesh(const TileCacheMesh&) = delete;
    TileCacheMesh& operator=(const TileCacheMesh&) = delete;

    // Bakes `geometry` with `boxes` cut in, filling one id list per box. On failure returns false
    // with the reason in `error` and leaves no mesh.
    bool Bake(const NavGeometry& geometry, const NavMeshBuildSettings& settings,
              const std::vector<ObstacleBox>& boxes, std::vector<ObstacleIds>& ids, std::string& error);
    // Rebuilds the mesh from the layers of the last bake with a new obstacle capacity and the
    // given boxes (every id handed out before is void).
    bool Rebuild(int obstacleCapacity, const std::vector<ObstacleBox>& boxes, std::vector<ObstacleIds>& ids,
                 std::string& error);
    bool ready() const { return navMesh_ != nullptr; }
    // Triangles the last bake left out (bad indices or coordinates).
    int skippedTriangles() const { return skippedTriangles_; }

    // Obstacle requests. They take effect at the next Flush(), which the mesh also runs on its
    // own whenever the tile cache's request queue (64) or tile rebuild list (64) would overflow.
    // AddObstacle returns false when every obstacle slot is taken.
    bool AddObstacle(const ObstacleBox& box, ObstacleIds& ids);
    void RemoveObstacle(const ObstacleIds& ids);
    // Rebuilds tiles until the tile cache has handled every request.
    void Flush();
    int obstacleCapacity() const { return obstacleCapacity_; }
    int obstacleCount() const;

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
        void operator()(dtTileCache* p) const;
    };
    struct TileCacheParts;

    bool ResolveGrid(const NavGeometry& geometry, std::string& error);
    bool CreateCaches(int obstacleCapacity, std::string& error);
    // Splits a box into pieces small enough for the tile cache to track.
    std::vector<ObstacleBox> Pieces(const ObstacleBox& box) const;
    // Adds the pieces of every box; while `baking`, no tile is rebuilt.
    bool CarveAll(const std::vector<ObstacleBox>& boxes, std::vector<ObstacleIds>& ids, std::string& error);
    // A piece ready to hand to the tile cache, with the tiles it will touch (sorted, unused
    // entries last).
    struct Piece {
        ObstacleBox box;
        bool axisAligned = true;
        Vector3 half{0, 0, 0};
        std::array<float, 3> bmin{};
        std::array<float, 3> bmax{};
        std::array<uint32_t, 8> touched{};
        int touchedCount = 0;
    };
    Piece Prepare(const ObstacleBox& box) const;
    bool AddPiece(const Piece& piece, uint32_t& ref);
    // Makes room in the tile cache's queues for a request touching these tiles.
    void ReserveRequest(const uint32_t* touched, int touchedCount);

    NavMeshBuildSettings settings_;
    BakeGrid grid_;
    std::vector<LayerBlob> layers_;
    std::unique_ptr<TileCacheParts> parts_;
    std::unique_ptr<dtTileCache, DetourDeleter> tileCache_;
    std::unique_ptr<dtNavMesh, DetourDeleter> navMesh_;
    std::unique_ptr<dtNavMeshQuery, DetourDeleter> query_;
    int obstacleCapacity_ = 0;
    int skippedTriangles_ = 0;
    // Requests handed to the tile cache since its last update, and the tiles they touch.
    int pendingRequests_ = 0;
    std::vector<uint32_t> pendingTiles_;
};

}  // namespace engine
