// The component on a level object that the loader instantiates: which sub-level it is, its level
// number, and the money earned while it is played.
#pragma once

#include <memory>

#include "engine/scene/Component.h"

namespace game {

class ChapterData;
class LevelData;

class Level : public engine::Component {
  public:
    // Called by the loader once the instance is in the scene.
    virtual void Init(int levelNumber, std::shared_ptr<LevelData> levelData,
                      std::shared_ptr<ChapterData> chapterData);

    // Every gain made while this level is played is added here.
    int moneyEarned = 0;
    std::shared_ptr<LevelData> myLevelData;
    int currentLevelNumber = 0;
    int currentStepIndex = 0;
};

}  // namespace game
