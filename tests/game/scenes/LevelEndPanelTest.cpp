/*
 * Checks the level-end panel from its hidden start to the reload that follows a payment. The scene
 * callback builds camera, wallet, counter, loader and panel. A test then sets the run's units and
 * boost, fires the ending trigger and taps buttons through simulated mouse input. Both ways to be
 * paid, collecting and watching a rewarded video, end in the same gain manager and the same money
 * asset, so the tests read that asset, the saved level number and the build count to see that
 * nothing happens twice. The video tests add the ad SDK and the ads manager on top, and wait for
 * the SDK before they end the level.
 */
#include "game/assets/AnimationClipReader.h"
#include "game/scenes/LevelEndPanel.h"
#include "game/scenes/SceneParts.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/DataTables.h"
#include "game/core/FloatScriptableData.h"
#include "game/core/IntScriptableData.h"
#include "game/economy/ItemUISetter.h"
#include "game/economy/MoneyData.h"
#include "game/economy/MoneyManager.h"
#include "game/input/ButtonHolding.h"
#include "game/progression/Bills.h"
#include "game/progression/Coin3D.h"
#include "game/progression/CoinsPool.h"
#include "game/progression/EndingGainManager.h"
#include "game/progression/EndingManager.h"
#include "game/progression/LevelLoader.h"
#include "game/progression/MoneyParticleManager.h"
#include "game/services/AdrovaHost.h"
#include "game/services/AdsManager.h"
#include "sdk/Adrova.h"
#include "tests/game/progression/ProgressionTestSupport.h"
#include "tests/support/EngineTest.h"

using namespace game;
using engine::GameObject;

namespace {

// A registered scene with the wallet, the money counter, the level loader on a small bank and the
// level-end panel on a 1080 x 1920 reference canvas; every build is counted.
class LevelEndPanelTest : public testing_support::EngineTest {
  protected:
    // The tables are cleared here and again in the destructor, so no values pass between tests.
    // The registered callback holds this fixture and runs again on a reload, which is how a test
    // notices one. The step gives the new scene a frame before the test body starts.
    LevelEndPanelTest() {
        ResetDataTablesForTests();
        engine_.scenes().RegisterScene("Level", [this](engine::Scene&) { Build(); });
        engine_.scenes().LoadScene("Level");
        Step();
    }
    ~LevelEndPanelTest() override { ResetDataTablesForTests(); }

    // Runs once per scene load and overwrites `panel`, so after a reload the member names the new
    // objects and raw pointers copied from the old build must not be used. The money and level
    // assets belong to the fixture and are handed to each build, so a balance carries over the
    // reload.
    void Build() {
        ++builds;
        GameObject* cameraObject = GameObject::Create("Main Camera");
        // The coin test finds this camera through Camera::main() to project the coins onto the
        // screen.
        cameraObject->setTag("MainCamera");
        cameraObject->AddComponent<engine::Camera>();
        // Looking down onto the ground as the level's camera does.
        cameraObject->transform()->setPosition({0, 18, -12.6f});
        cameraObject->transform()->setRotation(engine::math::Euler(55, 0, 0));
        GameObject::Create("Wallet")->AddComponent<MoneyManager>()->moneyData = money;
        auto* loader = GameObject::Create("LevelLoader")->AddComponent<LevelLoader>();
        loader->levelsBank = progression_test::MakeExampleBank();
        loader->levelID = levelID;

        GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        GameObject* canvas = parts::ReferenceCanvas("Canvas")->gameObject();
        GameObject* counter = GameObject::Create("MoneyCounter", canvas->transform());
        engine::RectTransform* counterRect = engine::RectTransform::Require(*counter);
        // Both anchors sit at the top centre of the canvas, so the counter hangs 100 units below
        // the top edge.
        counterRect->setAnchorMin({0.5f, 1});
        counterRect->setAnchorMax({0.5f, 1});
        counterRect->setAnchoredPosition({0, -100});
        GameObject* icon = GameObject::Create("Icon", counter->transform());
        GameObject* label = GameObject::Create("Label", counter->transform());
        engine::RectTransform::Require(*label);
        auto* display = counter->AddComponent<ItemUISetter>();
        display->itemData = money;
        display->iconRect = engine::RectTransform::Require(*icon);
        display->valueText = label->AddComponent<engine::Text>();
        // The panel takes the counter's icon and the same money asset as the wallet and the
        // counter, so one payment shows in all of them.
        panel = BuildLevelEndPanel(canvas->transform(), engine::RectTransform::Require(*icon), money, nullptr,
                                   AnimationClipReader::Load(LevelEndPanel::kPopupClipFile));
    }

    // Presses and releases the mouse on the middle of `rect`.
    void Tap(engine::RectTransform* rect) {
        // Corners 0 and 2 are diagonal opposites, so their average is the centre: (100, 200) and
        // (300, 260) give (200, 230).
        const auto corners = rect->GetWorldCorners();
        const engine::Vector2 middle{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
        engine::Input::Feed::MouseMove(middle);
        // Press and release get a frame each, so the event system sees the button go down and then
        // up. A tap therefore costs two frames, which counts in the timed tests.
        engine::Input::Feed::MouseButton(0, true);
        Step();
        engine::Input::Feed::MouseButton(0, false);
        Step();
    }
    // Looks the button up at each call rather than keeping it, so a tap after a reload would go to
    // the new panel.
    engine::RectTransform* Collect() const {
        return engine::RectTransform::Require(*panel.collectButton->gameObject());
    }

    // The values must be set before the trigger, since the gain is worked out from them: 20 blocks
    // at a boost of 1.5 give 30. The parameter hides the member of the same name, hence
    // `this->boost`.
    void EndTheLevel(int blocks, float boost) {
        units->SetValue(blocks);
        this->boost->SetValue(boost);
        EndingManager::Instance()->EndingTrigger();
        Step();
    }

    std::shared_ptr<MoneyData> money = CreateAsset<MoneyData>("MoneyData");
    std::shared_ptr<IntScriptableData> levelID = CreateAsset<IntScriptableData>("LevelID");
    std::shared_ptr<IntScriptableData> units = CreateAsset<IntScriptableData>("PlayerEvolutionUnit");
    std::shared_ptr<FloatScriptableData> boost = CreateAsset<FloatScriptableData>("MoneyBoost");
    LevelEndPanel panel;
    int builds = 0;
};

TEST_F(LevelEndPanelTest, ThePanelWaitsHiddenAndTheLevelsEndShowsItWithTheGain) {
    EXPECT_FALSE(panel.window->activeInHierarchy());
    // Asks for the button's own flag. Inside a hidden window activeInHierarchy() is false whatever
    // the button's state, so it would prove nothing here.
    EXPECT_FALSE(panel.doubleButton->activeSelf());
    EXPECT_EQ(EndingGainManager::Instance(), panel.gain);
    EXPECT_EQ(Bills::Instance(), panel.bills);
    EXPECT_EQ(MoneyParticleManager::Instance(), panel.popup);
    EXPECT_EQ(CoinsPool::Instance(), panel.coins);
    EXPECT_EQ(panel.coins->idleCount(), panel.coins->poolCount);

    EndTheLevel(20, 1.5f);
    EXPECT_TRUE(panel.window->activeInHierarchy());
    EXPECT_TRUE(panel.collectButton->gameObject()->activeInHierarchy());
    // This fixture creates no ads manager, so the doubling offer stays away even with the window
    // open.
    EXPECT_FALSE(panel.doubleButton->activeSelf());
    EXPECT_FALSE(panel.fakeCollectButton->activeSelf());
    EXPECT_FALSE(panel.replaceButton->activeSelf());
    EXPECT_EQ(panel.gainLabel->text(), "+30$");
}

TEST_F(LevelEndPanelTest, ADoubleTapOnCollectPaysOnceMovesOneLevelAndReloadsOnce) {
    EndTheLevel(20, 1.5f);
    // A weak reference to the first build's window. `panel` is reassigned by the reload, so this
    // is what shows that the old window was destroyed.
    const engine::WeakRef<GameObject> window = panel.window;
    Tap(Collect());
    EXPECT_EQ(money->Value(), 30);
    EXPECT_EQ(money->VisualValue(), 30.0f);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("CurrentLevelID"), 1);
    EXPECT_EQ(panel.bills->bills.size(), 10u);
    EXPECT_TRUE(panel.gainLabel->text() == "+30$");
    // The amount is the last line of the popup; the words before the line break are left open.
    const std::string popup = engine::FindObjectOfType<MoneyParticleManager>()->text->text();
    EXPECT_TRUE(popup.ends_with("\n30$")) << popup;

    // A second payment would make the balance 60 and a second advance would make the level 2.
    Tap(Collect());
    EXPECT_EQ(money->Value(), 30);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("CurrentLevelID"), 1);

    // The delay in frames at 60 per second plus five to spare: two seconds make 125 frames.
    Step(static_cast<int>(EndingGainManager::kReloadDelaySeconds * 60) + 5);
    EXPECT_EQ(builds, 2);
    EXPECT_FALSE(window);
    EXPECT_FALSE(panel.window->activeInHierarchy());
    // Five more seconds would bring out a second reload queued by the second tap.
    Step(5 * 60);
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(money->Value(), 30);
}

TEST_F(LevelEndPanelTest, CollectingThrowsCoinsIntoTheViewThatShowTheMoneyWithoutPayingItAgain) {
    EndTheLevel(20, 1.5f);
    Tap(Collect());
    // Coins out of the pool are those in flight; the count is kept to compare after the second
    // tap.
    const int flying = panel.coins->poolCount - panel.coins->idleCount();
    EXPECT_GT(flying, 0) << "coins tumble out";
    for (Coin3D* coin : engine::FindObjectsOfType<Coin3D>()) {
        // The projected z is the distance in front of the camera, negative behind it. Screen y
        // grows upwards, so the lower half is below half the height.
        const engine::Vector3 at = engine::Camera::main()->WorldToScreenPoint(coin->transform()->position());
        EXPECT_GT(at.z, 0) << "in front of the camera";
        EXPECT_TRUE(at.x > 0 && at.x < engine::Screen::width() && at.y > 0 &&
                    at.y < engine::Screen::height() / 2.0f)
            << "in the lower half of the view: " << at.x << ", " << at.y;
    }
    Tap(Collect());
    EXPECT_EQ(panel.coins->poolCount - panel.coins->idleCount(), flying) << "once per level end";
    // They land within about two and a half seconds; the reload takes the scene after two, so
    // watch the money until then: the payment reached the counter at once and stays as it was.
    for (int frame = 0; frame < 110; ++frame) {
        // With the frames spent on the taps, 110 frames stay under the 120 of the reload delay, so
        // the scene is still the first one.
        Step();
        ASSERT_EQ(money->Value(), 30);
        ASSERT_EQ(money->VisualValue(), 30.0f);
    }
}

TEST_F(LevelEndPanelTest, ThePopupFadesInAndOutOnCollect) {
    EndTheLevel(4, 1);
    auto* group = panel.popup->gameObject()->GetComponent<engine::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->alpha(), 0.0f);
    Tap(Collect());
    const std::string text = panel.popup->text->text();
    EXPECT_TRUE(text.ends_with("\n4$")) << text;
    EXPECT_EQ(panel.popup->text->color(), panel.popup->positiveColor);
    // Half a second in, the popup is nearly opaque; 60 frames later, at 1.5 seconds, it is gone.
    // `group` belongs to the first build, so both reads must come before the reload.
    Step(30);
    EXPECT_GT(group->alpha(), 0.9f);
    // Faded out again before the reload.
    Step(60);
    EXPECT_LT(group->alpha(), 0.01f);
    EXPECT_EQ(builds, 1);
}

TEST_F(LevelEndPanelTest, TheCoinsAreGold) {
    auto* coin = panel.coins->coinsHolder->GetChild(0)->gameObject()->GetComponent<engine::MeshRenderer>();
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->sharedMaterial()->color(), engine::Color::FromHex("#FFD23F"));
}

// The level end with the run's SDK and ads manager: the "×2" offer of a rewarded video.
class LevelEndDoubleTest : public LevelEndPanelTest {
  protected:
    void SetUp() override {
        GameObject::Create("Adrova")->AddComponent<AdrovaHost>();
        engine::Engine::BuildScope scope;
        ads = GameObject::Create("AdsManager")->AddComponent<AdsManager>();
        // No waiting time between rewarded videos, so a test can show several in a row.
        ads->minTimeBetweenRewarded = 0;
    }
    // The forced mode sits on the shared SDK instance and would otherwise reach the next test.
    void TearDown() override { Adrova::Instance().ForceAdsMode(std::nullopt); }
    // Waits at most 120 frames, so an SDK that never starts fails instead of hanging. The
    // assertion leaves this helper but not the calling test.
    void StepUntilSdkReady() {
        for (int i = 0; i < 120 && !Adrova::Instance().IsInitialized(); ++i)
            Step();
        ASSERT_TRUE(Adrova::Instance().IsInitialized());
    }
    engine::RectTransform* Double() const { return engine::RectTransform::Require(*panel.doubleButton); }
    // Steps through the video's countdown, or `seconds` of it.
    void Watch(double seconds = Adrova::Sdk::kRewardedVideoSeconds) {
        // Adding a half rounds to the nearest frame instead of cutting down: 0.33 seconds are 19.8
        // frames and become 20. The ad is still open afterwards; CloseAd() ends it.
        Step(static_cast<int>(seconds * 60 + 0.5));
    }
    // The panel as the player left it: open, unpaid, the collect button there, the game running.
    void ExpectPanelAsItWas(int gain) {
        EXPECT_TRUE(panel.window->activeInHierarchy());
        EXPECT_TRUE(panel.collectButton->gameObject()->activeInHierarchy());
        EXPECT_TRUE(panel.gain->levelEndOpen());
        EXPECT_EQ(panel.gain->gainAmount, gain);
        EXPECT_EQ(panel.gainLabel->text(), EndingGainManager::GainText(gain));
        // Expects an empty wallet, so this helper fits only before the first payment of a test.
        EXPECT_EQ(money->Value(), 0);
        EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    }

    AdsManager* ads = nullptr;
};

// A failing ad is still offered, because the failure comes to light when the video is asked for.
// The button follows a change of mode within a frame, hence the step before each check.
TEST_F(LevelEndDoubleTest, TheOfferShowsOnlyWhileARewardedVideoCanBeHad) {
    const struct {
        std::optional<Adrova::AdsMode> mode;
        bool offered;
    } cases[] = {
        {std::nullopt, true}, {Adrova::AdsMode::Unavailable, false}, {Adrova::AdsMode::Failing, true}};
    StepUntilSdkReady();
    EndTheLevel(20, 1.5f);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode ? Adrova::AdsModeName(*c.mode) : "no setting");
        Adrova::Instance().ForceAdsMode(c.mode);
        Step();
        EXPECT_EQ(panel.doubleButton->activeInHierarchy(), c.offered);
    }
    Adrova::Instance().ForceAdsMode(std::nullopt);
    ads->RewardedEnabled = false;
    Step();
    EXPECT_FALSE(panel.doubleButton->activeSelf()) << "the ads manager's gate";
    ads->RewardedEnabled = true;
    // Hidden while another ad is on screen, back once it is gone.
    Adrova::Instance().ShowInterstitial("LevelEnd");
    Step();
    EXPECT_FALSE(panel.doubleButton->activeSelf());
    Watch(Adrova::Sdk::kInterstitialSeconds);
    ASSERT_TRUE(Adrova::Instance().CloseAd());
    Step();
    EXPECT_TRUE(panel.doubleButton->activeSelf());
    Tap(Collect());
    EXPECT_FALSE(panel.doubleButton->activeSelf()) << "collected";
}

TEST_F(LevelEndDoubleTest, TheOfferIsHiddenBeforeTheLevelEndsAndWithoutAnSdk) {
    Step();
    EXPECT_FALSE(panel.doubleButton->activeSelf()) << "the SDK is still starting";
    StepUntilSdkReady();
    // With the SDK ready, the running level is the reason left for hiding the offer.
    EXPECT_FALSE(panel.doubleButton->activeSelf()) << "the level goes on";
}

TEST_F(LevelEndDoubleTest, AVideoWatchedToItsEndDoublesTheGainThenCollects) {
    StepUntilSdkReady();
    EndTheLevel(20, 1.5f);
    ASSERT_TRUE(panel.doubleButton->activeInHierarchy());
    Tap(Double());
    ASSERT_NE(Adrova::Instance().showingAd(), nullptr);
    EXPECT_EQ(Adrova::Instance().showingAd()->info.adType, Adrova::AdType::RewardedVideo);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f) << "the game stands still under the video";
    EXPECT_FALSE(panel.doubleButton->activeSelf());
    Watch();
    EXPECT_EQ(money->Value(), 0) << "granted as it closes";
    // Closing grants the reward within the call: the checks below run without a step in between.
    ASSERT_TRUE(Adrova::Instance().CloseAd());
    EXPECT_EQ(panel.gain->gainAmount, 60);
    EXPECT_EQ(panel.gainLabel->text(), "+60$");
    EXPECT_EQ(money->Value(), 60);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("CurrentLevelID"), 1);
    EXPECT_FALSE(panel.gain->levelEndOpen());
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    Tap(Collect());
    EXPECT_EQ(money->Value(), 60) << "paid once";
    Step(static_cast<int>(EndingGainManager::kReloadDelaySeconds * 60) + 5);
    EXPECT_EQ(builds, 2) << "reloaded behind the payment, as collect does";
}

TEST_F(LevelEndDoubleTest, AVideoLeftEarlyOrFailingLeavesThePanelAsItWas) {
    StepUntilSdkReady();
    EndTheLevel(20, 1.5f);
    Tap(Double());
    // One second short of the countdown: the ad closes, but no reward comes and the gain stays 30
    // instead of 60.
    Watch(Adrova::Sdk::kRewardedVideoSeconds - 1);
    ASSERT_TRUE(Adrova::Instance().CloseAd());
    Step();
    ExpectPanelAsItWas(30);
    EXPECT_TRUE(panel.doubleButton->activeSelf()) << "offered again";

    Adrova::Instance().ForceAdsMode(Adrova::AdsMode::Failing);
    Step();
    Tap(Double());
    EXPECT_EQ(Adrova::Instance().showingAd(), nullptr);
    ExpectPanelAsItWas(30);
    // A later video, of another placement, rewards nothing here.
    Adrova::Instance().ForceAdsMode(std::nullopt);
    Adrova::Instance().ShowRewardedVideoAd("Elsewhere");
    Watch();
    Adrova::Instance().CloseAd();
    ExpectPanelAsItWas(30);

    Tap(Collect());
    // The plain gain, so none of the three videos left a doubling behind.
    EXPECT_EQ(money->Value(), 30);
}

}  // namespace
