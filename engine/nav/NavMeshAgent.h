// A character that walks on the navigation mesh: it plans a path to its destination, steers
// along it around the other agents, moves its transform each navigation step and turns it
// toward where it walks.
//
// The agent joins the mesh when it is enabled (or when a mesh is baked), at the point of the mesh
// nearest to its transform. An agent that is not on or near the mesh stays where it is, logs one
// warning, and joins as soon as it is moved or warped onto the mesh. Moving its transform from
// outside puts it at the nearest point of the mesh, keeping its destination.
#pragma once

#include <cstdint>

#include "engine/core/Math.h"
#include "engine/nav/NavMeshPath.h"
#include "engine/scene/Component.h"

namespace engine {

class NavMeshSystem;

// How carefully an agent steers around the others: finer avoidance samples more candidate
// velocities each step and costs more.
enum class ObstacleAvoidanceType { NoObstacleAvoidance, LowQuality, MediumQuality, GoodQuality, HighQuality };

class NavMeshAgent : public Component {
  public:
    // Top speed, in world units per second. [Limit: >= 0]
    float speed() const { return speed_; }
    void setSpeed(float unitsPerSecond);
    // How fast the agent gains and loses speed, in world units per second squared. [Limit: >= 0]
    float acceleration() const { return acceleration_; }
    void setAcceleration(float unitsPerSecondSquared);
    // How fast the transform turns toward the walking direction, in degrees per second.
    float angularSpeed() const { return angularSpeed_; }
    void setAngularSpeed(float degreesPerSecond);
    // The agent's body, for keeping clear of the others. Walls are kept clear by the mesh, which
    // is baked for one radius. [Limit: > 0]
    float radius() const { return radius_; }
    void setRadius(float worldUnits);
    float height() const { return height_; }
    void setHeight(float worldUnits);
    // Height of the transform above the mesh surface.
    float baseOffset() const { return baseOffset_; }
    void setBaseOffset(float worldUnits);
    // The agent halts once the rest of its path is this short, keeping its path. [Limit: >= 0]
    float stoppingDistance() const { return stoppingDistance_; }
    void setStoppingDistance(float worldUnits);
    // Whether the agent turns its transform toward its velocity.
    bool updateRotation() const { return updateRotation_; }
    void setUpdateRotation(bool update) { updateRotation_ = update; }
    // HighQuality by default; cheaper settings suit crowds far larger than the game's 200.
    ObstacleAvoidanceType obstacleAvoidanceType() const { return avoidance_; }
    void setObstacleAvoidanceType(ObstacleAvoidanceType type);

    // Asks for a path to `target`. A target off the mesh or inside a carved obstacle leads to the
    // nearest reachable point. Returns false, with a warning, for a target that is not a finite
    // point or an agent that is not on the mesh. Before any mesh is baked the request waits for it.
    bool SetDestination(Vector3 target);
    // The point the agent walks to (on the mesh), or its own position when it has none.
    Vector3 destination() const;
    // A stopped agent brakes and stands, keeping its path; clearing the flag walks on.
    bool isStopped() const { return isStopped_; }
    void setIsStopped(bool stopped);
    // Forgets the path; the agent brakes to a halt.
    void ResetPath();
    // Puts the agent at the nearest point of the mesh to `position` at once, forgetting its path.
    // Returns false (and leaves the agent where it was) when no mesh is near.
    bool Warp(Vector3 position);

    // World units per second, as the agent moved in the last navigation step.
    Vector3 velocity() const;
    // Distance left along the path; 0 with no destination, infinity while the path is pending
    // or when there is none.
    float remainingDistance() const;
    bool hasPath() const;
    bool pathPending() const;
    NavMeshPathStatus pathStatus() const;
    bool isOnNavMesh() const { return crowdIndex_ >= 0; }

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class NavMeshSystem;
    NavMeshSystem* system() const;
    void Changed();

    float speed_ = 3.5f;
    float acceleration_ = 8.0f;
    float angularSpeed_ = 120.0f;
    float radius_ = 0.5f;
    float height_ = 2.0f;
    float baseOffset_ = 0.0f;
    float stoppingDistance_ = 0.0f;
    bool updateRotation_ = true;
    bool isStopped_ = false;
    ObstacleAvoidanceType avoidance_ = ObstacleAvoidanceType::HighQuality;

    // Kept by the navigation system.
    int slot_ = -1;        // in the system's list of agents
    int crowdIndex_ = -1;  // in the crowd; -1 while not on the mesh
    bool hasDestination_ = false;
    bool destinationSubmitted_ = false;  // handed to the crowd (not waiting for a mesh or placement)
    Vector3 requestedDestination_{0, 0, 0};
    Vector3 destination_{0, 0, 0};  // the requested point brought onto the mesh
    uint32_t destinationRef_ = 0;
    bool warnedOffMesh_ = false;
    uint64_t writtenPoseStamp_ = 0;  // the transform's stamp after the system last moved it
    uint64_t triedPoseStamp_ = 0;    // the stamp and mesh a failed placement was tried with
    int triedMeshVersion_ = -1;
    float appliedSpeed_ = -1.0f;  // what the crowd was last told
    int appliedAvoidance_ = -2;
};

}  // namespace engine
