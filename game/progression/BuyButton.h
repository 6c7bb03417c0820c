// An upgrade card's price button: the price of the next level, or "MAX", and whether the player
// can afford it, judged on the money the counter shows so the button never turns buyable before
// the banknotes that pay for it have landed.
#pragma once

#include <memory>

#include "engine/core/WeakRef.h"
#include "engine/scene/Component.h"

namespace engine {
class Image;
class Text;
class Texture2D;
}  // namespace engine

namespace game {

class ItemData;

class BuyButton : public engine::Component {
  public:
    // For good: the label reads "MAX", presses are off and the locked picture shows.
    void SetMaxed();
    // Ignored once maxed. Shows `value` as a money text followed by "$", then the affordability
    // at the item's shown amount.
    void SetPrice(int value);
    // Ignored once maxed. Buyable (presses on, buyableSprite) when `visualMoney` >= localPrice,
    // else locked (presses off, lockedSprite).
    void UpdateVisual(float visualMoney);

    bool buyable() const { return buyable_; }

    // Scene data.
    std::shared_ptr<ItemData> itemData;
    // The image that takes the presses; while disabled it neither shows nor takes them.
    engine::WeakRef<engine::Image> triggerImage;
    engine::WeakRef<engine::Image> buttonImage;
    std::shared_ptr<engine::Texture2D> buyableSprite;
    std::shared_ptr<engine::Texture2D> lockedSprite;
    engine::WeakRef<engine::Text> priceText;
    // The last price set.
    float localPrice = 0;
    bool maxed = false;

  private:
    void Show(bool buyable);

    bool buyable_ = false;
};

}  // namespace game
