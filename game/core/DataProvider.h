// The process-wide value table of value type T (key -> current value), and the write rule every
// asset and accessor goes through: preprocess, skip an equal value, store, notify.
#pragma once

#include <unordered_map>
#include <utility>

#include "game/core/DataKey.h"
#include "game/core/DataTables.h"
#include "game/core/EventProvider.h"
#include "game/core/Preprocessors.h"
#include "game/core/ValueEquality.h"

namespace game {

template <class T>
class DataProvider {
  public:
    static bool HasValue(const DataKey& key) { return Table().contains(key); }

    // True and the entry when the key has one; false and the zero value otherwise.
    static bool TryGetValue(const DataKey& key, T& value) {
        auto& table = Table();
        auto it = table.find(key);
        if (it == table.end()) {
            value = T{};
            return false;
        }
        value = it->second;
        return true;
    }
    // The entry, or the zero value of T for a key never written.
    static T Value(const DataKey& key) {
        T value{};
        TryGetValue(key, value);
        return value;
    }

    // The write rule:
    //   1. the key's preprocessors, in order, replace the value;
    //   2. if the key holds a non-empty entry equal to it, nothing happens;
    //   3. otherwise it is stored,
    //   4. then every listener subscribed under the key when the notification begins is called
    //      with it. A loaded asset's relay is one of them: it mirrors the value, boxed, into the
    //      untyped table by the same rule.
    // So the first write of a key always notifies, even of the zero value. Everything has run
    // when Write returns.
    static void Write(const DataKey& key, T value) {
        value = Preprocessors<T>::Apply(key, std::move(value));
        auto& table = Table();
        auto it = table.find(key);
        if (it != table.end()) {
            if (!IsEmptyReference(it->second) && ValuesEqual(it->second, value)) return;
            it->second = value;
        } else {
            table.emplace(key, value);
        }
        // `value` is a local copy: a listener that writes the key again cannot change what the
        // remaining listeners of this notification receive.
        EventProvider<T>::Notify(key, value);
    }

  private:
    static std::unordered_map<DataKey, T>& Table() {
        static std::unordered_map<DataKey, T> table;
        static const bool registered = (detail::RegisterDataTableReset([] { table.clear(); }), true);
        (void)registered;
        return table;
    }
};

}  // namespace game
