// The guided first session: select the crowd, send it to a target, let it drill twice, sell. One
// routine walks the player through it with gesture messages and the tutorial hand, stores its
// progress in the preference store and reports its milestones to the analytics glue. Gameplay
// only reports moments (the crowd's two taps, each hit on a block, each sale); each report just
// sets a flag that the routine reads between frames.
#pragma once

#include <string>
#include <string_view>

#include "engine/routine/Routine.h"
#include "game/core/Singleton.h"

namespace game {

class OnboardingTutorialManager : public Singleton<OnboardingTutorialManager> {
  public:
    enum class TutorialPhase { None = 0, Step001 = 1, Step002 = 2, COMPLETED = 3 };

    // Preference-store integers: 0 or absent = not done, 1 = done.
    static constexpr const char* ONBOARDING_COMPLETED = "onboardingCompleted";
    static constexpr const char* TUTORIAL_STEP_001_DONE = "tutorialStep001Done";
    static constexpr const char* TUTORIAL_STEP_002_DONE = "tutorialStep002Done";

    static constexpr std::string_view SELECT_MACHINE_TEXT = "选择一台机器";
    static constexpr std::string_view TAP_TARGET_TEXT = "点击目标区域";
    static constexpr std::string_view SELL_TEXT = "将机器移动到销售区域进行销售";
    // Ordinary spaces, then the full-width exclamation mark U+FF01.
    static constexpr std::string_view CHEER_TEXT = "冲 冲 冲 \xEF\xBC\x81";

    // Seconds of scaled time: the gesture messages' fade and how long the cheer stays up.
    static constexpr float kFadeTime = 0.5f;
    static constexpr float kCheerSeconds = 3.0f;

    // Editor data: when false the tutorial counts as completed at creation.
    bool IsTutorialActive = true;
    bool v_justSelectMinion = false;
    bool v_justGiveOrder = false;
    bool v_justSellStone = false;
    bool v_justMineStone = false;
    bool tutorialStep001Done = false;
    // Read at creation; the sequence never sets it.
    bool tutorialStep002Done = false;
    TutorialPhase currentPhase = TutorialPhase::None;
    bool completed = false;

    void EventTutorial_SelectMinion() { v_justSelectMinion = true; }
    void EventTutorial_GiveOrder() { v_justGiveOrder = true; }
    void EventTutorial_MineStone() { v_justMineStone = true; }
    void EventTutorial_SellStone() { v_justSellStone = true; }

    // Once per play start, after the crowd is spawned: starts the sequence unless completed (or
    // already running).
    void GameStart();
    void CompleteTutorial();
    // Reports the milestone to the analytics glue, then stores 1 under `phase`.
    void CompletedPhase(const std::string& phase);
    bool IsTutorialCompleted() const { return completed; }
    bool IsPhaseCompleted(std::string_view phase) const;
    // Whether the guided sequence is running now.
    bool isRunning() const;
    // The player's move the running sequence waits for now (None between prompts and when idle),
    // so a self-playing run can follow the prompts as a player would.
    enum class Awaiting { None, SelectMinion, GiveOrder, MineStone, SellStone };
    Awaiting awaiting() const { return isRunning() ? awaiting_ : Awaiting::None; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    void ClearFlags();
    void PointAtFirstMachine();
    engine::Routine Sequence();
    engine::Routine HideCheer();

    engine::RoutineHandle sequence_;
    Awaiting awaiting_ = Awaiting::None;
};

}  // namespace game
