/*
 * Checks the input of each query, turns the trigger setting into a yes or no and passes the call
 * to the current PhysicsWorld. The overloads that return a vector or take no hit forward to ones
 * that fill an argument. Those clear the caller's result before checking, so a rejected query
 * leaves no stale hits. A negative maximum distance or radius finds nothing and, unlike NaN, logs
 * no warning.
 */
#include "engine/physics/Physics.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/Log.h"
#include "engine/physics/Geometry.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {
// Read at each UseGlobal query, so a change holds from the next query on; it is shared by every
// world in the process.
bool globalQueriesHitTriggers = true;

std::string Text(Vector3 v) {
    // A float printed by %g takes at most 12 characters, as in -1.17549e-38, so the text needs 36
    // + 6 and a terminator, well inside 96.
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "(%g, %g, %g)", v.x, v.y, v.z);
    return buffer;
}

bool IncludeTriggers(QueryTriggerInteraction triggers) {
    switch (triggers) {
        case QueryTriggerInteraction::Ignore:
            return false;
        case QueryTriggerInteraction::Collide:
            return true;
        case QueryTriggerInteraction::UseGlobal:
            break;
    }
    return globalQueriesHitTriggers;
}

// Checks a ray's input; on bad input logs one warning naming the query and returns false.
bool CheckRay(const char* query, Vector3 origin, Vector3 direction, float maxDistance,
              Vector3& unitDirection) {
    std::string problem;
    if (!geometry::IsFinite(origin)) {
        problem = "the origin " + Text(origin) + " is not finite";
    } else if (!geometry::IsFinite(direction)) {
        problem = "the direction " + Text(direction) + " is not finite";
    } else if (std::isnan(maxDistance)) {
        // Only NaN is refused: infinity is the default and means no limit.
        problem = "the maximum distance is NaN";
    } else {
        // Normalise in double so that tiny but valid directions keep their way.
        const glm::dvec3 d(direction);
        // A direction of length 1e-30 has a squared length of 1e-60, which a float would round to
        // zero and a double holds.
        const double length = glm::length(d);
        if (!(length > 0)) {
            problem = "the direction is zero";
        } else {
            // Set only on success; callers must not read it after a false return.
            unitDirection = Vector3(d / length);
            return true;
        }
    }
    Log::Warning(std::string("[WARNING] Physics.") + query + " finds nothing: " + problem + ".");
    return false;
}

// The counterpart of CheckRay for a ball. A negative radius passes here and is turned away by the
// callers; a radius of zero goes through and asks about a single point.
bool CheckSphereInput(const char* query, Vector3 center, float radius) {
    std::string problem;
    if (!geometry::IsFinite(center)) {
        problem = "the centre " + Text(center) + " is not finite";
    } else if (!std::isfinite(radius)) {
        problem = "the radius " + std::to_string(radius) + " is not finite";
    } else {
        return true;
    }
    Log::Warning(std::string("[WARNING] Physics.") + query + " finds nothing: " + problem + ".");
    return false;
}
}  // namespace

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    hit = RaycastHit{};
    Vector3 unit;
    // CheckRay runs first, so that bad input is reported even when the distance is negative too.
    if (!CheckRay("Raycast", origin, direction, maxDistance, unit) || maxDistance < 0) return false;
    return PhysicsWorld::Current().Raycast(origin, unit, maxDistance, layerMask, IncludeTriggers(triggers),
                                           hit);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                            int layerMask, QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> hits;
    RaycastNonAlloc(origin, direction, hits, maxDistance, layerMask, triggers);
    return hits;
}

int Physics::RaycastNonAlloc(Vector3 origin, Vector3 direction, std::vector<RaycastHit>& results,
                             float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    results.clear();
    Vector3 unit;
    // RaycastAll forwards here, so warnings from both calls carry the name "RaycastAll".
    if (!CheckRay("RaycastAll", origin, direction, maxDistance, unit) || maxDistance < 0) return 0;
    PhysicsWorld::Current().RaycastAll(origin, unit, maxDistance, layerMask, IncludeTriggers(triggers),
                                       results);
    return static_cast<int>(results.size());
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 center, float radius, int layerMask,
                                              QueryTriggerInteraction triggers) {
    std::vector<Collider*> results;
    OverlapSphereNonAlloc(center, radius, results, layerMask, triggers);
    return results;
}

int Physics::OverlapSphereNonAlloc(Vector3 center, float radius, std::vector<Collider*>& results,
                                   int layerMask, QueryTriggerInteraction triggers) {
    results.clear();
    if (!CheckSphereInput("OverlapSphere", center, radius) || radius < 0) return 0;
    PhysicsWorld::Current().OverlapSphere(center, radius, layerMask, IncludeTriggers(triggers), results);
    return static_cast<int>(results.size());
}

bool Physics::CheckSphere(Vector3 center, float radius, int layerMask, QueryTriggerInteraction triggers) {
    std::vector<Collider*> results;
    if (!CheckSphereInput("CheckSphere", center, radius) || radius < 0) return false;
    // Gathers every match although one would do, so it costs as much as the full overlap.
    PhysicsWorld::Current().OverlapSphere(center, radius, layerMask, IncludeTriggers(triggers), results);
    return !results.empty();
}

bool Physics::queriesHitTriggers() {
    return globalQueriesHitTriggers;
}

void Physics::setQueriesHitTriggers(bool hit) {
    globalQueriesHitTriggers = hit;
}

// Gravity lives in the world, not here, so it belongs to the engine that is current at the call.
Vector3 Physics::gravity() {
    return PhysicsWorld::Current().gravity();
}

void Physics::setGravity(Vector3 gravity) {
    PhysicsWorld::Current().setGravity(gravity);
}

}  // namespace engine
