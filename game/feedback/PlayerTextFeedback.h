// The big message that pops above the player's avatar and floats away ("LEVEL UP !"): a punch of
// the scale, a rise and a late fade. Placed in the scene under the avatar; found through
// SceneSingleton.
//
// The component sits on the message's own object, a child of the avatar: the tweens move and
// scale that object, and its opacity group fades everything below it (the world-space panel and
// its label).
#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/core/WeakRef.h"
#include "game/core/SceneSingleton.h"

namespace engine {
class CanvasGroup;
class Text;
}  // namespace engine

namespace game {

class PlayerTextFeedback : public SceneSingleton<PlayerTextFeedback> {
  public:
    // Where the message starts, in the avatar's local units, and how far it rises from there.
    static constexpr engine::Vector3 kRestPosition{0, 6, 0};
    static constexpr float kRiseHeight = 2;
    // Seconds of scaled time.
    static constexpr float kPunchSeconds = 0.25f;
    static constexpr float kRiseSeconds = 0.8f;
    static constexpr float kFadeDelaySeconds = 0.7f;
    static constexpr float kFadeSeconds = 0.3f;
    // Added to each axis of the scale at the punch's peak.
    static constexpr float kPunchScale = 1.4f;

    // At creation the message is invisible (opacity 0). Takes the object's own opacity group and
    // the first label below it when the scene gave none.
    void Awake() override;

    // Shows `text`: back to kRestPosition at scale 1, a punch of the scale (+1.4 over 0.25 s,
    // vibrato 1, elasticity 1), a rise by 2 over 0.8 s (in-expo), opacity 1 and, after 0.7 s, a
    // fade to 0 over 0.3 s. A call while a message shows stops its tweens where they are and
    // starts all of this over, so the new text replaces the old one at once.
    void ToggleText(const std::string& text);

    // Scene data.
    engine::WeakRef<engine::Text> stringText;
    engine::WeakRef<engine::CanvasGroup> canvasGroup;
};

}  // namespace game
