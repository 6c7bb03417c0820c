#include "engine/nav/NavCrowd.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>

#include <algorithm>
#include <cmath>

#include "engine/nav/TileCacheMesh.h"

namespace engine {

namespace {

// Avoidance presets from cheapest to finest: how many directions, rings and refinements of
// candidate velocities are sampled around the desired one each step.
constexpr unsigned char kAvoidanceSamples[4][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};

dtCrowdAgentParams ToParams(const NavCrowd::Member& m) {
    dtCrowdAgentParams p{};
    p.radius = m.radius;
    p.height = m.height;
    p.maxAcceleration = m.acceleration;
    p.maxSpeed = m.speed;
    // How far neighbours and walls are looked for: enough to steer at walking speeds, small
    // enough that in a packed crowd the 32 members the crowd's grid hands back are near ones.
    p.collisionQueryRange = m.radius * 5.0f;
    p.pathOptimizationRange = m.radius * 30.0f;
    p.separationWeight = 0;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    // A member told not to move needs no avoidance (and it would sample a zero speed).
    if (m.avoidance >= 0 && m.speed > 0) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    p.obstacleAvoidanceType = static_cast<unsigned char>(std::clamp(m.avoidance, 0, 3));
    p.queryFilterType = 0;
    return p;
}

Vector3 ToVector(const float* v) {
    return {v[0], v[1], v[2]};
}

}  // namespace

void NavCrowd::Deleter::operator()(dtCrowd* crowd) const {
    dtFreeCrowd(crowd);
}

NavCrowd::NavCrowd() = default;
NavCrowd::~NavCrowd() = default;

bool NavCrowd::Init(const TileCacheMesh& mesh, int capacity, float maxRadius) {
    crowd_.reset(dtAllocCrowd());
    capacity_ = 0;
    if (!crowd_ || !crowd_->init(capacity, maxRadius, mesh.navMesh())) {
        crowd_.reset();
        return false;
    }
    for (int i = 0; i < 4; ++i) {
        dtObstacleAvoidanceParams params = *crowd_->getObstacleAvoidanceParams(0);
        params.velBias = 0.5f;
        params.adaptiveDivs = kAvoidanceSamples[i][0];
        params.adaptiveRings = kAvoidanceSamples[i][1];
        params.adaptiveDepth = kAvoidanceSamples[i][2];
        crowd_->setObstacleAvoidanceParams(i, &params);
    }
    capacity_ = capacity;
    maxRadius_ = maxRadius;
    return true;
}

int NavCrowd::Add(Vector3 position, const Member& member) {
    if (!crowd_) return -1;
    const dtCrowdAgentParams params = ToParams(member);
    return crowd_->addAgent(&position.x, &params);
}

void NavCrowd::Remove(int index) {
    if (crowd_ && index >= 0) crowd_->removeAgent(index);
}

void NavCrowd::SetMember(int index, const Member& member) {
    const dtCrowdAgentParams params = ToParams(member);
    crowd_->updateAgentParameters(index, &params);
}

void NavCrowd::Teleport(int index, uint32_t ref, Vector3 position, Vector3 velocity) {
    // What adding a member does, on the member's own slot so its index stays.
    dtCrowdAgent* ag = crowd_->getEditableAgent(index);
    if (ag == nullptr) return;
    ag->corridor.reset(ref, &position.x);
    ag->boundary.reset();
    ag->partial = false;
    ag->topologyOptTime = 0;
    ag->targetReplanTime = 0;
    ag->nneis = 0;
    ag->ncorners = 0;
    dtVset(ag->dvel, 0, 0, 0);
    dtVcopy(ag->nvel, &velocity.x);
    dtVcopy(ag->vel, &velocity.x);
    dtVcopy(ag->npos, &position.x);
    ag->desiredSpeed = 0;
    ag->state = ref != 0 ? DT_CROWDAGENT_STATE_WALKING : DT_CROWDAGENT_STATE_INVALID;
    ag->targetState = DT_CROWDAGENT_TARGET_NONE;
}

bool NavCrowd::RequestMove(int index, uint32_t ref, Vector3 position) {
    return crowd_->requestMoveTarget(index, ref, &position.x);
}

void NavCrowd::ResetMove(int index) {
    crowd_->resetMoveTarget(index);
}

void NavCrowd::Update(float seconds, const TileCacheMesh& mesh) {
    if (!crowd_ || seconds <= 0) return;
    crowd_->update(seconds, nullptr);
    ResolveOverlaps(mesh);
}

void NavCrowd::ResolveOverlaps(const TileCacheMesh& mesh) {
    // The crowd pushes overlapping members apart only partly each step (and, in a packed crowd,
    // may not even list a touching member among the neighbours it looks at), so members all
    // walking into one spot press ever deeper into each other. Finish the job: find every
    // touching pair on a grid, push each pair apart in turn (a few rounds, half the overlap to
    // each side), then walk every pushed member to its new spot over the mesh, so walls hold.
    constexpr int kRounds = 4;
    const int count = crowd_->getAgentCount();
    members_.clear();
    for (int i = 0; i < count; ++i) {
        const dtCrowdAgent* ag = crowd_->getAgent(i);
        if (ag == nullptr || !ag->active || ag->state != DT_CROWDAGENT_STATE_WALKING) continue;
        members_.push_back({i, ag->npos[0], ag->npos[2], ag->params.radius, 0});
    }
    if (members_.size() < 2) return;

    // Bucket members by grid cell; a cell is as wide as the widest touching pair can be apart.
    const float cell = 2.0f * maxRadius_ + 0.1f;
    for (Overlapping& m : members_) {
        const auto cx = static_cast<int64_t>(std::floor(m.x / cell));
        const auto cz = static_cast<int64_t>(std::floor(m.z / cell));
        m.cell = (cx << 32) ^ (cz & 0xffffffff);
    }
    std::sort(members_.begin(), members_.end(),
              [](const Overlapping& a, const Overlapping& b) { return a.cell < b.cell; });
    pairs_.clear();
    // Each pair once: a member's own cell (members after it) and the four cells on one side.
    static constexpr int kSide[5][2] = {{0, 0}, {0, 1}, {1, -1}, {1, 0}, {1, 1}};
    // Where each side cell's members begin. Members of one cell share them, so they are looked
    // up once per cell, not once per member, which in a packed crowd is most of the searching;
    // and a cell whose key follows the previous one's begins where that one ends.
    size_t firsts[5] = {};
    int64_t keys[5] = {};
    const auto byCell = [](const Overlapping& m, int64_t k) { return m.cell < k; };
    for (size_t a = 0; a < members_.size(); ++a) {
        const int64_t cx = members_[a].cell >> 32;
        const int64_t cz = static_cast<int32_t>(members_[a].cell & 0xffffffff);
        if (a == 0 || members_[a].cell != members_[a - 1].cell) {
            for (int s = 1; s < 5; ++s) {
                keys[s] = ((cx + kSide[s][0]) << 32) ^ ((cz + kSide[s][1]) & 0xffffffff);
                size_t from = 0;
                if (s > 1 && keys[s] == keys[s - 1] + 1) {
                    from = firsts[s - 1];
                    while (from < members_.size() && members_[from].cell == keys[s - 1])
                        ++from;
                } else {
                    from = static_cast<size_t>(
                        std::lower_bound(members_.begin(), members_.end(), keys[s], byCell) -
                        members_.begin());
                }
                firsts[s] = from;
            }
        }
        for (int s = 0; s < 5; ++s) {
            const int64_t key = s == 0 ? members_[a].cell : keys[s];
            auto it = members_.begin() + static_cast<std::ptrdiff_t>(s == 0 ? a + 1 : firsts[s]);
            for (; it != members_.end() && it->cell == key; ++it) {
                const Overlapping& b = *it;
                const float reach = members_[a].radius + b.radius;
                const float dx = members_[a].x - b.x;
                const float dz = members_[a].z - b.z;
                if (dx * dx + dz * dz < reach * reach)
                    pairs_.push_back({static_cast<int>(a), static_cast<int>(it - members_.begin())});
            }
        }
    }
    if (pairs_.empty()) return;

    for (int round = 0; round < kRounds; ++round) {
        bool pushed = false;
        for (const auto& [a, b] : pairs_) {
            Overlapping& p = members_[a];
            Overlapping& q = members_[b];
            const float reach = p.radius + q.radius;
            float dx = p.x - q.x;
            float dz = p.z - q.z;
            const float dist2 = dx * dx + dz * dz;
            if (dist2 >= reach * reach) continue;
            float dist = std::sqrt(dist2);
            if (dist < 1e-4f) {
                // On one spot (arrived together at a shared goal): part them a different way for
                // each pair.
                const float angle = static_cast<float>(p.index * 7 + q.index) * 2.39996f;
                dx = std::cos(angle);
                dz = std::sin(angle);
                dist = 0;
            } else {
                dx /= dist;
                dz /= dist;
            }
            const float half = (reach - dist) * 0.5f;
            p.x += dx * half;
            p.z += dz * half;
            q.x -= dx * half;
            q.z -= dz * half;
            pushed = true;
        }
        if (!pushed) break;
    }

    dtNavMeshQuery* query = mesh.query();
    const dtQueryFilter* filter = crowd_->getFilter(0);
    for (const Overlapping& m : members_) {
        dtCrowdAgent* ag = crowd_->getEditableAgent(m.index);
        const float to[3] = {m.x, ag->npos[1], m.z};
        if (dtVdist2DSqr(to, ag->npos) < 1e-10f) continue;
        ag->corridor.movePosition(to, query, filter);
        dtVcopy(ag->npos, ag->corridor.getPos());
    }
}

Vector3 NavCrowd::position(int index) const {
    return ToVector(crowd_->getAgent(index)->npos);
}

Vector3 NavCrowd::velocity(int index) const {
    return ToVector(crowd_->getAgent(index)->vel);
}

NavCrowd::Target NavCrowd::target(int index) const {
    switch (crowd_->getAgent(index)->targetState) {
        case DT_CROWDAGENT_TARGET_VALID:
            return Target::Valid;
        case DT_CROWDAGENT_TARGET_REQUESTING:
        case DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE:
        case DT_CROWDAGENT_TARGET_WAITING_FOR_PATH:
            return Target::Pending;
        case DT_CROWDAGENT_TARGET_FAILED:
            return Target::Failed;
        default:
            return Target::None;
    }
}

bool NavCrowd::partial(int index) const {
    const dtCrowdAgent* ag = crowd_->getAgent(index);
    return ag->partial || (ag->corridor.getPathCount() > 0 && ag->corridor.getLastPoly() != ag->targetRef);
}

bool NavCrowd::lost(int index) const {
    return crowd_->getAgent(index)->state == DT_CROWDAGENT_STATE_INVALID;
}

float NavCrowd::CornerDistance(int index, bool& reachesEnd) const {
    const dtCrowdAgent* ag = crowd_->getAgent(index);
    // Corners closer than a hair are pruned, so none left means the end is reached.
    reachesEnd = ag->ncorners == 0 || (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END) != 0;
    float distance = 0;
    const float* last = ag->npos;
    for (int i = 0; i < ag->ncorners; ++i) {
        distance += dtVdist(last, &ag->cornerVerts[i * 3]);
        last = &ag->cornerVerts[i * 3];
    }
    return distance;
}

bool NavCrowd::PathIntact(int index) const {
    const dtCrowdAgent* ag = crowd_->getAgent(index);
    const dtNavMeshQuery* query = crowd_->getNavMeshQuery();
    const dtQueryFilter* filter = crowd_->getFilter(ag->params.queryFilterType);
    const dtPolyRef* path = ag->corridor.getPath();
    for (int i = 0; i < ag->corridor.getPathCount(); ++i) {
        if (!query->isValidPolyRef(path[i], filter)) return false;
    }
    return true;
}

float NavCrowd::PathDistance(int index, const TileCacheMesh& mesh) const {
    const dtCrowdAgent* ag = crowd_->getAgent(index);
    const dtPathCorridor& c = ag->corridor;
    return mesh.CorridorLength(ToVector(c.getPos()), ToVector(c.getTarget()), c.getPath(), c.getPathCount());
}

}  // namespace engine
