/*
 * Checks the money earned at a level's end, from the sum to the payout and the scene reload that
 * follows. SetGain multiplies a boost by a unit count read from two shared value assets, shows the
 * result and opens the level end; Pay spends that opening once, moving the level and filling the
 * wallet; Keep then waits and either reloads the scene or marks a chapter completed. One fixture
 * builds the panel by hand to look at single calls. The other registers a small scene and counts
 * its builds, so that a reload can be told from a wait.
 */
#include "game/progression/EndingGainManager.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/ReferenceBase.h"
#include "game/progression/Bills.h"
#include "game/progression/EndingManager.h"
#include "game/progression/LevelLoader.h"
#include "tests/game/progression/LevelEndTestSupport.h"
#include "tests/game/progression/ProgressionTestSupport.h"

using namespace game;

namespace {

// Truncation goes toward zero: 1.5 x 7 = 10.5 gives 10, and 2.5 x -3 = -7.5 gives -7, not -8. The
// 190 fits a product rounded to float, since 1.9f lies just under 1.9 and a double product would
// truncate to 189. Products beyond int stop at its limits, and NaN gives 0.
TEST(EndingGain, IsTheBoostTimesTheUnitsTruncatedAndHeldInRange) {
    struct Case {
        float boost;
        int units;
        int gain;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {1.5f, 7, 10},       {0.99f, 1, 0},        {1.0f, 0, 0},
        {1.9f, 100, 190},    {2.5f, -3, -7},       {1.0f, 1234, 1234},
        {1e10f, 1, INT_MAX}, {-1e10f, 1, INT_MIN}, {3e9f, INT_MAX, INT_MAX},
        {nan, 5, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EndingGainManager::ComputeGain(c.boost, c.units), c.gain) << c.boost << " x " << c.units;
}

// Zero keeps its plus sign, and 999 is still written in full while 1500 is shortened to 1.5K.
TEST(EndingGain, ReadsAsAPlusTheShortAmountAndADollar) {
    const std::pair<int, const char*> cases[] = {
        {10, "+10$"}, {0, "+0$"}, {1500, "+1.5K$"}, {999, "+999$"}, {2500000, "+2.5M$"},
    };
    for (const auto& [gain, text] : cases)
        EXPECT_EQ(EndingGainManager::GainText(gain), text);
}

// The panel's manager with its two value assets, its label and the three button objects.
class EndingGainManagerTest : public level_end_test::LevelEndTest {
  protected:
    EndingGainManager* CreateManager() {
        engine::Engine::BuildScope scene;
        engine::GameObject* panel = engine::GameObject::Create("LevelEndPanel");
        gain = panel->AddComponent<EndingGainManager>();
        engine::GameObject* labelObject = engine::GameObject::Create("Gain", panel->transform());
        engine::RectTransform::Require(*labelObject);
        label = labelObject->AddComponent<engine::Text>();
        gain->cashGainText = label;
        gain->playerEvolutionUnitData = units;
        gain->moneyBoostUpgrade = boost;
        // Each entry holds the address of one of the manager's own weak references, so the loop
        // below fills the fields themselves, not copies.
        const std::pair<const char*, engine::WeakRef<engine::GameObject>*> buttons[] = {
            {"Keep", &gain->keepButton},
            {"FakeKeep", &gain->fakeKeepButton},
            {"Replace", &gain->replaceButton}};
        for (const auto& [name, field] : buttons)
            *field = engine::GameObject::Create(name, panel->transform());
        // Leaves the keep button as the only active one, the state the swap test starts from.
        gain->fakeKeepButton->SetActive(false);
        gain->replaceButton->SetActive(false);
        return gain;
    }

    // A level loader on the example bank, publishing the level id.
    LevelLoader* CreateLoader() {
        engine::Engine::BuildScope scene;
        loader = engine::GameObject::Create("LevelLoader")->AddComponent<LevelLoader>();
        loader->levelsBank = progression_test::MakeExampleBank();
        // The loader shares the fixture's asset, so tests can read the level or listen for its
        // change without asking the loader.
        loader->levelID = levelID;
        return loader;
    }

    // Bills flying from the gain label to the counter's icon.
    Bills* CreateBills() {
        engine::Engine::BuildScope scene;
        bills = engine::GameObject::Create("Bills")->AddComponent<Bills>();
        // CreateManager has to run first: label is null until then and is dereferenced here.
        bills->startPosition = label->transform();
        bills->targetPosition = CreateCounter({300, 900, 0})->transform();
        bills->billTemplate = engine::Prefab::Make(
            "Bill", [](engine::GameObject& root) { engine::RectTransform::Require(root); });
        return bills;
    }

    // The assets exist before any object does and the manager refers to these same ones, so a test
    // may set values at any time after CreateManager and the next SetGain reads them.
    std::shared_ptr<IntScriptableData> units = CreateAsset<IntScriptableData>("PlayerEvolutionUnit");
    std::shared_ptr<FloatScriptableData> boost = CreateAsset<FloatScriptableData>("MoneyBoost");
    std::shared_ptr<IntScriptableData> levelID = CreateAsset<IntScriptableData>("LevelID");
    // These pointers stay null until the matching Create method has run.
    EndingGainManager* gain = nullptr;
    engine::Text* label = nullptr;
    LevelLoader* loader = nullptr;
    Bills* bills = nullptr;
};

TEST_F(EndingGainManagerTest, SetGainComputesAndShowsTheGainOfTheValueAssets) {
    CreateManager();
    boost->SetValue(1.5f);
    units->SetValue(7);
    gain->SetGain();
    EXPECT_EQ(gain->gainAmount, 10);
    EXPECT_EQ(label->text(), "+10$");
    EXPECT_TRUE(gain->levelEndOpen());

    // A second SetGain replaces the first gain instead of adding to it: 1.5 x 1000 gives 1500, not
    // 1510.
    boost->SetValue(1.5f);
    units->SetValue(1000);
    gain->SetGain();
    EXPECT_EQ(gain->gainAmount, 1500);
    EXPECT_EQ(label->text(), "+1.5K$");
}

TEST_F(EndingGainManagerTest, AMissingValueAssetCountsAsZeroWithAnError) {
    CreateManager();
    boost->SetValue(2);
    units->SetValue(9);
    // Clears the manager's reference only. The asset still holds 9, so a gain of 2 x 0 = 0 shows
    // that the missing reference itself counts as zero.
    gain->playerEvolutionUnitData.reset();
    engine::LogCapture log;
    gain->SetGain();
    EXPECT_EQ(gain->gainAmount, 0);
    EXPECT_EQ(label->text(), "+0$");
    EXPECT_TRUE(log.Contains("[ERROR] EndingGainManager on LevelEndPanel has no evolution units"));
}

TEST_F(EndingGainManagerTest, TheEndingTriggerReachesTheWiredGain) {
    CreateManager();
    boost->SetValue(1);
    units->SetValue(42);
    EndingManager* ending = EndingManager::Instance();
    ASSERT_NE(ending, nullptr);
    // Joins the ending's event to SetGain by hand, so the label can change only if the trigger
    // runs its listeners.
    ending->onStartEnding.AddListener(engine::Delegate<void()>(gain, &EndingGainManager::SetGain));
    ending->EndingTrigger();
    EXPECT_EQ(label->text(), "+42$");
}

TEST_F(EndingGainManagerTest, PayBurstsTheBillsMovesTheLevelThenAddsTheMoneyToTheCounterAtOnce) {
    CreateManager();
    CreateLoader();
    CreateBills();
    std::vector<std::string> order;
    // Evaluated inside the listeners, so each entry records how many bills, what balance and what
    // shown amount existed at the moment of that event.
    auto state = [&] {
        return " | bills " + std::to_string(bills->bills.size()) + " balance " +
               std::to_string(money->Value()) + " shown " +
               std::to_string(static_cast<int>(money->VisualValue()));
    };
    // Fires when the new level id is published, which Pay must do after the bills are out and
    // before the money arrives.
    levelID->AddOnValueChange(engine::Delegate<void(int)>(
        &order, [&](int id) { order.push_back("level " + std::to_string(id) + state()); }));
    wallet->onMoneyAdded.Add(engine::Delegate<void(float)>(&state, [&](float amount) {
        order.push_back("money " + std::to_string(static_cast<int>(amount)) + state());
    }));
    boost->SetValue(1.5f);
    units->SetValue(20);
    gain->SetGain();
    gain->Pay();

    // The gain is 1.5 x 20 = 30. At the level change the ten bills are already there while the
    // balance is still 0; when the money event fires, the balance and the shown amount are both
    // 30, so the counter doesn't count up slowly.
    const std::vector<std::string> expected = {"level 1 | bills 10 balance 0 shown 0",
                                               "money 30 | bills 10 balance 30 shown 30"};
    EXPECT_EQ(order, expected);
    // The new level id is also stored in the preferences, not just in the shared asset.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("CurrentLevelID"), 1);
    EXPECT_FALSE(gain->levelEndOpen());
}

TEST_F(EndingGainManagerTest, PayPaysOncePerLevelEnd) {
    CreateManager();
    CreateLoader();
    boost->SetValue(1);
    units->SetValue(25);

    // No level end yet: nothing to pay.
    gain->Pay();
    EXPECT_EQ(money->Value(), 0);
    EXPECT_EQ(levelID->Value(), 0);

    gain->SetGain();
    // The first call pays 1 x 25 and closes the level end. The other two find it closed, so
    // neither the money nor the level moves again.
    for (int tap = 0; tap < 3; ++tap)
        gain->Pay();
    EXPECT_EQ(money->Value(), 25);
    EXPECT_EQ(money->VisualValue(), 25.0f);
    EXPECT_EQ(levelID->Value(), 1);

    // The next level's end pays again.
    gain->SetGain();
    // SetGain has opened a new level end, so one of these two calls pays: 25 + 25 = 50, and the
    // level goes from 1 to 2.
    gain->Pay();
    gain->Pay();
    EXPECT_EQ(money->Value(), 50);
    EXPECT_EQ(levelID->Value(), 2);
}

TEST_F(EndingGainManagerTest, TheButtonOperationsSwapTheKeepButton) {
    CreateManager();
    gain->HideKeepButton();
    EXPECT_FALSE(gain->keepButton->activeSelf());
    EXPECT_TRUE(gain->fakeKeepButton->activeSelf());
    EXPECT_FALSE(gain->replaceButton->activeSelf());

    // Puts the starting state back by hand, so that the next operation is judged alone and not on
    // top of HideKeepButton.
    gain->keepButton->SetActive(true);
    gain->fakeKeepButton->SetActive(false);
    gain->DisplayReplaceButton();
    EXPECT_FALSE(gain->keepButton->activeSelf());
    EXPECT_FALSE(gain->fakeKeepButton->activeSelf());
    EXPECT_TRUE(gain->replaceButton->activeSelf());

    // Buttons that are gone are skipped.
    engine::DestroyImmediate(gain->keepButton.get());
    // Nothing is asserted after these calls; they only have to return although the weak reference
    // to the keep button is now empty.
    gain->HideKeepButton();
    gain->DisplayReplaceButton();
}

// A tiny registered scene holding only the panel's manager and the wallet; every build is counted.
class KeepTest : public level_end_test::LevelEndTest {
  protected:
    // The builder runs again at each load and wires the new manager and wallet to the fixture's
    // assets, so values and balance carry over from one scene to the next. The members are
    // initialised before this body runs, so the load at its end leaves builds at 1.
    KeepTest() {
        engine_.scenes().RegisterScene("Tiny", [this](engine::Scene&) {
            ++builds;
            auto* manager = engine::GameObject::Create("LevelEndPanel")->AddComponent<EndingGainManager>();
            manager->playerEvolutionUnitData = units;
            manager->moneyBoostUpgrade = boost;
            engine::GameObject::Create("Wallet")->AddComponent<MoneyManager>()->moneyData = money;
        });
        engine_.scenes().LoadScene("Tiny");
    }

    // Look the manager up again after a reload: the old one is destroyed with its scene, and a raw
    // pointer to it would dangle.
    static EndingGainManager* Manager() { return engine::FindObjectOfType<EndingGainManager>(); }

    // Steps whole frames of 1/60 s for `seconds`.
    void StepSeconds(float seconds) { Step(static_cast<int>(std::lround(seconds * 60))); }

    std::shared_ptr<IntScriptableData> units = CreateAsset<IntScriptableData>("PlayerEvolutionUnit");
    std::shared_ptr<FloatScriptableData> boost = CreateAsset<FloatScriptableData>("MoneyBoost");
    int builds = 0;
};

TEST_F(KeepTest, ReloadsTheActiveSceneOnceTwoSecondsLater) {
    ASSERT_EQ(builds, 1);
    // A weak reference, so the test can still ask after the reload whether the old manager is
    // gone.
    const engine::WeakRef<EndingGainManager> before = Manager();
    before->Keep();
    before->Keep();
    EXPECT_TRUE(before->reloadPending());
    // Stops a tenth of a second short of the delay; the next step ends a tenth past it. The second
    // Keep must neither add a reload nor push back the first one.
    StepSeconds(EndingGainManager::kReloadDelaySeconds - 0.1f);
    EXPECT_EQ(builds, 1);
    StepSeconds(0.2f);
    EXPECT_EQ(builds, 2);
    EXPECT_FALSE(before);
    // The new scene's manager was never asked to reload.
    StepSeconds(5);
    EXPECT_EQ(builds, 2);
    EXPECT_FALSE(Manager()->reloadPending());
}

TEST_F(KeepTest, ADoubleCollectPaysAndKeepsOnce) {
    units->SetValue(5);
    boost->SetValue(2);
    EndingGainManager* manager = Manager();
    manager->SetGain();
    manager->Pay();
    manager->Keep();
    // The second tap comes some frames later, while the reload is still waiting, not in the same
    // frame as the first.
    StepSeconds(0.1f);
    manager->Pay();
    manager->Keep();
    EXPECT_EQ(money->Value(), 10);
    StepSeconds(EndingGainManager::kReloadDelaySeconds + 0.2f);
    EXPECT_EQ(builds, 2);
    // Waits a whole delay more, so that a second reload carried over from the repeated Keep would
    // show up as a third build.
    StepSeconds(EndingGainManager::kReloadDelaySeconds + 0.2f);
    EXPECT_EQ(builds, 2);
    // The reloaded wallet reads the balance paid once.
    EXPECT_EQ(money->Value(), 10);
}

TEST_F(KeepTest, AWaitingReloadDiesWithItsScene) {
    Manager()->Keep();
    StepSeconds(0.5f);
    // The scene goes another way before the reload is due.
    engine_.scenes().LoadScene("Tiny");
    // The second build is the explicit load above. The first scene's reload had not come due yet
    // and must not add a third.
    EXPECT_EQ(builds, 2);
    StepSeconds(EndingGainManager::kReloadDelaySeconds * 2);
    EXPECT_EQ(builds, 2);
}

TEST_F(KeepTest, AKeepIntoAnotherChapterMarksTheChapterCompletedInsteadOfReloading) {
    // A = [a0 looped, a1, a2 looped], B = [b0, b1 looped]; from id 5 on play cycles through the
    // looped copies.
    struct Case {
        int storedId;
        bool chapterDone;
    };
    // Ids 0 to 4 are a0, a1, a2, b0 and b1. Going from 2 to 3 leaves A for B, and going from 4 to
    // 5 leaves B for the looped a0, so both complete a chapter. From 5 play goes on to the looped
    // a2, still in A, so the scene reloads.
    for (const Case c : {Case{0, false}, Case{1, false}, Case{2, true}, Case{4, true}, Case{5, false}}) {
        SCOPED_TRACE(c.storedId);
        // The loader gets a fresh id asset in each case, so the stored preference is what carries
        // the starting level into it.
        engine::PlayerPrefs::SetInt("CurrentLevelID", c.storedId);
        auto completed = CreateAsset<IntScriptableData>("ChapterCompleted");
        completed->SetValue(0);
        // Builds add up over the cases, so each one compares with its own starting count.
        const int buildsBefore = builds;
        LevelLoader* loader = nullptr;
        {
            engine::Engine::BuildScope scope;
            loader = engine::GameObject::Create("LevelLoader")->AddComponent<LevelLoader>();
            loader->levelsBank = progression_test::MakeExampleBank();
            loader->levelID = CreateAsset<IntScriptableData>("LevelID");
        }
        {
            // The example bank's sub-levels carry no template: the load says so and goes on.
            engine::LogCapture quiet;
            loader->SetLevel();
        }
        // Fetched in each round, because a reload in the previous case has replaced the manager;
        // the scene's builder leaves chapterCompleted unset.
        EndingGainManager* manager = Manager();
        manager->chapterCompleted = completed;
        // The level has to move before Keep, which decides by whether that move crossed into
        // another chapter.
        loader->NextLevel();
        manager->Keep();
        StepSeconds(EndingGainManager::kReloadDelaySeconds + 0.1f);
        EXPECT_EQ(completed->Value(), c.chapterDone ? 1 : 0);
        EXPECT_EQ(builds, buildsBefore + (c.chapterDone ? 0 : 1));
        // With no reload the scene lives on, and this loader would still be there beside the next
        // case's. In the other cases it went with the old scene.
        if (c.chapterDone) engine::Destroy(loader->gameObject());
        Step();
    }
}

}  // namespace
