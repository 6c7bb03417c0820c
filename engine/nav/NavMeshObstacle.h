// A box that agents walk around: while enabled and carving, it is cut out of the navigation mesh
// (grown by the agent radius); disabling or destroying it gives the space back. Changes reach the
// mesh in the next navigation step, which rebuilds only the tiles the box touches (the disable
// call of a destroyed obstacle comes at the end of its frame, so its space opens a frame later).
//
// The box turns with its transform about the vertical axis; a tilted box carves the upright box
// around it. A moving obstacle is carved again once it has moved more than carvingMoveThreshold.
#pragma once

#include <cstdint>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace engine {

class NavMeshSystem;

class NavMeshObstacle : public Component, private TransformListener {
  public:
    // The box, in the transform's local space (scaled with it).
    Vector3 center() const { return center_; }
    void setCenter(Vector3 center);
    Vector3 size() const { return size_; }
    void setSize(Vector3 size);
    // Only carving obstacles change the mesh; agents do not steer around other obstacles, so the
    // flag starts set.
    bool carving() const { return carving_; }
    void setCarving(bool carving);
    // World units the obstacle may drift before it is carved again. [Limit: >= 0]
    float carvingMoveThreshold() const { return moveThreshold_; }
    void setCarvingMoveThreshold(float worldUnits);

    // Whether the box is cut into the current mesh.
    bool isCarved() const;

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class NavMeshSystem;
    void OnTransformMoved(Transform& transform) override;
    void Changed(bool reshaped);

    Vector3 center_{0, 0, 0};
    Vector3 size_{1, 1, 1};
    bool carving_ = true;
    float moveThreshold_ = 0.1f;

    // Kept by the navigation system.
    int slot_ = -1;        // in the system's list of obstacles
    int queueIndex_ = -1;  // in its queue of obstacles to carve again
    bool reshaped_ = false;
    uint32_t carvedId_ = 0;  // in the mesh; 0 while not carved
    Vector3 carvedCenter_{0, 0, 0};
    Vector3 carvedHalfExtents_{0, 0, 0};
    float carvedYaw_ = 0;
};

}  // namespace engine
