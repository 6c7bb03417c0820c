// One run of the game: loads the level's data, starts the engine on the level scene and drives
// the frame loop in a window, headless for a number of frames, or headless playing by itself.
#pragma once

#include "app/CommandLine.h"

namespace app {

// The process exit code: 0 on success, 1 when an autoplay check failed or its report could not
// be written (or a screenshot could not be taken), 2 when the game's data cannot be read (the
// message names the file and the field) or the report folder is refused. A run that reaches its
// quit ends the process itself with its code once the store is committed and closed; only a run
// that never started its frames returns.
int RunGame(const Options& options);

}  // namespace app
