#include "game/tutorial/OnboardingTutorialManager.h"

#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "game/economy/BaseHub.h"
#include "game/machines/MinionCrowdMovementManager.h"
#include "game/machines/MinionNotifications.h"
#include "game/mine/StoneBlockNotifications.h"
#include "game/services/EventHandler.h"
#include "game/tutorial/Tutorial3DFollower.h"
#include "game/tutorial/TutorialManager.h"

namespace game {

using engine::PlayerPrefs;
using Phases = TutorialManager::TutorialPhases;

namespace {
void ShowGesture(bool show, std::string_view text, float delay) {
    if (TutorialManager* teacher = TutorialManager::Instance())
        teacher->ToggleGestureTutorial(Phases::HOLD, show, OnboardingTutorialManager::kFadeTime, delay,
                                       std::string(text));
}
void StopPointer() {
    if (Tutorial3DFollower* follower = Tutorial3DFollower::Instance()) follower->EndFollowing();
}
}  // namespace

void OnboardingTutorialManager::Awake() {
    if (!IsTutorialActive || PlayerPrefs::GetInt(ONBOARDING_COMPLETED, 0) != 0)
        CompleteTutorial();
    else
        completed = false;
    tutorialStep001Done = PlayerPrefs::GetInt(TUTORIAL_STEP_001_DONE, 0) != 0;
    tutorialStep002Done = PlayerPrefs::GetInt(TUTORIAL_STEP_002_DONE, 0) != 0;
}

void OnboardingTutorialManager::OnEnable() {
    MinionNotifications::CrowdSelected().Add(
        engine::Delegate<void()>(this, &OnboardingTutorialManager::EventTutorial_SelectMinion));
    MinionNotifications::CrowdOrdered().Add(
        engine::Delegate<void()>(this, &OnboardingTutorialManager::EventTutorial_GiveOrder));
    StoneBlockNotifications::StoneMined().Add(
        engine::Delegate<void()>(this, &OnboardingTutorialManager::EventTutorial_MineStone));
    BaseHub::TutorialSellStone().Add(
        engine::Delegate<void()>(this, &OnboardingTutorialManager::EventTutorial_SellStone));
}

void OnboardingTutorialManager::OnDisable() {
    MinionNotifications::CrowdSelected().Remove(
        engine::Delegate<void()>(this, &OnboardingTutorialManager::EventTutorial_SelectMinion));
    MinionNotifications::CrowdOrdered().Remove(
        engine::Delegate<void()>(this, &OnboardingTutorialManager::EventTutorial_GiveOrder));
    StoneBlockNotifications::StoneMined().Remove(
        engine::Delegate<void()>(this, &OnboardingTutorialManager::EventTutorial_MineStone));
    BaseHub::TutorialSellStone().Remove(
        engine::Delegate<void()>(this, &OnboardingTutorialManager::EventTutorial_SellStone));
}

void OnboardingTutorialManager::GameStart() {
    // A second play-start signal while the sequence runs would run two sequences on one set of
    // flags, each clearing the other's; the running one carries on.
    if (completed || isRunning()) return;
    sequence_ = StartCoroutine(Sequence());
}

bool OnboardingTutorialManager::isRunning() const {
    return !sequence_.isDone();
}

void OnboardingTutorialManager::CompleteTutorial() {
    PlayerPrefs::SetInt(ONBOARDING_COMPLETED, 1);
    completed = true;
}

void OnboardingTutorialManager::CompletedPhase(const std::string& phase) {
    if (EventHandler* events = EventHandler::Instance()) events->TrackTutorialCompleted(phase);
    PlayerPrefs::SetInt(phase, 1);
}

bool OnboardingTutorialManager::IsPhaseCompleted(std::string_view phase) const {
    return PlayerPrefs::GetInt(phase, 0) != 0;
}

void OnboardingTutorialManager::ClearFlags() {
    v_justSelectMinion = false;
    v_justGiveOrder = false;
    v_justSellStone = false;
    v_justMineStone = false;
}

void OnboardingTutorialManager::PointAtFirstMachine() {
    engine::GameObject* machine = nullptr;
    if (MinionCrowdMovementManager* crowd = MinionCrowdMovementManager::Instance())
        machine = crowd->TutorialGetFirstMachine();
    // With no machine the follower reports it and the hand stays hidden; the prompts go on.
    if (Tutorial3DFollower* follower = Tutorial3DFollower::Instance())
        follower->SetStatic(machine != nullptr ? machine->transform() : nullptr);
}

// A wait for a flag looks at it at once (a flag set while an earlier wait ran counts), then once
// per frame.
engine::Routine OnboardingTutorialManager::Sequence() {
    if (tutorialStep001Done) co_return;

    co_await engine::WaitForSeconds{0.5f};
    if (currentPhase == TutorialPhase::None) currentPhase = TutorialPhase::Step001;
    co_await engine::WaitForSeconds{0.2f};

    PointAtFirstMachine();
    ShowGesture(true, SELECT_MACHINE_TEXT, 0);
    ClearFlags();

    awaiting_ = Awaiting::SelectMinion;
    if (!v_justSelectMinion) co_await engine::WaitUntil{[this] { return v_justSelectMinion; }};
    awaiting_ = Awaiting::None;
    ShowGesture(false, "", 0);
    co_await engine::WaitForSeconds{0.5f};

    StopPointer();
    ShowGesture(true, TAP_TARGET_TEXT, 0);
    ClearFlags();

    awaiting_ = Awaiting::GiveOrder;
    if (!v_justGiveOrder) co_await engine::WaitUntil{[this] { return v_justGiveOrder; }};
    awaiting_ = Awaiting::MineStone;
    ClearFlags();
    co_await engine::WaitForSeconds{0.5f};
    ShowGesture(false, "", 0);

    // A hit during the wait above counts; the second one is needed after the flags are cleared.
    if (!v_justMineStone) co_await engine::WaitUntil{[this] { return v_justMineStone; }};
    ClearFlags();
    co_await engine::WaitUntil{[this] { return v_justMineStone; }};

    ShowGesture(true, SELL_TEXT, 0.5f);
    PointAtFirstMachine();

    awaiting_ = Awaiting::SellStone;
    if (!v_justSellStone) co_await engine::WaitUntil{[this] { return v_justSellStone; }};
    awaiting_ = Awaiting::None;
    ClearFlags();
    ShowGesture(false, "", 0);
    co_await engine::WaitForSeconds{1.0f};

    StopPointer();

    if (TutorialManager* teacher = TutorialManager::Instance())
        teacher->SimpleMessage(true, std::string(CHEER_TEXT), 0);
    // The cheer's hide waits on this object, not as a delayed message of the teacher: any later
    // gesture toggle stops all of the teacher's routines and would leave the box up for good.
    StartCoroutine(HideCheer());

    tutorialStep001Done = true;
    CompletedPhase(TUTORIAL_STEP_001_DONE);
    currentPhase = TutorialPhase::None;
    ClearFlags();

    CompleteTutorial();
    if (EventHandler* events = EventHandler::Instance()) events->TrackTutorialCompleted(ONBOARDING_COMPLETED);

    co_await engine::NextFrame{};
}

engine::Routine OnboardingTutorialManager::HideCheer() {
    co_await engine::WaitForSeconds{kCheerSeconds};
    if (TutorialManager* teacher = TutorialManager::Instance()) teacher->SimpleMessage(false, "", 0);
}

}  // namespace game
