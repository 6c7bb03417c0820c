/*
 * Keeps a loading screen alive across scene changes and lets one flag, fullyOpened_, decide
 * whether each fade runs. The base fades end at once; a subclass overrides them to show something.
 */
#include "game/flow/LoadingScreen.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "game/flow/LoadingProgress.h"
#include "game/flow/LoadingSettings.h"

namespace game {

void LoadingScreen::Awake() {
    // The screen covers the scene change, so it must outlive the scene it was made in.
    engine::GameObject* root = gameObject();
    while (root->transform()->parent() != nullptr)
        root = root->transform()->parent()->gameObject();
    engine::DontDestroyOnLoad(root);
    // Set this early, the flag makes OpenAndFadeIn skip FadeIn while CloseAndFadeOut still runs
    // FadeOut.
    if (m_skipFadeIn) fullyOpened_ = true;
}

engine::Routine LoadingScreen::OpenAndFadeIn(std::shared_ptr<LoadingProgress> loadingProgress,
                                             std::shared_ptr<LoadingSettings> loadingSettings,
                                             std::shared_ptr<LevelInfo> levelInfo) {
    // Stored before the check below, so a screen that is already open still receives the new
    // load's data.
    m_loadingProgress = std::move(loadingProgress);
    m_loadingSettings = std::move(loadingSettings);
    m_levelInfo = std::move(levelInfo);
    if (fullyOpened_) co_return;
    co_await FadeIn();
    fullyOpened_ = true;
}

engine::Routine LoadingScreen::CloseAndFadeOut() {
    if (!fullyOpened_) co_return;
    co_await FadeOut();
    fullyOpened_ = false;
}

engine::Routine LoadingScreen::FadeIn() {
    co_return;
}

engine::Routine LoadingScreen::FadeOut() {
    co_return;
}

}  // namespace game
