/*
 * Lays out a centred row of cards and wires each one's parts to the components that run it.
 * BuildUpgradeCards settles the width and gap, then BuildCard creates a card's pictures and texts
 * before the BuyButton on the price and the UpgradeButton on the card, which receive pointers to
 * them. A press travels from the ButtonHolding on the price's hit area to
 * UpgradeButton::ToggleBuy. The drawn icons and button faces are made once, kept in function
 * statics and shared between cards.
 */
#include "game/scenes/UpgradeCards.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "engine/core/Delegate.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/economy/MoneyData.h"
#include "game/input/ButtonHolding.h"
#include "game/progression/BuyButton.h"
#include "game/progression/FillingSquareProgressBar.h"
#include "game/progression/FillingSquareProgressBarSegment.h"
#include "game/progression/UpgradeButton.h"
#include "game/progression/UpgradeData.h"
#include "game/scenes/Glyphs.h"
#include "game/scenes/SceneParts.h"

namespace game {

using engine::Color;
using engine::Vector2;
using namespace parts;

namespace {

// ---- Pictures drawn here: the icons' glyphs and the price button's two faces.

constexpr int kIconSize = 64;

// The glyph is a function of a point on the 64 x 64 picture with y pointing up, negative inside
// the shape. Taking the smaller of two values joins shapes; taking the larger of one and another's
// negative cuts the second out.
struct IconStyle {
    Color backdrop;
    Color ink;
    Glyph glyph;
};

const std::map<std::string, IconStyle>& IconStyles() {
    static const std::map<std::string, IconStyle> styles = {
        // A machine: its body on two wheels, the drill ahead.
        {"machines",
         {Color::FromHex("#FFC21A"), Color::FromHex("#3A3A3A"),
          [](Vector2 p) {
              const float body = Box(p, {25, 36}, {15, 10}, 4);
              const float drill = Triangle(p, {41, 46}, {41, 26}, {59, 36});
              const float wheels = std::min(Circle(p, {16, 21}, 7), Circle(p, {34, 21}, 7));
              return std::min({body, drill, wheels});
          }}},
        // A drill bit, point down, with its grooves.
        {"drill",
         {Color::FromHex("#8C7B6B"), Color::White(),
          [](Vector2 p) {
              const float bit =
                  std::min(Triangle(p, {18, 48}, {32, 8}, {46, 48}), Box(p, {32, 53}, {7, 6}, 1));
              const float grooves =
                  std::min(Segment(p, {20, 38}, {44, 33}, 1.6f), Segment(p, {24, 26}, {40, 22}, 1.6f));
              // Inside a groove its value is negative, so the negated one is positive and wins the
              // max, which puts the groove outside the bit.
              return std::max(bit, -grooves);
          }}},
        // Two chevrons.
        {"speed",
         {Color::FromHex("#3D7BFD"), Color::White(),
          [](Vector2 p) {
              const float first =
                  std::min(Segment(p, {16, 48}, {30, 32}, 4.5f), Segment(p, {30, 32}, {16, 16}, 4.5f));
              const float second =
                  std::min(Segment(p, {34, 48}, {48, 32}, 4.5f), Segment(p, {48, 32}, {34, 16}, 4.5f));
              return std::min(first, second);
          }}},
        // Stone blocks stacked up.
        {"capacity",
         {Color::FromHex("#2BB3A3"), Color::White(),
          [](Vector2 p) {
              return std::min(
                  {Box(p, {20, 19}, {10, 9}, 2), Box(p, {44, 19}, {10, 9}, 2), Box(p, {32, 41}, {10, 9}, 2)});
          }}},
        // An arrow up.
        {"boost",
         {Color::FromHex("#3CCB5A"), Color::White(),
          [](Vector2 p) {
              // The shaft runs up to y 36, past the head's base at 34, so the two overlap without
              // a seam.
              return std::min(Segment(p, {32, 10}, {32, 36}, 5), Triangle(p, {14, 34}, {50, 34}, {32, 56}));
          }}},
    };
    return styles;
}

// A face of the price button: its colour, a shade lighter at the top.
std::shared_ptr<engine::Texture2D> ButtonFace(Color base) {
    constexpr int kHeight = 16;
    // One column is enough, since the colour changes only with height.
    auto texture = std::make_shared<engine::Texture2D>(1, kHeight);
    for (int y = 0; y < kHeight; ++y) {
        // Rises from 0 on row 0 to 0.1 on row 15; the clamp to 1 keeps bright channels in range.
        const float lift = 0.1f * static_cast<float>(y) / (kHeight - 1);
        texture->SetPixel(0, y,
                          Color(std::min(base.r + lift, 1.0f), std::min(base.g + lift, 1.0f),
                                std::min(base.b + lift, 1.0f), 1));
    }
    texture->Apply();
    return texture;
}

const std::shared_ptr<engine::Texture2D>& BuyableFace() {
    static const auto face = ButtonFace(Color::FromHex("#34C46A"));
    return face;
}
const std::shared_ptr<engine::Texture2D>& LockedFace() {
    static const auto face = ButtonFace(Color::FromHex("#A9AFB8"));
    return face;
}

// ---- The card.

constexpr float kPadding = 12;
// Measured from the card's top, the icon takes 12 to 66, the title 72 to 102 and the bar 108 to
// 120; the price button, placed from the bottom of the 190 unit card, takes 124 to 180. Changing
// one of these means checking its neighbours.
constexpr float kIconBox = 54;
constexpr float kTitleTop = 72;
constexpr float kTitleHeight = 30;
constexpr float kBarTop = 108;
constexpr float kBarHeight = 12;
constexpr float kPriceHeight = 56;
constexpr float kPriceBottom = 10;

// Splits the width into equal segments with gaps only between them. At width 172 and 10 segments
// the gap is 3 and each segment (172 - 27) / 10 = 14.5 wide, so they start 17.5 apart and the last
// ends at 172. With no segments the bar stays empty, which also keeps the division off zero.
FillingSquareProgressBar* BuildBar(engine::Transform* card, float width, int segments) {
    engine::RectTransform* barRect = UiRect("LevelBar", card, {0.5f, 1}, {0, -kBarTop}, {width, kBarHeight});
    auto* bar = barRect->gameObject()->AddComponent<FillingSquareProgressBar>();
    if (segments <= 0) return bar;
    const float gap = segments > 12 ? 2.0f : 3.0f;
    const float square = (width - gap * static_cast<float>(segments - 1)) / static_cast<float>(segments);
    for (int i = 0; i < segments; ++i) {
        engine::RectTransform* rect =
            UiRect("Segment", barRect->transform(), {0, 0}, {static_cast<float>(i) * (square + gap), 0},
                   {square, kBarHeight});
        auto* segment = rect->gameObject()->AddComponent<FillingSquareProgressBarSegment>();
        engine::RectTransform* off = Stretch("Inactive", rect->transform());
        Rounded(*off->gameObject(), Color::FromHex("#D9DEE5"), 3);
        // Created after the inactive picture in the same rectangle, so it draws on top when both
        // are shown.
        engine::RectTransform* on = Stretch("Active", rect->transform());
        Rounded(*on->gameObject(), Color::FromHex("#FFB020"), 3);
        segment->inactiveImage = off->gameObject();
        segment->activeImage = on->gameObject();
        bar->_BarSegment.emplace_back(segment);
    }
    return bar;
}

UpgradeButton* BuildCard(engine::Transform* row, const std::shared_ptr<UpgradeData>& upgrade,
                         Vector2 position, float width, const std::shared_ptr<MoneyData>& money,
                         const std::shared_ptr<const ButtonAnimations>& feel) {
    const std::string name = "Card_" + upgrade->playerPrefName;
    engine::RectTransform* card = UiRect(name.c_str(), row, {0, 0}, position, {width, kUpgradeCardsHeight});
    // The card takes the taps that miss its price button, so they never send the crowd off.
    Panel(card)->setRaycastTarget(true);
    engine::Transform* cardTransform = card->transform();
    const float inner = width - 2 * kPadding;

    // Only an empty slot is filled, and the upgrade itself keeps the icon; a name without a
    // drawing leaves it null.
    if (!upgrade->upgrade_iconSprite) upgrade->upgrade_iconSprite = UpgradeIcon(upgrade->iconName);
    engine::RectTransform* iconBox =
        UiRect("Icon", cardTransform, {0, 1}, {kPadding, -kPadding}, {kIconBox, kIconBox});
    Rounded(*iconBox->gameObject(), UpgradeIconColor(upgrade->iconName), 14);
    engine::RectTransform* glyph = Stretch("Glyph", iconBox->transform());
    glyph->setOffsetMin({5, 5});
    glyph->setOffsetMax({-5, -5});
    auto* iconImage = glyph->gameObject()->AddComponent<engine::Image>();
    iconImage->setRaycastTarget(false);

    // Takes the top strip beside the icon with 6 units between: a 196 wide card has 172 inside its
    // padding, which leaves 112 here.
    engine::RectTransform* levelRect =
        UiRect("Level", cardTransform, {1, 1}, {-kPadding, -kPadding}, {inner - kIconBox - 6, kIconBox});
    engine::Text* level = Label(levelRect->transform(), 36, engine::TextAnchor::MiddleRight);

    engine::RectTransform* titleRect =
        UiRect("Title", cardTransform, {0.5f, 1}, {0, -kTitleTop}, {width - 16, kTitleHeight});
    engine::Text* title = Label(titleRect->transform(), 24, engine::TextAnchor::MiddleCenter);
    title->setWrap(false);

    // The first level is not bought, so a top level of 11 gives 10 segments.
    FillingSquareProgressBar* bar = BuildBar(cardTransform, inner, upgrade->maxLevel - 1);

    engine::RectTransform* price =
        UiRect("BuyButton", cardTransform, {0.5f, 0}, {0, kPriceBottom}, {inner, kPriceHeight});
    // UiRect put the pivot on the bottom edge. Moving it to the middle makes scaling work from the
    // button's centre, and raising the position by half the height, to 10 + 28 = 38, keeps the
    // button where it was.
    price->setPivot({0.5f, 0.5f});
    price->setAnchoredPosition({0, kPriceBottom + kPriceHeight / 2});
    // Later siblings draw on top: the face, then the price text, then the hit area. The first two
    // take no pointers, so a press goes to the hit area.
    engine::RectTransform* faceRect = Stretch("Face", price->transform());
    engine::Image* face = Rounded(*faceRect->gameObject(), Color::White(), 18);
    engine::Text* priceText = Label(price->transform(), 34, engine::TextAnchor::MiddleCenter);
    priceText->setColor(Color::White());
    priceText->setOutline(Color(0.1f, 0.2f, 0.1f, 0.45f), 1.5f);
    priceText->setWrap(false);
    engine::RectTransform* pressRect = Stretch("Press", price->transform());
    auto* trigger = pressRect->gameObject()->AddComponent<engine::Image>();
    trigger->setColor(Color::Clear());
    auto* buy = price->gameObject()->AddComponent<BuyButton>();
    buy->itemData = money;
    buy->triggerImage = trigger;
    buy->buttonImage = face;
    buy->buyableSprite = BuyableFace();
    buy->lockedSprite = LockedFace();
    buy->priceText = priceText;

    // The references are set after AddComponent returns, so the component cannot count on them
    // while it is being added.
    auto* button = card->gameObject()->AddComponent<UpgradeButton>();
    button->myUpgradeData = upgrade;
    button->myBuyButton = buy;
    button->_fillingSquareProgressBar = bar;
    button->buttonRoot = card->gameObject();
    button->upgrade_textTitleRef = title;
    button->upgrade_textLevelRef = level;
    button->upgrade_ImageIcon = iconImage;

    // The whole price button answers the press, not only its invisible hit area.
    auto* press = pressRect->gameObject()->AddComponent<ButtonHolding>();
    press->data = feel;
    press->overrideAnimTarget = true;
    press->animTarget = price->transform();
    // Bound to the card's UpgradeButton rather than the BuyButton, so the press reaches the
    // component that holds the upgrade.
    press->onClickEvent.AddListener(engine::Delegate<void()>(button, &UpgradeButton::ToggleBuy));
    return button;
}

}  // namespace

UpgradeCards BuildUpgradeCards(engine::Transform* gameplayLayer,
                               const std::vector<std::shared_ptr<UpgradeData>>& upgrades,
                               std::shared_ptr<MoneyData> money,
                               std::shared_ptr<const ButtonAnimations> feel) {
    UpgradeCards cards;
    const auto count = static_cast<float>(upgrades.size());
    float width = kUpgradeCardWidth;
    float gap = kUpgradeCardGap;
    // Six cards get (1080 - 56) / 6, about 170.7 units each, and the row is 1080 wide. Up to five
    // keep the standard width, so three make a centred row of about 655.
    if (count > 5) {
        gap = 8;
        width = (1080 - gap * (count + 1)) / count;
    }
    const float rowWidth = count * width + (count + 1) * gap;
    cards.row = UiRect("UpgradeCards", gameplayLayer, {0.5f, 0}, {0, kUpgradeCardsBottom},
                       {rowWidth, kUpgradeCardsHeight});
    for (size_t i = 0; i < upgrades.size(); ++i) {
        // A null entry gets no card but its place in the row stays open, as positions follow i;
        // buttons is then shorter than upgrades and their indices no longer match.
        if (!upgrades[i]) continue;
        const Vector2 position(gap + static_cast<float>(i) * (width + gap), 0);
        cards.buttons.push_back(BuildCard(cards.row->transform(), upgrades[i], position, width, money, feel));
    }
    return cards;
}

std::shared_ptr<engine::Texture2D> UpgradeIcon(const std::string& name) {
    static std::map<std::string, std::shared_ptr<engine::Texture2D>> drawn;
    const auto style = IconStyles().find(name);
    if (style == IconStyles().end()) return nullptr;
    // Reached only once the style is found, so an unknown name adds no entry; the reference lets a
    // new drawing land in the map.
    auto& texture = drawn[name];
    if (!texture) texture = DrawGlyph(kIconSize, kIconSize, style->second.glyph, style->second.ink);
    return texture;
}

Color UpgradeIconColor(const std::string& name) {
    const auto style = IconStyles().find(name);
    return style == IconStyles().end() ? Color::FromHex("#9AA0A8") : style->second.backdrop;
}

}  // namespace game
