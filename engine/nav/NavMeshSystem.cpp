/*
 * Keeps one navigation mesh, the crowd that walks on it, and pointers to the registered agents and
 * obstacles, and moves them forward together at the navigation phase. A step runs a deferred bake,
 * applies queued obstacle changes, takes in agents moved from outside, advances the crowd and
 * writes the results to the transforms. An agent's crowdIndex_ is -1 while it is not in the crowd,
 * and an obstacle's carvedId_ is 0 while nothing is cut for it. Pose stamps tell outside moves
 * from the system's own writes. The crowd reads the mesh, so it is dropped before the mesh is
 * replaced.
 */
#include "engine/nav/NavMeshSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/nav/NavCrowd.h"
#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/TileCacheMesh.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {

// Lower limit for a crowd made by RebuildCrowd, so a scene can gain agents for a while before the
// crowd must be made again.
constexpr int kInitialCrowdCapacity = 256;
constexpr float kInfinity = std::numeric_limits<float>::infinity();

bool Finite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

std::string Describe(Vector3 v) {
    // snprintf cuts the text at the buffer: three coordinates near 1e38 need over 120 characters
    // and lose their tail instead of overrunning it.
    char text[96];
    std::snprintf(text, sizeof(text), "(%.2f, %.2f, %.2f)", static_cast<double>(v.x),
                  static_cast<double>(v.y), static_cast<double>(v.z));
    return text;
}

int AvoidanceLevel(ObstacleAvoidanceType type) {
    switch (type) {
        case ObstacleAvoidanceType::NoObstacleAvoidance:
            return -1;
        case ObstacleAvoidanceType::LowQuality:
            return 0;
        case ObstacleAvoidanceType::MediumQuality:
            return 1;
        case ObstacleAvoidanceType::GoodQuality:
            return 2;
        case ObstacleAvoidanceType::HighQuality:
            return 3;
    }
    // Reached by a value outside the enumerators, which then counts as medium quality.
    return 1;
}

// A box the mesh can take: finite, and within the reach of any mesh (boxes of absurd size come
// from broken transforms).
bool Carvable(const ObstacleBox& box) {
    return Finite(box.center) && Finite(box.halfExtents) &&
           glm::all(glm::lessThan(glm::abs(box.center), Vector3(1e6f))) &&
           glm::all(glm::lessThan(box.halfExtents, Vector3(1e5f)));
}

// Smallest angle between two headings, in degrees.
float YawDifference(float a, float b) {
    // Headings 350 and 10 differ by 340, which is over 180, so the result is 20. The fmod takes
    // out whole turns first: 725 against 0 gives 5.
    const float d = std::fmod(std::fabs(a - b), 360.0f);
    return d > 180.0f ? 360.0f - d : d;
}

}  // namespace

NavMeshSystem::NavMeshSystem()
    : mesh_(std::make_unique<TileCacheMesh>()), crowd_(std::make_unique<NavCrowd>()) {}

NavMeshSystem::~NavMeshSystem() {
    // Components that outlive the system (an engine torn down around them) must not call back.
    for (NavMeshAgent* a : agents_) {
        // Slot -1 is the unregistered state that both Unregister methods test before they touch a
        // list.
        a->slot_ = -1;
        a->crowdIndex_ = -1;
    }
    for (NavMeshObstacle* o : obstacles_) {
        o->slot_ = -1;
        o->queueIndex_ = -1;
        o->carvedId_ = 0;
    }
    pendingBake_ = nullptr;
    // The crowd goes while the mesh it reads still exists, whatever order the members are declared
    // in.
    crowd_.reset();
}

void NavMeshSystem::RunPhase(FramePhase phase) {
    if (phase == FramePhase::Navigation) Step(Time::deltaTime());
}

// Const so that queries can call it, though the bake it may run changes the system. Queries made
// from inside that bake do not start it again, because RunPendingBake empties the request before
// calling it.
void NavMeshSystem::Settle() const {
    // Asking about the mesh is asking for the mesh the bake left for later would make.
    if (pendingBake_) const_cast<NavMeshSystem*>(this)->RunPendingBake();
}

void NavMeshSystem::RunPendingBake() {
    if (!pendingBake_) return;
    // Moved out before the call because the bake normally ends in Bake, which clears pendingBake_:
    // called in place, the function would be destroyed while it runs.
    const std::function<void()> bake = std::move(pendingBake_);
    pendingBake_ = nullptr;
    pendingOwner_ = nullptr;
    bake();
}

// There is one place for a request, so a second one replaces the first. The owner is just a key
// for Clear to compare.
void NavMeshSystem::BakeAtNavigationStep(std::function<void()> bake, const void* owner) {
    pendingBake_ = std::move(bake);
    pendingOwner_ = owner;
}

bool NavMeshSystem::hasNavMesh() const {
    Settle();
    return mesh_->ready();
}

const void* NavMeshSystem::owner() const {
    Settle();
    return owner_;
}

const NavMeshBuildSettings& NavMeshSystem::settings() const {
    Settle();
    return mesh_->settings();
}

// Step divides by this value, so zero, negative and non-finite values are ignored and the former
// limit stays.
void NavMeshSystem::setMaxSubStep(float seconds) {
    if (std::isfinite(seconds) && seconds > 0) maxSubStep_ = seconds;
}

// ---------------------------------------------------------------------------------------------
// The mesh

bool NavMeshSystem::Bake(const NavGeometry& geometry, const NavMeshBuildSettings& settings,
                         const void* owner) {
    // This bake replaces whatever one was left for later.
    pendingBake_ = nullptr;
    pendingOwner_ = nullptr;
    // The crowd reads the mesh about to be replaced: let go of it first.
    const int crowdCapacity = DropCrowd();
    // These ids belong to the mesh being replaced; kept, they could later remove cuts of the new
    // one.
    orphanedCarvings_.clear();
    // Filled in step by GatherCarving: boxes[i] is the shape of carving[i], and ids[i] from the
    // mesh is matched to both afterwards.
    std::vector<ObstacleBox> boxes;
    std::vector<NavMeshObstacle*> carving;
    GatherCarving(settings, boxes, carving);

    // Raised before the outcome is known. If the bake fails, the crowd's recorded version no
    // longer matches and TryPlace turns agents away; the owner, cleared next, also stays empty.
    ++meshVersion_;
    owner_ = nullptr;
    std::vector<TileCacheMesh::ObstacleId> ids;
    std::string error;
    if (!mesh_->Bake(geometry, settings, boxes, ids, error)) {
        Log::Error("[ERROR] The navigation mesh was not baked: " + error + ".");
        return false;
    }
    if (mesh_->skippedTriangles() > 0) {
        Log::Warning("[WARNING] The navigation bake left out " + std::to_string(mesh_->skippedTriangles()) +
                     " triangles with an index outside their vertices or a vertex that is not finite.");
    }
    KeepCarvings(carving, boxes, ids);
    owner_ = owner;
    // Runs after the cuts are recorded and the mesh is ready, since it places the agents at once.
    // The former capacity is passed on so a crowd that had grown does not have to grow again.
    RebuildCrowd(crowdCapacity, 0);
    return true;
}

// Agents lose their crowd index and submitted path but keep hasDestination_ and
// requestedDestination_, so JoinCrowd can send them on their way again on the next mesh.
int NavMeshSystem::DropCrowd() {
    for (NavMeshAgent* a : agents_) {
        a->crowdIndex_ = -1;
        a->destinationSubmitted_ = false;
    }
    const int capacity = crowd_->capacity();
    crowd_ = std::make_unique<NavCrowd>();
    return capacity;
}

void NavMeshSystem::GatherCarving(const NavMeshBuildSettings& settings, std::vector<ObstacleBox>& boxes,
                                  std::vector<NavMeshObstacle*>& carving) {
    // The bake reads the present state of all registered obstacles, so changes queued for the old
    // mesh have nothing to add.
    for (NavMeshObstacle* o : obstacleQueue_)
        o->queueIndex_ = -1;
    obstacleQueue_.clear();
    for (NavMeshObstacle* o : obstacles_) {
        // An id from the old mesh means nothing on the new one. Obstacles skipped below keep 0,
        // which marks them as not carved.
        o->carvedId_ = 0;
        o->reshaped_ = false;
        if (!o->carving_) continue;
        // Takes the settings of the coming bake, because mesh_ still holds those of the previous
        // one.
        const ObstacleBox box = ShapeOf(*o, settings);
        if (!Carvable(box)) continue;
        boxes.push_back(box);
        carving.push_back(o);
    }
}

void NavMeshSystem::KeepCarvings(const std::vector<NavMeshObstacle*>& carving,
                                 const std::vector<ObstacleBox>& boxes, const std::vector<uint32_t>& ids) {
    for (size_t i = 0; i < carving.size(); ++i) {
        NavMeshObstacle& o = *carving[i];
        o.carvedId_ = ids[i];
        // Stores the box as it was cut, not the obstacle's latest pose: UpdateObstacles measures
        // drift from here, so small moves add up.
        o.carvedCenter_ = boxes[i].center;
        o.carvedHalfExtents_ = boxes[i].halfExtents;
        o.carvedYaw_ = boxes[i].yawDegrees;
    }
}

void NavMeshSystem::Clear(const void* owner) {
    // The request is dropped even when this owner does not own the current mesh. A surface
    // disabled before its first bake gets this far and leaves another surface's mesh alone. A null
    // owner clears both.
    if (pendingBake_ && (owner == nullptr || owner == pendingOwner_)) {
        pendingBake_ = nullptr;
        pendingOwner_ = nullptr;
    }
    if (owner != nullptr && owner != owner_) return;
    DropCrowd();
    for (NavMeshObstacle* o : obstacles_)
        o->carvedId_ = 0;
    for (NavMeshObstacle* o : obstacleQueue_)
        o->queueIndex_ = -1;
    // The obstacles themselves stay registered, so the next bake finds them without the queue.
    obstacleQueue_.clear();
    orphanedCarvings_.clear();
    mesh_ = std::make_unique<TileCacheMesh>();
    owner_ = nullptr;
    ++meshVersion_;
}

int NavMeshSystem::tileCount() const {
    Settle();
    return mesh_->tileCount();
}
int NavMeshSystem::polygonCount() const {
    Settle();
    return mesh_->polygonCount();
}
int NavMeshSystem::carvedObstacleCount() const {
    Settle();
    return mesh_->obstacleCount();
}
int NavMeshSystem::obstacleCapacity() const {
    Settle();
    return mesh_->ready() ? mesh_->obstacleCapacity() : 0;
}
size_t NavMeshSystem::storedBytes() const {
    Settle();
    return mesh_->storedBytes();
}
// Counts the agents that stand in the crowd; registered agents that are off the mesh are left out.
int NavMeshSystem::placedAgentCount() const {
    Settle();
    return static_cast<int>(std::count_if(agents_.begin(), agents_.end(),
                                          [](const NavMeshAgent* a) { return a->crowdIndex_ >= 0; }));
}

// ---------------------------------------------------------------------------------------------
// The navigation step

void NavMeshSystem::Step(float seconds) {
    // Comes before the obstacle changes, because a bake cuts in the obstacles as they are and
    // empties the queue.
    RunPendingBake();
    if (!mesh_->ready()) return;
    UpdateObstacles();
    // UpdateObstacles can itself run a bake through Settle, so readiness is asked again.
    if (!mesh_->ready()) return;

    for (size_t i = 0; i < agents_.size(); ++i) {
        PrefetchAgents(i);
        NavMeshAgent& a = *agents_[i];
        const uint64_t stamp = a.transform()->poseStamp();
        if (a.crowdIndex_ < 0) {
            // Another try is made when the pose or the mesh version differs from the last one; an
            // agent that stands still off the mesh does not cost a search each step.
            if (stamp != a.triedPoseStamp_ || a.triedMeshVersion_ != meshVersion_) TryPlace(a);
            continue;
        }
        // WriteTransform, JoinCrowd and Warp store the stamp after their own writes, so a
        // different stamp means that something else changed the transform.
        if (stamp != a.writtenPoseStamp_) {
            // Moved from outside: stand at the nearest point of the mesh, keeping the destination.
            const Vector3 to = a.transform()->position() - Vector3{0, a.baseOffset_, 0};
            uint32_t ref = 0;
            Vector3 nearest;
            if (!Finite(to) || !mesh_->FindNearest(to, PlacementExtents(a), ref, nearest)) {
                LeaveCrowd(a);
                // Records this pose as tried, otherwise the next step would repeat the same search
                // through TryPlace.
                a.triedPoseStamp_ = stamp;
                a.triedMeshVersion_ = meshVersion_;
                WarnOffMesh(a, to);
                continue;
            }
            crowd_->Teleport(a.crowdIndex_, ref, nearest);
            // Forced, because the path kept by the crowd starts from where the agent stood before.
            if (a.hasDestination_) SubmitDestination(a, true);
        }
        ApplySteering(a);
    }

    if (seconds > 0) {
        // With maxSubStep_ at 0.02, a step of 0.05 s gives ceil(2.499) = 3 updates of about 0.0167
        // s. The small subtraction keeps 0.04 s at 2 updates when rounding puts the quotient just
        // above 2. At zero seconds the crowd does not advance, but poses are still written below.
        const int steps = std::max(1, static_cast<int>(std::ceil(seconds / maxSubStep_ - 1e-3f)));
        for (int i = 0; i < steps; ++i)
            crowd_->Update(seconds / static_cast<float>(steps), *mesh_);
    }

    // A second pass, since positions are final only after the whole crowd has advanced.
    for (size_t i = 0; i < agents_.size(); ++i) {
        PrefetchAgents(i);
        NavMeshAgent& a = *agents_[i];
        if (a.crowdIndex_ < 0) continue;
        if (crowd_->lost(a.crowdIndex_)) {
            // The ground went from under it (an obstacle was carved there): step out to the
            // nearest point left.
            uint32_t ref = 0;
            Vector3 nearest;
            const Vector3 at = crowd_->position(a.crowdIndex_);
            if (!mesh_->FindNearestAnywhere(at, PlacementExtents(a).x, ref, nearest)) {
                LeaveCrowd(a);
                WarnOffMesh(a, at);
                continue;
            }
            crowd_->Teleport(a.crowdIndex_, ref, nearest);
            if (a.hasDestination_) SubmitDestination(a, true);
        }
        WriteTransform(a, seconds);
    }
}

void NavMeshSystem::PrefetchAgents(size_t i) const {
    // The agents and their objects lie all over memory, and each is read once per pass: ask for
    // the ones a few places ahead so their reads overlap instead of waiting one after another.
    constexpr size_t kAheadAgent = 8, kAheadPose = 4;
    // The agent is fetched further ahead than its pose, because finding the pose means reading the
    // agent: agent 12 is asked for at i = 4 and its pose at i = 8.
    if (i + kAheadAgent < agents_.size()) __builtin_prefetch(agents_[i + kAheadAgent]);
    if (i + kAheadPose < agents_.size()) agents_[i + kAheadPose]->transform()->PrefetchPose();
}

void NavMeshSystem::WriteTransform(NavMeshAgent& a, float seconds) {
    Transform* t = a.transform();
    // Adds back the offset that placement subtracts: the crowd works with points on the mesh, the
    // transform stands baseOffset_ above them.
    const Vector3 p = crowd_->position(a.crowdIndex_) + Vector3{0, a.baseOffset_, 0};
    // The limit is a squared length, so moves under a millionth of a unit are not written and a
    // resting agent does not disturb its children and listeners.
    const bool move = math::SqrMagnitude(t->position() - p) > 1e-12f;
    bool turn = false;
    Quaternion next{};
    if (a.updateRotation_ && seconds > 0) {
        Vector3 v = crowd_->velocity(a.crowdIndex_);
        // Flattened so that the agent turns about the vertical and does not lean on slopes.
        v.y = 0;
        // Below 0.01 units per second the heading is not followed; a velocity of zero has no
        // direction to look along.
        if (math::SqrMagnitude(v) > 1e-4f) {
            const Quaternion current = t->rotation();
            // Turns by at most angularSpeed_ times the step: 120 degrees per second over 0.02 s
            // allows 2.4 degrees. A negative speed counts as 0.
            next = math::RotateTowards(current, math::LookRotation(v),
                                       std::max(0.0f, a.angularSpeed_) * seconds);
            turn = math::Angle(current, next) > 1e-4f;
        }
    }
    // One pose change, so the transform tells its children and listeners once.
    if (move && turn)
        t->SetPositionAndRotation(p, next);
    else if (move)
        t->setPosition(p);
    else if (turn)
        t->setRotation(next);
    // Read after the write; an earlier stamp would make the next Step take this change for a move
    // from outside and teleport the agent.
    a.writtenPoseStamp_ = t->poseStamp();
}

void NavMeshSystem::ApplySteering(NavMeshAgent& a) {
    float speed = a.speed_;
    // Stopping sets the speed to 0 and leaves the path in place, so the agent can go on without a
    // new search.
    if (a.isStopped_) {
        speed = 0;
    } else if (a.hasDestination_ && a.destinationSubmitted_ && a.stoppingDistance_ > 0 &&
               crowd_->target(a.crowdIndex_) == NavCrowd::Target::Valid) {
        bool reachesEnd = false;
        // The corner distance is the whole way left only when reachesEnd is set. Otherwise the
        // full path is measured, and just when the near part is already within range: with a
        // stopping distance of 2, a near part of 1.5 and a path of 6, the agent walks on.
        const float near = crowd_->CornerDistance(a.crowdIndex_, reachesEnd);
        if (near <= a.stoppingDistance_ &&
            (reachesEnd || crowd_->PathDistance(a.crowdIndex_, *mesh_) <= a.stoppingDistance_))
            speed = 0;
    }
    const int avoidance = AvoidanceLevel(a.avoidance_);
    // Radius, height and acceleration are not compared here. A change to them gets through because
    // AgentChanged first sets appliedSpeed_ to -1.
    if (speed == a.appliedSpeed_ && avoidance == a.appliedAvoidance_) return;
    NavCrowd::Member m;
    // The crowd is made for a largest radius, and a member must not exceed it.
    m.radius = std::min(a.radius_, crowd_->maxRadius());
    m.height = a.height_;
    m.speed = speed;
    m.acceleration = a.acceleration_;
    m.avoidance = avoidance;
    crowd_->SetMember(a.crowdIndex_, m);
    a.appliedSpeed_ = speed;
    a.appliedAvoidance_ = avoidance;
}

// ---------------------------------------------------------------------------------------------
// Agents

Vector3 NavMeshSystem::PlacementExtents(const NavMeshAgent& a) const {
    // Reach of the search around an agent, never under one unit. With a mesh radius of 0.4, an
    // agent of radius 0.8 and height 2 gets 1.6 across and 2 up and down.
    const float across = std::max(1.0f, 2.0f * std::max(a.radius_, mesh_->settings().agentRadius));
    return {across, std::max(1.0f, a.height_), across};
}

void NavMeshSystem::Register(NavMeshAgent& a) {
    a.slot_ = static_cast<int>(agents_.size());
    agents_.push_back(&a);
    a.crowdIndex_ = -1;
    a.triedMeshVersion_ = -1;
    a.appliedSpeed_ = -1;
    // Without a mesh the agent just waits in the list; the RebuildCrowd at the end of a successful
    // bake places it.
    if (!mesh_->ready()) return;
    // Both limits are fixed when a crowd is made, so going past either needs a new one. The 257th
    // agent in a crowd of 256 leads to one of 512, and the rebuild places the new agent along with
    // the others.
    if (a.radius_ > crowd_->maxRadius() || static_cast<int>(agents_.size()) > crowd_->capacity()) {
        RebuildCrowd(crowd_->capacity() * 2, 0);
    } else {
        TryPlace(a);
    }
}

void NavMeshSystem::Unregister(NavMeshAgent& a) {
    if (a.slot_ < 0) return;
    LeaveCrowd(a);
    // The last agent fills the gap, so removal does not shift the list: with five agents, removing
    // slot 1 moves the one in slot 4 there. If the agent is itself the last, the lines still hold
    // because its slot_ is set to -1 at the end.
    NavMeshAgent* last = agents_.back();
    agents_[a.slot_] = last;
    last->slot_ = a.slot_;
    agents_.pop_back();
    a.slot_ = -1;
    a.hasDestination_ = false;
}

void NavMeshSystem::AgentChanged(NavMeshAgent& a) {
    // Outside the crowd nothing needs pushing; JoinCrowd reads the current values when the agent
    // is placed.
    if (a.crowdIndex_ < 0) return;
    if (a.radius_ > crowd_->maxRadius()) {
        RebuildCrowd(crowd_->capacity(), 0);
        return;
    }
    a.appliedSpeed_ = -1;  // push the new body and limits now
    ApplySteering(a);
}

void NavMeshSystem::RebuildCrowd(int capacity, float maxRadius) {
    for (NavMeshAgent* a : agents_) {
        a->crowdIndex_ = -1;
        a->destinationSubmitted_ = false;
    }
    float radius = std::max(maxRadius, mesh_->settings().agentRadius);
    for (const NavMeshAgent* a : agents_)
        radius = std::max(radius, a->radius_);
    // At least one place for each registered agent, whatever capacity was asked for.
    capacity = std::max({capacity, kInitialCrowdCapacity, static_cast<int>(agents_.size())});
    if (!crowd_->Init(*mesh_, capacity, radius)) {
        Log::Error("[ERROR] The navigation crowd could not be made for " + std::to_string(capacity) +
                   " agents.");
        return;
    }
    // Must come before the loop: TryPlace refuses agents while the crowd's version differs from
    // the mesh's.
    crowdMeshVersion_ = meshVersion_;
    for (size_t i = 0; i < agents_.size(); ++i)
        TryPlace(*agents_[i]);
}

bool NavMeshSystem::TryPlace(NavMeshAgent& a) {
    Transform* t = a.transform();
    // Both marks are set before the early returns, so a failed try counts as made and Step does
    // not repeat it until something changes.
    a.triedPoseStamp_ = t->poseStamp();
    a.triedMeshVersion_ = meshVersion_;
    if (!mesh_->ready() || crowdMeshVersion_ != meshVersion_) return false;
    // Searches from the agent's foot: a transform at height 1 with baseOffset_ 1 looks for ground
    // at height 0.
    const Vector3 at = t->position() - Vector3{0, a.baseOffset_, 0};
    uint32_t ref = 0;
    Vector3 nearest;
    if (!Finite(at) || !mesh_->FindNearest(at, PlacementExtents(a), ref, nearest)) {
        WarnOffMesh(a, at);
        return false;
    }
    return JoinCrowd(a, ref, nearest);
}

bool NavMeshSystem::JoinCrowd(NavMeshAgent& a, uint32_t ref, Vector3 point) {
    NavCrowd::Member m;
    m.radius = std::min(a.radius_, crowd_->maxRadius());
    m.height = a.height_;
    m.speed = a.isStopped_ ? 0 : a.speed_;
    m.acceleration = a.acceleration_;
    m.avoidance = AvoidanceLevel(a.avoidance_);
    const int index = crowd_->Add(point, m);
    if (index < 0) {
        // Full: a crowd twice the size takes everyone again, this agent included.
        RebuildCrowd(crowd_->capacity() * 2, 0);
        // The rebuild has already run TryPlace on this agent, so its index tells the outcome;
        // going on here would add it twice.
        return a.crowdIndex_ >= 0;
    }
    // Add takes just the point; this also gives the crowd the polygon that the search found.
    crowd_->Teleport(index, ref, point);
    a.crowdIndex_ = index;
    // Being back on the mesh re-arms the warning for the next time the agent falls off it.
    a.warnedOffMesh_ = false;
    a.appliedSpeed_ = m.speed;
    a.appliedAvoidance_ = m.avoidance;
    Transform* t = a.transform();
    const Vector3 p = point + Vector3{0, a.baseOffset_, 0};
    if (math::SqrMagnitude(t->position() - p) > 1e-12f) t->setPosition(p);
    a.writtenPoseStamp_ = t->poseStamp();
    // Picks up a destination that was asked for before the mesh existed or kept while the agent
    // was out of the crowd.
    if (a.hasDestination_) SubmitDestination(a, true);
    return true;
}

// hasDestination_ stays set, so the agent resumes its way when it joins again. Callers that want
// it forgotten clear it themselves.
void NavMeshSystem::LeaveCrowd(NavMeshAgent& a) {
    if (a.crowdIndex_ < 0) return;
    crowd_->Remove(a.crowdIndex_);
    a.crowdIndex_ = -1;
    a.destinationSubmitted_ = false;
}

void NavMeshSystem::WarnOffMesh(NavMeshAgent& a, Vector3 where) {
    if (a.warnedOffMesh_) return;
    a.warnedOffMesh_ = true;
    Log::Warning("[WARNING] NavMeshAgent on '" + a.name() + "' is not on the navigation mesh at " +
                 Describe(where) + "; it stays where it is until it is moved or warped onto the mesh.");
}

bool NavMeshSystem::SubmitDestination(NavMeshAgent& a, bool force) {
    if (a.crowdIndex_ < 0) {
        a.destinationSubmitted_ = false;
        return false;
    }
    uint32_t ref = 0;
    Vector3 nearest;
    // Starts from the point the caller asked for, not from the earlier snapped one, so a changed
    // mesh can bring the agent closer to it.
    if (!mesh_->FindNearestAnywhere(a.requestedDestination_, PlacementExtents(a).x, ref, nearest))
        return false;
    // Lets a caller repeat the same destination each frame without restarting the search; points
    // within 0.001 units on the same polygon count as the same. Callers pass force when the agent
    // or the mesh has changed under the path.
    if (!force && a.destinationSubmitted_ && ref == a.destinationRef_ &&
        math::SqrMagnitude(nearest - a.destination_) < 1e-6f) {
        // The same point again: a path to it is kept, or on its way.
        const NavCrowd::Target target = crowd_->target(a.crowdIndex_);
        if (target == NavCrowd::Target::Valid || target == NavCrowd::Target::Pending) return true;
    }
    if (!crowd_->RequestMove(a.crowdIndex_, ref, nearest)) return false;
    // Stored after the crowd has accepted the move, so a refused request does not overwrite the
    // record of the last accepted one.
    a.destination_ = nearest;
    a.destinationRef_ = ref;
    a.destinationSubmitted_ = true;
    return true;
}

bool NavMeshSystem::RequestDestination(NavMeshAgent& a, Vector3 target) {
    if (!Finite(target)) {
        Log::Warning("[WARNING] NavMeshAgent on '" + a.name() + "' refused the destination " +
                     Describe(target) + ": it is not a finite point.");
        return false;
    }
    // Asks the mesh directly instead of through hasNavMesh, so setting a destination does not
    // bring a deferred bake forward.
    if (!mesh_->ready()) {
        // No mesh yet (it is baked at scene start, at the frame's navigation step): the request
        // waits for it.
        a.hasDestination_ = true;
        a.destinationSubmitted_ = false;
        a.requestedDestination_ = target;
        a.destination_ = target;
        return true;
    }
    if (a.crowdIndex_ < 0) {
        // The request is refused, but a destination the agent already had is kept.
        WarnOffMesh(a, a.transform()->position());
        return false;
    }
    // Without a former destination the submission is forced, so an old snapped point cannot pass
    // for a current path.
    const bool had = a.hasDestination_;
    a.requestedDestination_ = target;
    a.hasDestination_ = true;
    if (!SubmitDestination(a, !had)) {
        a.hasDestination_ = false;
        return false;
    }
    return true;
}

void NavMeshSystem::ResetPath(NavMeshAgent& a) {
    a.hasDestination_ = false;
    a.destinationSubmitted_ = false;
    if (a.crowdIndex_ >= 0) crowd_->ResetMove(a.crowdIndex_);
}

bool NavMeshSystem::Warp(NavMeshAgent& a, Vector3 position) {
    if (!Finite(position)) {
        Log::Warning("[WARNING] NavMeshAgent on '" + a.name() + "' refused to warp to " + Describe(position) +
                     ": it is not a finite point.");
        return false;
    }
    // Unlike RequestDestination, this runs a deferred bake, because a warp needs the mesh at once.
    // A failed search below leaves the agent and its destination as they were.
    if (!hasNavMesh()) return false;
    uint32_t ref = 0;
    Vector3 nearest;
    if (!mesh_->FindNearest(position, PlacementExtents(a), ref, nearest)) return false;
    // Cleared before JoinCrowd, which would otherwise submit the old destination again from the
    // new place.
    a.hasDestination_ = false;
    a.destinationSubmitted_ = false;
    if (a.crowdIndex_ < 0) return JoinCrowd(a, ref, nearest);
    crowd_->Teleport(a.crowdIndex_, ref, nearest);
    Transform* t = a.transform();
    t->setPosition(nearest + Vector3{0, a.baseOffset_, 0});
    a.writtenPoseStamp_ = t->poseStamp();
    return true;
}

Vector3 NavMeshSystem::AgentVelocity(const NavMeshAgent& a) const {
    return a.crowdIndex_ >= 0 ? crowd_->velocity(a.crowdIndex_) : Vector3{0, 0, 0};
}

float NavMeshSystem::RemainingDistance(const NavMeshAgent& a) const {
    if (!a.hasDestination_) return 0;
    // Infinity stands for a length not known yet, so a caller that compares it with a small
    // distance does not take a waiting agent for one that has arrived. No destination at all gives
    // 0.
    if (a.crowdIndex_ < 0 || !a.destinationSubmitted_) return kInfinity;
    if (crowd_->target(a.crowdIndex_) != NavCrowd::Target::Valid) return kInfinity;
    bool reachesEnd = false;
    const float near = crowd_->CornerDistance(a.crowdIndex_, reachesEnd);
    return reachesEnd ? near : crowd_->PathDistance(a.crowdIndex_, *mesh_);
}

bool NavMeshSystem::AgentHasPath(const NavMeshAgent& a) const {
    return a.hasDestination_ && a.crowdIndex_ >= 0 && a.destinationSubmitted_ &&
           crowd_->target(a.crowdIndex_) == NavCrowd::Target::Valid;
}

bool NavMeshSystem::AgentPathPending(const NavMeshAgent& a) const {
    // Waiting for a mesh or for a place in the crowd also counts as pending. A failed search is
    // not pending and gives no path either.
    if (!a.hasDestination_) return false;
    return a.crowdIndex_ < 0 || !a.destinationSubmitted_ ||
           crowd_->target(a.crowdIndex_) == NavCrowd::Target::Pending;
}

NavMeshPathStatus NavMeshSystem::AgentPathStatus(const NavMeshAgent& a) const {
    if (!AgentHasPath(a)) return NavMeshPathStatus::PathInvalid;
    return crowd_->partial(a.crowdIndex_) ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
}

// ---------------------------------------------------------------------------------------------
// Obstacles

void NavMeshSystem::Register(NavMeshObstacle& o) {
    o.slot_ = static_cast<int>(obstacles_.size());
    obstacles_.push_back(&o);
    o.reshaped_ = true;
    // Needs slot_ set first, since ObstacleChanged ignores an obstacle whose slot is -1.
    ObstacleChanged(o);
}

void NavMeshSystem::Unregister(NavMeshObstacle& o) {
    if (o.slot_ < 0) return;
    // The cut outlives the obstacle until the next UpdateObstacles; only the id is kept, so the
    // obstacle may be destroyed meanwhile.
    if (o.carvedId_ != 0) orphanedCarvings_.push_back(o.carvedId_);
    o.carvedId_ = 0;
    Unqueue(o);
    NavMeshObstacle* last = obstacles_.back();
    obstacles_[o.slot_] = last;
    last->slot_ = o.slot_;
    obstacles_.pop_back();
    o.slot_ = -1;
}

void NavMeshSystem::ObstacleChanged(NavMeshObstacle& o) {
    // Without a mesh there is nothing to change: the bake cuts in every obstacle it finds.
    if (o.slot_ < 0 || !mesh_->ready() || o.queueIndex_ >= 0) return;
    // A queue index of 0 or more marks the obstacle as queued, so several changes in one frame
    // lead to one update.
    o.queueIndex_ = static_cast<int>(obstacleQueue_.size());
    obstacleQueue_.push_back(&o);
}

void NavMeshSystem::Unqueue(NavMeshObstacle& o) {
    if (o.queueIndex_ < 0) return;
    NavMeshObstacle* last = obstacleQueue_.back();
    obstacleQueue_[o.queueIndex_] = last;
    last->queueIndex_ = o.queueIndex_;
    obstacleQueue_.pop_back();
    o.queueIndex_ = -1;
}

ObstacleBox NavMeshSystem::ShapeOf(const NavMeshObstacle& o, const NavMeshBuildSettings& settings) const {
    const Transform* t = o.transform();
    const Quaternion rotation = t->rotation();
    const Vector3 center = t->TransformPoint(o.center_);
    // The absolute value keeps the half size positive under a mirrored, negative scale.
    Vector3 half = glm::abs(o.size_ * t->lossyScale()) * 0.5f;
    float yaw = 0;
    const Vector3 up = rotation * math::kUp;
    // The limit is a tilt of about 0.8 degrees. Half sizes (2, 0.5, 1) tilted 45 degrees about z
    // become about (1.77, 1.77, 1), with yaw left at 0 because the new box lies along the world
    // axes.
    if (up.y < 0.9999f) {
        // Tilted: carve the upright box around it.
        half = glm::abs(rotation * Vector3{half.x, 0, 0}) + glm::abs(rotation * Vector3{0, half.y, 0}) +
               glm::abs(rotation * Vector3{0, 0, half.z});
    } else {
        const Vector3 forward = rotation * math::kForward;
        yaw = std::atan2(forward.x, forward.z) * math::kRad2Deg;
    }
    // Grown by the agent radius so agent centres keep clear of it, and reaching down by the agent
    // height: ground under a box an agent cannot pass beneath is cut too.
    const float bottom = center.y - half.y - settings.agentHeight;
    // For a centre at height 1, a half height of 0.5 and an agent height of 2, the box runs from
    // -1.5 to 1.5: its centre moves to 0 and its half height becomes 1.5.
    const float top = center.y + half.y;
    ObstacleBox box;
    box.center = {center.x, (bottom + top) * 0.5f, center.z};
    box.halfExtents = {half.x + settings.agentRadius, (top - bottom) * 0.5f, half.z + settings.agentRadius};
    box.yawDegrees = yaw;
    return box;
}

void NavMeshSystem::UpdateObstacles() {
    Settle();
    lastRebuiltTiles_ = 0;
    if (!mesh_->ready() || (obstacleQueue_.empty() && orphanedCarvings_.empty())) return;
    // opened means ground may have been freed, changed means any cut was added or removed;
    // replanning treats the two differently.
    bool opened = !orphanedCarvings_.empty();
    bool changed = opened;
    for (const uint32_t id : orphanedCarvings_)
        mesh_->RemoveObstacle(id);
    orphanedCarvings_.clear();

    std::vector<NavMeshObstacle*> queue = std::move(obstacleQueue_);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly.
    obstacleQueue_.clear();
    for (NavMeshObstacle* o : queue) {
        o->queueIndex_ = -1;
        const bool reshaped = o->reshaped_;
        o->reshaped_ = false;
        const ObstacleBox box = ShapeOf(*o, mesh_->settings());
        const bool carve = o->carving_ && Carvable(box);
        // Drift is measured from the last cut: with a threshold of 0.1 and moves of 0.04, the box
        // stays at 0.04 and 0.08 and is cut anew at 0.12. A reshaped obstacle skips this test.
        if (carve && o->carvedId_ != 0 && !reshaped &&
            math::Distance(box.center, o->carvedCenter_) <= o->moveThreshold_ &&
            glm::all(glm::lessThanEqual(glm::abs(box.halfExtents - o->carvedHalfExtents_),
                                        Vector3(o->moveThreshold_))) &&
            YawDifference(box.yawDegrees, o->carvedYaw_) < 1.0f)
            continue;  // drifted less than its threshold
        if (o->carvedId_ != 0) {
            mesh_->RemoveObstacle(o->carvedId_);
            o->carvedId_ = 0;
            // Moving is a removal and an addition, so a moved obstacle also counts as opening
            // ground.
            opened = changed = true;
        }
        if (!carve) continue;
        o->carvedId_ = mesh_->AddObstacle(box);
        o->carvedCenter_ = box.center;
        o->carvedHalfExtents_ = box.halfExtents;
        o->carvedYaw_ = box.yawDegrees;
        changed = true;
    }
    // Flushed once after all removals and additions, and before replanning, which has to see the
    // new mesh.
    lastRebuiltTiles_ = mesh_->Flush();
    if (changed) ReplanAfterChange(opened);
}

void NavMeshSystem::ReplanAfterChange(bool opened) {
    for (NavMeshAgent* a : agents_) {
        if (a->crowdIndex_ < 0 || !a->hasDestination_ || !a->destinationSubmitted_) continue;
        const NavCrowd::Target target = crowd_->target(a->crowdIndex_);
        if (target == NavCrowd::Target::Failed) {
            // No path was found before; an opening may make one.
            if (opened) SubmitDestination(*a, true);
            continue;
        }
        // A search still pending is left to finish.
        if (target != NavCrowd::Target::Valid) continue;
        bool replan = !crowd_->PathIntact(a->crowdIndex_);
        // An opening may let an agent held short reach its real destination.
        if (opened && !replan)
            replan = crowd_->partial(a->crowdIndex_) ||
                     math::Distance(a->destination_, a->requestedDestination_) > 0.05f;
        if (replan) SubmitDestination(*a, true);
    }
}

// ---------------------------------------------------------------------------------------------
// Queries

bool NavMeshSystem::SamplePosition(Vector3 point, float maxDistance, NavMeshHit& hit) const {
    // Reset first, so a failed query does not leave an earlier hit behind.
    hit = NavMeshHit{};
    if (!Finite(point) || std::isnan(maxDistance)) {
        Log::Warning("[WARNING] NavMesh.SamplePosition was given " + Describe(point) + " within " +
                     std::to_string(maxDistance) + ": not finite numbers.");
        return false;
    }
    Settle();
    if (!mesh_->ready() || maxDistance < 0) return false;
    uint32_t ref = 0;
    Vector3 nearest;
    const bool found = std::isinf(maxDistance)
                           ? mesh_->FindNearestAnywhere(point, 1.0f, ref, nearest)
                           : mesh_->FindNearest(point, Vector3(maxDistance), ref, nearest);
    if (!found) return false;
    const float distance = math::Distance(point, nearest);
    // The finite search covers a box, whose corners lie further off than its sides: a reach of 2
    // can return a point up to 3.46 away, which is refused here.
    if (distance > maxDistance) return false;
    hit.position = nearest;
    hit.distance = distance;
    hit.hit = true;
    return true;
}

bool NavMeshSystem::CalculatePath(Vector3 source, Vector3 target, NavMeshPath& path) const {
    // Cleared before the checks, so an early return leaves an empty path with status PathInvalid.
    path.ClearCorners();
    if (!Finite(source) || !Finite(target)) {
        Log::Warning("[WARNING] NavMesh.CalculatePath was given " + Describe(source) + " to " +
                     Describe(target) + ": not finite points.");
        return false;
    }
    Settle();
    if (!mesh_->ready()) return false;
    const NavMeshBuildSettings& s = mesh_->settings();
    // The start must have mesh close by, within the reach an agent of the baked size would get,
    // while the target is searched for at any distance.
    const float across = std::max(1.0f, 2.0f * s.agentRadius);
    uint32_t fromRef = 0, toRef = 0;
    Vector3 from, to;
    if (!mesh_->FindNearest(source, {across, std::max(1.0f, s.agentHeight), across}, fromRef, from))
        return false;
    if (!mesh_->FindNearestAnywhere(target, across, toRef, to)) return false;
    const PathSearch result = mesh_->FindPath(fromRef, from, toRef, to, path.corners_);
    if (result == PathSearch::Failed || path.corners_.empty()) {
        // Drops corners that a failed search may have left, and resets the status with them.
        path.ClearCorners();
        return false;
    }
    path.status_ =
        result == PathSearch::Complete ? NavMeshPathStatus::PathComplete : NavMeshPathStatus::PathPartial;
    return true;
}

}  // namespace engine
