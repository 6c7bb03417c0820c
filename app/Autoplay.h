// The level playing itself, through input only, as a person would: tap a machine to select the
// crowd, tap the ground by the nearest blocks that can be dug, wait for the inventory to fill,
// send the crowd to the selling area, wait for the sale, and again. While the crowd digs it buys
// the cheapest upgrade it can afford by tapping that card's price; when the mine is dug out it
// taps "collect" on the level-end panel, waits for the reload and plays on in the next level.
// Where a target is off screen, a one-finger drag pans the camera toward it. It taps the menu
// after every load and the win window's button at a chapter's end. On a first start it follows
// the onboarding's prompts as a new player does: each move only once its prompt has been up a
// moment, and again while the prompt still waits. It also counts what a run did, checks the
// game's invariants and fills the run's report.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/WeakRef.h"
#include "game/core/IntScriptableData.h"
#include "game/scenes/LevelSettings.h"
#include "game/tutorial/OnboardingTutorialManager.h"

namespace game {
class EndingGainManager;
class LevelLoader;
class StoneMineManager;
class UpgradeButton;
class UpgradeData;
}  // namespace game

namespace app {

class AutoplayReport;

struct AutoplayTotals {
    int64_t blocksDestroyed = 0;  // during the run
    int64_t stoneMined = 0;       // during the run
    int64_t stoneSold = 0;        // during the run
    int64_t money = 0;            // at the end
    int64_t inventory = 0;        // at the end
    int64_t machines = 0;         // at the end
    int level = 0;                // at the end, as the player sees it (the level id + 1)
    int64_t upgradesBought = 0;   // upgrade levels, during the run
    int64_t upgradePrices = 0;    // paid for them
    int64_t levelEndGains = 0;    // paid out at the levels' ends, during the run
    int64_t chapterRewards = 0;   // the win window's coins at the chapters' ends, during the run
    int64_t levelsFinished = 0;   // levels whose payout was collected, during the run
    double simSeconds = 0;
    double wallSeconds = 0;
};

class Autoplay {
  public:
    // `report`, when given, receives a timeline row every AutoplayReport::kTimelineStepSeconds and
    // a row per level finished; it must outlive the run.
    explicit Autoplay(const game::LevelSettings& settings, AutoplayReport* report = nullptr);
    ~Autoplay();
    Autoplay(const Autoplay&) = delete;
    Autoplay& operator=(const Autoplay&) = delete;

    // Called once per frame, before the engine steps: feeds this frame's input.
    void BeforeFrame();
    // Called once per frame, after the engine stepped: updates the counts and the checks.
    void AfterFrame();
    // Called once after the last frame: the report's closing timeline row.
    void Finish();

    // The counts so far (money, inventory and machines as of now).
    AutoplayTotals totals() const;
    // The checks of a whole run: no block claimed by two machines at any frame; stone mined =
    // the inventory's growth + stone sold; money at the end = money at the start + stone sold +
    // level-end gains + chapter rewards - upgrade prices, each added as the balance adds it (held
    // at the 32-bit limit). Empty when all hold, otherwise the first one broken, with its numbers.
    std::string FinalCheck() const;
    // The summary line of a run.
    static std::string SummaryLine(const AutoplayTotals& t);

  private:
    enum class Step { SelectForMining, SendToMine, Mining, SelectForSelling, SendToHub, Selling };
    // An upgrade as last seen: what its next level costs is what a level gained was paid.
    struct WatchedUpgrade {
        std::shared_ptr<game::UpgradeData> data;
        int level = 0;
        int price = 0;
    };
    // Feeds a tap at the world point if it is on screen (above the joystick's area), otherwise a
    // pan toward it. True when a tap was fed.
    bool TapOrPan(engine::Vector3 world);
    bool FindMiningTarget(engine::Vector3& target) const;
    void CheckInvariants();
    // The scene's objects the run watches, found again after each load of the level.
    void FindSceneObjects();
    // Taps "collect" when the level-end panel waits for it; true while the level's end holds the
    // run (the panel is up, or the reload is on its way).
    bool CollectAtLevelEnd();
    // While the win window of a chapter's end is open: notes its coins once and taps its button
    // when it has opened; true while the window holds the run.
    bool TapWinWindow();
    // While the onboarding's guided sequence runs: makes the move its prompt waits for; true while
    // the sequence holds the run.
    bool FollowTutorial();
    // A tap on the first machine that shows (or a pan toward it); true when a tap was fed.
    bool TapMachine();
    // Taps the price of the cheapest card the balance affords; true when a tap was fed.
    bool BuyCheapestUpgrade();
    void WatchUpgrades();
    void WatchLevelEnd();
    void SampleTimeline(bool closing);
    int LevelNumber() const;
    int64_t BlocksLeft() const;
    // The balance as the game keeps it: added to and held at the 32-bit limit.
    void ExpectMoney(int64_t change);

    game::LevelSettings settings_;
    Step step_ = Step::SelectForMining;
    int waitFrames_ = 0;
    int stepFrames_ = 0;
    int panFrames_ = 0;
    // Frames the whole crowd has stood idle while it should be digging.
    int idleFrames_ = 0;
    engine::Vector2 panFinger_{0, 0};
    engine::Vector2 panStep_{0, 0};
    engine::Vector3 target_{0, 0, 0};

    int64_t startInventory_ = 0;
    int64_t startMoney_ = 0;
    int64_t lastInventory_ = 0;
    int64_t blocksDestroyed_ = 0;
    int64_t stoneMined_ = 0;
    int64_t stoneSold_ = 0;
    std::string violation_;
    int64_t lastStone_ = 0;
    std::shared_ptr<game::IntScriptableData> stone_;
    bool started_ = false;

    AutoplayReport* report_ = nullptr;
    double nextSampleTime_ = 0;
    // The level's objects, of the scene loaded last.
    engine::WeakRef<game::LevelLoader> loader_;
    engine::WeakRef<game::StoneMineManager> mine_;
    engine::WeakRef<game::EndingGainManager> ending_;
    std::vector<engine::WeakRef<game::UpgradeButton>> cards_;
    std::vector<WatchedUpgrade> upgrades_;
    engine::WeakRef<game::OnboardingTutorialManager> tutorial_;
    int64_t nextSceneSearchFrame_ = 0;
    int buyPauseFrames_ = 0;
    int collectWaitFrames_ = 0;

    int64_t expectedMoney_ = 0;
    int64_t upgradesBought_ = 0;
    int64_t upgradePrices_ = 0;
    int64_t levelEndGains_ = 0;
    int64_t levelsFinished_ = 0;
    int64_t chapterRewards_ = 0;
    bool winWindowOpen_ = false;
    // The onboarding's prompt as last seen, and when its next move (or a move again) is due.
    game::OnboardingTutorialManager::Awaiting prompt_ = game::OnboardingTutorialManager::Awaiting::None;
    double nextPromptMove_ = 0;
    // Orders given under the selling prompt: to the pad, then (should no sale come) away from it.
    int promptSends_ = 0;
    int promptIdleFrames_ = 0;
    // The level being played: its number, when its mine appeared, and its blocks destroyed.
    int levelNumber_ = 0;
    double levelStart_ = 0;
    int64_t levelBlocks_ = 0;
    // The level's end while its payout waits.
    bool levelEndOpen_ = false;
    double levelEndTime_ = 0;
    int levelEndNumber_ = 0;
    int64_t levelEndBlocks_ = 0;
};

}  // namespace app
