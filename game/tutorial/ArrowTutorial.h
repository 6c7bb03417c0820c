// A 3D arrow over the ground for tutorials that point at a place: it pops in and out with a
// bounce and slides to a new spot at its own height. Scene wiring drives it.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/WeakRef.h"
#include "game/core/Singleton.h"

namespace engine {
class GameObject;
}

namespace game {

class ArrowTutorial : public Singleton<ArrowTutorial> {
  public:
    // Seconds of scaled time.
    static constexpr float kPopSeconds = 0.4f;
    static constexpr float kMoveSeconds = 0.5f;

    // The arrow's picture, scaled, shown and hidden; this component's own object is the one moved.
    engine::WeakRef<engine::GameObject> pivotGO;

    void Display(bool animation);
    void Hide(bool animation);
    // Moves over the ground position `pos` (its x and z; the arrow keeps its height), sliding
    // there when `lerp`.
    void SetPosition(engine::Vector3 pos, bool lerp);

    void Awake() override;
};

}  // namespace game
