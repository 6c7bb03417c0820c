#include "engine/nav/TileCacheMesh.h"

#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>

#include "engine/nav/NavGeometry.h"

namespace engine {

static_assert(sizeof(dtPolyRef) == sizeof(uint32_t), "refs are kept as 32-bit numbers outside Detour");
static_assert(sizeof(dtObstacleRef) == sizeof(uint32_t), "refs are kept as 32-bit numbers outside Detour");

namespace {

constexpr int kMaxObstacleSlots = 65535;  // the tile cache numbers obstacles in 16 bits
constexpr int kQueueLimit = 64;           // the tile cache's request queue and tile rebuild list
constexpr int kQueryNodes = 8192;
constexpr int kMaxPathPolys = 2048;
constexpr int kMaxCorners = 512;
// Beyond this no mesh reaches (8192 tiles of at most 128 voxels of at most 0.5 units).
constexpr float kFarAway = 1e6f;

// Tile rebuilds allocate a few scratch buffers and drop them all at the next rebuild, so one
// growing arena serves them; what does not fit is allocated on the side until the next reset.
class ScratchArena : public dtTileCacheAlloc {
  public:
    ~ScratchArena() override { ReleaseOverflow(); }
    void reset() override {
        ReleaseOverflow();
        if (wanted_ > buffer_.size()) buffer_.resize(wanted_);
        top_ = 0;
        wanted_ = 0;
    }
    void* alloc(const size_t size) override {
        const size_t rounded = (size + 15) & ~static_cast<size_t>(15);
        wanted_ += rounded;
        if (top_ + rounded <= buffer_.size()) {
            void* p = buffer_.data() + top_;
            top_ += rounded;
            return p;
        }
        void* p = dtAlloc(rounded, DT_ALLOC_TEMP);
        if (p != nullptr) overflow_.push_back(p);
        return p;
    }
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

// The tile cache's layer codec: layers are kept as they are (a 120 x 120 ground is well under a
// megabyte), which spares every obstacle change a decompression. Compression keeps no state, so
// the rasteriser's threads share it.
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
        if (refuse_) return DT_FAILURE;
        if (compressedSize > maxBufferSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
        std::memcpy(buffer, compressed, static_cast<size_t>(compressedSize));
        *bufferSize = compressedSize;
        return DT_SUCCESS;
    }

    // While set, every decompression is refused, so a tile rebuild the tile cache asks for stops
    // at once. The bake sets it while it hands the tile cache its obstacles: the tile cache then
    // records which tiles each obstacle touches without rebuilding a tile per batch of obstacles,
    // and the bake builds every tile once afterwards.
    void setRefuseDecompression(bool refuse) { refuse_ = refuse; }

  private:
    bool refuse_ = false;
};

// Every rebuilt polygon is plain ground: one area, walkable by every query filter.
class GroundPolygons : public dtTileCacheMeshProcess {
  public:
    void process(dtNavMeshCreateParams* params, unsigned char* polyAreas,
                 unsigned short* polyFlags) override {
        for (int i = 0; i < params->polyCount; ++i) {
            polyAreas[i] = 0;
            polyFlags[i] = 1;
        }
    }
};

float Ceil(float v) {
    return std::ceil(v - 1e-4f);
}

}  // namespace

struct TileCacheMesh::TileCacheParts {
    ScratchArena arena;
    StoredLayerCompressor codec;
    GroundPolygons ground;
    dtQueryFilter filter;
};

void TileCacheMesh::DetourDeleter::operator()(dtNavMesh* p) const {
    dtFreeNavMesh(p);
}
void TileCacheMesh::DetourDeleter::operator()(dtNavMeshQuery* p) const {
    dtFreeNavMeshQuery(p);
}
void TileCacheMesh::DetourDeleter::operator()(dtTileCache* p) const {
    dtFreeTileCache(p);
}

TileCacheMesh::TileCacheMesh() : parts_(std::make_unique<TileCacheParts>()) {}
TileCacheMesh::~TileCacheMesh() {
    // The tile cache reads the layers and the parts; drop it before them.
    query_.reset();
    navMesh_.reset();
    tileCache_.reset();
}

bool TileCacheMesh::ResolveGrid(const NavGeometry& geometry, std::string& error) {
    const NavMeshBuildSettings& s = settings_;
    auto finite = [](float v) { return std::isfinite(v); };
    if (!finite(s.agentRadius) || !finite(s.agentHeight) || !finite(s.agentClimb) || !finite(s.agentSlope) ||
        !finite(s.cellSize) || !finite(s.cellHeight) || s.agentRadius <= 0 || s.agentHeight <= 0 ||
        s.agentClimb < 0 || s.cellSize < 0 || s.cellHeight <= 0) {
        error = "the agent settings are not positive finite numbers";
        return false;
    }
    grid_ = BakeGrid{};
    grid_.cellSize = s.cellSize > 0 ? s.cellSize : std::clamp(s.agentRadius * 0.5f, 0.05f, 0.5f);
    grid_.cellHeight = s.cellHeight;
    grid_.slope = std::clamp(s.agentSlope, 0.0f, 90.0f);
    grid_.tileSize = std::clamp(s.tileSize, 16, 128);
    grid_.walkableHeight = std::max(3, static_cast<int>(Ceil(s.agentHeight / grid_.cellHeight)));
    grid_.walkableClimb = static_cast<int>(std::floor(s.agentClimb / grid_.cellHeight + 1e-4f));
    grid_.walkableRadius = static_cast<int>(Ceil(s.agentRadius / grid_.cellSize));
    grid_.border = grid_.walkableRadius + 3;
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
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        bool usable = true;
        for (int k = 0; k < 3; ++k) {
            const int v = idx[i + k];
            usable = usable && v >= 0 && v < count && finite(verts[v].x) && finite(verts[v].y) &&
                     finite(verts[v].z);
        }
        if (!usable) continue;
        for (int k = 0; k < 3; ++k) {
            const Vector3 v = verts[idx[i + k]];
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

bool TileCacheMesh::CreateCaches(int obstacleCapacity, std::string& error) {
    query_.reset();
    navMesh_.reset();
    tileCache_.reset();
    pendingRequests_ = 0;
    pendingTiles_.clear();

    const int layerCount = std::max(1, static_cast<int>(layers_.size()));
    const int tileBits = static_cast<int>(dtIlog2(dtNextPow2(static_cast<unsigned int>(layerCount))));
    if (tileBits > 14) {
        error = "the walkable area has too many tile layers (" + std::to_string(layerCount) + ")";
        return false;
    }
    const int polyBits = std::min(22 - tileBits, 16);
    obstacleCapacity_ = std::clamp(obstacleCapacity, 1, kMaxObstacleSlots);

    dtTileCacheParams tcp{};
    dtVcopy(tcp.orig, &grid_.boundsMin.x);
    tcp.cs = grid_.cellSize;
    tcp.ch = grid_.cellHeight;
    tcp.width = grid_.tileSize;
    tcp.height = grid_.tileSize;
    tcp.walkableHeight = settings_.agentHeight;
    tcp.walkableRadius = settings_.agentRadius;
    tcp.walkableClimb = settings_.agentClimb;
    tcp.maxSimplificationError = settings_.maxSimplificationError;
    tcp.maxTiles = layerCount;
    tcp.maxObstacles = obstacleCapacity_;
    tileCache_.reset(dtAllocTileCache());
    if (!tileCache_ ||
        dtStatusFailed(tileCache_->init(&tcp, &parts_->arena, &parts_->codec, &parts_->ground))) {
        tileCache_.reset();
        error = "the tile cache could not be created";
        return false;
    }

    dtNavMeshParams nmp{};
    dtVcopy(nmp.orig, &grid_.boundsMin.x);
    nmp.tileWidth = grid_.tileWorldSize();
    nmp.tileHeight = grid_.tileWorldSize();
    nmp.maxTiles = 1 << tileBits;
    nmp.maxPolys = 1 << polyBits;
    std::unique_ptr<dtNavMesh, DetourDeleter> mesh(dtAllocNavMesh());
    std::unique_ptr<dtNavMeshQuery, DetourDeleter> query(dtAllocNavMeshQuery());
    if (!mesh || !query || dtStatusFailed(mesh->init(&nmp)) ||
        dtStatusFailed(query->init(mesh.get(), kQueryNodes))) {
        tileCache_.reset();
        error = "the navigation mesh could not be created";
        return false;
    }

    for (LayerBlob& blob : layers_) {
        // The layers stay ours (flags 0), so a rebuild can hand them to a new tile cache.
        if (dtStatusFailed(tileCache_->addTile(blob.data.get(), blob.size, 0, nullptr))) {
            tileCache_.reset();
            error = "a tile layer could not be stored";
            return false;
        }
    }
    navMesh_ = std::move(mesh);
    query_ = std::move(query);
    return true;
}

bool TileCacheMesh::Bake(const NavGeometry& geometry, const NavMeshBuildSettings& settings,
                         const std::vector<ObstacleBox>& boxes, std::vector<ObstacleIds>& ids,
                         std::string& error) {
    query_.reset();
    navMesh_.reset();
    tileCache_.reset();
    layers_.clear();
    settings_ = settings;
    if (!ResolveGrid(geometry, error)) return false;
    skippedTriangles_ = 0;
    const int threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    if (!TileRasterizer::Rasterize(geometry, grid_, threads, parts_->codec, layers_, skippedTriangles_)) {
        layers_.clear();
        error = "rasterising the walkable geometry ran out of memory";
        return false;
    }
    return Rebuild(settings_.obstacleCapacity, boxes, ids, error);
}

bool TileCacheMesh::Rebuild(int obstacleCapacity, const std::vector<ObstacleBox>& boxes,
                            std::vector<ObstacleIds>& ids, std::string& error) {
    // Room for every box at hand and an eighth more (at least 64) to come.
    size_t pieces = 0;
    for (const ObstacleBox& box : boxes)
        pieces += Pieces(box).size();
    const size_t wanted = pieces + std::max<size_t>(pieces / 8, 64);
    const int capacity = static_cast<int>(std::min<size_t>(
        std::max(wanted, static_cast<size_t>(std::max(obstacleCapacity, 0))), kMaxObstacleSlots));
    if (!CreateCaches(capacity, error)) return false;
    if (!CarveAll(boxes, ids, error)) {
        query_.reset();
        navMesh_.reset();
        tileCache_.reset();
        return false;
    }
    for (int tz = 0; tz < grid_.tilesZ; ++tz) {
        for (int tx = 0; tx < grid_.tilesX; ++tx)
            tileCache_->buildNavMeshTilesAt(tx, tz, navMesh_.get());
    }
    return true;
}

bool TileCacheMesh::CarveAll(const std::vector<ObstacleBox>& boxes, std::vector<ObstacleIds>& ids,
                             std::string& error) {
    ids.assign(boxes.size(), {});
    // With no mesh tiles built yet, the tile cache only has to learn which tiles each obstacle
    // touches; tiles are built once, with all their obstacles, when this returns.
    parts_->codec.setRefuseDecompression(true);
    // Pieces touching the same tiles go together, so each batch of requests touches few tiles:
    // every tile a batch touches costs the tile cache a walk over all its obstacle slots.
    struct Entry {
        size_t box;
        Piece piece;
    };
    std::vector<Entry> entries;
    entries.reserve(boxes.size());
    for (size_t i = 0; i < boxes.size(); ++i) {
        for (const ObstacleBox& piece : Pieces(boxes[i]))
            entries.push_back({i, Prepare(piece)});
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.piece.touched < b.piece.touched; });
    bool ok = true;
    for (const Entry& e : entries) {
        uint32_t ref = 0;
        if (!AddPiece(e.piece, ref)) {
            error =
                "the obstacles outnumber the tile cache's " + std::to_string(obstacleCapacity_) + " slots";
            ok = false;
            break;
        }
        ids[e.box].push_back(ref);
    }
    Flush();
    parts_->codec.setRefuseDecompression(false);
    return ok;
}

std::vector<ObstacleBox> TileCacheMesh::Pieces(const ObstacleBox& box) const {
    // A piece whose footprint spans at most half a tile touches at most two tiles along each axis,
    // so at most four per layer, within the eight the tile cache tracks for an obstacle.
    const float limit = grid_.tileWorldSize() * 0.5f;
    const bool turned = std::fmod(std::fabs(box.yawDegrees), 90.0f) > 0.01f &&
                        std::fmod(std::fabs(box.yawDegrees), 90.0f) < 89.99f;
    // Turned boxes are bounded by a circle of 1.41 times their larger half extent.
    const float reach = turned ? 2.82f : 2.0f;
    const int nx = std::clamp(static_cast<int>(Ceil(reach * box.halfExtents.x / limit)), 1, 64);
    const int nz = std::clamp(static_cast<int>(Ceil(reach * box.halfExtents.z / limit)), 1, 64);
    if (nx == 1 && nz == 1) return {box};
    std::vector<ObstacleBox> pieces;
    pieces.reserve(static_cast<size_t>(nx) * nz);
    const float yaw = box.yawDegrees * math::kDeg2Rad;
    const Vector3 right{std::cos(yaw), 0, -std::sin(yaw)};
    const Vector3 forward{std::sin(yaw), 0, std::cos(yaw)};
    const Vector3 half{box.halfExtents.x / nx, box.halfExtents.y, box.halfExtents.z / nz};
    for (int z = 0; z < nz; ++z) {
        for (int x = 0; x < nx; ++x) {
            const float ox = -box.halfExtents.x + half.x * (2 * x + 1);
            const float oz = -box.halfExtents.z + half.z * (2 * z + 1);
            pieces.push_back({box.center + right * ox + forward * oz, half, box.yawDegrees});
        }
    }
    return pieces;
}

void TileCacheMesh::ReserveRequest(const uint32_t* touched, int touchedCount) {
    int fresh = 0;
    for (int i = 0; i < touchedCount; ++i) {
        if (std::find(pendingTiles_.begin(), pendingTiles_.end(), touched[i]) == pendingTiles_.end()) ++fresh;
    }
    // The tile cache drops requests past its queue, and tiles past its rebuild list.
    if (pendingRequests_ + 1 > kQueueLimit || static_cast<int>(pendingTiles_.size()) + fresh > kQueueLimit)
        Flush();
    for (int i = 0; i < touchedCount; ++i) {
        if (std::find(pendingTiles_.begin(), pendingTiles_.end(), touched[i]) == pendingTiles_.end())
            pendingTiles_.push_back(touched[i]);
    }
    ++pendingRequests_;
}

TileCacheMesh::Piece TileCacheMesh::Prepare(const ObstacleBox& box) const {
    Piece p;
    p.box = box;
    const float yawAbs = std::fmod(std::fabs(box.yawDegrees), 180.0f);
    const bool square = yawAbs < 0.01f || yawAbs > 179.99f;
    const bool quarter = std::fabs(yawAbs - 90.0f) < 0.01f;
    p.axisAligned = square || quarter;
    p.half = box.halfExtents;
    if (quarter) std::swap(p.half.x, p.half.z);
    // The bounds the tile cache itself gives the obstacle, to find the tiles it will touch.
    const float r = 1.41f * std::max(p.half.x, p.half.z);
    const Vector3 reach = p.axisAligned ? p.half : Vector3{r, p.half.y, r};
    const Vector3 lo = box.center - reach;
    const Vector3 hi = box.center + reach;
    p.bmin = {lo.x, lo.y, lo.z};
    p.bmax = {hi.x, hi.y, hi.z};
    dtCompressedTileRef touched[32];
    int count = 0;
    tileCache_->queryTiles(p.bmin.data(), p.bmax.data(), touched, &count, 32);
    p.touchedCount = std::min(count, DT_MAX_TOUCHED_TILES);
    std::sort(touched, touched + p.touchedCount);
    p.touched.fill(0xffffffffu);
    std::copy(touched, touched + p.touchedCount, p.touched.begin());
    return p;
}

bool TileCacheMesh::AddPiece(const Piece& p, uint32_t& ref) {
    auto request = [&] {
        ReserveRequest(p.touched.data(), p.touchedCount);
        dtObstacleRef made = 0;
        const dtStatus status = p.axisAligned
                                    ? tileCache_->addBoxObstacle(p.bmin.data(), p.bmax.data(), &made)
                                    : tileCache_->addBoxObstacle(&p.box.center.x, &p.half.x,
                                                                 p.box.yawDegrees * math::kDeg2Rad, &made);
        if (dtStatusFailed(status)) --pendingRequests_;
        ref = made;
        return status;
    };
    dtStatus status = request();
    if (dtStatusFailed(status) && (status & DT_OUT_OF_MEMORY) != 0) {
        // Slots of removed obstacles come back once their tiles are rebuilt.
        Flush();
        status = request();
    }
    return dtStatusSucceed(status);
}

bool TileCacheMesh::AddObstacle(const ObstacleBox& box, ObstacleIds& ids) {
    ids.clear();
    if (!tileCache_) return false;
    for (const ObstacleBox& piece : Pieces(box)) {
        uint32_t ref = 0;
        if (!AddPiece(Prepare(piece), ref)) {
            RemoveObstacle(ids);
            ids.clear();
            return false;
        }
        ids.push_back(ref);
    }
    return true;
}

void TileCacheMesh::RemoveObstacle(const ObstacleIds& ids) {
    if (!tileCache_) return;
    for (uint32_t ref : ids) {
        const dtTileCacheObstacle* ob = tileCache_->getObstacleByRef(ref);
        if (ob == nullptr || ob->state == DT_OBSTACLE_EMPTY || ob->state == DT_OBSTACLE_REMOVING) continue;
        ReserveRequest(ob->touched, ob->ntouched);
        if (dtStatusFailed(tileCache_->removeObstacle(ref))) --pendingRequests_;
    }
}

void TileCacheMesh::Flush() {
    if (!tileCache_ || pendingRequests_ == 0) return;
    bool upToDate = false;
    // One update handles the queued requests and rebuilds one tile; each further one rebuilds
    // the next tile. The bound only guards against a tile cache that never settles.
    for (int i = 0; i < kQueueLimit * 4 && !upToDate; ++i)
        tileCache_->update(0, navMesh_.get(), &upToDate);
    pendingRequests_ = 0;
    pendingTiles_.clear();
}

int TileCacheMesh::obstacleCount() const {
    if (!tileCache_) return 0;
    int count = 0;
    for (int i = 0; i < tileCache_->getObstacleCount(); ++i) {
        const unsigned char state = tileCache_->getObstacle(i)->state;
        if (state == DT_OBSTACLE_PROCESSING || state == DT_OBSTACLE_PROCESSED) ++count;
    }
    return count;
}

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

bool TileCacheMesh::FindNearestAnywhere(Vector3 point, float startExtent, uint32_t& ref,
                                        Vector3& nearest) const {
    if (!query_) return false;
    const Vector3 far = glm::max(glm::abs(point - grid_.boundsMin), glm::abs(point - grid_.boundsMax));
    const float needed = std::min(std::max(far.x, std::max(far.y, far.z)) + settings_.agentHeight, kFarAway);
    for (float e = std::max(startExtent, 0.1f);; e *= 4.0f) {
        if (FindNearest(point, {e, std::max(e, settings_.agentHeight), e}, ref, nearest)) return true;
        if (!(e < needed)) return false;
    }
}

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
        for (int j = std::min(n - 1, i + 16); j > i + 1; --j) {
            float t = 0;
            float normal[3];
            int visited = 0;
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
        length += math::Distance(last, p);
        last = p;
    }
    // A path longer than the corner buffer is finished with a straight line, a lower bound.
    return length + math::Distance(last, to);
}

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
