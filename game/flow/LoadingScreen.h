// The base of loading screens: a screen that lives across scene loads, opens with a fade-in
// before the old scene goes and closes with a fade-out once the new one is ready.
#pragma once

#include <memory>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "game/progression/LevelInfo.h"

namespace game {

class LoadingProgress;
struct LoadingSettings;

class LoadingScreen : public engine::Component {
  public:
    // Counts as open from its creation: no fade-in, only the fade-out.
    bool m_skipFadeIn = false;

    std::shared_ptr<LoadingSettings> m_loadingSettings;
    std::shared_ptr<LoadingProgress> m_loadingProgress;
    std::shared_ptr<LevelInfo> m_levelInfo;

    bool FullyOpened() const { return fullyOpened_; }

    void Awake() override;

    // Both are run by the pipeline on this screen, so they end should the screen go.
    engine::Routine OpenAndFadeIn(std::shared_ptr<LoadingProgress> loadingProgress,
                                  std::shared_ptr<LoadingSettings> loadingSettings,
                                  std::shared_ptr<LevelInfo> levelInfo);
    engine::Routine CloseAndFadeOut();

  protected:
    virtual engine::Routine FadeIn();
    virtual engine::Routine FadeOut();

  private:
    bool fullyOpened_ = false;
};

}  // namespace game
