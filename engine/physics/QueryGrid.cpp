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
constexpr uint64_t kEmptyKey = ~uint64_t{0};

int ClampedFloor(float v) {
    if (!(v > -static_cast<float>(kCoordinateLimit))) return -kCoordinateLimit;  // NaN lands here too
    if (!(v < static_cast<float>(kCoordinateLimit))) return kCoordinateLimit;
    return static_cast<int>(std::floor(v));
}

uint64_t Hash(uint64_t key) {
    key ^= key >> 31;
    key *= 0x9E3779B97F4A7C15ull;
    key ^= key >> 29;
    return key;
}
}  // namespace

QueryGrid::QueryGrid(float cellSize) : cellSize_(cellSize), inverseCellSize_(1.0f / cellSize) {
    tableKeys_.assign(1024, kEmptyKey);
    tableCells_.assign(1024, -1);
}

QueryGrid::Cell3 QueryGrid::CellOf(Vector3 p) const {
    return {ClampedFloor(p.x * inverseCellSize_), ClampedFloor(p.y * inverseCellSize_),
            ClampedFloor(p.z * inverseCellSize_)};
}

uint64_t QueryGrid::KeyOf(int x, int y, int z) {
    const auto pack = [](int c) { return static_cast<uint64_t>(c + (1 << 20)) & 0x1FFFFFull; };
    return pack(x) << 42 | pack(y) << 21 | pack(z);
}

int QueryGrid::FindCell(uint64_t key) const {
    const size_t mask = tableKeys_.size() - 1;
    for (size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
        if (tableKeys_[i] == key) return tableCells_[i];
        if (tableKeys_[i] == kEmptyKey) return -1;
    }
}

int QueryGrid::FindOrAddCell(uint64_t key) {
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
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<int>(slots_.size());
        slots_.emplace_back();
        visited_.push_back(0);
    }
    Slot& s = slots_[slot];
    s.shape = std::move(shape);
    s.collider = collider;
    s.order = order;
    s.trigger = trigger;
    s.used = true;
    ++liveCount_;
    Place(slot);
    return slot;
}

void QueryGrid::Update(int slot, bool trigger, QueryShape shape) {
    Slot& s = slots_[slot];
    s.trigger = trigger;
    const Cell3 lo = CellOf(shape.boundsMin), hi = CellOf(shape.boundsMax);
    const bool finite = geometry::IsFinite(shape.boundsMin) && geometry::IsFinite(shape.boundsMax);
    if (!s.large && finite && lo == s.lo && hi == s.hi) {
        // Same cells: refresh the boxes kept in them.
        for (int x = lo.x; x <= hi.x; ++x) {
            for (int y = lo.y; y <= hi.y; ++y) {
                for (int z = lo.z; z <= hi.z; ++z) {
                    for (CellItem& item : cells_[FindCell(KeyOf(x, y, z))]) {
                        if (item.slot == slot) {
                            item.min = shape.boundsMin;
                            item.max = shape.boundsMax;
                            break;
                        }
                    }
                }
            }
        }
        s.shape = std::move(shape);
        return;
    }
    Unplace(slot);
    s.shape = std::move(shape);
    Place(slot);
}

void QueryGrid::Remove(int slot) {
    Unplace(slot);
    Slot& s = slots_[slot];
    s = Slot{};
    freeSlots_.push_back(slot);
    --liveCount_;
}

void QueryGrid::Place(int slot) {
    Slot& s = slots_[slot];
    const bool finite = geometry::IsFinite(s.shape.boundsMin) && geometry::IsFinite(s.shape.boundsMax);
    s.lo = CellOf(s.shape.boundsMin);
    s.hi = CellOf(s.shape.boundsMax);
    const int64_t count = int64_t{s.hi.x - s.lo.x + 1} * (s.hi.y - s.lo.y + 1) * (s.hi.z - s.lo.z + 1);
    s.large = !finite || count > kMaxCellsPerEntry;
    if (s.large) {
        large_.push_back(slot);
        return;
    }
    const CellItem item{s.shape.boundsMin, s.shape.boundsMax, slot, count > 1};
    for (int x = s.lo.x; x <= s.hi.x; ++x) {
        for (int y = s.lo.y; y <= s.hi.y; ++y) {
            for (int z = s.lo.z; z <= s.hi.z; ++z)
                cells_[FindOrAddCell(KeyOf(x, y, z))].push_back(item);
        }
    }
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
                std::vector<CellItem>& items = cells_[FindCell(KeyOf(x, y, z))];
                for (size_t i = 0; i < items.size(); ++i) {
                    if (items[i].slot == slot) {
                        items[i] = items.back();
                        items.pop_back();
                        break;
                    }
                }
            }
        }
    }
}

uint32_t QueryGrid::NextStamp() const {
    if (++stamp_ == 0) {
        std::fill(visited_.begin(), visited_.end(), 0u);
        stamp_ = 1;
    }
    return stamp_;
}

bool QueryGrid::Passes(const Slot& s, const Filter& filter) {
    if (s.trigger && !filter.includeTriggers) return false;
    return filter.layerMask == kAllLayers ||
           LayerMask::HasLayer(filter.layerMask, s.collider->gameObject()->layer());
}

void QueryGrid::OverlapSphere(Vector3 centre, float radius, const Filter& filter,
                              std::vector<Collider*>& out) const {
    out.clear();
    found_.clear();
    const float radiusSquared = radius * radius;
    const uint32_t stamp = NextStamp();
    const auto consider = [&](const Slot& s) {
        if (s.trigger && !filter.includeTriggers) return;
        if (!s.shape.OverlapsSphere(centre, radius)) return;
        if (!Passes(s, filter)) return;
        found_.push_back({s.order, s.collider});
    };

    for (int slot : large_) {
        const Slot& s = slots_[slot];
        if (geometry::SqrDistanceToBox(centre, s.shape.boundsMin, s.shape.boundsMax) <= radiusSquared)
            consider(s);
    }
    if (anyPlaced_) {
        Cell3 lo = CellOf(centre - Vector3(radius)), hi = CellOf(centre + Vector3(radius));
        lo = {std::max(lo.x, placedLo_.x), std::max(lo.y, placedLo_.y), std::max(lo.z, placedLo_.z)};
        hi = {std::min(hi.x, placedHi_.x), std::min(hi.y, placedHi_.y), std::min(hi.z, placedHi_.z)};
        const int64_t cellCount = lo.x > hi.x || lo.y > hi.y || lo.z > hi.z
                                      ? 0
                                      : int64_t{hi.x - lo.x + 1} * (hi.y - lo.y + 1) * (hi.z - lo.z + 1);
        if (cellCount > int64_t{liveCount_} * 2) {
            // A ball wider than the populated grid: looking at every entry is cheaper.
            for (const Slot& s : slots_) {
                if (!s.used || s.large) continue;
                if (geometry::SqrDistanceToBox(centre, s.shape.boundsMin, s.shape.boundsMax) <= radiusSquared)
                    consider(s);
            }
        } else if (cellCount > 0) {
            for (int x = lo.x; x <= hi.x; ++x) {
                for (int y = lo.y; y <= hi.y; ++y) {
                    for (int z = lo.z; z <= hi.z; ++z) {
                        const int cell = FindCell(KeyOf(x, y, z));
                        if (cell < 0) continue;
                        for (const CellItem& item : cells_[cell]) {
                            if (geometry::SqrDistanceToBox(centre, item.min, item.max) > radiusSquared)
                                continue;
                            if (item.shared) {
                                if (visited_[item.slot] == stamp) continue;
                                visited_[item.slot] = stamp;
                            }
                            consider(slots_[item.slot]);
                        }
                    }
                }
            }
        }
    }
    std::sort(found_.begin(), found_.end(), [](const Found& a, const Found& b) { return a.order < b.order; });
    out.reserve(found_.size());
    for (const Found& f : found_)
        out.push_back(f.collider);
}

void QueryGrid::CollectInBox(Vector3 min, Vector3 max, std::vector<Collider*>& out) const {
    out.clear();
    const uint32_t stamp = NextStamp();
    const auto touches = [&](Vector3 itemMin, Vector3 itemMax) {
        return itemMin.x <= max.x && itemMax.x >= min.x && itemMin.y <= max.y && itemMax.y >= min.y &&
               itemMin.z <= max.z && itemMax.z >= min.z;
    };
    for (int slot : large_) {
        const Slot& s = slots_[slot];
        if (touches(s.shape.boundsMin, s.shape.boundsMax)) out.push_back(s.collider);
    }
    if (!anyPlaced_) return;
    Cell3 lo = CellOf(min), hi = CellOf(max);
    lo = {std::max(lo.x, placedLo_.x), std::max(lo.y, placedLo_.y), std::max(lo.z, placedLo_.z)};
    hi = {std::min(hi.x, placedHi_.x), std::min(hi.y, placedHi_.y), std::min(hi.z, placedHi_.z)};
    if (lo.x > hi.x || lo.y > hi.y || lo.z > hi.z) return;
    if (int64_t{hi.x - lo.x + 1} * (hi.y - lo.y + 1) * (hi.z - lo.z + 1) > int64_t{liveCount_} * 2) {
        for (const Slot& s : slots_) {
            if (s.used && !s.large && touches(s.shape.boundsMin, s.shape.boundsMax))
                out.push_back(s.collider);
        }
        return;
    }
    for (int x = lo.x; x <= hi.x; ++x) {
        for (int y = lo.y; y <= hi.y; ++y) {
            for (int z = lo.z; z <= hi.z; ++z) {
                const int cell = FindCell(KeyOf(x, y, z));
                if (cell < 0) continue;
                for (const CellItem& item : cells_[cell]) {
                    if (!touches(item.min, item.max)) continue;
                    if (item.shared) {
                        if (visited_[item.slot] == stamp) continue;
                        visited_[item.slot] = stamp;
                    }
                    out.push_back(slots_[item.slot].collider);
                }
            }
        }
    }
}

// Walks the populated cells along the ray in order, from t = 0 to tLimit, calling visit(item) for
// every entry met once. With stopAtHit, the walk ends as soon as tLimit (which visit may lower to the
// nearest hit so far) falls inside the cell just visited, since later cells hold only farther hits.
template <class Visit>
void QueryGrid::WalkRay(Vector3 origin, Vector3 dir, float& tLimit, bool stopAtHit, Visit&& visit) const {
    if (!anyPlaced_) return;
    const Vector3 inverse = geometry::InverseDirection(dir);
    const Vector3 worldLo = Vector3(placedLo_.x, placedLo_.y, placedLo_.z) * cellSize_;
    const Vector3 worldHi = Vector3(placedHi_.x + 1, placedHi_.y + 1, placedHi_.z + 1) * cellSize_;
    float tEnter = 0, tExit = tLimit;
    if (!geometry::ClipRayToBox(origin, inverse, worldLo, worldHi, tEnter, tExit)) return;

    Cell3 cell = CellOf(origin + dir * tEnter);
    cell = {std::clamp(cell.x, placedLo_.x, placedHi_.x), std::clamp(cell.y, placedLo_.y, placedHi_.y),
            std::clamp(cell.z, placedLo_.z, placedHi_.z)};
    int step[3];
    float next[3], delta[3];
    const int start[3] = {cell.x, cell.y, cell.z};
    for (int i = 0; i < 3; ++i) {
        if (dir[i] > 0) {
            step[i] = 1;
            next[i] = ((start[i] + 1) * cellSize_ - origin[i]) * inverse[i];
            delta[i] = cellSize_ * inverse[i];
        } else if (dir[i] < 0) {
            step[i] = -1;
            next[i] = (start[i] * cellSize_ - origin[i]) * inverse[i];
            delta[i] = -cellSize_ * inverse[i];
        } else {
            step[i] = 0;
            next[i] = INFINITY;
            delta[i] = INFINITY;
        }
    }
    const int lo[3] = {placedLo_.x, placedLo_.y, placedLo_.z};
    const int hi[3] = {placedHi_.x, placedHi_.y, placedHi_.z};
    int c[3] = {cell.x, cell.y, cell.z};
    const uint32_t stamp = NextStamp();
    for (;;) {
        const int index = FindCell(KeyOf(c[0], c[1], c[2]));
        if (index >= 0) {
            for (const CellItem& item : cells_[index]) {
                if (item.shared) {
                    if (visited_[item.slot] == stamp) continue;
                    visited_[item.slot] = stamp;
                }
                visit(item);
            }
        }
        const int axis = next[0] < next[1] ? (next[0] < next[2] ? 0 : 2) : (next[1] < next[2] ? 1 : 2);
        const float cellExit = next[axis];
        if (stopAtHit && tLimit < cellExit) return;
        if (cellExit > tExit || cellExit > tLimit) return;
        c[axis] += step[axis];
        if (c[axis] < lo[axis] || c[axis] > hi[axis]) return;
        next[axis] += delta[axis];
    }
}

bool QueryGrid::Raycast(Vector3 origin, Vector3 dir, float maxDistance, const Filter& filter,
                        Hit& hit) const {
    float best = maxDistance;
    bool found = false;
    const Vector3 inverse = geometry::InverseDirection(dir);
    const auto test = [&](const Slot& s, Vector3 boxMin, Vector3 boxMax) {
        if (s.trigger && !filter.includeTriggers) return;
        float t0 = 0, t1 = best;
        if (!geometry::ClipRayToBox(origin, inverse, boxMin, boxMax, t0, t1)) return;
        float distance;
        Vector3 normal;
        if (!s.shape.Raycast(origin, dir, best, distance, normal)) return;
        if (found && (distance > best || (distance == best && s.order > hit.order))) return;
        if (!Passes(s, filter)) return;
        hit = {s.collider, distance, normal, s.order};
        best = distance;
        found = true;
    };
    for (int slot : large_) {
        const Slot& s = slots_[slot];
        test(s, s.shape.boundsMin, s.shape.boundsMax);
    }
    WalkRay(origin, dir, best, true,
            [&](const CellItem& item) { test(slots_[item.slot], item.min, item.max); });
    return found;
}

void QueryGrid::RaycastAll(Vector3 origin, Vector3 dir, float maxDistance, const Filter& filter,
                           std::vector<Hit>& hits) const {
    hits.clear();
    const Vector3 inverse = geometry::InverseDirection(dir);
    const auto test = [&](const Slot& s, Vector3 boxMin, Vector3 boxMax) {
        if (s.trigger && !filter.includeTriggers) return;
        float t0 = 0, t1 = maxDistance;
        if (!geometry::ClipRayToBox(origin, inverse, boxMin, boxMax, t0, t1)) return;
        float distance;
        Vector3 normal;
        if (!s.shape.Raycast(origin, dir, maxDistance, distance, normal)) return;
        if (!Passes(s, filter)) return;
        hits.push_back({s.collider, distance, normal, s.order});
    };
    for (int slot : large_) {
        const Slot& s = slots_[slot];
        test(s, s.shape.boundsMin, s.shape.boundsMax);
    }
    float limit = maxDistance;
    WalkRay(origin, dir, limit, false,
            [&](const CellItem& item) { test(slots_[item.slot], item.min, item.max); });
    std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
        return a.distance != b.distance ? a.distance < b.distance : a.order < b.order;
    });
}

}  // namespace engine
