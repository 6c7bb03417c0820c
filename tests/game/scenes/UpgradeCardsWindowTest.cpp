// The upgrade cards in a real window: the white cards along the bottom, green price buttons for
// what the balance buys, a grey one for what it does not, grey "MAX" at the top level, and each
// icon's colour on screen where the layout puts it. QS_FRAMES_DIR, when set, keeps the frame as
// upgrade_cards.png there for a person to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/Screenshot.h"
#include "engine/platform/Window.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/core/DataTables.h"
#include "game/core/IntScriptableData.h"
#include "game/economy/MoneyData.h"
#include "game/economy/MoneyManager.h"
#include "game/progression/BuyButton.h"
#include "game/progression/LevelLoader.h"
#include "game/progression/UpgradeButton.h"
#include "game/progression/UpgradeData.h"
#include "game/progression/UpgradesReader.h"
#include "game/scenes/SceneParts.h"
#include "game/scenes/UpgradeCards.h"
#include "tests/game/progression/ProgressionTestSupport.h"
#include "tests/support/EngineTest.h"
#include "tests/support/FrameColours.h"
#include "tests/support/WindowFrames.h"

using namespace game;
using engine::Color;
using engine::GameObject;
using engine::Vector2;
using testing_support::Brightness;
using testing_support::Chroma;
using testing_support::Describe;
using testing_support::MeanAround;

namespace {

const Color kSky = Color::FromHex("#87CEEB");

class UpgradeCardsWindow : public testing_support::EngineTest {
  protected:
    void SetUp() override {
        ResetDataTablesForTests();
        ASSERT_TRUE(engine::Window::HasDisplay())
            << "the window tests need a display; scripts/test runs them under Xvfb";
        engine::WindowOptions options;
        options.vsync = false;
        ASSERT_TRUE(window_.Open(options));
        engine::RenderSettings::Reset();
        ASSERT_TRUE(window_.AttachRenderer(engine_.GetSystem<engine::RenderSystem>()));
    }
    void TearDown() override {
        window_.Close();
        ResetDataTablesForTests();
    }

    // The cards of the shipped upgrades over a plain sky, the machines' at their top level.
    void Build(int balance) {
        engine::PlayerPrefs::SetInt("MachineCount_LEVEL", 9);
        const auto error =
            UpgradesReader::Load(AssetPaths::BuildTree() / "upgrades.json", {{}, UpgradeIcon}, upgrades);
        ASSERT_FALSE(error) << error->ToString();
        engine::Engine::BuildScope scene;
        GameObject* cameraObject = GameObject::Create("Main Camera");
        cameraObject->setTag("MainCamera");
        cameraObject->AddComponent<engine::Camera>()->setBackgroundColor(kSky);
        auto* loader = GameObject::Create("LevelLoader")->AddComponent<LevelLoader>();
        loader->levelsBank = progression_test::MakeExampleBank();
        loader->levelID = CreateAsset<IntScriptableData>("LevelID");
        auto* wallet = GameObject::Create("Wallet")->AddComponent<MoneyManager>();
        wallet->moneyData = money;
        wallet->hasInitialMoney = true;
        wallet->initialMoney = balance;
        engine::RectTransform* canvas = parts::ReferenceCanvas("Canvas");
        engine::RectTransform* layer = parts::Stretch("GameplayLayer", canvas->transform());
        cards = BuildUpgradeCards(layer->transform(), upgrades, money, nullptr);
    }

    engine::Texture2D Frame() {
        engine::Texture2D image = testing_support::PlayAndCapture(
            window_, engine_.GetSystem<engine::RenderSystem>().backend(), 1, [this] { Step(); });
        if (const char* dir = std::getenv("QS_FRAMES_DIR"))
            engine::Screenshot::WritePNG(std::filesystem::path(dir) / "upgrade_cards.png", image);
        return image;
    }

    // The screen point at fraction `at` of `rect` (0, 0 its lower left corner).
    static Vector2 Inside(engine::RectTransform* rect, Vector2 at) {
        const auto corners = rect->GetWorldCorners();
        return {corners[0].x + (corners[2].x - corners[0].x) * at.x,
                corners[0].y + (corners[2].y - corners[0].y) * at.y};
    }
    UpgradeButton* Card(const std::string& name) const {
        for (UpgradeButton* button : cards.buttons)
            if (button->myUpgradeData->playerPrefName == name) return button;
        ADD_FAILURE() << "no card " << name;
        return nullptr;
    }
    static engine::RectTransform* PriceRect(UpgradeButton* card) {
        return engine::RectTransform::Require(*card->myBuyButton->gameObject());
    }

    engine::Window window_;
    std::shared_ptr<MoneyData> money = CreateAsset<MoneyData>("MoneyData");
    std::vector<std::shared_ptr<UpgradeData>> upgrades;
    UpgradeCards cards;
};

TEST_F(UpgradeCardsWindow, TheCardsShowWhiteWithGreenGreyAndMaxPricesAndTheirIcons) {
    Build(60);
    const engine::Texture2D image = Frame();

    for (UpgradeButton* card : cards.buttons) {
        const std::string name = card->myUpgradeData->playerPrefName;
        // The card's white panel, between its icon and its level label's text.
        const Color panel =
            MeanAround(image, Inside(engine::RectTransform::Require(*card->gameObject()), {0.5f, 0.47f}), 1);
        EXPECT_GT(Brightness(panel), 0.8f) << name << " " << Describe(panel);
        // The left edge of the price button, clear of its label.
        const Color price = MeanAround(image, Inside(PriceRect(card), {0.08f, 0.5f}), 2);
        if (card->myBuyButton->buyable()) {
            EXPECT_GT(price.g, price.r + 0.3f) << name << " " << Describe(price);
            EXPECT_GT(price.g, price.b + 0.2f) << name << " " << Describe(price);
        } else {
            EXPECT_LT(Chroma(price), 0.1f) << name << " " << Describe(price);
            EXPECT_LT(Brightness(price), 0.8f) << name << " " << Describe(price);
        }
        // The corner of the icon's square keeps the square's own colour.
        auto* icon = engine::RectTransform::Require(
            *card->upgrade_ImageIcon->gameObject()->transform()->parent()->gameObject());
        const Color square = MeanAround(image, Inside(icon, {0.12f, 0.5f}), 1);
        const Color expected = UpgradeIconColor(card->myUpgradeData->iconName);
        EXPECT_NEAR(square.r, expected.r, 0.08f) << name << " " << Describe(square);
        EXPECT_NEAR(square.g, expected.g, 0.08f) << name << " " << Describe(square);
        EXPECT_NEAR(square.b, expected.b, 0.08f) << name << " " << Describe(square);
    }
    EXPECT_TRUE(Card("DiggingSpeed")->myBuyButton->buyable());
    EXPECT_FALSE(Card("MoneyBoost")->myBuyButton->buyable());
    EXPECT_TRUE(Card("MachineCount")->myBuyButton->maxed);
    // Above the row the sky shows untouched.
    const Color sky = MeanAround(image, {270, kUpgradeCardsTop * 0.5f + 20}, 3);
    EXPECT_NEAR(sky.b, kSky.b, 0.03f) << Describe(sky);
}

}  // namespace
