// The engine's navigation: it owns the baked mesh, the carved obstacles and the crowd of agents,
// and runs the navigation step of each frame (FramePhase::Navigation, after the updates and the
// routines):
//   0. A bake asked for with BakeAtNavigationStep runs, with the obstacles as the frame's starts
//      left them.
//   1. Obstacle changes of the frame reach the mesh: removed and moved obstacles leave it, new
//      ones are cut in, and each touched tile is rebuilt once. Agents
//      whose paths crossed a rebuilt tile plan again, and so do agents held short of their
//      destination when the mesh opens.
//   2. Agents that are not yet on the mesh try to join it; agents whose transform was moved from
//      outside are put at the nearest point of the mesh.
//   3. The crowd moves by the frame's scaled time, cut into sub-steps no longer than
//      maxSubStep() (a long step throws the crowd's steering apart).
//   4. Each agent's transform takes its new position and turns toward its velocity.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/nav/NavMeshBuildSettings.h"
#include "engine/nav/NavMeshHit.h"
#include "engine/nav/NavMeshPath.h"
#include "engine/scene/Engine.h"

namespace engine {

class NavCrowd;
class NavGeometry;
class NavMeshAgent;
class NavMeshObstacle;
class TileCacheMesh;
struct ObstacleBox;

class NavMeshSystem : public EngineSystem {
  public:
    NavMeshSystem();
    ~NavMeshSystem() override;

    void RunPhase(FramePhase phase) override;

    // Bakes `geometry`, replacing the current mesh, with every enabled carving obstacle cut in;
    // agents are put on it at once. `owner` tags the mesh (the surface that baked it). Returns
    // false, with an error in the log, when nothing could be baked; there is no mesh then.
    bool Bake(const NavGeometry& geometry, const NavMeshBuildSettings& settings, const void* owner = nullptr);
    // Leaves `bake` (which calls Bake) for this frame's navigation step, or for the first query
    // of the mesh before it, whichever comes first; a scene's starts that switch obstacles off
    // after asking then cost the bake nothing. A later request or bake replaces it.
    void BakeAtNavigationStep(std::function<void()> bake, const void* owner);
    // Runs the bake left for the navigation step, if any.
    void RunPendingBake();
    // Removes the mesh and any bake left for later (only when it is `owner`'s, if given). Agents
    // stay where they are and wait.
    void Clear(const void* owner = nullptr);
    // These and the queries below run a bake left for the navigation step first.
    bool hasNavMesh() const;
    const void* owner() const;
    // The settings of the current mesh.
    const NavMeshBuildSettings& settings() const;

    // One navigation step of `seconds` (scaled); the frame's navigation phase runs it.
    void Step(float seconds);
    // Brings obstacle changes into the mesh now.
    void UpdateObstacles();

    // Longest crowd step, in seconds. [Limit: > 0]
    float maxSubStep() const { return maxSubStep_; }
    void setMaxSubStep(float seconds);

    // Figures of the current mesh.
    int tileCount() const;
    int polygonCount() const;
    int carvedObstacleCount() const;  // obstacles cut into the mesh
    int obstacleCapacity() const;     // room in the mesh's obstacle table before it grows
    // Tiles rebuilt by the last obstacle update.
    int lastRebuiltTileCount() const { return lastRebuiltTiles_; }
    // Bytes the mesh keeps for rebuilding tiles (stored layers and obstacle tables).
    size_t storedBytes() const;
    int agentCount() const { return static_cast<int>(agents_.size()); }
    int placedAgentCount() const;

    // The queries behind NavMesh.
    bool SamplePosition(Vector3 point, float maxDistance, NavMeshHit& hit) const;
    bool CalculatePath(Vector3 source, Vector3 target, NavMeshPath& path) const;

  private:
    friend class NavMeshAgent;
    friend class NavMeshObstacle;

    // Agents.
    void Register(NavMeshAgent& agent);
    void Unregister(NavMeshAgent& agent);
    void AgentChanged(NavMeshAgent& agent);
    bool RequestDestination(NavMeshAgent& agent, Vector3 target);
    void ResetPath(NavMeshAgent& agent);
    bool Warp(NavMeshAgent& agent, Vector3 position);
    Vector3 AgentVelocity(const NavMeshAgent& agent) const;
    float RemainingDistance(const NavMeshAgent& agent) const;
    bool AgentHasPath(const NavMeshAgent& agent) const;
    bool AgentPathPending(const NavMeshAgent& agent) const;
    NavMeshPathStatus AgentPathStatus(const NavMeshAgent& agent) const;

    bool TryPlace(NavMeshAgent& agent);
    bool JoinCrowd(NavMeshAgent& agent, uint32_t ref, Vector3 point);
    void LeaveCrowd(NavMeshAgent& agent);
    void WarnOffMesh(NavMeshAgent& agent, Vector3 where);
    void RebuildCrowd(int capacity, float maxRadius);
    void ApplySteering(NavMeshAgent& agent);
    void PrefetchAgents(size_t index) const;
    void WriteTransform(NavMeshAgent& agent, float seconds);
    bool SubmitDestination(NavMeshAgent& agent, bool force);
    Vector3 PlacementExtents(const NavMeshAgent& agent) const;

    // Obstacles.
    void Register(NavMeshObstacle& obstacle);
    void Unregister(NavMeshObstacle& obstacle);
    void ObstacleChanged(NavMeshObstacle& obstacle);
    void Unqueue(NavMeshObstacle& obstacle);
    ObstacleBox ShapeOf(const NavMeshObstacle& obstacle, const NavMeshBuildSettings& settings) const;
    // Takes every agent out of the crowd and drops it; returns its capacity.
    int DropCrowd();
    // The boxes of every carving obstacle, forgetting what was carved before.
    void GatherCarving(const NavMeshBuildSettings& settings, std::vector<ObstacleBox>& boxes,
                       std::vector<NavMeshObstacle*>& carving);
    void KeepCarvings(const std::vector<NavMeshObstacle*>& carving, const std::vector<ObstacleBox>& boxes,
                      const std::vector<uint32_t>& ids);
    // The public entry points call this first; const queries may run the pending bake too.
    void Settle() const;
    // After the mesh changed: agents whose paths cross a rebuilt tile plan again; when it
    // `opened`, so do those held short of their destination.
    void ReplanAfterChange(bool opened);

    std::unique_ptr<TileCacheMesh> mesh_;
    std::unique_ptr<NavCrowd> crowd_;
    const void* owner_ = nullptr;
    int meshVersion_ = 0;
    int crowdMeshVersion_ = -1;
    float maxSubStep_ = 1.0f / 30.0f;

    std::vector<NavMeshAgent*> agents_;
    std::vector<NavMeshObstacle*> obstacles_;
    std::vector<NavMeshObstacle*> obstacleQueue_;
    // Obstacles that went away, still cut into the mesh.
    std::vector<uint32_t> orphanedCarvings_;
    std::function<void()> pendingBake_;
    const void* pendingOwner_ = nullptr;
    int lastRebuiltTiles_ = 0;
};

}  // namespace engine
