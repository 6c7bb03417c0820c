/*
 * Hands the options press to the game controller with the name MainMenu; without a controller the
 * press does nothing.
 */
#include "game/ui/SkeletonGameUI.h"

#include "engine/core/Log.h"
#include "game/flow/GameController.h"

namespace game {

void SkeletonGameUI::ShopButtonClicked() {
    engine::Log::Info("TODO : Shop Button Clicked");
}

void SkeletonGameUI::OptionsButtonClicked() {
    if (GameController* controller = GameController::Instance()) controller->OpenOptions("MainMenu");
}

}  // namespace game
