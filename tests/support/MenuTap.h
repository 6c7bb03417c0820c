// The level starts in its menu, and play starts with a tap anywhere on the menu's area, as a
// player's first tap. Tests that play a level feed that tap first; those that look at something
// else than the onboarding play as a returning player, who has done it.
#pragma once

#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "game/tutorial/OnboardingTutorialManager.h"
#include "game/ui/GameUI.h"

namespace testing_support {

// Feeds a tap on the middle of the menu's touch area when the menu is up; true when it did. The
// tap lands on the next frame.
inline bool TapMenu() {
    game::GameUI* ui = game::GameUI::Instance();
    engine::GameObject* area = ui != nullptr ? ui->GetNode("MenuTouchArea") : nullptr;
    if (area == nullptr || !area->activeInHierarchy()) return false;
    const auto corners = area->GetComponent<engine::RectTransform>()->GetWorldCorners();
    engine::Input::Feed::Click({(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2});
    return true;
}

// Marks the onboarding done in the preference store, before the level loads: no prompt or
// pointer covers the play.
inline void AsAReturningPlayer() {
    engine::PlayerPrefs::SetInt(game::OnboardingTutorialManager::ONBOARDING_COMPLETED, 1);
}

}  // namespace testing_support
