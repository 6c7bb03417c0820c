#include "game/progression/LifeXPController.h"

#include <string>

#include "engine/ui/Text.h"
#include "game/feedback/LifeFeedbackController.h"
#include "game/feedback/PlayerTextFeedback.h"

namespace game {

void LifeXPController::UpdateLevelText(int level) {
    if (lastLevel < 0) {
        lastLevel = level;
    } else if (level != lastLevel) {
        // Recorded first, so a listener that asks again in the same breath hears no second change.
        lastLevel = level;
        onLevelUp.Invoke();
        if (PlayerTextFeedback* message = PlayerTextFeedback::Instance()) message->ToggleText(kLevelUpText);
    }
    if (engine::Text* text = levelText.get()) text->setText(std::to_string(level));
}

}  // namespace game
