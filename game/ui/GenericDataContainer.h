// The parameters a window is opened with: values of any type under text keys, read back by the
// window with the type it expects.
#pragma once

#include <any>
#include <concepts>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/TypeName.h"

namespace game {

namespace detail {
// A value that carries nothing: equal to its type's value-initialised one, or, for callbacks
// that cannot be compared, an empty one.
template <class T>
bool IsZeroValue(const T& value) {
    if constexpr (std::equality_comparable<T>)
        return value == T{};
    else if constexpr (std::constructible_from<bool, const T&>)
        return !static_cast<bool>(value);
    else
        return false;
}
}  // namespace detail

class GenericDataContainer {
  public:
    // Stores `value` under `key`. A key already present is replaced only with `update`; without
    // it the first value stays and the call fails with an error. With `defaultValueCheck`, a value
    // equal to its type's zero value is not stored (the reader then finds the key absent).
    // Returns whether the value was stored.
    template <class T>
    bool RegisterKeyValue(const std::string& key, T value, bool update = false,
                          bool defaultValueCheck = false) {
        if (defaultValueCheck && detail::IsZeroValue(value)) {
            engine::Log::Error("[ERROR] The value of type: " + engine::TypeName<T>() +
                               " for the key: " + key + " has the default value. Skipping value");
            return false;
        }
        if (Entry* existing = Find(key)) {
            if (!update) {
                engine::Log::Error("[ERROR] Duplicated key: " + key);
                return false;
            }
            existing->value = std::move(value);
            return true;
        }
        entries_.push_back(Entry{key, std::any(std::move(value))});
        return true;
    }

    // A text literal is kept as a std::string, the type every reader asks for.
    bool RegisterKeyValue(const std::string& key, const char* value, bool update = false,
                          bool defaultValueCheck = false) {
        return RegisterKeyValue<std::string>(key, value != nullptr ? value : "", update, defaultValueCheck);
    }

    // Copies the value under `key` into `value` when there is one of type T; otherwise leaves
    // `value` alone and returns false (a value of another type counts as absent).
    template <class T>
    bool GetValue(std::string_view key, T& value) const {
        const Entry* entry = Find(key);
        if (entry == nullptr) return false;
        const T* typed = std::any_cast<T>(&entry->value);
        if (typed == nullptr) return false;
        value = *typed;
        return true;
    }

    bool HasKey(std::string_view key) const { return Find(key) != nullptr; }
    bool RemoveKey(std::string_view key);
    void Clear() { entries_.clear(); }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

  private:
    struct Entry {
        std::string key;
        std::any value;
    };
    // A window takes a handful of parameters: a vector searched in order beats a map.
    Entry* Find(std::string_view key);
    const Entry* Find(std::string_view key) const;

    std::vector<Entry> entries_;
};

}  // namespace game
