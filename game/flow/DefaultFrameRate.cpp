/*
 * Hands the engine a fixed target of 65 frames per second.
 */
#include "game/flow/DefaultFrameRate.h"

#include "engine/core/Application.h"

namespace game {

void DefaultFrameRate::SetDefaultFrameRate() {
    engine::Application::setTargetFrameRate(kFramesPerSecond);
}

}  // namespace game
