#include "engine/nav/NavMeshSurface.h"

#include "engine/core/Log.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Engine.h"

namespace engine {

void NavMeshSurface::setSourceGeometry(NavGeometry geometry) {
    sourceGeometry_ = std::make_unique<NavGeometry>(std::move(geometry));
}

NavGeometry NavMeshSurface::CollectGeometry() const {
    NavGeometry geometry;
    PhysicsWorld* world = Engine::Current().FindSystem<PhysicsWorld>();
    if (world == nullptr) return geometry;
    std::vector<Vector3> vertices;
    std::vector<int> indices;
    for (const Collider* collider : world->CollidersOnLayers(layerMask_)) {
        // One shape at a time, so each is checked and faced on its own.
        vertices.clear();
        indices.clear();
        collider->AppendWorldTriangles(vertices, indices);
        geometry.AddTriangles(vertices, indices);
    }
    return geometry;
}

bool NavMeshSurface::BuildNavMesh() {
    NavGeometry collected;
    const NavGeometry* geometry = sourceGeometry_.get();
    if (geometry == nullptr) {
        collected = CollectGeometry();
        geometry = &collected;
    }
    if (geometry->empty()) {
        Log::Warning("[WARNING] NavMeshSurface on '" + name() +
                     "' found no walkable colliders on its layers; no navigation mesh was baked.");
        return false;
    }
    return Engine::Current().GetSystem<NavMeshSystem>().Bake(*geometry, settings_, this);
}

void NavMeshSurface::RemoveData() {
    if (!Engine::HasCurrent()) return;
    if (NavMeshSystem* s = Engine::Current().FindSystem<NavMeshSystem>()) s->Clear(this);
}

bool NavMeshSurface::hasData() const {
    if (!Engine::HasCurrent()) return false;
    const NavMeshSystem* s = Engine::Current().FindSystem<NavMeshSystem>();
    return s != nullptr && s->owner() == this && s->hasNavMesh();
}

void NavMeshSurface::Start() {
    started_ = true;
    if (!buildOnStart_) return;
    // Baked at the frame's navigation step (or at the first question about the mesh), after the
    // frame's other starts: obstacles they switch off, such as a mine's dug blocks, are never cut
    // in. The surface disabled before then drops the request (RemoveData).
    Engine::Current().GetSystem<NavMeshSystem>().BakeAtNavigationStep([this] { BuildNavMesh(); }, this);
}

void NavMeshSurface::OnEnable() {
    // The first bake waits for Start, after every collider of the scene is in place.
    if (started_ && buildOnStart_) BuildNavMesh();
}

void NavMeshSurface::OnDisable() {
    RemoveData();
}

}  // namespace engine
