// The crowd that moves every placed agent: Detour's crowd (path following, local steering and
// avoidance of each other) over the baked mesh. Internal to the navigation module; Detour stays
// out of this header.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Math.h"

class dtCrowd;

namespace engine {

class TileCacheMesh;

class NavCrowd {
  public:
    // Steering settings of one crowd member. Avoidance quality 0 (cheapest) to 3 (finest); -1
    // turns avoidance off.
    struct Member {
        float radius = 0.5f;
        float height = 2.0f;
        float speed = 3.5f;         // world units per second
        float acceleration = 8.0f;  // world units per second squared
        int avoidance = 2;
    };
    enum class Target { None, Pending, Valid, Failed };

    NavCrowd();
    ~NavCrowd();
    NavCrowd(const NavCrowd&) = delete;
    NavCrowd& operator=(const NavCrowd&) = delete;

    // Room for `capacity` members no wider than `maxRadius`. Drops every member.
    bool Init(const TileCacheMesh& mesh, int capacity, float maxRadius);
    int capacity() const { return capacity_; }
    float maxRadius() const { return maxRadius_; }

    // A member standing at `position` (a point of the mesh); -1 when the crowd is full.
    int Add(Vector3 position, const Member& member);
    void Remove(int index);
    void SetMember(int index, const Member& member);
    // Puts a member at (ref, position) at rest, forgetting its target.
    void Teleport(int index, uint32_t ref, Vector3 position, Vector3 velocity = {0, 0, 0});
    bool RequestMove(int index, uint32_t ref, Vector3 position);
    void ResetMove(int index);

    // Moves every member `seconds` forward over `mesh` (the one the crowd was made on).
    void Update(float seconds, const TileCacheMesh& mesh);

    Vector3 position(int index) const;
    Vector3 velocity(int index) const;
    Target target(int index) const;
    // The member's path ends short of its target, which it cannot reach.
    bool partial(int index) const;
    // The member lost the mesh under it (its polygon went and none was found near).
    bool lost(int index) const;
    // Distance along the path's next corners; `reachesEnd` tells whether they reach its end.
    float CornerDistance(int index, bool& reachesEnd) const;
    // Whether every polygon of the member's path is still in the mesh (a rebuilt tile replaces its
    // polygons).
    bool PathIntact(int index) const;
    // Exact distance left along the whole path.
    float PathDistance(int index, const TileCacheMesh& mesh) const;

  private:
    void ResolveOverlaps(const TileCacheMesh& mesh);

    struct Deleter {
        void operator()(dtCrowd* crowd) const;
    };
    std::unique_ptr<dtCrowd, Deleter> crowd_;
    // Scratch of ResolveOverlaps: members with their pushed positions, and the touching pairs.
    struct Overlapping {
        int index;
        float x, z, radius;
        int64_t cell;
    };
    std::vector<Overlapping> members_;
    std::vector<std::pair<int, int>> pairs_;
    int capacity_ = 0;
    float maxRadius_ = 0;
};

}  // namespace engine
