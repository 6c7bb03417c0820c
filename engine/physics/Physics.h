// The physics queries every component may call: rays against layer masks with a length limit, all hits
// of a ray, and sphere overlaps; plus the global settings (gravity, whether queries see triggers).
//
// Every query sees exactly the colliders that are enabled on active objects, at their transforms'
// current poses (a move is seen at once, not after the next physics step). A query with a NaN or
// infinite origin, direction, centre or radius, or a zero direction, finds nothing and logs one
// "[WARNING]".
#pragma once

#include <limits>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class Collider;

// Whether a query sees trigger colliders: as the global setting says, never, or always.
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

class Physics {
  public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // The nearest collider along the ray from `origin` toward `direction` (any length but zero),
    // within `maxDistance` world units (unlimited by default), on the layers of `layerMask`.
    // A ray that starts inside a box, sphere or capsule does not hit it; planes and mesh colliders are
    // hit from the side their faces look at only. Equal distances go to the collider created first.
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                        int layerMask = kAllLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = kInfinity,
                        int layerMask = kAllLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Every collider the ray enters (each once), nearest first; equal distances in creation order.
    static std::vector<RaycastHit> RaycastAll(
        Vector3 origin, Vector3 direction, float maxDistance = kInfinity, int layerMask = kAllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // The same into `results` (cleared first, its storage reused); returns the number of hits.
    static int RaycastNonAlloc(Vector3 origin, Vector3 direction, std::vector<RaycastHit>& results,
                               float maxDistance = kInfinity, int layerMask = kAllLayers,
                               QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // Every collider touching the ball of `radius` around `center` (touching counts), in the order the
    // colliders were created (their instance ids), which is the same on every run of the same scene.
    static std::vector<Collider*> OverlapSphere(
        Vector3 center, float radius, int layerMask = kAllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // The same into `results` (cleared first, its storage reused); returns the number found.
    static int OverlapSphereNonAlloc(Vector3 center, float radius, std::vector<Collider*>& results,
                                     int layerMask = kAllLayers,
                                     QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // True when some collider touches the ball.
    static bool CheckSphere(Vector3 center, float radius, int layerMask = kAllLayers,
                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // Whether queries with UseGlobal see triggers. Default true, as in mainstream engines.
    static bool queriesHitTriggers();
    static void setQueriesHitTriggers(bool hit);
    // Gravity of the current engine's world, in m/s². Default (0, -9.81, 0).
    static Vector3 gravity();
    static void setGravity(Vector3 gravity);
};

}  // namespace engine
