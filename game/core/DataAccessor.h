// A key accessor: a plain object (not an asset) that reads, writes and listens to the value
// stored under a key string, through the same tables and write rule as an asset whose key is
// that string. Unlike an asset it has no relay, so its writes reach OnRawValueChange listeners
// only when an asset of the same key has been loaded.
#pragma once

#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/TypeName.h"
#include "game/core/DataKey.h"
#include "game/core/DataProvider.h"
#include "game/core/EventAccessor.h"
#include "game/core/EventProvider.h"

namespace game {

template <class T>
class DataAccessor {
  public:
    using Callback = typename EventAccessor<T>::Callback;

    DataAccessor() = default;
    explicit DataAccessor(std::string key) : dataKey(std::move(key)) {}

    // The key's entry. Reading a key that was never written is a usage error (callers write the
    // key first): it is logged as a missing key and reads as the zero value of T.
    T Value() const {
        T value{};
        if (!DataProvider<T>::TryGetValue(key(), value)) {
            engine::Log::Error("[ERROR] DataAccessor<" + engine::TypeName<T>() + ">: missing key \"" +
                               dataKey + "\"; write it before reading it");
        }
        return value;
    }
    // The write rule, as for an asset.
    void SetValue(T value) { DataProvider<T>::Write(key(), std::move(value)); }
    // True and the entry when the key has one; false and the zero value otherwise, silently.
    bool TryGetValue(T& value) const { return DataProvider<T>::TryGetValue(key(), value); }
    bool HasValue() const { return DataProvider<T>::HasValue(key()); }

    EventAccessor<T> OnValueChange() {
        return EventAccessor<T>(
            this,
            [](void* self, const Callback& c) {
                EventProvider<T>::Subscribe(static_cast<DataAccessor*>(self)->key(), c);
            },
            [](void* self, const Callback& c) {
                EventProvider<T>::Unsubscribe(static_cast<DataAccessor*>(self)->key(), c);
            });
    }

    // The key string.
    std::string dataKey;

  private:
    DataKey key() const { return DataKey::Named(dataKey); }
};

}  // namespace game
