/*
 * Runs one upgrade card: Awake decides whether it shows and initialises the upgrade, OnEnable and
 * OnDisable tie it to the wallet, and ToggleBuy makes the purchase. UpdateVisual is the one place
 * that draws, and it reads the level and price the upgrade already holds rather than computing
 * them.
 */
#include "game/progression/UpgradeButton.h"

#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/economy/MoneyManager.h"
#include "game/progression/BuyButton.h"
#include "game/progression/FillingSquareProgressBar.h"
#include "game/progression/LevelLoader.h"
#include "game/progression/UpgradeData.h"

namespace game {

void UpgradeButton::Awake() {
    if (!myUpgradeData) {
        engine::Log::Error("[ERROR] UpgradeButton on " + gameObject()->name() + " has no upgrade");
        return;
    }
    LevelLoader* loader = LevelLoader::Instance();
    const long long levelNumber = loader ? loader->GetLevelNumber() : 0;
    // Same as levelNumber >= minLevelForDisplay: with a minimum of 3, level number 2 fails (3 < 3)
    // and 3 passes (3 < 4). The wide type keeps the + 1 from overflowing.
    displayed_ = minLevelForDisplay < levelNumber + 1;
    // Has to precede UpdateVisual, which draws the level and price that Init loads and computes.
    myUpgradeData->Init();
    if (displayed_) {
        UpdateVisual();
        return;
    }
    engine::GameObject* root = buttonRoot ? buttonRoot.get() : gameObject();
    root->SetActive(false);
}

void UpgradeButton::OnEnable() {
    if (!displayed_) return;
    Subscribe();
    // Awake has already drawn the card by the first enabling, so just the later ones need a
    // refresh.
    if (enabledBefore_) UpdateVisual();
    enabledBefore_ = true;
}

void UpgradeButton::OnDisable() {
    Unsubscribe();
}

void UpgradeButton::Subscribe() {
    MoneyManager* wallet = MoneyManager::Instance();
    if (wallet == nullptr) return;
    const CallbackSet<float>::Callback listener(this, &UpgradeButton::OnMoneyChangeListener);
    wallet->onMoneySpent.Add(listener);
    wallet->onMoneyAdded.Add(listener);
    wallet->onMoneyAddedWithoutBonus.Add(listener);
    // Remembered so that Unsubscribe removes the listeners from this very wallet, whatever
    // Instance() would return by then.
    wallet_ = wallet;
}

void UpgradeButton::Unsubscribe() {
    MoneyManager* wallet = wallet_.get();
    wallet_.reset();
    if (wallet == nullptr) return;
    const CallbackSet<float>::Callback listener(this, &UpgradeButton::OnMoneyChangeListener);
    wallet->onMoneySpent.Remove(listener);
    wallet->onMoneyAdded.Remove(listener);
    wallet->onMoneyAddedWithoutBonus.Remove(listener);
}

void UpgradeButton::ToggleBuy() {
    if (!myUpgradeData) return;
    MoneyManager* wallet = MoneyManager::Instance();
    if (wallet == nullptr || !wallet->HasMoney(static_cast<float>(myUpgradeData->GetPrice()))) return;
    if (myUpgradeData->isMaxed()) return;
    myUpgradeData->Buy();
    // The refresh raised by the spending came before the level rose, so without this call the card
    // would keep the old level and price.
    UpdateVisual();
}

void UpgradeButton::UpdateVisual() {
    if (!myUpgradeData) return;
    const UpgradeData& data = *myUpgradeData;
    if (engine::Text* title = upgrade_textTitleRef.get()) title->setText(data.publicNameTitle);
    if (engine::Image* icon = upgrade_ImageIcon.get()) icon->setTexture(data.upgrade_iconSprite);
    if (engine::Text* level = upgrade_textLevelRef.get()) level->setText(data.GetLevelTextDisplay());
    // The bar gets the 0-based level, while the label beside it counts from 1: at currentLevel 0
    // it reads "Lv.1".
    if (FillingSquareProgressBar* bar = _fillingSquareProgressBar.get()) bar->SetLevel(data.currentLevel);
    BuyButton* buyButton = myBuyButton.get();
    if (buyButton == nullptr) return;
    if (data.isMaxed()) {
        buyButton->SetMaxed();
        return;
    }
    buyButton->SetPrice(data.GetPrice());
}

void UpgradeButton::OnMoneyChangeListener(float /*amount*/) {
    UpdateVisual();
}

}  // namespace game
