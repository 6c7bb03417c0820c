/*
 * Shows and hides a machine's outline by writing its colour alone, so selecting a machine never
 * touches the widths that Awake sets. The effect is looked up through a weak reference on each
 * colour change, so a call with no effect, or with one already destroyed, does nothing.
 */
#include "game/machines/OutlineSetter.h"

#include "engine/core/Log.h"
#include "engine/render/Outline.h"

namespace game {

void OutlineSetter::Awake() {
    if (!outline) outline = GetComponentInChildren<engine::Outline>(true);
    engine::Outline* effect = outline.get();
    if (effect == nullptr) {
        engine::Log::Warning("[WARNING] OutlineSetter on " + name() + " has no outline effect to drive");
        return;
    }
    effect->OutlineColor = kHiddenColor;
    effect->OutlineWidth = kOutlineWidth;
    effect->BlurWidth = kBlurWidth;
    effect->ReferenceHeight = kReferenceHeight;
    HideOutline();
}

void OutlineSetter::ActiveOutline() {
    SetColor(kSelectedColor);
}

void OutlineSetter::HideOutline() {
    SetColor(kHiddenColor);
}

void OutlineSetter::SetColor(engine::Color color) {
    if (engine::Outline* effect = outline.get()) effect->OutlineColor = color;
}

}  // namespace game
