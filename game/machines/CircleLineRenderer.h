// Not placed in the shipped level yet; tested on its own.
// A circle on the ground drawn with a line: a ring of points around a centre point, refreshed
// every frame so the circle follows its centre.
#pragma once

#include "engine/core/WeakRef.h"
#include "engine/scene/Component.h"

namespace engine {
class LineRenderer;
class Transform;
}  // namespace engine

namespace game {

class CircleLineRenderer : public engine::Component {
  public:
    // Takes the object's own line when the scene did not set one and gives it _vertexCount + 1
    // points (the last one closes the circle on the first). A count below 1 draws nothing.
    void Awake() override;
    // Point i = centre + (cos t, 0, sin t) x _radius, t = i x 2 pi / _vertexCount: world points,
    // for a line in world space (its default). The centre is _center, or this object without one.
    void Update() override;

    // Scene data.
    engine::WeakRef<engine::Transform> _center;
    float _radius = 1;      // world units
    int _vertexCount = 32;  // segments of the circle
    engine::WeakRef<engine::LineRenderer> line;
};

}  // namespace game
