// The level-end gain panel's logic: the reward of a finished level (the player's evolution units
// times the money-boost upgrade), shown as "+N$", paid on the player's choice with a burst of
// bills while the level id moves on, then the level reloaded.
//
// Pay is accepted once per level end: SetGain opens a level end and Pay closes it, so a double
// tap on "collect" pays once and moves one level, and a Pay with no level end open pays nothing.
// Keep starts one reload at a time, on a routine of this component, so a reload still waiting
// when the scene goes dies with it.
#pragma once

#include <memory>
#include <string>

#include "engine/core/WeakRef.h"
#include "engine/routine/Routine.h"
#include "game/core/FloatScriptableData.h"
#include "game/core/IntScriptableData.h"
#include "game/core/SceneSingleton.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace game {

class EndingGainManager : public SceneSingleton<EndingGainManager> {
  public:
    // Seconds of scaled game time between Keep and the reload.
    static constexpr float kReloadDelaySeconds = 2.0f;

    // boost × units as a float product, truncated toward zero and held at the 32-bit limits (a
    // product that is not a number gives 0).
    static int ComputeGain(float boost, int units);
    // "+" then the short money text of `gain`, then "$": 10 reads "+10$", 1500 "+1.5K$".
    static std::string GainText(int gain);

    // gainAmount from the two value assets (a missing one counts as 0, with an "[ERROR]"), shown
    // on cashGainText; opens the level end for Pay.
    void SetGain();
    // Once per level end, in this order: Bills.MoneyBurst(); LevelLoader.NextLevel();
    // MoneyManager.AddMoney(gainAmount, not a bonus, counter at once). Later calls until the
    // next SetGain do nothing.
    void Pay();
    // Reloads the active scene kReloadDelaySeconds later; a call while a reload waits does nothing.
    // When the level id has moved on into the next chapter, it sets chapterCompleted to 1 at that
    // moment instead: the chapter's scene is done, and the game's states move on from there.
    void Keep();
    // Hides keepButton and shows fakeKeepButton.
    void HideKeepButton();
    // Hides keepButton and shows replaceButton.
    void DisplayReplaceButton();

    // True from SetGain until the Pay that closes it.
    bool levelEndOpen() const { return levelEndOpen_; }
    // True while a reload asked by Keep waits.
    bool reloadPending() const { return !reload_.isDone(); }

    // Scene data.
    engine::WeakRef<engine::Text> cashGainText;
    std::shared_ptr<IntScriptableData> playerEvolutionUnitData;
    std::shared_ptr<FloatScriptableData> moneyBoostUpgrade;
    engine::WeakRef<engine::GameObject> keepButton;
    engine::WeakRef<engine::GameObject> fakeKeepButton;
    engine::WeakRef<engine::GameObject> replaceButton;
    std::shared_ptr<IntScriptableData> chapterCompleted;

    // The last gain computed.
    int gainAmount = 0;

  private:
    engine::Routine ReloadAfter(float seconds);

    bool levelEndOpen_ = false;
    engine::RoutineHandle reload_;
};

}  // namespace game
