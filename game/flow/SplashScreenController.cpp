#include "game/flow/SplashScreenController.h"

#include "game/flow/LoadingManager.h"

namespace game {

void SplashScreenController::Start() {
    auto settings = std::make_shared<LoadingSettings>();
    settings->LoadingScreen = m_splashLoadingScreen;
    // The splash shows for one more frame once the loading screen has closed over it. A lambda:
    // clang 14's undefined-behaviour sanitizer cannot build a coroutine that is a free function.
    settings->LoadingStarted = [](LoadingSettings&, LoadingProgress&,
                                  const std::shared_ptr<LevelInfo>&) -> engine::Routine {
        co_await engine::NextFrame{};
    };
    if (!m_levelCollection || m_levelCollection->Levels().empty()) return;
    const auto& levels = m_levelCollection->Levels();
    LoadingManager::StartLoading(levels[m_startLevelIndex % levels.size()], settings, progress_);
}

}  // namespace game
