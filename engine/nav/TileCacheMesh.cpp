/*
 * Bakes triangles into a Detour mesh of tiles, cuts obstacle boxes into it and answers
 * nearest-point and path queries. ResolveGrid derives the voxel grid, the rasteriser fills
 * tileLayers_ with ground layers, and BuildTile makes polygons from those layers and the obstacles
 * listed for the tile in tileObstacles_. Later obstacle changes edit those lists and mark tiles
 * dirty; the mesh shows them after Flush. Worker threads build tiles, but the calling thread alone
 * places them. The queries share one dtNavMeshQuery and its node pool, so they must not overlap
 * each other, a bake or a flush.
 */
#include "engine/nav/TileCacheMesh.h"

#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCacheBuilder.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>

#include "engine/nav/NavGeometry.h"

namespace engine {

// A Detour configured for 64-bit refs stops compilation here; otherwise refs would lose their
// upper half on the way out.
static_assert(sizeof(dtPolyRef) == sizeof(uint32_t), "refs are kept as 32-bit numbers outside Detour");

namespace {

// Nodes one search may open. When they run out, findPath returns its best corridor so far, which
// FindPath reports as Partial.
constexpr int kQueryNodes = 8192;
// A longer corridor is cut here; its last polygon is then not the target's, so FindPath returns
// Partial.
constexpr int kMaxPathPolys = 2048;
constexpr int kMaxCorners = 512;
// Beyond this no mesh reaches (8192 tiles of at most 128 voxels of at most 0.5 units).
constexpr float kFarAway = 1e6f;

// A tile build allocates a few scratch buffers and drop them all at the next rebuild, so one
// growing arena serves them; what does not fit is allocated on the side until the next reset.
class ScratchArena : public dtTileCacheAlloc {
  public:
    ~ScratchArena() override { ReleaseOverflow(); }
    // Invalidates all memory handed out since the last reset. A build that asks for 100,000 bytes
    // overflows the first 65,536 once; the next of that size fits. The buffer must not grow
    // anywhere else, since a resize moves it and leaves earlier pointers dangling.
    void reset() override {
        ReleaseOverflow();
        if (wanted_ > buffer_.size()) buffer_.resize(wanted_);
        top_ = 0;
        wanted_ = 0;
    }
    void* alloc(const size_t size) override {
        // Rounds up to 16 bytes so the next block stays aligned: 20 + 15 is 35, and the mask
        // leaves 32.
        const size_t rounded = (size + 15) & ~static_cast<size_t>(15);
        wanted_ += rounded;
        if (top_ + rounded <= buffer_.size()) {
            void* p = buffer_.data() + top_;
            top_ += rounded;
            return p;
        }
        // wanted_ already counts this block, so the next reset makes room for it in the buffer.
        void* p = dtAlloc(rounded, DT_ALLOC_TEMP);
        if (p != nullptr) overflow_.push_back(p);
        return p;
    }
    // Memory comes back at reset or destruction, which is why BuildTile can return early without
    // freeing its layer, contours or polygons.
    void free(void* /*ptr*/) override {}

  private:
    void ReleaseOverflow() {
        for (void* p : overflow_)
            dtFree(p);
        overflow_.clear();
    }
    std::vector<unsigned char> buffer_ = std::vector<unsigned char>(64 * 1024);
    size_t top_ = 0;
    size_t wanted_ = 0;
    std::vector<void*> overflow_;
};

// The layer codec: layers are kept as they are (a 120 x 120 ground is well under a megabyte),
// which spares every tile rebuild a decompression. It keeps no state, so every thread shares it.
class StoredLayerCompressor : public dtTileCacheCompressor {
  public:
    int maxCompressedSize(const int bufferSize) override { return bufferSize; }
    dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                      const int maxCompressedSize, int* compressedSize) override {
        if (bufferSize > maxCompressedSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
        std::memcpy(compressed, buffer, static_cast<size_t>(bufferSize));
        *compressedSize = bufferSize;
        return DT_SUCCESS;
    }
    dtStatus decompress(const unsigned char* compressed, const int compressedSize, unsigned char* buffer,
                        const int maxBufferSize, int* bufferSize) override {
        if (compressedSize > maxBufferSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
        std::memcpy(buffer, compressed, static_cast<size_t>(compressedSize));
        *bufferSize = compressedSize;
        return DT_SUCCESS;
    }
};

// Rounds up, with slack for float noise: 3.00005 gives 3 and 3.01 gives 4. Without it a radius of
// exactly three cells could become four.
float Ceil(float v) {
    return std::ceil(v - 1e-4f);
}

// hardware_concurrency may return 0 when the count is unknown; the work then runs with one thread.
int Threads() {
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

}  // namespace

struct TileCacheMesh::Parts {
    StoredLayerCompressor codec;
    // Left at its defaults, which need a polygon to have at least one flag set; the flag 1 from
    // BuildTile meets that.
    dtQueryFilter filter;
    // One per thread building tiles.
    std::vector<std::unique_ptr<ScratchArena>> arenas;

    // Must run before the workers start: BuildTile indexes arenas by worker number, and growing
    // the vector meanwhile would move it under them. Arenas are kept between builds, along with
    // the size they have grown to.
    void EnsureArenas(int count) {
        while (static_cast<int>(arenas.size()) < count)
            arenas.push_back(std::make_unique<ScratchArena>());
    }
};

// The mesh comes from dtAllocNavMesh, so it has to go back through Detour's matching function
// rather than delete.
void TileCacheMesh::DetourDeleter::operator()(dtNavMesh* p) const {
    dtFreeNavMesh(p);
}
void TileCacheMesh::DetourDeleter::operator()(dtNavMeshQuery* p) const {
    dtFreeNavMeshQuery(p);
}

TileCacheMesh::TileCacheMesh() : parts_(std::make_unique<Parts>()) {}
TileCacheMesh::~TileCacheMesh() {
    // The query holds a raw pointer to the mesh, so it goes first. Bake keeps the same order.
    query_.reset();
    navMesh_.reset();
}

// Fills grid_ from settings_ and the bounds of the usable triangles. On false, error is set and
// grid_ may be half filled, so Bake stops there.
bool TileCacheMesh::ResolveGrid(const NavGeometry& geometry, std::string& error) {
    const NavMeshBuildSettings& s = settings_;
    auto finite = [](float v) { return std::isfinite(v); };
    // NaN makes every ordered comparison false, so the sign tests alone would let it through.
    if (!finite(s.agentRadius) || !finite(s.agentHeight) || !finite(s.agentClimb) || !finite(s.agentSlope) ||
        !finite(s.cellSize) || !finite(s.cellHeight) || s.agentRadius <= 0 || s.agentHeight <= 0 ||
        s.agentClimb < 0 || s.cellSize < 0 || s.cellHeight <= 0) {
        error = "the agent settings are not positive finite numbers";
        return false;
    }
    grid_ = BakeGrid{};
    // A cellSize of 0 asks for one derived from the radius: 0.6 gives 0.3, while 2 is held at 0.5.
    grid_.cellSize = s.cellSize > 0 ? s.cellSize : std::clamp(s.agentRadius * 0.5f, 0.05f, 0.5f);
    grid_.cellHeight = s.cellHeight;
    grid_.slope = std::clamp(s.agentSlope, 0.0f, 90.0f);
    grid_.tileSize = std::clamp(s.tileSize, 16, 128);
    // Height and radius round up and climb rounds down, so the voxel agent is not smaller or more
    // agile than the real one. With voxels 0.2 high, a height of 1.9 is 9.5 and becomes 10, and a
    // climb of 0.5 is 2.5 and becomes 2.
    grid_.walkableHeight = std::max(3, static_cast<int>(Ceil(s.agentHeight / grid_.cellHeight)));
    grid_.walkableClimb = static_cast<int>(std::floor(s.agentClimb / grid_.cellHeight + 1e-4f));
    grid_.walkableRadius = static_cast<int>(Ceil(s.agentRadius / grid_.cellSize));
    // The margin of neighbouring ground a tile is rasterised with. A radius of 0.5 with cells of
    // 0.25 is 2 voxels, so the border is 5 and a 64-voxel tile spans 74.
    grid_.border = grid_.walkableRadius + 3;
    // Detour's layer header stores width and height in one byte each. At a tile size of 128, a
    // border of 63 gives 254 and passes; 64 gives 256 and fails.
    if (grid_.tileSize + grid_.border * 2 > 255) {
        error = "the agent radius is too large for the voxel size (a tile and its border exceed 255 voxels)";
        return false;
    }

    // Bounds of the triangles the bake will keep.
    const auto& verts = geometry.vertices();
    const auto& idx = geometry.indices();
    const int count = static_cast<int>(verts.size());
    bool any = false;
    Vector3 lo{0, 0, 0}, hi{0, 0, 0};
    // An incomplete triangle at the end of the index list is ignored.
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        bool usable = true;
        for (int k = 0; k < 3; ++k) {
            const int v = idx[i + k];
            // One bad index or coordinate drops the whole triangle. The range test comes first, so
            // verts is not read with an index outside it.
            usable = usable && v >= 0 && v < count && finite(verts[v].x) && finite(verts[v].y) &&
                     finite(verts[v].z);
        }
        if (!usable) continue;
        for (int k = 0; k < 3; ++k) {
            const Vector3 v = verts[idx[i + k]];
            // The first usable vertex seeds the bounds; starting from zero would drag the world
            // origin into them.
            lo = any ? glm::min(lo, v) : v;
            hi = any ? glm::max(hi, v) : v;
            any = true;
        }
    }
    if (!any) {
        error = "there is no walkable geometry to bake";
        return false;
    }
    if ((hi.y - lo.y) / grid_.cellHeight > 8000.0f) {
        error = "the geometry is too tall for the vertical voxel size";
        return false;
    }
    grid_.boundsMin = lo;
    grid_.boundsMax = hi;
    const float tile = grid_.tileWorldSize();
    // At least one tile, even for geometry without width. With 16-unit tiles, 100 units are 6.25
    // and need 7. The counts stay doubles until the limit is checked, so a huge area cannot
    // overflow an int.
    const double tilesX = std::max(1.0, std::ceil((static_cast<double>(hi.x) - lo.x) / tile));
    const double tilesZ = std::max(1.0, std::ceil((static_cast<double>(hi.z) - lo.z) / tile));
    // Detour numbers tiles in at most 14 bits of a polygon ref.
    if (tilesX * tilesZ > 8192.0) {
        error = "the walkable area is too large for the tile size (" +
                std::to_string(static_cast<long long>(tilesX)) + " x " +
                std::to_string(static_cast<long long>(tilesZ)) + " tiles)";
        return false;
    }
    grid_.tilesX = static_cast<int>(tilesX);
    grid_.tilesZ = static_cast<int>(tilesZ);
    return true;
}

bool TileCacheMesh::CreateMesh(int layerCount, std::string& error) {
    // Room is reserved in powers of two: 300 layers round up to 512, which takes 9 bits.
    const int tileBits =
        static_cast<int>(dtIlog2(dtNextPow2(static_cast<unsigned int>(std::max(1, layerCount)))));
    if (tileBits > 14) {
        error = "the walkable area has too many tile layers (" + std::to_string(layerCount) + ")";
        return false;
    }
    // A 32-bit ref holds salt, tile and polygon, and Detour insists on 10 bits of salt, leaving 22
    // to share. With 9 tile bits, 13 remain, or 8192 polygons per tile.
    const int polyBits = std::min(22 - tileBits, 16);
    dtNavMeshParams nmp{};
    dtVcopy(nmp.orig, &grid_.boundsMin.x);
    nmp.tileWidth = grid_.tileWorldSize();
    nmp.tileHeight = grid_.tileWorldSize();
    nmp.maxTiles = 1 << tileBits;
    nmp.maxPolys = 1 << polyBits;
    std::unique_ptr<dtNavMesh, DetourDeleter> mesh(dtAllocNavMesh());
    std::unique_ptr<dtNavMeshQuery, DetourDeleter> query(dtAllocNavMeshQuery());
    // Both objects are made in locals and moved over on success, so a failure leaves navMesh_ and
    // query_ empty, as Bake set them.
    if (!mesh || !query || dtStatusFailed(mesh->init(&nmp)) ||
        dtStatusFailed(query->init(mesh.get(), kQueryNodes))) {
        error = "the navigation mesh could not be created";
        return false;
    }
    navMesh_ = std::move(mesh);
    query_ = std::move(query);
    return true;
}

// On success ids matches boxes index by index. The previous mesh is dropped before anything is
// checked, so a failed bake leaves none, and refs and obstacle ids from before the call must be
// forgotten.
bool TileCacheMesh::Bake(const NavGeometry& geometry, const NavMeshBuildSettings& settings,
                         const std::vector<ObstacleBox>& boxes, std::vector<ObstacleId>& ids,
                         std::string& error) {
    query_.reset();
    navMesh_.reset();
    tileLayers_.clear();
    tileObstacles_.clear();
    obstacles_.clear();
    freeIds_.clear();
    liveObstacles_ = 0;
    dirty_.clear();
    dirtyTiles_.clear();
    ids.clear();
    settings_ = settings;
    if (!ResolveGrid(geometry, error)) return false;
    skippedTriangles_ = 0;

    // Every obstacle goes into the lists of the tiles it touches before a tile is built, so each
    // tile is built once, on the thread that rasterised it, with all its obstacles marked in.
    const int tileCount = grid_.tilesX * grid_.tilesZ;
    tileObstacles_.resize(static_cast<size_t>(tileCount));
    dirty_.assign(static_cast<size_t>(tileCount), 0);
    // Leaves spare slots for later obstacles: 100 boxes reserve 164 and 1000 reserve 1125. The
    // second call matters when obstacleCapacity asks for more.
    GrowObstacleTable(boxes.size() + std::max<size_t>(boxes.size() / 8, 64));
    GrowObstacleTable(static_cast<size_t>(std::max(settings.obstacleCapacity, 0)));
    ids.reserve(boxes.size());
    // Store needs grid_ and the sized tileObstacles_. Nothing is marked dirty, since the tiles are
    // all about to be built.
    for (const ObstacleBox& box : boxes)
        ids.push_back(Store(Prepare(box)));

    const int threads = Threads();
    parts_->EnsureArenas(TileRasterizer::Workers(threads, tileCount));
    std::vector<std::vector<BuiltLayer>> built(static_cast<size_t>(tileCount));
    // The callback runs on worker threads. It needs no lock because it writes to its own tile's
    // entry in built, and the obstacle tables do not change meanwhile.
    const bool ok =
        TileRasterizer::Rasterize(geometry, grid_, threads, parts_->codec, tileLayers_, skippedTriangles_,
                                  [&](int tile, int worker) { return BuildTile(tile, worker, built[tile]); });
    int layerCount = 0;
    for (const auto& layers : tileLayers_)
        layerCount += static_cast<int>(layers.size());
    // The mesh can be created no earlier, as its ref layout depends on the layer count. A failed
    // rasterisation skips CreateMesh.
    if (!ok || !CreateMesh(layerCount, error)) {
        if (!ok) error = "building the tiles ran out of memory";
        for (auto& tile : built)
            DropBuilt(tile);
        tileLayers_.clear();
        tileObstacles_.clear();
        obstacles_.clear();
        liveObstacles_ = 0;
        // Id 0 stands for no obstacle, and RemoveObstacle ignores it.
        ids.assign(boxes.size(), 0);
        return false;
    }
    for (int t = 0; t < tileCount; ++t)
        PlaceTile(t, built[t]);
    return true;
}

void TileCacheMesh::GrowObstacleTable(size_t wanted) {
    if (wanted > obstacles_.capacity()) obstacles_.reserve(wanted);
}

// Works out the world bounds, rotation terms and tile range of a box. The tile range depends on
// grid_, so the result is valid for the current bake alone.
TileCacheMesh::Obstacle TileCacheMesh::Prepare(const ObstacleBox& box) const {
    Obstacle o;
    o.live = true;
    // Half turns map a box onto itself, so 270 degrees folds to 90 and -180 to 0. Values just
    // below 180 count as square too.
    const float yawAbs = std::fmod(std::fabs(box.yawDegrees), 180.0f);
    const bool square = yawAbs < 0.01f || yawAbs > 179.99f;
    const bool quarter = std::fabs(yawAbs - 90.0f) < 0.01f;
    o.axisAligned = square || quarter;
    Vector3 half = box.halfExtents;
    // After a quarter turn a box with half sides 3 by 1 covers 1 by 3, so swapping the sides keeps
    // it on the cheaper axis-aligned route.
    if (quarter) std::swap(half.x, half.z);
    // A turned box is bounded by the circle around it.
    const float r = 1.41f * std::max(half.x, half.z);
    const Vector3 reach = o.axisAligned ? half : Vector3{r, half.y, r};
    const Vector3 lo = box.center - reach;
    const Vector3 hi = box.center + reach;
    o.bmin = {lo.x, lo.y, lo.z};
    o.bmax = {hi.x, hi.y, hi.z};
    o.center = {box.center.x, box.center.y, box.center.z};
    o.half = {half.x, half.y, half.z};
    const float yaw = box.yawDegrees * math::kDeg2Rad;
    const float cosHalf = std::cos(0.5f * yaw);
    const float sinHalf = std::sin(-0.5f * yaw);
    // By the double-angle formulas these are -sin(yaw)/2 and cos(yaw)/2, the form dtMarkBoxArea
    // takes: a yaw of 30 degrees gives -0.25 and about 0.433.
    o.rotAux = {cosHalf * sinHalf, cosHalf * cosHalf - 0.5f};

    // The tiles whose own cells (not their borders) the bounds overlap; a box off the grid
    // touches none.
    const float tile = grid_.tileWorldSize();
    auto first = [&](float v, float origin) {
        return static_cast<int>(std::floor(std::max((v - origin) / tile, -1.0f)));
    };
    auto last = [&](float v, float origin, int count) {
        return static_cast<int>(std::floor(std::min((v - origin) / tile, static_cast<float>(count))));
    };
    // With 16-unit tiles, a box from 10 to 20 past the origin covers tiles 0 to 1. One just before
    // the grid gets tx0 = 0 and tx1 = -1, so loops over its range do nothing.
    o.tx0 = std::max(0, first(lo.x, grid_.boundsMin.x));
    o.tz0 = std::max(0, first(lo.z, grid_.boundsMin.z));
    o.tx1 = std::min(grid_.tilesX - 1, last(hi.x, grid_.boundsMin.x, grid_.tilesX));
    o.tz1 = std::min(grid_.tilesZ - 1, last(hi.z, grid_.boundsMin.z, grid_.tilesZ));
    return o;
}

// Puts the obstacle in a slot and in the list of each tile in its range. An id is the slot index
// plus one, which keeps 0 free to mean none; freed slots are reused, latest first. Marking tiles
// dirty is left to the caller.
TileCacheMesh::ObstacleId TileCacheMesh::Store(const Obstacle& obstacle) {
    ObstacleId id = 0;
    if (!freeIds_.empty()) {
        id = freeIds_.back();
        freeIds_.pop_back();
        obstacles_[id - 1] = obstacle;
    } else {
        // Doubling by hand, so the reported capacity is what the table holds.
        if (obstacles_.size() == obstacles_.capacity())
            GrowObstacleTable(std::max<size_t>(64, obstacles_.size() * 2));
        obstacles_.push_back(obstacle);
        id = static_cast<ObstacleId>(obstacles_.size());
    }
    ++liveObstacles_;
    for (int z = obstacle.tz0; z <= obstacle.tz1; ++z) {
        for (int x = obstacle.tx0; x <= obstacle.tx1; ++x)
            tileObstacles_[static_cast<size_t>(z) * grid_.tilesX + x].push_back(id);
    }
    return id;
}

void TileCacheMesh::MarkDirty(const Obstacle& obstacle) {
    for (int z = obstacle.tz0; z <= obstacle.tz1; ++z) {
        for (int x = obstacle.tx0; x <= obstacle.tx1; ++x) {
            const int t = z * grid_.tilesX + x;
            // The flag keeps a tile shared by several obstacles in the list once, so Flush does
            // not hand it to two threads.
            if (dirty_[t] != 0) continue;
            dirty_[t] = 1;
            dirtyTiles_.push_back(t);
        }
    }
}

// The id is valid at once, but the hole appears in the mesh with the next Flush. Returns 0 when
// there is no mesh to cut.
TileCacheMesh::ObstacleId TileCacheMesh::AddObstacle(const ObstacleBox& box) {
    if (!ready()) return 0;
    const Obstacle o = Prepare(box);
    const ObstacleId id = Store(o);
    MarkDirty(o);
    return id;
}

void TileCacheMesh::RemoveObstacle(ObstacleId id) {
    // Id 0, ids past the table and ids already removed are ignored. Once a slot is reused its old
    // id names the new obstacle, so callers must drop an id after removing it.
    if (!ready() || id == 0 || id > obstacles_.size() || !obstacles_[id - 1].live) return;
    Obstacle& o = obstacles_[id - 1];
    for (int z = o.tz0; z <= o.tz1; ++z) {
        for (int x = o.tx0; x <= o.tx1; ++x) {
            std::vector<ObstacleId>& list = tileObstacles_[static_cast<size_t>(z) * grid_.tilesX + x];
            // The order within a list does not matter, because the obstacles all mark the same
            // area; the last entry can fill the gap.
            const auto it = std::find(list.begin(), list.end(), id);
            if (it == list.end()) continue;
            *it = list.back();
            list.pop_back();
        }
    }
    MarkDirty(o);
    o.live = false;
    --liveObstacles_;
    // The id becomes reusable after the tile lists have dropped it, so a new obstacle in this slot
    // does not inherit old tiles.
    freeIds_.push_back(id);
}

// Rebuilds the dirty tiles in parallel, then swaps them into the mesh. The returned count includes
// tiles whose build failed.
int TileCacheMesh::Flush() {
    if (!ready() || dirtyTiles_.empty()) return 0;
    std::vector<int> tiles = std::move(dirtyTiles_);
    dirtyTiles_.clear();
    // Flags and list are emptied together; a flag left set would keep MarkDirty from listing that
    // tile again.
    for (int t : tiles)
        dirty_[t] = 0;
    const int threads = Threads();
    parts_->EnsureArenas(TileRasterizer::Workers(threads, static_cast<int>(tiles.size())));
    std::vector<std::vector<BuiltLayer>> built(tiles.size());
    // Bytes rather than vector<bool>, whose packed bits would make workers write to the same
    // memory.
    std::vector<unsigned char> ok(tiles.size(), 0);
    TileRasterizer::ParallelFor(static_cast<int>(tiles.size()), threads, [&](int i, int worker) {
        ok[i] = BuildTile(tiles[i], worker, built[i]) ? 1 : 0;
        return true;
    });
    // Placing stays on this thread, since adding or removing a tile also changes the links of its
    // neighbours.
    for (size_t i = 0; i < tiles.size(); ++i) {
        // A tile that could not be built keeps its polygons; it is tried again at the next change.
        if (ok[i] != 0)
            PlaceTile(tiles[i], built[i]);
        else
            DropBuilt(built[i]);
    }
    return static_cast<int>(tiles.size());
}

// Builds the mesh data of a tile's layers without touching the mesh, so workers can run it side by
// side, each with its own scratch index. On false, out may already hold finished layers, which the
// caller must free with DropBuilt.
bool TileCacheMesh::BuildTile(int tile, int scratch, std::vector<BuiltLayer>& out) {
    ScratchArena& arena = *parts_->arenas[scratch];
    std::vector<LayerBlob>& layers = tileLayers_[tile];
    const std::vector<ObstacleId>& touching = tileObstacles_[tile];
    // As Detour's own tile cache counts the climb in voxels.
    const int climb = static_cast<int>(settings_.agentClimb / grid_.cellHeight);
    for (int i = 0; i < static_cast<int>(layers.size()); ++i) {
        // Drops the previous layer's scratch memory. The finished data in out survives, as
        // dtCreateNavMeshData allocates it outside the arena.
        arena.reset();
        dtTileCacheLayer* layer = nullptr;
        // The layer is unpacked into the arena, so marking obstacles leaves the stored blob as it
        // was. That is how a rebuild brings back the ground under a removed obstacle.
        if (dtStatusFailed(dtDecompressTileCacheLayer(&arena, &parts_->codec, layers[i].data.get(),
                                                      layers[i].size, &layer)))
            return false;
        const dtTileCacheLayerHeader& header = *layer->header;
        // Area 0 is the tile cache's null area, so marked cells drop out of the regions built
        // below.
        for (const ObstacleId id : touching) {
            const Obstacle& o = obstacles_[id - 1];
            if (o.axisAligned)
                dtMarkBoxArea(*layer, header.bmin, grid_.cellSize, grid_.cellHeight, o.bmin.data(),
                              o.bmax.data(), 0);
            else
                dtMarkBoxArea(*layer, header.bmin, grid_.cellSize, grid_.cellHeight, o.center.data(),
                              o.half.data(), o.rotAux.data(), 0);
        }
        dtTileCacheContourSet* contours = dtAllocTileCacheContourSet(&arena);
        dtTileCachePolyMesh* polys = dtAllocTileCachePolyMesh(&arena);
        if (contours == nullptr || polys == nullptr ||
            dtStatusFailed(dtBuildTileCacheRegions(&arena, *layer, climb)) ||
            dtStatusFailed(dtBuildTileCacheContours(&arena, *layer, climb, settings_.maxSimplificationError,
                                                    *contours)) ||
            dtStatusFailed(dtBuildTileCachePolyMesh(&arena, *contours, *polys)))
            return false;
        BuiltLayer result;
        // A layer without polygons is still reported, with null data, so PlaceTile clears what
        // stood there before.
        result.layer = header.tlayer;
        if (polys->npolys > 0) {
            // Every polygon is plain ground: one area, walkable by every query filter.
            for (int p = 0; p < polys->npolys; ++p) {
                // This is the mesh's own area number, where 0 is an ordinary area, unlike the null
                // area of the layer cells.
                polys->areas[p] = 0;
                polys->flags[p] = 1;
            }
            dtNavMeshCreateParams params{};
            params.verts = polys->verts;
            params.vertCount = polys->nverts;
            params.polys = polys->polys;
            params.polyAreas = polys->areas;
            params.polyFlags = polys->flags;
            params.polyCount = polys->npolys;
            params.nvp = DT_VERTS_PER_POLYGON;
            // These three are in world units, while the climb given to the region and contour
            // builders is in voxels.
            params.walkableHeight = settings_.agentHeight;
            params.walkableRadius = settings_.agentRadius;
            params.walkableClimb = settings_.agentClimb;
            params.tileX = header.tx;
            params.tileY = header.ty;
            params.tileLayer = header.tlayer;
            params.cs = grid_.cellSize;
            params.ch = grid_.cellHeight;
            // Without the tree a box query tests the tile's polygons one by one, and a rebuild is
            // spared making it.
            params.buildBvTree = false;
            dtVcopy(params.bmin, header.bmin);
            dtVcopy(params.bmax, header.bmax);
            if (!dtCreateNavMeshData(&params, &result.data, &result.size)) return false;
        }
        out.push_back(result);
    }
    return true;
}

void TileCacheMesh::DropBuilt(std::vector<BuiltLayer>& built) {
    // The data comes from Detour's allocator. Empty layers carry null, which dtFree ignores.
    for (BuiltLayer& b : built)
        dtFree(b.data);
    built.clear();
}

void TileCacheMesh::PlaceTile(int tile, std::vector<BuiltLayer>& built) {
    // Undoes z * tilesX + x: with 10 columns, tile 23 is column 3, row 2.
    const int tx = tile % grid_.tilesX;
    const int tz = tile / grid_.tilesX;
    for (BuiltLayer& b : built) {
        // The old tile must go first, because addTile refuses an occupied place. Removing it
        // changes the slot's salt, so refs into the old polygons stop being valid.
        navMesh_->removeTile(navMesh_->getTileRefAt(tx, tz, b.layer), nullptr, nullptr);
        // The mesh owns the data from here on; a tile it refuses is left empty.
        if (b.data != nullptr &&
            dtStatusFailed(navMesh_->addTile(b.data, b.size, DT_TILE_FREE_DATA, 0, nullptr)))
            dtFree(b.data);
        b.data = nullptr;
    }
    built.clear();
}

size_t TileCacheMesh::storedBytes() const {
    // Counts reserved capacity, so the figure does not fall when obstacles are removed.
    size_t bytes = obstacles_.capacity() * sizeof(Obstacle) + freeIds_.capacity() * sizeof(ObstacleId);
    for (const auto& layers : tileLayers_) {
        for (const LayerBlob& blob : layers)
            bytes += static_cast<size_t>(blob.size);
    }
    for (const auto& list : tileObstacles_)
        bytes += list.capacity() * sizeof(ObstacleId);
    return bytes;
}

// Finds the nearest polygon within a box around the point. On failure ref is 0 and nearest keeps
// its old value. A NaN coordinate fails the less-than test and is turned away with the far-off
// points.
bool TileCacheMesh::FindNearest(Vector3 point, Vector3 halfExtents, uint32_t& ref, Vector3& nearest) const {
    ref = 0;
    // Detour turns coordinates into tile numbers as ints: keep far-off points and boxes out.
    if (!query_ || !glm::all(glm::lessThan(glm::abs(point), Vector3(kFarAway)))) return false;
    halfExtents = glm::min(halfExtents, Vector3(kFarAway));
    dtPolyRef found = 0;
    float out[3];
    if (dtStatusFailed(query_->findNearestPoly(&point.x, &halfExtents.x, &parts_->filter, &found, out)) ||
        found == 0)
        return false;
    ref = found;
    nearest = {out[0], out[1], out[2]};
    return true;
}

// Searches ever larger boxes, so a point near the mesh is settled by a small search. With a start
// of 1 and 50 needed, it tries 1, 4, 16 and 64, then gives up.
bool TileCacheMesh::FindNearestAnywhere(Vector3 point, float startExtent, uint32_t& ref,
                                        Vector3& nearest) const {
    if (!query_) return false;
    // The distance to the farther side of the bounds on each axis; a box that reaches this far
    // covers the whole mesh.
    const Vector3 far = glm::max(glm::abs(point - grid_.boundsMin), glm::abs(point - grid_.boundsMax));
    const float needed = std::min(std::max(far.x, std::max(far.y, far.z)) + settings_.agentHeight, kFarAway);
    for (float e = std::max(startExtent, 0.1f);; e *= 4.0f) {
        if (FindNearest(point, {e, std::max(e, settings_.agentHeight), e}, ref, nearest)) return true;
        // Written as a negation so that a NaN also ends the loop.
        if (!(e < needed)) return false;
    }
}

// Finds a polygon corridor, pulls it taut into corners and then shortens those. from and to should
// lie on fromRef and toRef, as FindNearest returns them. On Failed, corners is empty.
PathSearch TileCacheMesh::FindPath(uint32_t fromRef, Vector3 from, uint32_t toRef, Vector3 to,
                                   std::vector<Vector3>& corners) const {
    corners.clear();
    if (!query_ || fromRef == 0 || toRef == 0) return PathSearch::Failed;
    std::vector<dtPolyRef> polys(kMaxPathPolys);
    int count = 0;
    const dtStatus status = query_->findPath(fromRef, toRef, &from.x, &to.x, &parts_->filter, polys.data(),
                                             &count, kMaxPathPolys);
    if (dtStatusFailed(status) || count == 0) return PathSearch::Failed;
    Vector3 end = to;
    // A corridor that ends elsewhere did not reach the target, so the path is aimed at the point
    // of its last polygon closest to it.
    const bool partial = polys[count - 1] != toRef;
    if (partial) {
        float closest[3];
        if (dtStatusSucceed(query_->closestPointOnPoly(polys[count - 1], &to.x, closest, nullptr)))
            end = {closest[0], closest[1], closest[2]};
    }
    std::vector<float> straight(kMaxCorners * 3);
    std::vector<dtPolyRef> refs(kMaxCorners);
    int n = 0;
    query_->findStraightPath(&from.x, &end.x, polys.data(), count, straight.data(), nullptr, refs.data(), &n,
                             kMaxCorners);
    // The polygon search picks a good corridor, not always the best one: pulled taut inside it,
    // the path can bend at tile corners where the straight line was open. Skip ahead from each
    // corner to the farthest of the next few it sees in a straight line.
    auto corner = [&](int i) { return Vector3{straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]}; };
    corners.reserve(n);
    if (n > 0) corners.push_back(corner(0));
    for (int i = 0; i < n - 1;) {
        int next = i + 1;
        // Tries the farthest candidate first: from corner 0 of 40 it tests 16 down to 2. Corner 1
        // needs no test, since the corridor already joins it to corner 0.
        for (int j = std::min(n - 1, i + 16); j > i + 1; --j) {
            float t = 0;
            float normal[3];
            int visited = 0;
            // refs[i] is the polygon the path enters at corner i, where the ray has to start. A
            // wall on the way gives t below 1; a clear ray gives a larger value.
            if (dtStatusSucceed(query_->raycast(refs[i], &straight[i * 3], &straight[j * 3], &parts_->filter,
                                                &t, normal, nullptr, &visited, 0)) &&
                t >= 1.0f) {
                next = j;
                break;
            }
        }
        corners.push_back(corner(next));
        i = next;
    }
    return partial ? PathSearch::Partial : PathSearch::Complete;
}

// Length of the taut path through a corridor that is already known. Without a mesh or polygons it
// falls back to the straight distance.
float TileCacheMesh::CorridorLength(Vector3 from, Vector3 to, const uint32_t* polys, int count) const {
    if (!query_ || count <= 0) return math::Distance(from, to);
    std::vector<float> straight(kMaxCorners * 3);
    int n = 0;
    query_->findStraightPath(&from.x, &to.x, polys, count, straight.data(), nullptr, nullptr, &n,
                             kMaxCorners);
    float length = 0;
    Vector3 last = from;
    for (int i = 0; i < n; ++i) {
        const Vector3 p{straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]};
        // The first corner is the start itself and adds nothing.
        length += math::Distance(last, p);
        last = p;
    }
    // A path longer than the corner buffer is finished with a straight line, a lower bound.
    return length + math::Distance(last, to);
}

// Counts tiles that hold polygons, one per layer, so it can differ from the number of grid cells.
// Slots without a header are free.
int TileCacheMesh::tileCount() const {
    if (!navMesh_) return 0;
    const dtNavMesh& mesh = *navMesh_;
    int count = 0;
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh.getTile(i);
        if (tile != nullptr && tile->header != nullptr) ++count;
    }
    return count;
}

// Sums over the occupied slots, so carving obstacles can raise as well as lower the figure.
int TileCacheMesh::polygonCount() const {
    if (!navMesh_) return 0;
    const dtNavMesh& mesh = *navMesh_;
    int count = 0;
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh.getTile(i);
        if (tile != nullptr && tile->header != nullptr) count += tile->header->polyCount;
    }
    return count;
}

}  // namespace engine
