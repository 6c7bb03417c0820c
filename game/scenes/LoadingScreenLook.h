// The look of the game's loading screen: a full-screen cover in the sky's blue with a round hole,
// the mask, which the default loading screen scales from wide open down to nothing and back.
#pragma once

#include <memory>

#include "engine/core/Math.h"
#include "engine/core/WeakRef.h"
#include "engine/scene/Component.h"
#include "engine/ui/RectTransform.h"

namespace engine {
class Prefab;
}

namespace game {

class LoadingScreenLook {
  public:
    LoadingScreenLook() = delete;

    // The cover's colour.
    static engine::Color CoverColor();
    // The mask's side in canvas units at scale 1; at the screen's largest scale (5) the hole
    // holds the whole 1080 x 1920 frame.
    static constexpr float kMaskSize = 480;

    // The screen's template: a top-most canvas holding a DefaultLoadingScreen.
    static std::shared_ptr<const engine::Prefab> Prefab();
};

// Keeps four plain bands around the mask's hole, so everything outside the hole is covered at any
// scale of the mask (the hole's own picture covers only its square).
class LoadingMaskFrame : public engine::Component {
  public:
    engine::WeakRef<engine::RectTransform> mask;
    engine::WeakRef<engine::RectTransform> area;
    engine::WeakRef<engine::RectTransform> left, right, top, bottom;

    void LateUpdate() override;
    // Places the bands for the mask's present scale.
    void Refresh();
};

}  // namespace game
