#include "game/scenes/LastBlockSlowMotion.h"

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "game/flow/MyTimeManager.h"
#include "game/mine/StoneMineManager.h"
#include "game/progression/EndingManager.h"
#include "game/progression/MineProgressTracker.h"

namespace game {

namespace {
// Longest wait past the effect's planned end for the time manager to finish it: a newer effect
// asked of the manager in the meantime must not hold the level's end back for long.
constexpr double kGraceSeconds = 0.5;
}  // namespace

void LastBlockSlowMotion::Start() {
    if (MineProgressTracker* t = tracker.get(); t != nullptr && !mine) mine = t->mine();
    Subscribe();
    if (StoneMineManager* m = mine.get();
        m != nullptr && m->BlockCount() > 0 && m->DestroyedBlockCount() == m->BlockCount())
        OnMineCleared();
}

void LastBlockSlowMotion::OnEnable() {
    // Before Start the mine is not known yet; Start subscribes then.
    if (hasStarted()) Subscribe();
}

void LastBlockSlowMotion::OnDisable() {
    Unsubscribe();
    playing_ = false;
}

void LastBlockSlowMotion::Subscribe() {
    if (StoneMineManager* m = mine.get())
        m->onMineCleared.Add(engine::Delegate<void()>(this, &LastBlockSlowMotion::OnMineCleared));
}

void LastBlockSlowMotion::Unsubscribe() {
    if (StoneMineManager* m = mine.get())
        m->onMineCleared.Remove(engine::Delegate<void()>(this, &LastBlockSlowMotion::OnMineCleared));
}

void LastBlockSlowMotion::OnMineCleared() {
    // The mine reports its clearing once, but a restored one may also be seen cleared at Start.
    if (played_) return;
    played_ = true;
    playing_ = true;
    StartCoroutine(PlayThenEnd());
}

engine::Routine LastBlockSlowMotion::PlayThenEnd() {
    engine::WeakRef<MyTimeManager> time(MyTimeManager::Instance());
    if (MyTimeManager* manager = time.get())
        manager->SlowMotionInOut(timeScaleTarget, holdDuration, easeInDuration, easeOutDuration);
    // Real time: a wait in game time would stretch with the slow motion itself.
    co_await engine::WaitForSecondsRealtime{effectDuration()};
    const double giveUp = engine::Time::realtimeSinceStartup() + kGraceSeconds;
    while (time && time->isRunning() && engine::Time::realtimeSinceStartup() < giveUp)
        co_await engine::NextFrame{};
    playing_ = false;
    onSlowMotionOver.Invoke();
    if (triggersEnding) {
        if (EndingManager* ending = EndingManager::Instance()) ending->EndingTrigger();
    }
}

LastBlockSlowMotion* BuildLastBlockSlowMotion(MineProgressTracker& tracker) {
    auto* slowMotion = engine::GameObject::Create("LastBlockSlowMotion")->AddComponent<LastBlockSlowMotion>();
    slowMotion->tracker = &tracker;
    tracker.endsLevelOnClear = false;
    return slowMotion;
}

}  // namespace game
