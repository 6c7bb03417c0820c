#include "game/flow/SplashScreenController.h"

#include "game/flow/LoadingManager.h"

namespace game {

namespace {
// The splash shows for one more frame once the loading screen has closed over it.
engine::Routine WaitOneFrame(LoadingSettings&, LoadingProgress&, const std::shared_ptr<LevelInfo>&) {
    co_await engine::NextFrame{};
}
}  // namespace

void SplashScreenController::Start() {
    auto settings = std::make_shared<LoadingSettings>();
    settings->LoadingScreen = m_splashLoadingScreen;
    settings->LoadingStarted = WaitOneFrame;
    if (!m_levelCollection || m_levelCollection->Levels().empty()) return;
    LoadingManager::StartLoading(m_levelCollection->Levels().front(), settings, progress_);
}

}  // namespace game
