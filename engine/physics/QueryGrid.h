// The index that answers rays and sphere overlaps: a uniform hash grid over the colliders' world
// boxes, with exact shape tests behind it. A collider that does not move is never touched again; a
// move costs an update of the few cells it covers. Colliders too big for the grid (grounds, large
// triggers) sit in a short list that every query tests.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/QueryShape.h"

namespace engine {

class Collider;

class QueryGrid {
  public:
    struct Filter {
        int layerMask = kAllLayers;
        bool includeTriggers = true;
    };
    struct Hit {
        Collider* collider = nullptr;
        float distance = 0;
        Vector3 normal{0, 0, 0};
        int64_t order = 0;
    };

    // `cellSize` in world units along each axis; a collider covering more than kMaxCellsPerEntry
    // cells goes to the list of big colliders instead.
    explicit QueryGrid(Vector3 cellSize = {4, 4, 4});

    static constexpr int kMaxCellsPerEntry = 64;

    // Adds a collider; `order` sorts overlap results and breaks ties between equal ray distances.
    // Returns the slot that names the entry from now on.
    int Insert(Collider* collider, int64_t order, bool trigger, QueryShape shape);
    void Update(int slot, bool trigger, QueryShape shape);
    void Remove(int slot);
    int size() const { return liveCount_; }

    // Nearest hit within maxDistance (infinite allowed), dir of unit length.
    bool Raycast(Vector3 origin, Vector3 dir, float maxDistance, const Filter& filter, Hit& hit) const;
    // Every hit, sorted by distance, equal distances by order.
    void RaycastAll(Vector3 origin, Vector3 dir, float maxDistance, const Filter& filter,
                    std::vector<Hit>& hits) const;
    // The colliders touching the ball, sorted by order. `out` is cleared first.
    void OverlapSphere(Vector3 centre, float radius, const Filter& filter, std::vector<Collider*>& out) const;
    // Every collider whose world box touches [min, max], unfiltered and in no set order. `out` is
    // cleared first.
    void CollectInBox(Vector3 min, Vector3 max, std::vector<Collider*>& out) const;

  private:
    struct Cell3 {
        int x = 0, y = 0, z = 0;
        friend bool operator==(const Cell3&, const Cell3&) = default;
    };
    // What a query reads first of an entry in a cell: its world box, what it is and who.
    struct CellBox {
        Vector3 min, max;
        int32_t slot;
        ColliderShape::Kind kind;
        bool shared;  // the entry covers more than this cell, so a query may meet it twice
        bool trigger;
        int64_t order;
        Collider* collider;
    };
    // The shape of a box, plane or sphere entry, copied into each of its cells so that a sphere query
    // over still blocks never leaves the cells' own memory; other kinds are read from their slot.
    struct CellShape {
        Vector3 center;
        float radius;  // Sphere
        Vector3 axes[3];
        Vector3 halfExtents;  // Box and Plane
    };
    // Two parallel lists: the boxes are scanned, the shapes read only for boxes that pass.
    struct Cell {
        std::vector<CellBox> boxes;
        std::vector<CellShape> shapes;
    };
    struct Slot {
        QueryShape shape;
        bool trigger = false;
        bool used = false;
        bool large = false;
        Cell3 lo, hi;
    };
    // Who each slot is, kept apart from its shape so that a query reads it only for what it keeps.
    struct Ident {
        int64_t order = 0;
        Collider* collider = nullptr;
    };

    Cell3 CellOf(Vector3 p) const;
    // The populated cells overlapping [min, max]; false when there are none.
    bool CellRange(Vector3 min, Vector3 max, Cell3& lo, Cell3& hi) const;
    static uint64_t KeyOf(int x, int y, int z);
    int FindCell(uint64_t key) const;
    int FindOrAddCell(uint64_t key);
    void GrowTable();
    void Place(int slot);
    void Unplace(int slot);
    CellBox MakeBox(int slot, bool shared) const;
    CellShape MakeShape(int slot) const;
    uint32_t NextStamp() const;
    // Whether an entry passes the trigger and layer filters; the layer is read from the object live.
    bool Passes(int slot, const Filter& filter) const;
    bool TouchesSphere(const CellBox& box, const CellShape& shape, Vector3 centre, float radius) const;
    template <class Visit>
    void WalkRay(Vector3 origin, Vector3 dir, float& tLimit, bool stopAtHit, Visit&& visit) const;

    Vector3 cellSize_;
    Vector3 inverseCellSize_;
    std::vector<Slot> slots_;
    std::vector<Ident> idents_;
    std::vector<int> freeSlots_;
    int liveCount_ = 0;
    std::vector<int> large_;

    // Open-addressing table from packed cell coordinates to an index into cells_.
    std::vector<uint64_t> tableKeys_;
    std::vector<int32_t> tableCells_;
    int tableUsed_ = 0;
    std::vector<Cell> cells_;

    // The range of cells that hold anything, so rays skip empty space.
    bool anyPlaced_ = false;
    Cell3 placedLo_, placedHi_;

    mutable std::vector<uint32_t> visited_;
    mutable uint32_t stamp_ = 0;
    mutable std::vector<Ident> found_;
};

}  // namespace engine
