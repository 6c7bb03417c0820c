#include "game/economy/ItemUISetter.h"

#include "engine/core/Delegate.h"
#include "engine/core/Log.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Text.h"
#include "game/economy/ItemData.h"
#include "game/economy/UnitConversion.h"

namespace game {

void ItemUISetter::Awake() {
    if (!itemData) {
        engine::Log::Error("[ERROR] ItemUISetter on " + name() + " has no item to show");
        return;
    }
    if (principalUISetter) itemData->SetPrincipalSetter(this);
    UpdateUI(itemData->VisualValue());
}

void ItemUISetter::OnEnable() {
    if (itemData)
        itemData->onVisualValueChanged.Add(engine::Delegate<void(float)>(this, &ItemUISetter::UpdateUI));
}

void ItemUISetter::OnDisable() {
    if (itemData)
        itemData->onVisualValueChanged.Remove(engine::Delegate<void(float)>(this, &ItemUISetter::UpdateUI));
}

void ItemUISetter::UpdateUI(float visualValue) {
    engine::Text* label = valueText.get();
    if (label == nullptr) {
        engine::Log::Warning("[WARNING] ItemUISetter on " + name() + " has no value label");
        return;
    }
    label->setText(UnitConversion::ConvertNumber(visualValue));
    // An unchanged amount is rewritten without a bounce, so a forced refresh stays quiet.
    if (visualValue > lastValue_)
        Punch(kUpPunch);
    else if (visualValue < lastValue_)
        Punch(kDownPunch);
    lastValue_ = visualValue;
}

void ItemUISetter::Punch(float strength) {
    engine::Transform& labelTransform = *valueText->transform();
    // Restart from the resting size and stop the old bounce where it is, so rapid changes never
    // leave the label grown or shrunk.
    labelTransform.setLocalScale(engine::Vector3(1, 1, 1));
    tween.Kill(false);
    tween = engine::DOPunchScale(labelTransform, engine::Vector3(strength, strength, strength), kPunchSeconds,
                                 kPunchVibrato, kPunchElasticity);
}

}  // namespace game
