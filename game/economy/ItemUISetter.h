// The on-screen counter of an item (the money counter): its label shows the item's shown amount
// as a short money text and bounces up when the amount grows, down when it shrinks.
#pragma once

#include <memory>

#include "engine/core/WeakRef.h"
#include "engine/scene/Component.h"
#include "engine/tween/TweenHandle.h"

namespace engine {
class RectTransform;
class Text;
}  // namespace engine

namespace game {

class ItemData;

class ItemUISetter : public engine::Component {
  public:
    // Refreshes the label with `visualValue` (see the .cpp for the bounce rule) and remembers it
    // as the last value shown. Subclasses may show the amount their own way.
    virtual void UpdateUI(float visualValue);

    // At creation: a principal display registers itself with its item, then shows the item's
    // current shown amount (which bounces when positive, since nothing was shown before).
    void Awake() override;
    // Follows the item's shown amount while enabled.
    void OnEnable() override;
    void OnDisable() override;

    // The last value shown; 0 until the first refresh.
    float lastValue() const { return lastValue_; }

    // Scene data.
    bool principalUISetter = true;
    std::shared_ptr<ItemData> itemData;
    // Where coins fly to on the screen.
    engine::WeakRef<engine::RectTransform> iconRect;
    engine::WeakRef<engine::Text> valueText;

    // The label's running bounce, if any.
    engine::TweenHandle tween;

    // The bounces: a scale punch of +0.4 (growing) or -0.25 (shrinking) on each axis over 0.2 s,
    // one vibration, elasticity 0.1.
    static constexpr float kUpPunch = 0.4f;
    static constexpr float kDownPunch = -0.25f;
    static constexpr float kPunchSeconds = 0.2f;
    static constexpr int kPunchVibrato = 1;
    static constexpr float kPunchElasticity = 0.1f;

  private:
    void Punch(float strength);

    float lastValue_ = 0.0f;
};

}  // namespace game
