/*
 * Turns two stored values into a whole-number reward, then pays it or starts the scene again after
 * a wait. SetGain leaves its result in gainAmount and sets levelEndOpen_, which Pay checks, so
 * SetGain has to come first. Keep does not look at that flag, only at whether its own routine is
 * still running.
 */
#include "game/progression/EndingGainManager.h"

#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Text.h"
#include "game/economy/MoneyManager.h"
#include "game/economy/UnitConversion.h"
#include "game/progression/Bills.h"
#include "game/progression/LevelLoader.h"

namespace game {

int EndingGainManager::ComputeGain(float boost, int units) {
    const float product = boost * static_cast<float>(units);
    // An infinite boost times 0 units gives NaN. It must be caught first: it fails both limit
    // tests below, and its cast to int would be undefined.
    if (std::isnan(product)) return 0;
    // 2^31 is exact in single precision, and every float below it converts without overflow.
    constexpr float kLimit = 2147483648.0f;
    if (product >= kLimit) return std::numeric_limits<int>::max();
    if (product <= -kLimit) return std::numeric_limits<int>::min();
    // Drops the fraction: a boost of 1.25 with 7 units is 8.75 and pays 8.
    return static_cast<int>(product);
}

std::string EndingGainManager::GainText(int gain) {
    return "+" + UnitConversion::ConvertNumber(static_cast<float>(gain)) + "$";
}

void EndingGainManager::SetGain() {
    int units = 0;
    float boost = 0;
    if (playerEvolutionUnitData)
        units = playerEvolutionUnitData->Value();
    else
        engine::Log::Error("[ERROR] EndingGainManager on " + gameObject()->name() +
                           " has no evolution units; the gain counts them as 0");
    if (moneyBoostUpgrade)
        boost = moneyBoostUpgrade->Value();
    else
        engine::Log::Error("[ERROR] EndingGainManager on " + gameObject()->name() +
                           " has no money boost; the gain counts it as 0");
    gainAmount = ComputeGain(boost, units);
    if (engine::Text* label = cashGainText.get()) label->setText(GainText(gainAmount));
    levelEndOpen_ = true;
}

void EndingGainManager::Pay() {
    if (!levelEndOpen_) return;
    // Closed before the calls below, so a Pay made from inside one of them returns at once.
    levelEndOpen_ = false;
    if (Bills* bills = Bills::Instance()) bills->MoneyBurst();
    if (LevelLoader* loader = LevelLoader::Instance()) loader->NextLevel();
    if (MoneyManager* money = MoneyManager::Instance()) money->AddMoney(gainAmount, false, true);
}

void EndingGainManager::Keep() {
    if (reloadPending()) return;
    reload_ = StartCoroutine(ReloadAfter(kReloadDelaySeconds));
}

engine::Routine EndingGainManager::ReloadAfter(float seconds) {
    co_await engine::WaitForSeconds{seconds};
    // Asked after the wait, not in Keep, because a Pay made in the meantime moves the level id on
    // through NextLevel.
    if (LevelLoader* loader = LevelLoader::Instance();
        chapterCompleted && loader != nullptr && loader->ChapterChangedSinceLoad()) {
        chapterCompleted->SetValue(1);
        co_return;
    }
    engine::SceneManager& scenes = engine::Engine::Current().scenes();
    engine::Scene* active = scenes.GetActiveScene();
    // Without an active scene there is no name to load, so the routine ends with the current state
    // kept.
    if (active == nullptr) {
        engine::Log::Warning("[WARNING] EndingGainManager: no active scene to reload");
        co_return;
    }
    scenes.LoadScene(active->name());
}

void EndingGainManager::HideKeepButton() {
    if (engine::GameObject* keep = keepButton.get()) keep->SetActive(false);
    if (engine::GameObject* fake = fakeKeepButton.get()) fake->SetActive(true);
}

void EndingGainManager::DisplayReplaceButton() {
    if (engine::GameObject* keep = keepButton.get()) keep->SetActive(false);
    if (engine::GameObject* replace = replaceButton.get()) replace->SetActive(true);
}

}  // namespace game
