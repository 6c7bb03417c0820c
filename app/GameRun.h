// One run of the game: loads the level's data, starts the engine on the level scene and drives
// the frame loop in a window, headless for a number of frames, or headless playing by itself.
#pragma once

#include "app/CommandLine.h"

namespace app {

// Returns the process exit code: 0 on success, 1 when an autoplay check failed or its report
// could not be written, 2 when the game's data cannot be read (the message names the file and
// the field) or the report folder is refused.
int RunGame(const Options& options);

}  // namespace app
