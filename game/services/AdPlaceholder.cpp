/*
 * Draws placeholders for the full-screen ad and the banner that the Adrova SDK reports as showing.
 * BuildAdsLayer makes the canvas with both hidden and hands the AdPlaceholder references to their
 * parts. From then on LateUpdate reads the SDK's state and sets visibility, texts and the banner's
 * colour, keeping no ad state of its own. Presses go the other way, from either button through
 * CloseAd to the SDK, followed at once by another LateUpdate.
 */
#include "game/services/AdPlaceholder.h"

#include <cmath>

#include "engine/core/Delegate.h"
#include "engine/core/Math.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/services/AdsManager.h"
#include "sdk/Adrova.h"

namespace game {

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;

namespace {

const Color kBackdrop = Color::FromHex("#1B1F24");
const Color kCard = Color::FromHex("#2C333B");
const Color kAccent = Color::FromHex("#FFB020");
const Color kMuted = Color::FromHex("#AEB6BF");

// The size is absolute because both anchors share a point; BuildAdsLayer spreads the banner's
// anchors afterwards, which changes what its width means.
RectTransform* Rect(const char* name, engine::Transform* parent, Vector2 anchor, Vector2 position,
                    Vector2 size) {
    RectTransform* rect = RectTransform::Require(*GameObject::Create(name, parent));
    rect->setAnchorMin(anchor);
    rect->setAnchorMax(anchor);
    rect->setPivot(anchor);
    rect->setAnchoredPosition(position);
    rect->setSizeDelta(size);
    return rect;
}

RectTransform* Fill(const char* name, engine::Transform* parent) {
    RectTransform* rect = RectTransform::Require(*GameObject::Create(name, parent));
    rect->setAnchorMin({0, 0});
    rect->setAnchorMax({1, 1});
    rect->setSizeDelta({0, 0});
    return rect;
}

engine::Text* Caption(engine::Transform* parent, float size, Color color, const char* text = "") {
    auto* label = Fill("Label", parent)->gameObject()->AddComponent<engine::Text>();
    label->setFontSize(size);
    label->setFontStyle(engine::FontStyle::Bold);
    label->setAlignment(engine::TextAnchor::MiddleCenter);
    label->setColor(color);
    label->setRaycastTarget(false);
    label->setText(text);
    return label;
}

engine::Image* Picture(GameObject& object, Color color, float radius, bool takesPresses) {
    auto* image = object.AddComponent<engine::Image>();
    image->setColor(color);
    image->setCornerRadius(radius);
    image->setRaycastTarget(takesPresses);
    return image;
}

// Close and skip both run the owner's CloseAd and differ only in look, place and when LateUpdate
// shows them. A radius of half the height gives round ends, and the caption follows the height:
// 160 gives size 72.
engine::Button* AdButton(const char* name, engine::Transform* parent, Vector2 anchor, Vector2 position,
                         Vector2 size, Color face, Color ink, const char* caption, AdPlaceholder* owner) {
    RectTransform* rect = Rect(name, parent, anchor, position, size);
    Picture(*rect->gameObject(), face, size.y / 2, true);
    Caption(rect->transform(), size.y * 0.45f, ink, caption);
    auto* button = rect->gameObject()->AddComponent<engine::Button>();
    button->onClick().AddListener(engine::Delegate<void()>(owner, &AdPlaceholder::CloseAd));
    return button;
}

}  // namespace

std::string AdPlaceholder::CountdownText(bool rewarded, double secondsLeft) {
    // The negated test also catches NaN, along with zero and negatives, so none of them reaches
    // the cast to int.
    if (!(secondsLeft > 0)) return rewarded ? "Reward earned!" : "Thanks for watching";
    // Rounded up, so 4.2 seconds left reads 5 and the count stays at 1 until the time is out.
    const int whole = static_cast<int>(std::ceil(secondsLeft));
    return std::string(rewarded ? "Reward in " : "Closes in ") + std::to_string(whole);
}

void AdPlaceholder::CloseAd() {
    // The SDK closes first, since LateUpdate draws what it reports.
    Adrova::Instance().CloseAd();
    LateUpdate();  // gone in the frame of the press
}

void AdPlaceholder::LateUpdate() {
    const Adrova::Sdk& sdk = Adrova::Instance();
    const Adrova::Sdk::ShowingAd* ad = sdk.showingAd();
    if (GameObject* s = screen.get()) {
        if (s->activeSelf() != (ad != nullptr)) s->SetActive(ad != nullptr);
    }
    if (ad != nullptr) {
        const bool rewarded = ad->info.adType == Adrova::AdType::RewardedVideo;
        // Read once, so the countdown and both buttons agree within a frame.
        const double left = sdk.AdSecondsLeft();
        if (engine::Text* t = title.get()) t->setText(rewarded ? kRewardedTitle : kInterstitialTitle);
        if (engine::Text* p = placement.get())
            p->setText(ad->info.placementType.empty() ? "placeholder ad"
                                                      : "placeholder ad \u00B7 " + ad->info.placementType);
        if (engine::Text* c = countdown.get()) c->setText(CountdownText(rewarded, left));
        // Close waits for exactly 0 and skip needs time left, so the two are never up together; an
        // interstitial has no skip button at any time.
        if (GameObject* close = closeButton.get()) close->SetActive(left == 0);
        if (GameObject* skip = skipButton.get()) skip->SetActive(rewarded && left > 0);
    }
    if (GameObject* b = banner.get()) {
        // Checked apart from the full-screen ad, so the banner can show with or without one.
        const bool shown = sdk.IsBannerShowing();
        if (b->activeSelf() != shown) b->SetActive(shown);
        if (engine::Image* image = bannerImage.get(); image != nullptr && shown) {
            const Adrova::Rgba c = sdk.bannerColor();
            image->setColor(Color(c.r, c.g, c.b, c.a));
        }
    }
}

AdsLayer BuildAdsLayer() {
    if (AdsManager::Primary() == nullptr) AdsManager::Instance();
    AdsLayer out;
    GameObject* root = GameObject::Create("AdsCanvas");
    out.canvas = RectTransform::Require(*root);
    root->AddComponent<engine::Canvas>()->setSortingOrder(AdPlaceholder::kSortingOrder);
    auto* scaler = root->AddComponent<engine::CanvasScaler>();
    scaler->setReferenceResolution({1080, 1920});
    scaler->setMatchWidthOrHeight(0.5f);
    // Sits on the canvas root, which stays active: on the screen it hides, it would stop getting
    // the LateUpdate that shows it again.
    out.placeholder = root->AddComponent<AdPlaceholder>();
    AdPlaceholder& p = *out.placeholder;

    // The banner first, so the full-screen placeholder draws over it.
    out.banner =
        Rect("AdBanner", out.canvas->transform(), {0.5f, 0}, {0, 0}, {0, AdPlaceholder::kBannerHeight});
    // Spread along the bottom edge, the anchors turn the width of 0 into the parent's full width,
    // while the height stays kBannerHeight.
    out.banner->setAnchorMin({0, 0});
    out.banner->setAnchorMax({1, 0});
    p.banner = out.banner->gameObject();
    p.bannerImage = Picture(*out.banner->gameObject(), Color::White(), 0, true);
    RectTransform* mark = Rect("Mark", out.banner->transform(), {0, 0.5f}, {24, 0}, {96, 64});
    Picture(*mark->gameObject(), kAccent, 10, false);
    Caption(mark->transform(), 36, Color::White(), "AD");
    RectTransform* line = Fill("Line", out.banner->transform());
    // The mark ends at 24 + 96 = 120, so the text area starts 20 units past it.
    line->setOffsetMin({140, 0});
    Caption(line->transform(), 44, Color::FromHex("#4A4F55"), "Banner placeholder \u00B7 no network");
    out.banner->gameObject()->SetActive(false);

    RectTransform* screen = Fill("AdScreen", out.canvas->transform());
    out.screen = screen->gameObject();
    p.screen = out.screen;
    Picture(*out.screen, kBackdrop, 0, true);  // takes every press the buttons do not
    RectTransform* card = Rect("Card", screen->transform(), {0.5f, 0.5f}, {0, 80}, {900, 900});
    Picture(*card->gameObject(), kCard, 36, false);
    RectTransform* title = Rect("Title", card->transform(), {0.5f, 1}, {0, -90}, {860, 140});
    p.title = Caption(title->transform(), 72, kAccent, AdPlaceholder::kInterstitialTitle);
    RectTransform* place = Rect("Placement", card->transform(), {0.5f, 1}, {0, -240}, {860, 80});
    p.placement = Caption(place->transform(), 46, kMuted);
    RectTransform* count = Rect("Countdown", card->transform(), {0.5f, 0.5f}, {0, -60}, {860, 200});
    p.countdown = Caption(count->transform(), 120, Color::White());
    // The card's lower edge is at 80 - 450 = -370 from the middle and this button's top at -520 +
    // 80 = -440, leaving 70 units between them.
    out.closeButton = AdButton("AdCloseButton", screen->transform(), {0.5f, 0.5f}, {0, -520}, {560, 160},
                               Color::FromHex("#34C46A"), Color::White(), "CLOSE", out.placeholder);
    p.closeButton = out.closeButton->gameObject();
    out.skipButton = AdButton("AdSkipButton", screen->transform(), {1, 1}, {-48, -60}, {240, 100}, kCard,
                              kMuted, "SKIP", out.placeholder);
    p.skipButton = out.skipButton->gameObject();
    // Hidden until LateUpdate finds an ad; it sets both buttons in the same pass that opens the
    // screen.
    out.closeButton->gameObject()->SetActive(false);
    out.skipButton->gameObject()->SetActive(false);
    out.screen->SetActive(false);
    return out;
}

}  // namespace game
