// Builds the tutorial's pieces for a level scene: the onboarding manager, the world point the
// hand follows, and an interface canvas above the game's with the hand, the gesture overlay and
// the message box, all wired to their managers. The level scene calls it once, inside its build.
#pragma once

namespace engine {
class CanvasGroup;
class GameObject;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

class Hand3DTutorial;
class OnboardingTutorialManager;
class Tutorial3DFollower;
class TutorialManager;

struct TutorialOverlay {
    OnboardingTutorialManager* onboarding = nullptr;
    Tutorial3DFollower* follower = nullptr;
    Hand3DTutorial* hand = nullptr;
    TutorialManager* teacher = nullptr;
    engine::RectTransform* handPicture = nullptr;
    engine::CanvasGroup* gestures = nullptr;
    engine::Text* gestureCaption = nullptr;
    engine::GameObject* messageBox = nullptr;
    engine::Text* messageLabel = nullptr;
};

// Drawn over every other canvas of the level.
constexpr int kTutorialCanvasSortingOrder = 50;
// Seconds per unit of distance of the hand's two moving sweeps (the static one ignores it).
constexpr float kTutorialFollowerPower = 8.0f;

// `isTutorialActive` is the onboarding's switch: false counts the tutorial as completed at once.
TutorialOverlay BuildTutorialOverlay(bool isTutorialActive = true);

}  // namespace game
