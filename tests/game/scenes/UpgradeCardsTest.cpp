/*
 * Checks the row of upgrade cards from layout to purchase, by building the shipped upgrades over a
 * working wallet and tapping prices through the engine's input. A test writes any stored levels to
 * PlayerPrefs first, then calls Build, which loads the upgrades, assembles the scene and runs one
 * frame; after that it reads labels, sprites and balances. Data tables, input and screen size
 * outlive a single fixture, so they are reset on both sides of a test. The last test stands apart
 * and looks at the icon pictures without building a scene.
 */
#include "game/scenes/SceneParts.h"
#include "game/scenes/UpgradeCards.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/DataTables.h"
#include "game/core/FloatScriptableData.h"
#include "game/core/IntScriptableData.h"
#include "game/economy/MoneyData.h"
#include "game/economy/MoneyManager.h"
#include "game/input/ButtonAnimations.h"
#include "game/progression/BuyButton.h"
#include "game/progression/FillingSquareProgressBar.h"
#include "game/progression/LevelLoader.h"
#include "game/progression/UpgradeButton.h"
#include "game/progression/UpgradeData.h"
#include "game/progression/UpgradesReader.h"
#include "tests/game/progression/ProgressionTestSupport.h"
#include "tests/support/EngineTest.h"

using namespace game;
using engine::GameObject;

namespace {

// The shipped upgrades' cards on a 540 x 960 screen (half the reference canvas), with the wallet
// and the level loader created before them, as the level scene creates them.
class UpgradeCardsTest : public testing_support::EngineTest {
  protected:
    // The size set here makes one unit of the reference canvas half a pixel, which is where the
    // 0.5 factors in the layout test come from.
    UpgradeCardsTest() {
        ResetDataTablesForTests();
        engine::Input::FrameWriter::Reset();
        engine::Screen::StateWriter::SetSize(540, 960);
    }
    ~UpgradeCardsTest() override {
        engine::Screen::StateWriter::Reset();
        engine::Input::FrameWriter::Reset();
        ResetDataTablesForTests();
    }

    // Takes the wallet's starting balance. It returns void because the ASSERT macros leave the
    // function with a plain return. Levels stored in PlayerPrefs have to be written before the
    // call for the cards to come up with them.
    void Build(int balance) {
        const UpgradesReader::Lookups lookups{{}, UpgradeIcon};
        const auto error = UpgradesReader::Load(AssetPaths::BuildTree() / "upgrades.json", lookups, upgrades);
        ASSERT_FALSE(error) << error->ToString();
        ButtonAnimations::Feels feels;
        ASSERT_FALSE(ButtonAnimations::Load(AssetPaths::BuildTree() / ButtonAnimations::kAssetName, feels));
        {
            // Components get their fields after AddComponent, so the scope closes before the Step
            // that follows it: the first frame then runs on a complete scene, with loader, wallet
            // and cards all in place.
            engine::Engine::BuildScope scene;
            auto* loader = GameObject::Create("LevelLoader")->AddComponent<LevelLoader>();
            loader->levelsBank = progression_test::MakeExampleBank();
            loader->levelID = CreateAsset<IntScriptableData>("LevelID");
            wallet = GameObject::Create("Wallet")->AddComponent<MoneyManager>();
            wallet->moneyData = money;
            wallet->hasInitialMoney = true;
            wallet->initialMoney = balance;
            GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
            engine::RectTransform* canvas = parts::ReferenceCanvas("Canvas");
            engine::RectTransform* layer = parts::Stretch("GameplayLayer", canvas->transform());
            cards = BuildUpgradeCards(layer->transform(), upgrades, money,
                                      ButtonAnimations::Find(feels, ButtonAnimations::kCardFeel));
        }
        Step();
    }

    UpgradeButton* Card(const std::string& name) const {
        for (UpgradeButton* button : cards.buttons)
            if (button->myUpgradeData->playerPrefName == name) return button;
        // A helper that returns a value cannot use ASSERT, so an unknown name is recorded as a
        // failure and null is returned.
        ADD_FAILURE() << "no card " << name;
        return nullptr;
    }
    static engine::Text* LevelLabel(UpgradeButton* card) { return card->upgrade_textLevelRef.get(); }
    static engine::Text* PriceLabel(UpgradeButton* card) { return card->myBuyButton->priceText.get(); }
    // Asks for both signs of a buyable price, the enabled trigger image and the buyable sprite.
    // Grey asks for the opposite pair, so it is not just the negation of Green: a button with one
    // sign changed and the other left behind fails both.
    static bool Green(UpgradeButton* card) {
        const BuyButton& buy = *card->myBuyButton;
        return buy.triggerImage->enabled() && buy.buttonImage->texture() == buy.buyableSprite;
    }
    static bool Grey(UpgradeButton* card) {
        const BuyButton& buy = *card->myBuyButton;
        return !buy.triggerImage->enabled() && buy.buttonImage->texture() == buy.lockedSprite;
    }
    // The screen rectangle of `rect`, as (left, bottom, right, top).
    static std::array<float, 4> ScreenBox(engine::RectTransform* rect) {
        // Corners 0 and 2 are opposite ones, lower left and upper right, which is enough to
        // describe an upright rectangle.
        const auto corners = rect->GetWorldCorners();
        return {corners[0].x, corners[0].y, corners[2].x, corners[2].y};
    }
    // A press and release on the middle of the card's price button, through the engine's input.
    void TapPrice(UpgradeButton* card) {
        const auto box = ScreenBox(engine::RectTransform::Require(*card->myBuyButton->gameObject()));
        engine::Input::Feed::MouseMove({(box[0] + box[2]) / 2, (box[1] + box[3]) / 2});
        engine::Input::Feed::MouseButton(0, true);
        // The press gets a frame of its own before the release, so the event system can see the
        // button go down and then up as one click.
        Step();
        engine::Input::Feed::MouseButton(0, false);
        Step();
    }

    std::shared_ptr<MoneyData> money = CreateAsset<MoneyData>("MoneyData");
    std::vector<std::shared_ptr<UpgradeData>> upgrades;
    UpgradeCards cards;
    // Not owned: the component belongs to its game object in the scene. Null until Build has run.
    MoneyManager* wallet = nullptr;
};

TEST_F(UpgradeCardsTest, FiveCardsStandInARowAtTheBottomBelowTheRowsTop) {
    Build(0);
    ASSERT_EQ(cards.buttons.size(), 5u);
    // Half the reference canvas on this screen.
    const float top = kUpgradeCardsTop * 0.5f;
    // Starting from zero makes the first card keep clear of the screen's left edge too. The strict
    // comparison asks for a gap between neighbours, not merely for no overlap.
    float previousRight = 0;
    for (UpgradeButton* card : cards.buttons) {
        const auto box = ScreenBox(engine::RectTransform::Require(*card->gameObject()));
        EXPECT_GT(box[0], previousRight) << card->name();
        EXPECT_LE(box[2], 540.0f) << card->name();
        EXPECT_NEAR(box[1], kUpgradeCardsBottom * 0.5f, 0.5f) << card->name();
        EXPECT_NEAR(box[3], top, 0.5f) << card->name();
        previousRight = box[2];
        // Every part of the card lies inside it.
        for (engine::RectTransform* part :
             card->gameObject()->GetComponentsInChildren<engine::RectTransform>()) {
            const auto inner = ScreenBox(part);
            // Half a pixel of slack absorbs rounding in the scaled layout: in a card from 10 to
            // 110, a part may reach from 9.5 to 110.5.
            EXPECT_GE(inner[0], box[0] - 0.5f) << part->name();
            EXPECT_LE(inner[2], box[2] + 0.5f) << part->name();
            EXPECT_GE(inner[1], box[1] - 0.5f) << part->name();
            EXPECT_LE(inner[3], box[3] + 0.5f) << part->name();
        }
    }
}

TEST_F(UpgradeCardsTest, EveryTitleAndTheLongestLevelLabelFitTheirCard) {
    Build(0);
    for (UpgradeButton* card : cards.buttons) {
        engine::Text* title = card->upgrade_textTitleRef.get();
        // The width the text would like is compared with the width of its rectangle, both in the
        // label's own units, so the halved screen does not enter into it.
        const float room = engine::RectTransform::Require(*title->gameObject())->rect().width;
        EXPECT_LE(title->preferredWidth(), room) << title->text();
        engine::Text* level = LevelLabel(card);
        // Written straight into the label, so a wide number can be measured without buying up to
        // it; a maxLevel of 10 gives "Lv.11".
        level->setText("Lv." + std::to_string(card->myUpgradeData->maxLevel + 1));
        EXPECT_LE(level->preferredWidth(), engine::RectTransform::Require(*level->gameObject())->rect().width)
            << level->text();
    }
}

TEST_F(UpgradeCardsTest, AFreshGameShowsLevelOneTheBasePricesGreyAndAnIconEach) {
    Build(0);
    for (UpgradeButton* card : cards.buttons) {
        const UpgradeData& upgrade = *card->myUpgradeData;
        EXPECT_EQ(LevelLabel(card)->text(), "Lv.1") << upgrade.playerPrefName;
        EXPECT_EQ(PriceLabel(card)->text(), std::to_string(upgrade.basePrice) + "$")
            << upgrade.playerPrefName;
        EXPECT_TRUE(Grey(card)) << upgrade.playerPrefName;
        // A segment stands for a step between two levels, so a maxLevel of 10 makes nine of them.
        EXPECT_EQ(card->_fillingSquareProgressBar->_BarSegment.size(),
                  static_cast<size_t>(upgrade.maxLevel - 1));
        ASSERT_NE(card->upgrade_ImageIcon->texture(), nullptr) << upgrade.playerPrefName;
        EXPECT_EQ(card->upgrade_ImageIcon->texture(), UpgradeIcon(upgrade.iconName));
    }
    // Asking for an asset by a name already in use reaches the same shared value, so these lines
    // read what the upgrades have put there at level one.
    EXPECT_FLOAT_EQ(CreateAsset<FloatScriptableData>("MachineCount")->Value(), 3.0f);
    EXPECT_FLOAT_EQ(CreateAsset<FloatScriptableData>("Capacity")->Value(), 20.0f);
}

TEST_F(UpgradeCardsTest, TappingAnAffordablePriceBuysALevelAndALockedOneDoesNothing) {
    // The balance is chosen so that both cards start out affordable but not together: the machines
    // cost 50 and the boost 100.
    Build(100);
    UpgradeButton* machines = Card("MachineCount");
    UpgradeButton* boost = Card("MoneyBoost");
    ASSERT_TRUE(Green(machines));
    ASSERT_TRUE(Green(boost));
    TapPrice(machines);
    EXPECT_EQ(money->Value(), 50);
    EXPECT_EQ(LevelLabel(machines)->text(), "Lv.2");
    EXPECT_EQ(PriceLabel(machines)->text(), "110$");
    EXPECT_FLOAT_EQ(CreateAsset<FloatScriptableData>("MachineCount")->Value(), 4.0f);
    // The stored level counts from zero, so 1 is saved while the label reads Lv.2.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("MachineCount_LEVEL"), 1);
    // The spend refreshed every card: the boost's 100 is out of reach now.
    EXPECT_TRUE(Grey(boost));
    // The next machine costs 110 against the 50 left.
    EXPECT_TRUE(Grey(machines));
    // The tap lands on a button whose trigger image is off, so neither the balance nor the level
    // may move.
    TapPrice(boost);
    EXPECT_EQ(money->Value(), 50);
    EXPECT_EQ(LevelLabel(boost)->text(), "Lv.1");
    // Capacity costs 30, so 50 becomes 20. This also shows that taps still work after the refused
    // one.
    TapPrice(Card("Capacity"));
    EXPECT_EQ(money->Value(), 20);
    EXPECT_EQ(LevelLabel(Card("Capacity"))->text(), "Lv.2");
}

TEST_F(UpgradeCardsTest, AStoredTopLevelShowsMaxOnAGreyButton) {
    // Stored before Build, so the cards start from these levels. Counting from zero, 9 shows as
    // Lv.10. The 40 lies past Capacity's top and shows as Lv.16, just as a stored 15 would, so a
    // level that is too high is brought down to the last one.
    engine::PlayerPrefs::SetInt("MachineCount_LEVEL", 9);
    engine::PlayerPrefs::SetInt("Capacity_LEVEL", 40);
    // Ample money, so that the grey buttons come from the top level and not from a short balance.
    Build(100000);
    for (const char* name : {"MachineCount", "Capacity"}) {
        UpgradeButton* card = Card(name);
        EXPECT_EQ(PriceLabel(card)->text(), "MAX") << name;
        EXPECT_TRUE(Grey(card)) << name;
        const auto& segments = card->_fillingSquareProgressBar->_BarSegment;
        // An empty range would satisfy all_of as well; the number of segments is checked in the
        // fresh game's test.
        EXPECT_TRUE(
            std::all_of(segments.begin(), segments.end(), [](const auto& s) { return s->isActivated(); }));
    }
    EXPECT_EQ(LevelLabel(Card("MachineCount"))->text(), "Lv.10");
    EXPECT_EQ(LevelLabel(Card("Capacity"))->text(), "Lv.16");
    TapPrice(Card("MachineCount"));
    EXPECT_EQ(money->Value(), 100000);
    // The base of 3 plus one machine for each of the nine levels bought.
    EXPECT_FLOAT_EQ(CreateAsset<FloatScriptableData>("MachineCount")->Value(), 12.0f);
}

TEST_F(UpgradeCardsTest, TheRowGoneLeavesTheWalletWithNoCardListening) {
    Build(100);
    // One listener per card. Without this check the empty lists further down would prove nothing.
    ASSERT_EQ(wallet->onMoneySpent.size(), 5u);
    engine::Destroy(cards.row->gameObject());
    // Lets the destruction run its course before the listener lists are read.
    Step();
    EXPECT_TRUE(wallet->onMoneySpent.empty());
    EXPECT_TRUE(wallet->onMoneyAdded.empty());
    EXPECT_TRUE(wallet->onMoneyAddedWithoutBonus.empty());
    // Adding money has to work with the cards gone: 100 + 10.
    wallet->AddMoney(10, false, true);
    EXPECT_EQ(money->Value(), 110);
}

TEST(UpgradeIcons, EachShippedNameHasItsOwnPictureAndUnknownNamesNone) {
    std::vector<const engine::Texture2D*> seen;
    for (const char* name : {"machines", "drill", "speed", "capacity", "boost"}) {
        const auto icon = UpgradeIcon(name);
        ASSERT_NE(icon, nullptr) << name;
        EXPECT_EQ(icon, UpgradeIcon(name)) << "made once";
        // Some ink in the middle band, clear corners.
        int inked = 0;
        for (int y = 0; y < icon->height(); ++y)
            for (int x = 0; x < icon->width(); ++x)
                inked += icon->GetPixel(x, y).a > 0.5f ? 1 : 0;
        // Ink must cover more than a tenth and less than half of the picture, so neither a blank
        // nor a filled square passes. For 64 x 64, which is 4096 pixels, that means 410 to 2047 of
        // them.
        EXPECT_GT(inked, icon->width() * icon->height() / 10) << name;
        EXPECT_LT(inked, icon->width() * icon->height() / 2) << name;
        EXPECT_EQ(icon->GetPixel(0, 0).a, 0.0f) << name;
        // Compares addresses, so two names that share one texture fail here.
        EXPECT_EQ(std::find(seen.begin(), seen.end(), icon.get()), seen.end());
        seen.push_back(icon.get());
        EXPECT_NE(UpgradeIconColor(name), UpgradeIconColor("")) << name;
    }
    EXPECT_EQ(UpgradeIcon("star"), nullptr);
    EXPECT_EQ(UpgradeIcon(""), nullptr);
}

}  // namespace
