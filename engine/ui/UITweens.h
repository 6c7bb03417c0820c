// Tween shortcuts for the interface: fading an opacity group. The tween's target is the group,
// so Tweens::Kill(group) stops it and it dies with the group.
#pragma once

#include "engine/tween/Tween.h"

namespace engine {

class CanvasGroup;

// From the group's opacity when the tween starts to `alpha`, over `seconds` of scaled time.
Tween& DOFade(CanvasGroup& group, float alpha, float seconds);

}  // namespace engine
