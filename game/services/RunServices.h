// The services that live for the whole run, whichever scene it starts in: the SDK's host, the
// studio analytics, the event handler and the haptic handler, each on a root object kept across
// scene loads. The save manager, which the event handler writes through, is set up beside them.
#pragma once

namespace game {

// Creates those of the four that do not exist yet; calling it again (at every scene's start, say)
// changes nothing.
void CreateRunServices();

}  // namespace game
