/*
 * Builds the whole tutorial interface in code: the world point, a canvas with the gesture overlay,
 * message box and hand, and the managers that drive them. The three local helpers create the
 * rectangles, pictures and captions; the builder then hands those pieces to the components as
 * references. The returned struct holds pointers to the main parts so that the caller can reach
 * them. Pictures and captions ignore raycasts, so the tutorial does not take the taps it asks the
 * player to make.
 */
#include "game/tutorial/TutorialOverlay.h"

#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/tutorial/Hand3DTutorial.h"
#include "game/tutorial/OnboardingTutorialManager.h"
#include "game/tutorial/Tutorial3DFollower.h"
#include "game/tutorial/TutorialManager.h"

namespace game {

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;

namespace {

// With equal anchors, size is the rectangle's own size and position is measured from that anchor.
// With anchors from {0, 0} to {1, 1}, a zero size fills the parent.
RectTransform* Rect(const char* name, engine::Transform* parent, Vector2 anchorMin, Vector2 anchorMax,
                    Vector2 pivot, Vector2 position, Vector2 size) {
    GameObject* object = GameObject::Create(name, parent);
    RectTransform* rect = RectTransform::Require(*object);
    rect->setAnchorMin(anchorMin);
    rect->setAnchorMax(anchorMax);
    rect->setPivot(pivot);
    rect->setAnchoredPosition(position);
    rect->setSizeDelta(size);
    return rect;
}

engine::Image* Picture(GameObject& object, Color color, float radius) {
    auto* image = object.AddComponent<engine::Image>();
    image->setColor(color);
    image->setCornerRadius(radius);
    // Keeps the picture from catching input meant for what lies beneath it.
    image->setRaycastTarget(false);
    return image;
}

// White bold text with a dark edge; Chinese glyphs come from the text module's CJK fallback.
engine::Text* Caption(engine::Transform* parent, float size) {
    // Stretched over the parent, so the centred text follows whatever size the band or box has.
    RectTransform* rect = Rect("Label", parent, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto* text = rect->gameObject()->AddComponent<engine::Text>();
    text->setFontSize(size);
    text->setFontStyle(engine::FontStyle::Bold);
    text->setAlignment(engine::TextAnchor::MiddleCenter);
    text->setColor(Color(1, 1, 1, 1));
    text->setOutline(Color::FromHex("#2B2B2B"), 3);
    text->setRaycastTarget(false);
    return text;
}

}  // namespace

TutorialOverlay BuildTutorialOverlay(bool isTutorialActive) {
    // A local, so the scope stays open until the function returns, after all the wiring below. The
    // teacher's Awake uses its overlay and box references, and the onboarding's Awake reads
    // IsTutorialActive, so these must be set before either runs.
    engine::Engine::BuildScope build;
    TutorialOverlay overlay;

    GameObject* follower = GameObject::Create("Tutorial3DFollower");
    overlay.follower = follower->AddComponent<Tutorial3DFollower>();
    overlay.follower->power = kTutorialFollowerPower;

    // Matching the height exactly lets the hand adapt the reference size to the screen's aspect,
    // so viewport fractions land on the canvas's real size.
    GameObject* canvasObject = GameObject::Create("TutorialCanvas");
    RectTransform* canvasRect = RectTransform::Require(*canvasObject);
    auto* canvas = canvasObject->AddComponent<engine::Canvas>();
    canvas->setSortingOrder(kTutorialCanvasSortingOrder);
    auto* scaler = canvasObject->AddComponent<engine::CanvasScaler>();
    scaler->setReferenceResolution({1080, 1920});
    // At 1 only the height sets the scale, so the canvas is 1920 units tall on any screen. A 2160
    // × 2880 screen has scale 1.5 and a canvas 1440 units wide.
    scaler->setMatchWidthOrHeight(1);

    // The gesture overlay: a band near the top with the caption, faded as a whole.
    RectTransform* gestures =
        Rect("GestureOverlay", canvasRect->transform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    overlay.gestures = gestures->gameObject()->AddComponent<engine::CanvasGroup>();
    // Lowering the alpha only makes the overlay invisible, so it is also kept out of input
    // handling.
    overlay.gestures->setBlocksRaycasts(false);
    overlay.gestures->setInteractable(false);
    // The pivot is on the top edge, so the band covers 260 to 430 units below the top of the
    // canvas.
    RectTransform* band =
        Rect("GestureBand", gestures->transform(), {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -260}, {1040, 170});
    Picture(*band->gameObject(), Color(0, 0, 0, 0.55f), 36);
    overlay.gestureCaption = Caption(band->transform(), 58);

    // The message box, hidden until a message is shown.
    RectTransform* box = Rect("CustomMessage", canvasRect->transform(), {0.5f, 0.5f}, {0.5f, 0.5f},
                              {0.5f, 0.5f}, {0, 240}, {760, 220});
    Picture(*box->gameObject(), Color(1, 0.78f, 0.16f, 0.95f), 44);
    overlay.messageLabel = Caption(box->transform(), 96);
    // Nothing here hides the box; the teacher's Awake does so through this object, and its active
    // state later tells the teacher whether a message is up.
    overlay.messageBox = box->gameObject();

    // The hand, anchored at the bottom-left corner so its anchored position is the point's
    // place in reference units; its tip (the pivot) sits on the point.
    overlay.handPicture =
        Rect("TutorialHand", canvasRect->transform(), {0, 0}, {0, 0}, {0.5f, 1}, {0, 0}, {110, 140});
    Picture(*overlay.handPicture->gameObject(), Color(1, 1, 1, 0.95f), 55);
    // Centred on the middle of the hand's top edge, which is also the hand's pivot, so the dot
    // marks the exact place pointed at. A radius of 22 on a 44-unit square makes it round.
    RectTransform* tip =
        Rect("Tip", overlay.handPicture->transform(), {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {0, 0}, {44, 44});
    Picture(*tip->gameObject(), Color::FromHex("#2B2B2B"), 22);
    // Hidden until the follower is given a target and asks for the hand to be shown.
    overlay.handPicture->gameObject()->SetActive(false);

    overlay.hand = canvasObject->AddComponent<Hand3DTutorial>();
    overlay.hand->canvasScaler = scaler;
    overlay.hand->_rectTransformHand = overlay.handPicture;

    overlay.teacher = canvasObject->AddComponent<TutorialManager>();
    overlay.teacher->gesturesCanvasGroup = overlay.gestures;
    overlay.teacher->gesturesText = overlay.gestureCaption;
    overlay.teacher->messageText = overlay.messageLabel;
    // No animators are assigned here, so the teacher switches this object on and off directly, and
    // a gesture appears as its caption fading in.
    overlay.teacher->customMessageParentBG = overlay.messageBox;

    GameObject* onboarding = GameObject::Create("OnboardingTutorialManager");
    overlay.onboarding = onboarding->AddComponent<OnboardingTutorialManager>();
    // With false, the onboarding's Awake marks the tutorial as completed and stores that in the
    // preferences, so a later run with true still counts it as done.
    overlay.onboarding->IsTutorialActive = isTutorialActive;
    return overlay;
}

}  // namespace game
