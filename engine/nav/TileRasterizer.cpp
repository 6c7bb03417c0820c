#include "engine/nav/TileRasterizer.h"

#include <DetourAlloc.h>
#include <DetourTileCacheBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <thread>

#include "engine/nav/NavGeometry.h"

namespace engine {

void LayerBlobFree::operator()(unsigned char* data) const {
    dtFree(data);
}

namespace {

// Recast's working sets for one tile, freed however the tile's build ends.
struct TileScratch {
    rcHeightfield* solid = nullptr;
    rcCompactHeightfield* compact = nullptr;
    rcHeightfieldLayerSet* layers = nullptr;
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
    std::vector<unsigned char> areas(static_cast<size_t>(ntris), RC_NULL_AREA);
    rcMarkWalkableTriangles(&ctx, grid.slope, geo.vertices.data(), nverts, tris.data(), ntris, areas.data());
    if (!rcRasterizeTriangles(&ctx, geo.vertices.data(), nverts, tris.data(), areas.data(), ntris, *s.solid,
                              grid.walkableClimb))
        return false;

    rcFilterLowHangingWalkableObstacles(&ctx, grid.walkableClimb, *s.solid);
    rcFilterLedgeSpans(&ctx, grid.walkableHeight, grid.walkableClimb, *s.solid);
    rcFilterWalkableLowHeightSpans(&ctx, grid.walkableHeight, *s.solid);

    s.compact = rcAllocCompactHeightfield();
    if (s.compact == nullptr ||
        !rcBuildCompactHeightfield(&ctx, grid.walkableHeight, grid.walkableClimb, *s.solid, *s.compact))
        return false;
    rcFreeHeightField(s.solid);
    s.solid = nullptr;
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

bool TileRasterizer::Rasterize(const NavGeometry& geometry, const BakeGrid& grid, int threads,
                               dtTileCacheCompressor& codec, std::vector<LayerBlob>& layers,
                               int& skippedTriangles) {
    const BinnedGeometry geo = Bin(geometry, grid, skippedTriangles);
    const int tileCount = grid.tilesX * grid.tilesZ;
    std::vector<std::vector<LayerBlob>> perTile(static_cast<size_t>(tileCount));
    std::atomic<int> next{0};
    std::atomic<bool> failed{false};

    auto work = [&] {
        rcContext ctx(false);
        for (int t = next++; t < tileCount && !failed; t = next++) {
            if (!RasterizeTile(t % grid.tilesX, t / grid.tilesX, geo, grid, ctx, codec, perTile[t]))
                failed = true;
        }
    };
    const int workers = std::clamp(std::min(threads, tileCount / 4), 1, 16);
    std::vector<std::thread> pool;
    for (int i = 1; i < workers; ++i)
        pool.emplace_back(work);
    work();
    for (std::thread& t : pool)
        t.join();
    if (failed) return false;

    for (auto& tileLayers : perTile) {
        for (LayerBlob& blob : tileLayers)
            layers.push_back(std::move(blob));
    }
    return true;
}

}  // namespace engine
