// The Recast half of a bake: walkable triangles rasterised, tile by tile, into the voxel layers a
// tile cache stores and rebuilds polygons from. Internal to the navigation module.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Math.h"

struct dtTileCacheCompressor;

namespace engine {

class NavGeometry;

// The voxel grid of a bake, in the units Recast counts in.
struct BakeGrid {
    Vector3 boundsMin{0, 0, 0};  // world corner of tile (0, 0), without its border
    Vector3 boundsMax{0, 0, 0};
    float cellSize = 0.25f;   // world units per voxel, horizontally
    float cellHeight = 0.1f;  // world units per voxel, vertically
    float slope = 45.0f;      // degrees
    int tileSize = 48;        // voxels per tile edge
    int tilesX = 0;
    int tilesZ = 0;
    int walkableHeight = 20;  // voxels
    int walkableClimb = 4;    // voxels
    int walkableRadius = 2;   // voxels
    int border = 5;           // voxels kept around each tile so its edges match its neighbours

    float tileWorldSize() const { return static_cast<float>(tileSize) * cellSize; }
};

// One voxel layer of one tile, in the tile cache's stored form (memory from Detour's allocator).
struct LayerBlobFree {
    void operator()(unsigned char* data) const;
};
struct LayerBlob {
    std::unique_ptr<unsigned char, LayerBlobFree> data;
    int size = 0;
};

class TileRasterizer {
  public:
    // How many threads work on `count` items when `threads` are offered (at least 1).
    static int Workers(int threads, int count);
    // Runs `work(item, worker)` for every item in [0, count) on Workers(threads, count) threads,
    // worker numbered from 0; stops handing out items once a call returns false, and returns
    // false then.
    static bool ParallelFor(int count, int threads, const std::function<bool(int item, int worker)>& work);
    // Rasterises every tile of `grid` on Workers(threads, tile count) threads and stores each
    // tile's layers (index x + z * tilesX) with `codec` (the mesh's own, called from every
    // thread at once). `afterTile(tile, worker)`, when given, runs on the same thread right after
    // a tile's layers are stored, so the tile's polygons are built while it is still in the
    // cache. Triangles with an index outside the vertices, or with a vertex that is not finite,
    // are skipped (their count is written to `skippedTriangles`). Returns false when Recast runs
    // out of memory or `afterTile` fails.
    static bool Rasterize(const NavGeometry& geometry, const BakeGrid& grid, int threads,
                          dtTileCacheCompressor& codec, std::vector<std::vector<LayerBlob>>& tileLayers,
                          int& skippedTriangles, const std::function<bool(int tile, int worker)>& afterTile);
};

}  // namespace engine
