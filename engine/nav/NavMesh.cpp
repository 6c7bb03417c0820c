/*
 * Passes mesh queries to the running engine's NavMeshSystem. Each query first clears the caller's
 * hit or path corners, so a false return for want of an engine or system leaves no earlier answer
 * behind.
 */
#include "engine/nav/NavMesh.h"

#include "engine/nav/NavMeshSystem.h"
#include "engine/scene/Engine.h"

namespace engine {

namespace {

NavMeshSystem* System() {
    return Engine::HasCurrent() ? Engine::Current().FindSystem<NavMeshSystem>() : nullptr;
}

}  // namespace

bool NavMesh::SamplePosition(Vector3 sourcePosition, NavMeshHit& hit, float maxDistance) {
    hit = NavMeshHit{};
    NavMeshSystem* s = System();
    return s != nullptr && s->SamplePosition(sourcePosition, maxDistance, hit);
}

bool NavMesh::CalculatePath(Vector3 source, Vector3 target, NavMeshPath& path) {
    path.ClearCorners();
    NavMeshSystem* s = System();
    return s != nullptr && s->CalculatePath(source, target, path);
}

}  // namespace engine
