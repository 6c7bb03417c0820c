// Tween shortcuts for the interface: fading an opacity group, turning a graphic's colour. The
// tween's target is the group or the graphic, so Tweens::Kill on it stops the tween and the tween
// dies with it.
#pragma once

#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace engine {

class CanvasGroup;
class Graphic;

// From the group's opacity when the tween starts to `alpha`, over `seconds` of scaled time.
Tween& DOFade(CanvasGroup& group, float alpha, float seconds);
// From the graphic's colour when the tween starts to `color`, over `seconds` of scaled time.
Tween& DOColor(Graphic& graphic, Color color, float seconds);

}  // namespace engine
