// The wipe of the whole preference store, told to the parts that keep a stored record in memory
// (the saved-value registry, the studio analytics' play-time record): without the notice they
// would store their old record again with their next write, and the wipe would not hold.
#pragma once

#include <vector>

#include "engine/core/Delegate.h"

namespace PGSDK {

class PlayerPrefsWipe {
  public:
    using Listener = engine::Delegate<void()>;

    PlayerPrefsWipe() = delete;

    // Adding a listener already there changes nothing.
    static void AddListener(const Listener& listener);
    static void RemoveListener(const Listener& listener);

    // Deletes every key of the preference store, then calls each listener once (those added
    // meanwhile wait for the next wipe).
    static void DeleteAll();

  private:
    static std::vector<Listener>& Listeners();
};

}  // namespace PGSDK
