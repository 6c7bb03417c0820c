// The process-wide listener tables: for each key, the set of callbacks that a write or a raise
// under that key calls. EventProvider<T> holds the typed value listeners of value type T,
// EventProvider<const std::any&> the untyped ones (OnRawValueChange), and EventProvider<> the
// parameterless callbacks of event assets, keyed by event name.
#pragma once

#include <cstddef>
#include <unordered_map>

#include "game/core/CallbackSet.h"
#include "game/core/DataKey.h"
#include "game/core/DataTables.h"

namespace game {

template <class... Args>
class EventProvider {
  public:
    using Callback = typename CallbackSet<Args...>::Callback;

    static void Subscribe(const DataKey& key, const Callback& callback) { Table()[key].Add(callback); }
    static void Unsubscribe(const DataKey& key, const Callback& callback) {
        auto& table = Table();
        auto it = table.find(key);
        if (it != table.end()) it->second.Remove(callback);
    }
    static bool IsSubscribed(const DataKey& key, const Callback& callback) {
        auto& table = Table();
        auto it = table.find(key);
        return it != table.end() && it->second.Contains(callback);
    }
    static std::size_t ListenerCount(const DataKey& key) {
        auto& table = Table();
        auto it = table.find(key);
        return it == table.end() ? 0 : it->second.size();
    }

    // Calls the callbacks subscribed under `key` when the call begins, each once.
    template <class... CallArgs>
    static void Notify(const DataKey& key, CallArgs&&... args) {
        auto& table = Table();
        auto it = table.find(key);
        // Invoke works on a snapshot, so the set may change (or the table grow) meanwhile.
        if (it != table.end()) it->second.Invoke(args...);
    }

  private:
    static std::unordered_map<DataKey, CallbackSet<Args...>>& Table() {
        static std::unordered_map<DataKey, CallbackSet<Args...>> table;
        static const bool registered = (detail::RegisterDataTableReset([] { table.clear(); }), true);
        (void)registered;
        return table;
    }
};

}  // namespace game
