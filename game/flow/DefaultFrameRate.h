// The frame rate the game aims for when a scene asks for the default one.
#pragma once

namespace game {

class DefaultFrameRate {
  public:
    static constexpr int kFramesPerSecond = 65;
    static void SetDefaultFrameRate();
};

}  // namespace game
