// The untyped value table: the mirror of every typed value table, with each value boxed, under
// the same keys. Loaded assets keep it up to date through their relay; generic code (the saved
// value registry, debug tools) reads it and listens to it without knowing the value type.
#pragma once

#include <any>
#include <unordered_map>

#include "game/core/DataKey.h"
#include "game/core/DataTables.h"
#include "game/core/EventProvider.h"
#include "game/core/ValueEquality.h"

namespace game {

class RawDataProvider {
  public:
    using Callback = EventProvider<const std::any&>::Callback;

    static bool HasValue(const DataKey& key) { return Table().contains(key); }
    // The boxed entry, or an empty box for a key never mirrored.
    static std::any Value(const DataKey& key);

    // The write rule on boxed values: an entry of the same type that is not an empty reference
    // and equals `value` stops the write; otherwise the box is stored and the untyped listeners
    // of the key are called with it.
    template <class T>
    static void Write(const DataKey& key, const T& value) {
        auto& table = Table();
        auto it = table.find(key);
        if (it != table.end()) {
            if (const T* stored = std::any_cast<T>(&it->second)) {
                if (!IsEmptyReference(*stored) && ValuesEqual(*stored, value)) return;
            }
            it->second = value;
        } else {
            it = table.emplace(key, std::any(value)).first;
        }
        const std::any boxed = it->second;
        EventProvider<const std::any&>::Notify(key, boxed);
    }

  private:
    static std::unordered_map<DataKey, std::any>& Table();
};

}  // namespace game
