/*
 * Finds colliders near a ball, a box or a ray by hashing space into equal cells. Each entry owns a
 * slot with its shape, and Place copies its bounds and shape into every cell it covers; entries
 * that are too big or not finite go to large_, which each query scans in full. Queries then look
 * only at cells inside the populated range, reject by bounds first, and use stamps to meet a
 * many-celled entry once. The const queries write shared scratch (found_, visited_, stamp_), so
 * two of them must not run on one grid at the same time.
 */
#include "engine/physics/QueryGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/physics/Collider.h"
#include "engine/physics/Geometry.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {
// Cell coordinates are packed 21 bits per axis; farther cells are clamped to the edge, where the
// exact tests still give the right answer.
constexpr int kCoordinateLimit = (1 << 20) - 1;
// KeyOf fills 63 bits and leaves the top one clear, so no real cell can have this key.
constexpr uint64_t kEmptyKey = ~uint64_t{0};

// The limits are tested before the cast because converting a float outside int's range is
// undefined. -2.5 truncates to -2, which lies above it, so the result is -3; -2.0 stays -2.
int ClampedFloor(float v) {
    if (!(v > -static_cast<float>(kCoordinateLimit))) return -kCoordinateLimit;  // NaN lands here too
    if (!(v < static_cast<float>(kCoordinateLimit))) return kCoordinateLimit;
    // Truncate, then step down for negative fractions: std::floor is a library call on this target.
    const int truncated = static_cast<int>(v);
    return truncated - (v < static_cast<float>(truncated) ? 1 : 0);
}

// The table index uses only the low bits, and KeyOf keeps z there. Without this mixing, cells that
// differ only in x or y would all start probing at the same index.
uint64_t Hash(uint64_t key) {
    key ^= key >> 31;
    key *= 0x9E3779B97F4A7C15ull;
    key ^= key >> 29;
    return key;
}

// The comparisons include equality, so boxes that merely share a face count as touching.
bool BoxesTouch(Vector3 aMin, Vector3 aMax, Vector3 bMin, Vector3 bMax) {
    return aMin.x <= bMax.x && aMax.x >= bMin.x && aMin.y <= bMax.y && aMax.y >= bMin.y && aMin.z <= bMax.z &&
           aMax.z >= bMin.z;
}
}  // namespace

// ---- Cells and slots

QueryGrid::QueryGrid(Vector3 cellSize) : cellSize_(cellSize), inverseCellSize_(1.0f / cellSize) {
    // The table size must stay a power of two, since the probes use "& mask" as the remainder;
    // GrowTable keeps this by doubling.
    tableKeys_.assign(1024, kEmptyKey);
    tableCells_.assign(1024, -1);
}

QueryGrid::Cell3 QueryGrid::CellOf(Vector3 p) const {
    return {ClampedFloor(p.x * inverseCellSize_.x), ClampedFloor(p.y * inverseCellSize_.y),
            ClampedFloor(p.z * inverseCellSize_.z)};
}

// Trims the query's cells to the range that has ever been filled, so even an infinite radius
// yields a bounded range. Query cells -5 to 3 against placed cells 0 to 10 become 0 to 3. When it
// returns false, no cell can hold a result, though large_ still can.
bool QueryGrid::CellRange(Vector3 min, Vector3 max, Cell3& lo, Cell3& hi) const {
    if (!anyPlaced_) return false;
    const Cell3 a = CellOf(min), b = CellOf(max);
    lo = {std::max(a.x, placedLo_.x), std::max(a.y, placedLo_.y), std::max(a.z, placedLo_.z)};
    hi = {std::min(b.x, placedHi_.x), std::min(b.y, placedHi_.y), std::min(b.z, placedHi_.z)};
    return lo.x <= hi.x && lo.y <= hi.y && lo.z <= hi.z;
}

uint64_t QueryGrid::KeyOf(int x, int y, int z) {
    // The offset maps -1048575..1048575 to 1..2097151, which just fits 21 bits, so distinct cells
    // never share a key.
    const auto pack = [](int c) { return static_cast<uint64_t>(c + (1 << 20)) & 0x1FFFFFull; };
    return pack(x) << 42 | pack(y) << 21 | pack(z);
}

// Probes linearly and returns -1 at the first empty place. That is valid because keys are never
// taken out: a cell whose entries have all left keeps its key and its index. The loop ends because
// the table is kept at most half full.
int QueryGrid::FindCell(uint64_t key) const {
    const size_t mask = tableKeys_.size() - 1;
    for (size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
        if (tableKeys_[i] == key) return tableCells_[i];
        if (tableKeys_[i] == kEmptyKey) return -1;
    }
}

int QueryGrid::FindOrAddCell(uint64_t key) {
    // Growth comes before the mask is taken, since it changes both the size and the places of the
    // keys. A table of 1024 holds 512 cells; the next call after that doubles it, even if its key
    // is already known.
    if (static_cast<size_t>(tableUsed_ + 1) * 2 > tableKeys_.size()) GrowTable();
    const size_t mask = tableKeys_.size() - 1;
    for (size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
        if (tableKeys_[i] == key) return tableCells_[i];
        if (tableKeys_[i] == kEmptyKey) {
            tableKeys_[i] = key;
            tableCells_[i] = static_cast<int32_t>(cells_.size());
            cells_.emplace_back();
            ++tableUsed_;
            return tableCells_[i];
        }
    }
}

// Only the key-to-index table is rebuilt; the cells themselves and their indices stay as they are.
// Old keys are all different, so each one needs just the next empty place.
void QueryGrid::GrowTable() {
    std::vector<uint64_t> oldKeys = std::move(tableKeys_);
    std::vector<int32_t> oldCells = std::move(tableCells_);
    tableKeys_.assign(oldKeys.size() * 2, kEmptyKey);
    tableCells_.assign(oldKeys.size() * 2, -1);
    const size_t mask = tableKeys_.size() - 1;
    for (size_t j = 0; j < oldKeys.size(); ++j) {
        if (oldKeys[j] == kEmptyKey) continue;
        size_t i = Hash(oldKeys[j]) & mask;
        while (tableKeys_[i] != kEmptyKey)
            i = (i + 1) & mask;
        tableKeys_[i] = oldKeys[j];
        tableCells_[i] = oldCells[j];
    }
}

int QueryGrid::Insert(Collider* collider, int64_t order, bool trigger, QueryShape shape) {
    int slot;
    // Freed slots are used first. slots_, idents_ and visited_ share one index and so must grow
    // together. A reused slot may keep its old visited_ mark, which does no harm as each walk
    // takes a new stamp.
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<int>(slots_.size());
        slots_.emplace_back();
        idents_.emplace_back();
        visited_.push_back(0);
    }
    Slot& s = slots_[slot];
    s.shape = std::move(shape);
    s.trigger = trigger;
    s.used = true;
    // This has to be set before Place, because MakeBox copies the order and the collider into the
    // cells.
    idents_[slot] = {order, collider};
    ++liveCount_;
    Place(slot);
    return slot;
}

void QueryGrid::Update(int slot, bool trigger, QueryShape shape) {
    Slot& s = slots_[slot];
    const Cell3 lo = CellOf(shape.boundsMin), hi = CellOf(shape.boundsMax);
    const bool finite = geometry::IsFinite(shape.boundsMin) && geometry::IsFinite(shape.boundsMax);
    // A small move often stays in the same cells: with cells 4 wide, bounds 1..2 moving to
    // 1.5..2.5 remain in cell 0. The copies are then rewritten in place, without removing and
    // adding the entry again.
    if (!s.large && finite && lo == s.lo && hi == s.hi) {
        // Same cells: refresh the copies kept in them.
        s.shape = std::move(shape);
        s.trigger = trigger;
        const CellShape copy = MakeShape(slot);
        for (int x = lo.x; x <= hi.x; ++x) {
            for (int y = lo.y; y <= hi.y; ++y) {
                for (int z = lo.z; z <= hi.z; ++z) {
                    // FindCell cannot return -1 here: Place added these cells, and keys are never
                    // taken out.
                    Cell& cell = cells_[FindCell(KeyOf(x, y, z))];
                    for (size_t i = 0; i < cell.boxes.size(); ++i) {
                        if (cell.boxes[i].slot != slot) continue;
                        // The shared flag carries over, since the number of cells has not changed.
                        cell.boxes[i] = MakeBox(slot, cell.boxes[i].shared);
                        cell.shapes[i] = copy;
                        break;
                    }
                }
            }
        }
        return;
    }
    // Unplace reads the old cell range and the large flag, both of which Place overwrites, so it
    // must run first.
    Unplace(slot);
    s.shape = std::move(shape);
    s.trigger = trigger;
    Place(slot);
}

// Unplace needs the slot's stored range, so the slot is reset only afterwards. The number may be
// handed out again by the next Insert, so the caller must forget it.
void QueryGrid::Remove(int slot) {
    Unplace(slot);
    slots_[slot] = Slot{};
    idents_[slot] = Ident{};
    freeSlots_.push_back(slot);
    --liveCount_;
}

// Holds what a query needs to reject an entry, or report it, without reading its slot. These are
// copies: a change to the slot's bounds, trigger flag or identity has to be written to the cells
// too.
QueryGrid::CellBox QueryGrid::MakeBox(int slot, bool shared) const {
    const Slot& s = slots_[slot];
    return {s.shape.boundsMin,   s.shape.boundsMax,     slot, s.shape.kind, shared, s.trigger,
            idents_[slot].order, idents_[slot].collider};
}

QueryGrid::CellShape QueryGrid::MakeShape(int slot) const {
    const QueryShape& q = slots_[slot].shape;
    return {q.center, q.radius, {q.axes[0], q.axes[1], q.axes[2]}, q.halfExtents};
}

void QueryGrid::Place(int slot) {
    Slot& s = slots_[slot];
    const bool finite = geometry::IsFinite(s.shape.boundsMin) && geometry::IsFinite(s.shape.boundsMax);
    s.lo = CellOf(s.shape.boundsMin);
    s.hi = CellOf(s.shape.boundsMax);
    // The clamped coordinates give at most 2097151 cells per axis, and the cube of that still fits
    // in 64 bits, so the product cannot overflow even for huge bounds.
    const int64_t count = int64_t{s.hi.x - s.lo.x + 1} * (s.hi.y - s.lo.y + 1) * (s.hi.z - s.lo.z + 1);
    s.large = !finite || count > kMaxCellsPerEntry;
    if (s.large) {
        large_.push_back(slot);
        return;
    }
    // An entry in one cell cannot be met twice, so only those in several are marked shared and pay
    // for the stamp check. Bounds covering 3 by 1 by 2 cells make 6 copies, all shared.
    const CellBox box = MakeBox(slot, count > 1);
    const CellShape copy = MakeShape(slot);
    for (int x = s.lo.x; x <= s.hi.x; ++x) {
        for (int y = s.lo.y; y <= s.hi.y; ++y) {
            for (int z = s.lo.z; z <= s.hi.z; ++z) {
                Cell& cell = cells_[FindOrAddCell(KeyOf(x, y, z))];
                // The two arrays run in parallel: index i must name the same entry in both, here
                // and wherever one is added, refreshed or taken out.
                cell.boxes.push_back(box);
                cell.shapes.push_back(copy);
            }
        }
    }
    // This range only grows; Unplace does not shrink it. It may therefore include cells that are
    // empty by now, which costs lookups but never loses an entry.
    if (!anyPlaced_) {
        placedLo_ = s.lo;
        placedHi_ = s.hi;
        anyPlaced_ = true;
    } else {
        placedLo_ = {std::min(placedLo_.x, s.lo.x), std::min(placedLo_.y, s.lo.y),
                     std::min(placedLo_.z, s.lo.z)};
        placedHi_ = {std::max(placedHi_.x, s.hi.x), std::max(placedHi_.y, s.hi.y),
                     std::max(placedHi_.z, s.hi.z)};
    }
}

// Undoes Place, using the range stored in the slot. An entry is either in large_ or in cells,
// never in both.
void QueryGrid::Unplace(int slot) {
    Slot& s = slots_[slot];
    if (s.large) {
        large_.erase(std::find(large_.begin(), large_.end(), slot));
        s.large = false;
        return;
    }
    for (int x = s.lo.x; x <= s.hi.x; ++x) {
        for (int y = s.lo.y; y <= s.hi.y; ++y) {
            for (int z = s.lo.z; z <= s.hi.z; ++z) {
                Cell& cell = cells_[FindCell(KeyOf(x, y, z))];
                for (size_t i = 0; i < cell.boxes.size(); ++i) {
                    if (cell.boxes[i].slot != slot) continue;
                    // The last entry fills the gap in both arrays, which avoids shifting the rest
                    // but changes the order within the cell. Nothing may rely on that order.
                    cell.boxes[i] = cell.boxes.back();
                    cell.shapes[i] = cell.shapes.back();
                    cell.boxes.pop_back();
                    cell.shapes.pop_back();
                    break;
                }
            }
        }
    }
}

// A new number makes all earlier marks stale without clearing them. When the counter wraps to 0
// the marks are wiped, or an old mark could equal a new stamp and hide its entry. 0 is never
// handed out, because new slots start with it.
uint32_t QueryGrid::NextStamp() const {
    if (++stamp_ == 0) {
        std::fill(visited_.begin(), visited_.end(), 0u);
        stamp_ = 1;
    }
    return stamp_;
}

// The layer is read from the object at query time, so a layer change needs no Update. With all
// layers asked for, the object is not read at all.
bool QueryGrid::Passes(int slot, const Filter& filter) const {
    if (slots_[slot].trigger && !filter.includeTriggers) return false;
    return filter.layerMask == kAllLayers ||
           LayerMask::HasLayer(filter.layerMask, idents_[slot].collider->gameObject()->layer());
}

// ---- Sphere and box queries

bool QueryGrid::TouchesSphere(const CellBox& box, const CellShape& shape, Vector3 centre,
                              float radius) const {
    switch (box.kind) {
        case ColliderShape::Kind::Box:
        case ColliderShape::Kind::Plane: {
            // Measures how far the centre lies outside the box along each of its axes. With half
            // extents (1, 1, 1) and an offset of (3, 2, 0.5) along the axes, the excesses are 2, 1
            // and none, so the squared distance is 5: radius 2 misses (4) and radius 2.5 touches
            // (6.25).
            const Vector3 rel = centre - shape.center;
            float sqr = 0;
            for (int i = 0; i < 3; ++i) {
                const float excess = std::fabs(glm::dot(rel, shape.axes[i])) - shape.halfExtents[i];
                if (excess > 0) sqr += excess * excess;
            }
            return sqr <= radius * radius;
        }
        case ColliderShape::Kind::Sphere: {
            const float reach = radius + shape.radius;
            return math::SqrMagnitude(centre - shape.center) <= reach * reach;
        }
        // The cell copy lacks what these two kinds need, so the test goes back to the full shape
        // in the slot.
        case ColliderShape::Kind::Capsule:
        case ColliderShape::Kind::Mesh:
            break;
    }
    return slots_[box.slot].shape.OverlapsSphere(centre, radius);
}

void QueryGrid::OverlapSphere(Vector3 centre, float radius, const Filter& filter,
                              std::vector<Collider*>& out) const {
    out.clear();
    found_.clear();
    const float radiusSquared = radius * radius;
    const auto keep = [&](int slot) {
        // Checks only the layers in effect, as each caller below has already dropped unwanted
        // triggers.
        if (filter.layerMask == kAllLayers || Passes(slot, filter)) found_.push_back(idents_[slot]);
    };

    for (int slot : large_) {
        const Slot& s = slots_[slot];
        if (s.trigger && !filter.includeTriggers) continue;
        if (geometry::SqrDistanceToBox(centre, s.shape.boundsMin, s.shape.boundsMax) > radiusSquared)
            continue;
        if (s.shape.OverlapsSphere(centre, radius)) keep(slot);
    }
    Cell3 lo, hi;
    if (CellRange(centre - Vector3(radius), centre + Vector3(radius), lo, hi)) {
        const int64_t cellCount = int64_t{hi.x - lo.x + 1} * (hi.y - lo.y + 1) * (hi.z - lo.z + 1);
        // With 10 live entries the switch comes above 20 cells: a range of 3 by 3 by 3 is 27
        // lookups, so the entries are scanned instead.
        if (cellCount > int64_t{liveCount_} * 2) {
            // A ball wider than the populated grid: looking at every entry is cheaper.
            for (size_t slot = 0; slot < slots_.size(); ++slot) {
                const Slot& s = slots_[slot];
                // Large entries were tested above and would be reported twice if they were taken
                // here.
                if (!s.used || s.large || (s.trigger && !filter.includeTriggers)) continue;
                if (geometry::SqrDistanceToBox(centre, s.shape.boundsMin, s.shape.boundsMax) > radiusSquared)
                    continue;
                if (s.shape.OverlapsSphere(centre, radius)) keep(static_cast<int>(slot));
            }
        } else {
            const uint32_t stamp = NextStamp();
            for (int x = lo.x; x <= hi.x; ++x) {
                for (int y = lo.y; y <= hi.y; ++y) {
                    for (int z = lo.z; z <= hi.z; ++z) {
                        const int index = FindCell(KeyOf(x, y, z));
                        if (index < 0) continue;
                        const Cell& cell = cells_[index];
                        for (size_t i = 0; i < cell.boxes.size(); ++i) {
                            const CellBox& box = cell.boxes[i];
                            if (geometry::SqrDistanceToBox(centre, box.min, box.max) > radiusSquared)
                                continue;
                            if (box.trigger && !filter.includeTriggers) continue;
                            // An entry in several cells is taken in one of them only: the cell of the
                            // lowest corner it shares with the query's box.
                            if (box.shared) {
                                if (visited_[box.slot] == stamp) continue;
                                // The mark is set before the exact test, so a miss is not tried
                                // again in the next cell either. The result would be the same,
                                // since every cell holds equal copies.
                                visited_[box.slot] = stamp;
                            }
                            if (!TouchesSphere(box, cell.shapes[i], centre, radius)) continue;
                            if (filter.layerMask == kAllLayers || Passes(box.slot, filter)) {
                                found_.push_back({box.order, box.collider});
                            }
                        }
                    }
                }
            }
        }
    }
    // Sorting by order makes the result independent of slot reuse, cell layout and which of the
    // two scans ran.
    std::sort(found_.begin(), found_.end(), [](const Ident& a, const Ident& b) { return a.order < b.order; });
    out.reserve(found_.size());
    for (const Ident& f : found_)
        out.push_back(f.collider);
}

// Compares bounds only, with no exact test and no trigger or layer filter, so the result can
// include colliders whose shape is outside the box. It is not sorted either: large entries come
// first, then slot or cell order.
void QueryGrid::CollectInBox(Vector3 min, Vector3 max, std::vector<Collider*>& out) const {
    out.clear();
    for (int slot : large_) {
        const Slot& s = slots_[slot];
        if (BoxesTouch(s.shape.boundsMin, s.shape.boundsMax, min, max)) out.push_back(idents_[slot].collider);
    }
    Cell3 lo, hi;
    if (!CellRange(min, max, lo, hi)) return;
    if (int64_t{hi.x - lo.x + 1} * (hi.y - lo.y + 1) * (hi.z - lo.z + 1) > int64_t{liveCount_} * 2) {
        for (size_t slot = 0; slot < slots_.size(); ++slot) {
            const Slot& s = slots_[slot];
            if (s.used && !s.large && BoxesTouch(s.shape.boundsMin, s.shape.boundsMax, min, max)) {
                out.push_back(idents_[slot].collider);
            }
        }
        return;
    }
    const uint32_t stamp = NextStamp();
    for (int x = lo.x; x <= hi.x; ++x) {
        for (int y = lo.y; y <= hi.y; ++y) {
            for (int z = lo.z; z <= hi.z; ++z) {
                const int index = FindCell(KeyOf(x, y, z));
                if (index < 0) continue;
                for (const CellBox& box : cells_[index].boxes) {
                    if (!BoxesTouch(box.min, box.max, min, max)) continue;
                    if (box.shared) {
                        if (visited_[box.slot] == stamp) continue;
                        visited_[box.slot] = stamp;
                    }
                    out.push_back(box.collider);
                }
            }
        }
    }
}

// ---- Rays

// Walks the populated cells along the ray in order, from t = 0 to tLimit, calling visit(box) for
// every entry met once. With stopAtHit, the walk ends as soon as tLimit (which visit may lower to the
// nearest hit so far) falls inside the cell just visited, since later cells hold only farther hits.
template <class Visit>
void QueryGrid::WalkRay(Vector3 origin, Vector3 dir, float& tLimit, bool stopAtHit, Visit&& visit) const {
    if (!anyPlaced_) return;
    const Vector3 inverse = geometry::InverseDirection(dir);
    const Vector3 worldLo = Vector3(placedLo_.x, placedLo_.y, placedLo_.z) * cellSize_;
    // A cell's index names its lower edge, hence the + 1: with cells 4 wide, cell 2 ends at 12.
    const Vector3 worldHi = Vector3(placedHi_.x + 1, placedHi_.y + 1, placedHi_.z + 1) * cellSize_;
    float tEnter = 0, tExit = tLimit;
    if (!geometry::ClipRayToBox(origin, inverse, worldLo, worldHi, tEnter, tExit)) return;

    const Cell3 first = CellOf(origin + dir * tEnter);
    const int lo[3] = {placedLo_.x, placedLo_.y, placedLo_.z};
    const int hi[3] = {placedHi_.x, placedHi_.y, placedHi_.z};
    // Rounding can put the entry point just outside the populated range, so the first cell is
    // clamped back into it.
    int c[3] = {std::clamp(first.x, lo[0], hi[0]), std::clamp(first.y, lo[1], hi[1]),
                std::clamp(first.z, lo[2], hi[2])};
    int step[3];
    float next[3], delta[3];
    for (int i = 0; i < 3; ++i) {
        // next is the ray distance to the coming cell border on this axis, and delta the distance
        // between borders. With cells 4 wide, origin 1 and direction 0.5, next is (4 - 1) / 0.5 =
        // 6 and delta is 8; with direction -0.5 the border is at 0, so next is 2.
        if (dir[i] > 0) {
            step[i] = 1;
            next[i] = ((c[i] + 1) * cellSize_[i] - origin[i]) * inverse[i];
            delta[i] = cellSize_[i] * inverse[i];
        } else if (dir[i] < 0) {
            step[i] = -1;
            next[i] = (c[i] * cellSize_[i] - origin[i]) * inverse[i];
            delta[i] = -cellSize_[i] * inverse[i];
        } else {
            // The ray never crosses a border on this axis, and infinity keeps the axis from being
            // chosen ahead of one that moves.
            step[i] = 0;
            next[i] = INFINITY;
            delta[i] = INFINITY;
        }
    }
    const uint32_t stamp = NextStamp();
    for (;;) {
        const int index = FindCell(KeyOf(c[0], c[1], c[2]));
        if (index >= 0) {
            for (const CellBox& box : cells_[index].boxes) {
                if (box.shared) {
                    if (visited_[box.slot] == stamp) continue;
                    visited_[box.slot] = stamp;
                }
                visit(box);
            }
        }
        // Steps over the nearest border: next values (3, 5, 4) choose x. On a tie the later axis
        // goes first and the other follows at the same distance.
        const int axis = next[0] < next[1] ? (next[0] < next[2] ? 0 : 2) : (next[1] < next[2] ? 1 : 2);
        const float cellExit = next[axis];
        // A hit beyond this cell's exit must not end the walk. An entry spanning several cells can
        // be struck further on, while the next cell holds something nearer.
        if (stopAtHit && tLimit < cellExit) return;
        if (cellExit > tExit || cellExit > tLimit) return;
        c[axis] += step[axis];
        if (c[axis] < lo[axis] || c[axis] > hi[axis]) return;
        next[axis] += delta[axis];
    }
}

// Leaves hit untouched when it returns false. On success it holds the nearest hit, and among equal
// distances the one with the lowest order, whatever order the entries were met in.
bool QueryGrid::Raycast(Vector3 origin, Vector3 dir, float maxDistance, const Filter& filter,
                        Hit& hit) const {
    float best = maxDistance;
    bool found = false;
    const Vector3 inverse = geometry::InverseDirection(dir);
    const auto test = [&](int slot, bool trigger, Vector3 boxMin, Vector3 boxMax) {
        if (trigger && !filter.includeTriggers) return;
        // Clipping against the best distance so far drops boxes that start behind the current hit
        // before their exact test.
        float t0 = 0, t1 = best;
        if (!geometry::ClipRayToBox(origin, inverse, boxMin, boxMax, t0, t1)) return;
        float distance;
        Vector3 normal;
        if (!slots_[slot].shape.Raycast(origin, dir, best, distance, normal)) return;
        const Ident& who = idents_[slot];
        if (found && (distance > best || (distance == best && who.order > hit.order))) return;
        // The layer check comes last, as it may read the object, but before best is lowered: a
        // filtered collider must not hide one behind it.
        if (!Passes(slot, filter)) return;
        hit = {who.collider, distance, normal, who.order};
        best = distance;
        found = true;
    };
    // Large entries go first, so a hit on one already shortens the walk through the cells.
    for (int slot : large_) {
        const Slot& s = slots_[slot];
        test(slot, s.trigger, s.shape.boundsMin, s.shape.boundsMax);
    }
    // best is passed by reference, so each nearer hit that test finds also lowers the walk's
    // limit.
    WalkRay(origin, dir, best, true,
            [&](const CellBox& box) { test(box.slot, box.trigger, box.min, box.max); });
    return found;
}

// Gives at most one hit per collider. Unlike Raycast, the limit is never lowered, so the walk runs
// on through the populated cells up to maxDistance.
void QueryGrid::RaycastAll(Vector3 origin, Vector3 dir, float maxDistance, const Filter& filter,
                           std::vector<Hit>& hits) const {
    hits.clear();
    const Vector3 inverse = geometry::InverseDirection(dir);
    const auto test = [&](int slot, bool trigger, Vector3 boxMin, Vector3 boxMax) {
        if (trigger && !filter.includeTriggers) return;
        float t0 = 0, t1 = maxDistance;
        if (!geometry::ClipRayToBox(origin, inverse, boxMin, boxMax, t0, t1)) return;
        float distance;
        Vector3 normal;
        if (!slots_[slot].shape.Raycast(origin, dir, maxDistance, distance, normal)) return;
        if (!Passes(slot, filter)) return;
        hits.push_back({idents_[slot].collider, distance, normal, idents_[slot].order});
    };
    for (int slot : large_) {
        const Slot& s = slots_[slot];
        test(slot, s.trigger, s.shape.boundsMin, s.shape.boundsMax);
    }
    float limit = maxDistance;
    WalkRay(origin, dir, limit, false,
            [&](const CellBox& box) { test(box.slot, box.trigger, box.min, box.max); });
    // Hits at equal distance fall back to order, so the list does not depend on the walk or on
    // large entries being tested first.
    std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
        return a.distance != b.distance ? a.distance < b.distance : a.order < b.order;
    });
}

}  // namespace engine
