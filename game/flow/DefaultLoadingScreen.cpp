#include "game/flow/DefaultLoadingScreen.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace game {

engine::Routine DefaultLoadingScreen::FadeIn() {
    return ScaleMask(maxScale, 0);
}

engine::Routine DefaultLoadingScreen::FadeOut() {
    return ScaleMask(0, maxScale);
}

engine::Routine DefaultLoadingScreen::ScaleMask(float from, float to) {
    SetMaskScale(from);
    // Game time, summed as the clock sums it, so the fade ends on the frame its time is reached.
    const double startedAt = engine::Time::time();
    double elapsed = 0;
    while (elapsed < animationTime) {
        co_await engine::NextFrame{};
        elapsed = engine::Time::time() - startedAt;
        const float t = animationTime > 0 ? static_cast<float>(std::min(1.0, elapsed / animationTime)) : 1.0f;
        SetMaskScale(from + (to - from) * t);
    }
    SetMaskScale(to);
}

void DefaultLoadingScreen::SetMaskScale(float factor) {
    if (engine::Transform* m = mask.get()) m->setLocalScale(engine::Vector3(factor, factor, factor));
}

}  // namespace game
