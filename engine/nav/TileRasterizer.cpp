/*
 * Turns a triangle mesh into stored voxel layers, one list per tile. Triangles are first sorted,
 * on the calling thread, into the tiles they can affect. Workers then take tiles one at a time:
 * each tile is voxelised with its border, filtered, eroded, split into layers and stored through
 * the codec. The sorted geometry is only read once the workers start, and each tile fills its own
 * output list, so this code needs no locks. A failure in one tile stops further tiles from being
 * handed out and fails the whole run.
 */
#include "engine/nav/TileRasterizer.h"

#include <DetourAlloc.h>
#include <DetourTileCacheBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

#include "engine/nav/NavGeometry.h"

namespace engine {

// The bytes come from Detour's allocator, so they must go back through dtFree rather than delete.
void LayerBlobFree::operator()(unsigned char* data) const {
    dtFree(data);
}

namespace {

// Recast's working sets for one tile, freed however the tile's build ends.
struct TileScratch {
    rcHeightfield* solid = nullptr;
    rcCompactHeightfield* compact = nullptr;
    rcHeightfieldLayerSet* layers = nullptr;
    // Recast's free functions accept null, so this works at whichever stage RasterizeTile returns.
    ~TileScratch() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(compact);
        rcFreeHeightfieldLayerSet(layers);
    }
};

// The geometry as Recast reads it: flat arrays, with the triangles listed under every tile their
// footprint (grown by the tile border) overlaps.
struct BinnedGeometry {
    std::vector<float> vertices;
    std::vector<int> triangles;              // every kept triangle, three indices each
    std::vector<std::vector<int>> tileBins;  // per tile, indices into `triangles` / 3
};

// Bins hold triangle numbers, so a triangle that reaches several tiles is stored once. Every
// vertex is copied, used or not, so that the source indices stay valid in the flat array.
BinnedGeometry Bin(const NavGeometry& geometry, const BakeGrid& grid, int& skipped) {
    BinnedGeometry out;
    const auto& verts = geometry.vertices();
    const auto& idx = geometry.indices();
    out.vertices.reserve(verts.size() * 3);
    for (const Vector3& v : verts)
        out.vertices.insert(out.vertices.end(), {v.x, v.y, v.z});
    out.tileBins.resize(static_cast<size_t>(grid.tilesX) * grid.tilesZ);

    const float tile = grid.tileWorldSize();
    const float margin = static_cast<float>(grid.border) * grid.cellSize;
    const int count = static_cast<int>(verts.size());
    skipped = 0;
    // One or two leftover indices at the end form no triangle and are dropped without counting as
    // skipped.
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        const int a = idx[i], b = idx[i + 1], c = idx[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) {
            ++skipped;
            continue;
        }
        const Vector3 lo = glm::min(verts[a], glm::min(verts[b], verts[c]));
        const Vector3 hi = glm::max(verts[a], glm::max(verts[b], verts[c]));
        if (!std::isfinite(lo.x) || !std::isfinite(lo.y) || !std::isfinite(lo.z) || !std::isfinite(hi.x) ||
            !std::isfinite(hi.y) || !std::isfinite(hi.z)) {
            ++skipped;
            continue;
        }
        const int tri = static_cast<int>(out.triangles.size() / 3);
        out.triangles.insert(out.triangles.end(), {a, b, c});
        // With 48 voxels of 0.25 a tile is 12 units wide, and a border of 5 adds 1.25. A triangle
        // from 11 to 11.5 past boundsMin.x gives floor(9.75 / 12) = 0 and floor(12.75 / 12) = 1,
        // so tile 1 gets it too, through its border. A triangle wholly beyond the grid ends up
        // with a first tile greater than its last, and the loops put it in no bin.
        const int x0 = std::max(0, static_cast<int>(std::floor((lo.x - margin - grid.boundsMin.x) / tile)));
        const int x1 = std::min(grid.tilesX - 1,
                                static_cast<int>(std::floor((hi.x + margin - grid.boundsMin.x) / tile)));
        const int z0 = std::max(0, static_cast<int>(std::floor((lo.z - margin - grid.boundsMin.z) / tile)));
        const int z1 = std::min(grid.tilesZ - 1,
                                static_cast<int>(std::floor((hi.z + margin - grid.boundsMin.z) / tile)));
        for (int z = z0; z <= z1; ++z) {
            for (int x = x0; x <= x1; ++x)
                out.tileBins[static_cast<size_t>(z) * grid.tilesX + x].push_back(tri);
        }
    }
    return out;
}

// Rasterises one tile into its layers. Returns false when Recast fails (out of memory).
bool RasterizeTile(int tx, int tz, const BinnedGeometry& geo, const BakeGrid& grid, rcContext& ctx,
                   dtTileCacheCompressor& codec, std::vector<LayerBlob>& out) {
    const std::vector<int>& bin = geo.tileBins[static_cast<size_t>(tz) * grid.tilesX + tx];
    if (bin.empty()) return true;

    // The border lies on both sides: 48 + 2 * 5 = 58 voxels with the defaults.
    const int side = grid.tileSize + grid.border * 2;
    const float tile = grid.tileWorldSize();
    const float margin = static_cast<float>(grid.border) * grid.cellSize;
    float bmin[3] = {grid.boundsMin.x + tx * tile - margin, grid.boundsMin.y,
                     grid.boundsMin.z + tz * tile - margin};
    float bmax[3] = {grid.boundsMin.x + (tx + 1) * tile + margin, grid.boundsMax.y,
                     grid.boundsMin.z + (tz + 1) * tile + margin};

    TileScratch s;
    s.solid = rcAllocHeightfield();
    if (s.solid == nullptr ||
        !rcCreateHeightfield(&ctx, *s.solid, side, side, bmin, bmax, grid.cellSize, grid.cellHeight))
        return false;

    std::vector<int> tris;
    tris.reserve(bin.size() * 3);
    for (int t : bin)
        tris.insert(tris.end(), {geo.triangles[t * 3], geo.triangles[t * 3 + 1], geo.triangles[t * 3 + 2]});
    const int ntris = static_cast<int>(bin.size());
    const int nverts = static_cast<int>(geo.vertices.size() / 3);
    // Triangles start out unwalkable and only those within the slope limit are marked. Steep ones
    // are rasterised all the same, because they still block as solid.
    std::vector<unsigned char> areas(static_cast<size_t>(ntris), RC_NULL_AREA);
    rcMarkWalkableTriangles(&ctx, grid.slope, geo.vertices.data(), nverts, tris.data(), ntris, areas.data());
    if (!rcRasterizeTriangles(&ctx, geo.vertices.data(), nverts, tris.data(), areas.data(), ntris, *s.solid,
                              grid.walkableClimb))
        return false;

    // The order matters: the first filter can make spans walkable again, so the ledge and headroom
    // filters must come after it to have the last word.
    rcFilterLowHangingWalkableObstacles(&ctx, grid.walkableClimb, *s.solid);
    rcFilterLedgeSpans(&ctx, grid.walkableHeight, grid.walkableClimb, *s.solid);
    rcFilterWalkableLowHeightSpans(&ctx, grid.walkableHeight, *s.solid);

    s.compact = rcAllocCompactHeightfield();
    if (s.compact == nullptr ||
        !rcBuildCompactHeightfield(&ctx, grid.walkableHeight, grid.walkableClimb, *s.solid, *s.compact))
        return false;
    // The compact field replaces the solid one, which is freed early to keep each worker's peak
    // memory down. Setting it to null keeps the destructor from freeing it twice.
    rcFreeHeightField(s.solid);
    s.solid = nullptr;
    // Erosion also eats inward from the rim of the grown grid, as if it were a wall. With the
    // defaults that costs 2 of the 5 border voxels and never reaches the tile itself, so the
    // border must stay wider than the radius.
    if (!rcErodeWalkableArea(&ctx, grid.walkableRadius, *s.compact)) return false;

    s.layers = rcAllocHeightfieldLayerSet();
    if (s.layers == nullptr ||
        !rcBuildHeightfieldLayers(&ctx, *s.compact, grid.border, grid.walkableHeight, *s.layers))
        return false;

    for (int i = 0; i < s.layers->nlayers; ++i) {
        const rcHeightfieldLayer& layer = s.layers->layers[i];
        dtTileCacheLayerHeader header{};
        header.magic = DT_TILECACHE_MAGIC;
        header.version = DT_TILECACHE_VERSION;
        header.tx = tx;
        header.ty = tz;
        header.tlayer = i;
        std::copy(layer.bmin, layer.bmin + 3, header.bmin);
        std::copy(layer.bmax, layer.bmax + 3, header.bmax);
        // The layer builder has cut the border off again, so these are tileSize cells each way.
        // The header keeps them in single bytes, which limits tileSize to 255.
        header.width = static_cast<unsigned char>(layer.width);
        header.height = static_cast<unsigned char>(layer.height);
        header.minx = static_cast<unsigned char>(layer.minx);
        header.maxx = static_cast<unsigned char>(layer.maxx);
        header.miny = static_cast<unsigned char>(layer.miny);
        header.maxy = static_cast<unsigned char>(layer.maxy);
        header.hmin = static_cast<unsigned short>(layer.hmin);
        header.hmax = static_cast<unsigned short>(layer.hmax);
        unsigned char* data = nullptr;
        int size = 0;
        if (dtStatusFailed(
                dtBuildTileCacheLayer(&codec, &header, layer.heights, layer.areas, layer.cons, &data, &size)))
            return false;
        LayerBlob blob;
        blob.data.reset(data);
        blob.size = size;
        out.push_back(std::move(blob));
    }
    return true;
}

}  // namespace

// With 8 threads offered, 10 items give min(8, 2) = 2 workers, and 3 items give 0, raised to 1.
int TileRasterizer::Workers(int threads, int count) {
    // A thread costs more to start than a few tiles take to build.
    return std::clamp(std::min(threads, count / 4), 1, 16);
}

// The calling thread is worker 0 and the pool supplies the rest, so a single worker starts no
// thread. Joining before the return keeps the locals that `run` captures by reference alive for as
// long as they are used.
bool TileRasterizer::ParallelFor(int count, int threads, const std::function<bool(int, int)>& work) {
    std::atomic<int> next{0};
    std::atomic<bool> failed{false};
    auto run = [&](int worker) {
        // The atomic increment gives each index to exactly one worker. After a failure, items
        // already under way still finish.
        for (int i = next++; i < count && !failed; i = next++) {
            if (!work(i, worker)) failed = true;
        }
    };
    const int workers = Workers(threads, count);
    std::vector<std::thread> pool;
    for (int i = 1; i < workers; ++i)
        pool.emplace_back(run, i);
    run(0);
    for (std::thread& t : pool)
        t.join();
    return !failed;
}

bool TileRasterizer::Rasterize(const NavGeometry& geometry, const BakeGrid& grid, int threads,
                               dtTileCacheCompressor& codec, std::vector<std::vector<LayerBlob>>& tileLayers,
                               int& skippedTriangles, const std::function<bool(int, int)>& afterTile) {
    const BinnedGeometry geo = Bin(geometry, grid, skippedTriangles);
    const int tileCount = grid.tilesX * grid.tilesZ;
    tileLayers.clear();
    // Sized before the workers start, so the outer vector never reallocates while they fill its
    // elements.
    tileLayers.resize(static_cast<size_t>(tileCount));
    // One Recast context per worker: it is not shared between threads.
    std::vector<std::unique_ptr<rcContext>> contexts;
    // This must ask for the same worker count as ParallelFor, since the worker number indexes
    // `contexts`.
    for (int i = 0; i < Workers(threads, tileCount); ++i)
        contexts.push_back(std::make_unique<rcContext>(false));
    return ParallelFor(tileCount, threads, [&](int t, int worker) {
        // Undoes x + z * tilesX: with 10 tiles across, t = 23 is x 3, z 2.
        if (!RasterizeTile(t % grid.tilesX, t / grid.tilesX, geo, grid, *contexts[worker], codec,
                           tileLayers[t]))
            return false;
        return !afterTile || afterTile(t, worker);
    });
}

}  // namespace engine
