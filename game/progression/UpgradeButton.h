// An upgrade's card: title, icon, "Lv.N", the level bar and the price button, kept up to date
// by the wallet's money callbacks, and the purchase its price button's press is bound to.
//
// Whether the card shows is settled at creation from the level loader's level number: shown
// from minLevelForDisplay on, else its root object is hidden (the upgrade is still initialised,
// so the gameplay reads the stored level either way). A shown card listens to the wallet while
// it is enabled and stops when disabled or destroyed; coming back it refreshes at once, since
// money may have moved meanwhile.
#pragma once

#include <memory>

#include "engine/core/WeakRef.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {

class BuyButton;
class FillingSquareProgressBar;
class MoneyManager;
class UpgradeData;

class UpgradeButton : public engine::Component {
  public:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // The purchase: nothing without the money (the real balance) or at the maximum; else Buy(),
    // whose spend refreshes every card (this one still at its old level), then UpdateVisual().
    void ToggleBuy();
    // Title, icon, level label and bar; then "MAX" at the maximum, else the price.
    void UpdateVisual();
    // UpdateVisual(), for the wallet's callbacks.
    void OnMoneyChangeListener(float amount);

    // Whether the level number allowed the card to show when it was created.
    bool displayed() const { return displayed_; }

    // Scene data.
    int minLevelForDisplay = 0;
    std::shared_ptr<UpgradeData> myUpgradeData;
    engine::WeakRef<BuyButton> myBuyButton;
    engine::WeakRef<FillingSquareProgressBar> _fillingSquareProgressBar;
    // Hidden while the card is not yet available; this object itself when unset.
    engine::WeakRef<engine::GameObject> buttonRoot;
    engine::WeakRef<engine::Text> upgrade_textTitleRef;
    engine::WeakRef<engine::Text> upgrade_textLevelRef;
    engine::WeakRef<engine::Image> upgrade_ImageIcon;

  private:
    void Subscribe();
    void Unsubscribe();

    bool displayed_ = false;
    bool enabledBefore_ = false;
    // The wallet subscribed to, so leaving never asks for (and so never creates) another one.
    engine::WeakRef<MoneyManager> wallet_;
};

}  // namespace game
