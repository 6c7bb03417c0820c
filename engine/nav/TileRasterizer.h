// The Recast half of a bake: walkable triangles rasterised, tile by tile, into the voxel layers a
// tile cache stores and rebuilds polygons from. Internal to the navigation module.
#pragma once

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
    // Rasterises every tile of `grid`, spreading the tiles over up to `threads` threads, and
    // stores each layer with `codec` (the tile cache's own, called from every thread at once).
    // Triangles with an index outside the vertices, or with a vertex that is not finite, are
    // skipped (their count is written to `skippedTriangles`). Returns false when Recast runs out
    // of memory.
    static bool Rasterize(const NavGeometry& geometry, const BakeGrid& grid, int threads,
                          dtTileCacheCompressor& codec, std::vector<LayerBlob>& layers,
                          int& skippedTriangles);
};

}  // namespace engine
