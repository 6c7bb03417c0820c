// The objects that live for the whole run, whichever scene it starts at: the save manager, the
// run's services (the SDK's host, the event handler, the haptic handler, the studio analytics) and
// the loading manager with the game's loading screen. Every scene builder asks for them first; the
// first to ask makes them, and each keeps itself across loads from then on.
#pragma once

namespace game {

class RunObjects {
  public:
    RunObjects() = delete;

    // Makes those of the run's objects that no scene of this run has made yet.
    static void Ensure();
};

}  // namespace game
