// The upgrades' test scene: a level loader at a chosen level number, a wallet with a chosen
// balance, and upgrade cards made of the plain interface pieces the card's components drive.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/DataTables.h"
#include "game/core/FloatScriptableData.h"
#include "game/core/IntScriptableData.h"
#include "game/core/ReferenceBase.h"
#include "game/economy/MoneyData.h"
#include "game/economy/MoneyManager.h"
#include "game/progression/BuyButton.h"
#include "game/progression/FillingSquareProgressBar.h"
#include "game/progression/FillingSquareProgressBarSegment.h"
#include "game/progression/LevelLoader.h"
#include "game/progression/UpgradeButton.h"
#include "game/progression/UpgradeData.h"
#include "tests/game/progression/ProgressionTestSupport.h"
#include "tests/support/EngineTest.h"

namespace upgrade_test {

// The numbers a test can choose for its upgrade. With these defaults level n is worth 3 + n and
// costs 50 + 60 x n while the level number is 0.
struct UpgradeSpec {
    std::string name = "Drills";
    float baseValue = 3;
    float valuePerLevel = 1;
    int basePrice = 50;
    int pricePerLevel = 60;
    int maxLevel = 10;
};

// One card's parts, as a scene builder would wire them.
struct Card {
    // None of these pointers owns its object, and none is cleared when the scene destroys it.
    game::UpgradeButton* button = nullptr;
    engine::GameObject* root = nullptr;
    game::BuyButton* buy = nullptr;
    game::FillingSquareProgressBar* bar = nullptr;
    engine::Text* title = nullptr;
    engine::Text* level = nullptr;
    engine::Text* price = nullptr;
    engine::Image* icon = nullptr;
    engine::Image* trigger = nullptr;
    engine::Image* background = nullptr;

    // Counts the segments that are on wherever they stand, so a gap in the row does not show in
    // the result.
    int LitSegments() const {
        int lit = 0;
        for (const auto& segment : bar->_BarSegment)
            lit += segment->isActivated() ? 1 : 0;
        return lit;
    }
    // The two checks are not opposites: when trigger and background disagree, both are false. A
    // test should ask for the state it expects instead of negating the other.
    bool ShowsBuyable() const { return trigger->enabled() && background->texture() == buy->buyableSprite; }
    bool ShowsLocked() const { return !trigger->enabled() && background->texture() == buy->lockedSprite; }
};

class UpgradeTest : public testing_support::EngineTest {
  protected:
    // The member initialisers run before this body, so money and levelID already exist at the
    // reset. Resetting at both ends keeps one test from building on tables another one left.
    UpgradeTest() { game::ResetDataTablesForTests(); }
    ~UpgradeTest() override { game::ResetDataTablesForTests(); }

    // Init is not called here, so a test can still write a stored level under LevelKey before the
    // upgrade reads it. The two data assets receive the computed value and price, and are named
    // after the upgrade to keep several apart.
    std::shared_ptr<game::UpgradeData> MakeUpgrade(const UpgradeSpec& spec) {
        auto upgrade = std::make_shared<game::UpgradeData>();
        upgrade->playerPrefName = spec.name;
        upgrade->publicNameTitle = spec.name + " title";
        upgrade->upgrade_iconSprite = icon;
        upgrade->baseValue = spec.baseValue;
        upgrade->valuePerLevel = spec.valuePerLevel;
        upgrade->basePrice = spec.basePrice;
        upgrade->pricePerLevel = spec.pricePerLevel;
        upgrade->maxLevel = spec.maxLevel;
        upgrade->valueIntData = game::CreateAsset<game::FloatScriptableData>(spec.name + "Value");
        upgrade->priceIntData = game::CreateAsset<game::IntScriptableData>(spec.name + "Price");
        return upgrade;
    }

    // The loader (publishing `levelNumber`) and the wallet (holding `balance`), created first as
    // the level scene creates them, since the cards read both at their creation.
    void BuildManagers(int levelNumber, int balance) {
        // Written before the loader exists, because the loader takes its level number from this
        // key. The number is not tied to the bank's five sub-levels: the price tests publish 29
        // and -1 and read them back unchanged.
        engine::PlayerPrefs::SetInt("CurrentLevelID", levelNumber);
        // The scope stays open until the fields below are set, since AddComponent comes before
        // them and the components need them when they start up.
        engine::Engine::BuildScope scene;
        loader = engine::GameObject::Create("LevelLoader")->AddComponent<game::LevelLoader>();
        loader->levelsBank = progression_test::MakeExampleBank();
        loader->levelID = levelID;
        wallet = engine::GameObject::Create("MoneyManager")->AddComponent<game::MoneyManager>();
        wallet->moneyData = money;
        wallet->hasInitialMoney = true;
        wallet->initialMoney = balance;
    }

    // A card for `upgrade` with one bar segment per level that can be bought. The button sits on
    // the card's slot and hides the card under it.
    Card BuildCard(std::shared_ptr<game::UpgradeData> upgrade, int minLevelForDisplay = 0) {
        Card card;
        engine::Engine::BuildScope scene;
        // Hiding the card under the slot leaves the slot active, so the button on it is not
        // switched off along with the card. Destroying the slot takes the whole card with it.
        engine::GameObject* slot = engine::GameObject::Create("Slot_" + upgrade->playerPrefName);
        engine::RectTransform::Require(*slot);
        card.root = UiObject("Card", slot);
        card.title = UiObject("Title", card.root)->AddComponent<engine::Text>();
        card.level = UiObject("Level", card.root)->AddComponent<engine::Text>();
        card.icon = UiObject("Icon", card.root)->AddComponent<engine::Image>();
        engine::GameObject* barObject = UiObject("Bar", card.root);
        card.bar = barObject->AddComponent<game::FillingSquareProgressBar>();
        // The first level needs no purchase, so a maxLevel of 5 gives four segments and a maxLevel
        // of 1 gives none.
        for (int i = 0; i < upgrade->maxLevel - 1; ++i) {
            engine::GameObject* square = UiObject("Segment", barObject);
            auto* segment = square->AddComponent<game::FillingSquareProgressBarSegment>();
            segment->activeImage = UiObject("Active", square);
            segment->inactiveImage = UiObject("Inactive", square);
            card.bar->_BarSegment.emplace_back(segment);
        }
        engine::GameObject* buyObject = UiObject("BuyButton", card.root);
        card.buy = buyObject->AddComponent<game::BuyButton>();
        card.background = UiObject("Background", buyObject)->AddComponent<engine::Image>();
        card.price = UiObject("Price", buyObject)->AddComponent<engine::Text>();
        card.trigger = UiObject("Trigger", buyObject)->AddComponent<engine::Image>();
        // This is the same MoneyData the wallet holds, so card and wallet work on one balance.
        card.buy->itemData = money;
        card.buy->triggerImage = card.trigger;
        card.buy->buttonImage = card.background;
        card.buy->buyableSprite = buyable;
        card.buy->lockedSprite = locked;
        card.buy->priceText = card.price;

        card.button = slot->AddComponent<game::UpgradeButton>();
        card.button->minLevelForDisplay = minLevelForDisplay;
        // The parameter is empty after this line, so its name and maxLevel have to be read above.
        card.button->myUpgradeData = std::move(upgrade);
        card.button->myBuyButton = card.buy;
        card.button->_fillingSquareProgressBar = card.bar;
        card.button->buttonRoot = card.root;
        card.button->upgrade_textTitleRef = card.title;
        card.button->upgrade_textLevelRef = card.level;
        card.button->upgrade_ImageIcon = card.icon;
        return card;
    }

    // Whether the card's listener is in each of the wallet's three sets (all or none).
    bool Listens(const Card& card) const {
        // A callback is matched by its object and method, so one built here finds the one the
        // button registered itself.
        const game::CallbackSet<float>::Callback listener(card.button,
                                                          &game::UpgradeButton::OnMoneyChangeListener);
        const bool spent = wallet->onMoneySpent.Contains(listener);
        // Sets that disagree fail the calling test without stopping it, and the answer returned is
        // that of onMoneySpent.
        EXPECT_EQ(spent, wallet->onMoneyAdded.Contains(listener));
        EXPECT_EQ(spent, wallet->onMoneyAddedWithoutBonus.Contains(listener));
        return spent;
    }

    static engine::GameObject* UiObject(const std::string& name, engine::GameObject* parent) {
        engine::GameObject* object = engine::GameObject::Create(name, parent->transform());
        engine::RectTransform::Require(*object);
        return object;
    }

    // The fixture keeps its own hold on money and levelID, so a test can change them directly
    // after BuildManagers has handed them to the wallet and the loader.
    std::shared_ptr<game::MoneyData> money = game::CreateAsset<game::MoneyData>("MoneyData");
    std::shared_ptr<game::IntScriptableData> levelID = game::CreateAsset<game::IntScriptableData>("LevelID");
    std::shared_ptr<engine::Texture2D> icon = std::make_shared<engine::Texture2D>(4, 4);
    // The two sprites must be separate objects, though both are 1 x 1, because ShowsBuyable and
    // ShowsLocked tell them apart by identity.
    std::shared_ptr<engine::Texture2D> buyable = std::make_shared<engine::Texture2D>(1, 1);
    std::shared_ptr<engine::Texture2D> locked = std::make_shared<engine::Texture2D>(1, 1);
    // Both are null until BuildManagers has run, so Listens needs that call first. Neither is
    // cleared when a test destroys the object.
    game::LevelLoader* loader = nullptr;
    game::MoneyManager* wallet = nullptr;
};

}  // namespace upgrade_test
