// One square of an upgrade card's level bar: an image object for a level owned and one for a
// level still to buy, of which exactly one shows.
#pragma once

#include "engine/core/WeakRef.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace game {

class FillingSquareProgressBarSegment : public engine::Component {
  public:
    // At creation the segment shows its inactive image, unless it was activated before.
    void Awake() override;
    // Shows the active image and hides the inactive one.
    void Activate();
    bool isActivated() const { return activated_; }

    // Scene data.
    engine::WeakRef<engine::GameObject> activeImage;
    engine::WeakRef<engine::GameObject> inactiveImage;

  private:
    void Show(bool active);

    bool activated_ = false;
};

}  // namespace game
