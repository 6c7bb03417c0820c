/*
 * Builds the popup's colour and text from an amount or a skin reaction and hands both to Show,
 * which fills the label before it fires the animator's trigger.
 */
#include "game/progression/MoneyParticleManager.h"

#include <utility>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "game/economy/UnitConversion.h"

namespace game {

std::string MoneyParticleManager::Pick(const std::vector<std::string>& reactions) {
    // Must come before the draw: an empty list has no index to return. Popup takes the empty
    // string as "amount alone".
    if (reactions.empty()) return {};
    return reactions[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(reactions.size())))];
}

void MoneyParticleManager::Show(engine::Color color, std::string message) {
    if (engine::Text* label = text.get()) {
        label->setColor(color);
        label->setText(std::move(message));
    }
    if (engine::Animator* popup = animator.get()) popup->SetTrigger(kFadeTrigger);
}

void MoneyParticleManager::Popup(int value) {
    // Zero counts as negative, so a gain of nothing gets the negative colour and reaction.
    const bool negative = value <= 0;
    const std::string reaction = Pick(negative ? negativeReactions : positiveReactions);
    std::string amount = UnitConversion::ConvertNumber(static_cast<float>(value)) + "$";
    Show(negative ? negativeColor : positiveColor,
         reaction.empty() ? std::move(amount) : reaction + "\n" + amount);
}

void MoneyParticleManager::SkinPopup() {
    // Checked before Show, so the label keeps its last text and no empty popup fades in.
    if (skinReactions.empty()) {
        engine::Log::Warning("[WARNING] MoneyParticleManager on " + gameObject()->name() +
                             " has no skin reaction to show");
        return;
    }
    Show(skinColor, Pick(skinReactions));
}

}  // namespace game
