// A hand cursor for recording promotional footage: it trails the pointer and closes while the
// primary button or a touch is down.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/WeakRef.h"
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
}

namespace game {

class HandUI : public engine::Component {
  public:
    // The trail closes this share of the gap per second (capped at the whole gap per frame).
    static constexpr float kTrailRate = 8.0f;

    // The two pictures, one shown at a time.
    engine::WeakRef<engine::GameObject> openedHand;
    engine::WeakRef<engine::GameObject> closedHand;
    // Added to the pointer position, in screen pixels.
    engine::Vector3 m_offset{0, 0, 0};

    bool isClosed() const { return closed_; }

    void Awake() override;
    void Update() override;

  private:
    void Show(bool closed);
    bool closed_ = false;
};

}  // namespace game
