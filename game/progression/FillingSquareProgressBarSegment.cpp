#include "game/progression/FillingSquareProgressBarSegment.h"

namespace game {

void FillingSquareProgressBarSegment::Awake() {
    // A card may light its bar before this segment's own creation in the same build; that stays.
    Show(activated_);
}

void FillingSquareProgressBarSegment::Activate() {
    Show(true);
}

void FillingSquareProgressBarSegment::Show(bool active) {
    activated_ = active;
    if (engine::GameObject* image = activeImage.get()) image->SetActive(active);
    if (engine::GameObject* image = inactiveImage.get()) image->SetActive(!active);
}

}  // namespace game
