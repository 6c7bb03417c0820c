// The walkable world of a scene: at scene start (at the navigation step of its first frame, or at
// the first question about the mesh before that) or on BuildNavMesh it bakes the navigation mesh
// from the colliders on its layers, with every enabled carving obstacle cut in. There is one mesh
// at a time; a bake replaces the one before, and disabling the surface that baked it removes it.
#pragma once

#include <memory>

#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavMeshBuildSettings.h"
#include "engine/scene/Component.h"

namespace engine {

class NavMeshSurface : public Component {
  public:
    // Layers whose colliders are walked on (bit n for layer n); all by default. Obstacles such as
    // stone blocks belong on other layers: they are carved, not walked on.
    int layerMask() const { return layerMask_; }
    void setLayerMask(int mask) { layerMask_ = mask; }
    NavMeshBuildSettings& settings() { return settings_; }
    const NavMeshBuildSettings& settings() const { return settings_; }
    bool buildOnStart() const { return buildOnStart_; }
    void setBuildOnStart(bool build) { buildOnStart_ = build; }
    // Triangles to bake instead of the colliders (a ground made by code, a tool's scene).
    void setSourceGeometry(NavGeometry geometry);
    void clearSourceGeometry() { sourceGeometry_.reset(); }

    // Bakes now, from the source geometry when set, else from the colliders on the layers.
    // Returns false, with the reason in the log, when nothing could be baked.
    bool BuildNavMesh();
    // Gathers the world triangles of the colliders on the layers.
    NavGeometry CollectGeometry() const;
    // Removes this surface's mesh; agents wait, where they stand, for the next one.
    void RemoveData();
    // Whether the current mesh is this surface's.
    bool hasData() const;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    int layerMask_ = ~0;
    NavMeshBuildSettings settings_;
    bool buildOnStart_ = true;
    bool started_ = false;
    std::unique_ptr<NavGeometry> sourceGeometry_;
};

}  // namespace engine
