// One run of the game: loads the level's data, starts the engine on the level scene and drives
// the frame loop in a window, headless for a number of frames, or headless playing by itself.
#pragma once

#include "app/CommandLine.h"

namespace app {

// Returns the process exit code: 0 on success, 1 when an autoplay check failed, 2 when the
// game's data cannot be read (the message names the file and the field).
int RunGame(const Options& options);

}  // namespace app
