// The upgrade cards along the bottom of the interface: one rounded card per upgrade, in a row,
// each with its icon, title, "Lv.N", a segment bar of the levels that can be bought and a price
// button (green while affordable, grey while locked, "MAX" at the top) whose press buys a level.
//
// The cards read the level number and the wallet at their creation, so the scene creates the
// level loader and the money manager before it builds the cards; and the gameplay that reads the
// upgrades' values (the crowd's machine count, the inventory's capacity) is best created after
// them, since creating the cards is what writes the stored levels' values.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class RectTransform;
class Texture2D;
class Transform;
}  // namespace engine

namespace game {

class MoneyData;
class UpgradeButton;
class UpgradeData;
struct ButtonAnimations;

// The row's place on the 1080 x 1920 reference canvas: it stands kUpgradeCardsBottom units above
// the bottom edge and is kUpgradeCardsHeight tall, so everything from kUpgradeCardsTop up is free
// (the joystick's area belongs above that line).
constexpr float kUpgradeCardsBottom = 12;
constexpr float kUpgradeCardsHeight = 190;
constexpr float kUpgradeCardsTop = kUpgradeCardsBottom + kUpgradeCardsHeight;
// A card's width, and the room between cards and at the row's ends, at five cards.
constexpr float kUpgradeCardWidth = 196;
constexpr float kUpgradeCardGap = (1080 - 5 * kUpgradeCardWidth) / 6;

struct UpgradeCards {
    // The row, named "UpgradeCards".
    engine::RectTransform* row = nullptr;
    // One per upgrade, in the order given; each sits on its card's object, "Card_<playerPrefName>".
    std::vector<UpgradeButton*> buttons;
};

// Builds the row under `gameplayLayer` (a rectangle filling the reference canvas), one card for
// each upgrade. `money` is what the price buttons compare with; `feel` the press buttons' feel
// (ButtonAnimations::kCardFeel; null for none). An upgrade without an icon gets the one its
// iconName draws. More than five upgrades make narrower cards, so the row always fits.
UpgradeCards BuildUpgradeCards(engine::Transform* gameplayLayer,
                               const std::vector<std::shared_ptr<UpgradeData>>& upgrades,
                               std::shared_ptr<MoneyData> money,
                               std::shared_ptr<const ButtonAnimations> feel);

// The icon of `name` ("machines", "drill", "speed", "capacity", "boost"): a white picture drawn
// here, 64 x 64, made once and shared; null for a name without one. Fits UpgradesReader's icon
// lookup, so a data file naming an icon the game cannot draw is refused at start.
std::shared_ptr<engine::Texture2D> UpgradeIcon(const std::string& name);
// The colour of the square behind that icon (a neutral grey for a name without one).
engine::Color UpgradeIconColor(const std::string& name);

}  // namespace game
