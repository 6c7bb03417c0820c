/*
 * Builds each tween from a getter and a setter that hold the object only through a WeakRef, then
 * makes that object the tween's target.
 */
#include "engine/ui/UITweens.h"

#include "engine/core/WeakRef.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {

Tween& DOFade(CanvasGroup& group, float alpha, float seconds) {
    WeakRef<CanvasGroup> weak(&group);
    // With the group gone, the getter yields 0 instead of dereferencing an empty reference.
    return Tweens::To<float>([weak] { return weak ? weak->alpha() : 0.0f; },
                             [weak](float value) {
                                 if (weak) weak->setAlpha(value);
                             },
                             alpha, seconds)
        .SetTarget(&group);
}

Tween& DOColor(Graphic& graphic, Color color, float seconds) {
    WeakRef<Graphic> weak(&graphic);
    return Tweens::To<Color>([weak] { return weak ? weak->color() : Color(); },
                             [weak](Color value) {
                                 // Once the graphic is gone, the value is dropped and nothing is
                                 // written.
                                 if (weak) weak->setColor(value);
                             },
                             color, seconds)
        .SetTarget(&graphic);
}

}  // namespace engine
