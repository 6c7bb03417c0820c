// The saved-value registry: ties an observable value (an asset or a key accessor) to a key of the
// preference store, so that the value is read from the store once when it is registered and
// written back to the store on every change. Also plain typed store access, bools as 1 or 0 and
// 64-bit numbers as decimal text.
//
// Registration, for every form:
//   1. a writer is subscribed to the value's change notification (the untyped one for an asset,
//      the typed one for an accessor): each new value is stored under the key at once;
//   2. the stored value (or the default) is written into the value, which notifies the writer on
//      a change (always on the key's first write), so the key holds the value from then on.
// The unnamed asset form and the accessor form are guarded: registering the same asset or
// accessor key again does nothing. The named and enumeration forms read the stored value again
// each time. Whatever the form, one value tied to one store key has exactly one writer, so a
// registration repeated (or made again after OnGameLoad) never stores each change twice.
//
// Supported value types: 32-bit int, float, bool, and enumerations once registered with
// RegisterSavedDataBankEnum; registering any other type is a usage error, logged as "[ERROR]".
#pragma once

#include <algorithm>
#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/core/Log.h"
#include "engine/core/TypeName.h"
#include "game/core/DataAccessor.h"
#include "game/core/DataKey.h"
#include "game/core/DataProvider.h"
#include "game/core/EventProvider.h"
#include "game/core/ScriptableData.h"

namespace game {

// How one value type is read from and written to the preference store.
template <class T>
struct GetSetDataBank {
    std::function<T(const std::string& key, T defaultValue)> Get;
    std::function<void(const std::string& key, T value)> Set;
};

class SaveData {
  public:
    SaveData() = delete;

    template <class T>
    static void RegisterSavedDataAccessor(DataAccessor<T>& data, T defaultValue);
    // Under the asset's name.
    template <class T>
    static void RegisterSavedDataBank(ScriptableData<T>& data, T defaultValue);
    // Under `name`; not guarded (see the top of this file).
    template <class T>
    static void RegisterSavedDataBank(ScriptableData<T>& data, const std::string& name, T defaultValue);
    // Under the asset's name; adds the enumeration to the supported types first (stored as its
    // number, as an int).
    template <class T>
    requires std::is_enum_v<T>
    static void RegisterSavedDataBankEnum(ScriptableData<T>& data, T defaultValue);

    static void SetInt(std::string_view key, int value);
    static int GetInt(std::string_view key, int defaultValue);
    static void SetFloat(std::string_view key, float value);
    static float GetFloat(std::string_view key, float defaultValue);
    static void SetString(std::string_view key, std::string_view value);
    static std::string GetString(std::string_view key, std::string_view defaultValue);
    // 1 for true, 0 for false; read as true exactly when the stored integer is 1.
    static void SetBool(std::string_view key, bool value);
    static bool GetBool(std::string_view key, bool defaultValue);
    // The number as decimal text in the key's text slot. Text that is not a decimal 64-bit number
    // (a value stored by some other code, a damaged store) reads as `defaultValue`, with a
    // "[WARNING]" naming the key.
    static void SetLong(std::string_view key, int64_t value);
    static int64_t GetLong(std::string_view key, int64_t defaultValue);
    // Writes the store's pending changes to its file now.
    static bool Save();

    // Run once after the first scene of the run is loaded: forgets which assets and accessors
    // were registered, so registering them again reads the store again. The writers stay; a
    // registration made again finds its writer and adds none.
    static void OnGameLoad();

    // Every registered value takes its default again; the preference store was wiped, and a value
    // still holding its old amount in memory would otherwise reach the emptied store with its
    // next change. Run by PlayerPrefsWipe right after a wipe.
    static void OnPreferencesWiped();

    // How many writers the registry keeps (one per value and store key).
    static std::size_t WriterCount() { return State().writers.size(); }
    // Forgets everything and takes every writer off its value. For tests that empty the data
    // tables between cases.
    static void ResetForTests();

  private:
    struct Writer {
        std::function<void()> subscribe;
        std::function<bool()> subscribed;
        std::function<void()> unsubscribe;
        // Writes the registration's default into the value.
        std::function<void()> restoreDefault;
    };
    // (value key, store key, value type): the identity of a writer.
    using WriterId = std::tuple<DataKey, std::string, std::type_index>;
    struct WriterIdLess {
        bool operator()(const WriterId& a, const WriterId& b) const;
    };
    struct Registry {
        std::vector<std::string> RegisteredDataAccessors;
        std::vector<uint64_t> RegisteredScriptableData;
        std::unordered_map<std::type_index, std::any> getSetDelegateDictionary;
        std::map<WriterId, std::unique_ptr<Writer>, WriterIdLess> writers;
    };
    static Registry& State();

    template <class T>
    static const GetSetDataBank<T>* Bank();
    template <class T>
    static void RegisterBank(ScriptableData<T>& data, const std::string& key, T defaultValue);
    // The writer of (`valueKey`, `storeKey`, T), made by `make` the first time.
    template <class T>
    static Writer& WriterFor(const DataKey& valueKey, const std::string& storeKey,
                             const std::function<void(Writer&, const void* identity)>& make);
};

// ---- Templates.

template <class T>
const GetSetDataBank<T>* SaveData::Bank() {
    Registry& state = State();
    auto it = state.getSetDelegateDictionary.find(std::type_index(typeid(T)));
    if (it == state.getSetDelegateDictionary.end()) {
        engine::Log::Error("[ERROR] SaveData: values of type " + engine::TypeName<T>() +
                           " cannot be saved; only int, float, bool and registered enumerations can");
        return nullptr;
    }
    return std::any_cast<GetSetDataBank<T>>(&it->second);
}

template <class T>
SaveData::Writer& SaveData::WriterFor(const DataKey& valueKey, const std::string& storeKey,
                                      const std::function<void(Writer&, const void* identity)>& make) {
    auto& writers = State().writers;
    WriterId id{valueKey, storeKey, std::type_index(typeid(T))};
    auto it = writers.find(id);
    if (it == writers.end()) {
        it = writers.emplace(std::move(id), std::make_unique<Writer>()).first;
        // The entry's address is the writer's identity in the listener set.
        make(*it->second, it->second.get());
    }
    // Listener tables emptied behind the registry's back (as tests do between cases) would
    // otherwise leave a value saved by nobody.
    if (!it->second->subscribed()) it->second->subscribe();
    return *it->second;
}

template <class T>
void SaveData::RegisterBank(ScriptableData<T>& data, const std::string& key, T defaultValue) {
    const GetSetDataBank<T>* bank = Bank<T>();
    if (bank == nullptr) return;
    const DataKey valueKey = data.Key();
    const GetSetDataBank<T> pair = *bank;
    WriterFor<T>(valueKey, key, [&](Writer& writer, const void* identity) {
        // Captures no asset: the writer outlives any one asset of the key.
        const ScriptableData<void>::RawCallback callback(identity, [pair, key](const std::any& boxed) {
            if (const T* value = std::any_cast<T>(&boxed)) pair.Set(key, *value);
        });
        writer.subscribe = [valueKey, callback] {
            EventProvider<const std::any&>::Subscribe(valueKey, callback);
        };
        writer.subscribed = [valueKey, callback] {
            return EventProvider<const std::any&>::IsSubscribed(valueKey, callback);
        };
        writer.unsubscribe = [valueKey, callback] {
            EventProvider<const std::any&>::Unsubscribe(valueKey, callback);
        };
        writer.restoreDefault = [valueKey, defaultValue] { DataProvider<T>::Write(valueKey, defaultValue); };
    });
    data.SetValue(pair.Get(key, defaultValue));
}

template <class T>
void SaveData::RegisterSavedDataBank(ScriptableData<T>& data, T defaultValue) {
    auto& registered = State().RegisteredScriptableData;
    if (std::find(registered.begin(), registered.end(), data.assetId()) != registered.end()) return;
    if (Bank<T>() == nullptr) return;
    RegisterBank<T>(data, data.name(), defaultValue);
    registered.push_back(data.assetId());
}

template <class T>
void SaveData::RegisterSavedDataBank(ScriptableData<T>& data, const std::string& name, T defaultValue) {
    RegisterBank<T>(data, name, defaultValue);
}

template <class T>
requires std::is_enum_v<T>
void SaveData::RegisterSavedDataBankEnum(ScriptableData<T>& data, T defaultValue) {
    auto& dictionary = State().getSetDelegateDictionary;
    const std::type_index type(typeid(T));
    if (!dictionary.contains(type)) {
        GetSetDataBank<T> pair;
        pair.Get = [](const std::string& key, T value) {
            return static_cast<T>(GetInt(key, static_cast<int>(value)));
        };
        pair.Set = [](const std::string& key, T value) { SetInt(key, static_cast<int>(value)); };
        dictionary.emplace(type, std::any(std::move(pair)));
    }
    RegisterBank<T>(data, data.name(), defaultValue);
}

template <class T>
void SaveData::RegisterSavedDataAccessor(DataAccessor<T>& data, T defaultValue) {
    auto& registered = State().RegisteredDataAccessors;
    if (std::find(registered.begin(), registered.end(), data.dataKey) != registered.end()) return;
    const GetSetDataBank<T>* bank = Bank<T>();
    if (bank == nullptr) return;
    const std::string key = data.dataKey;
    const DataKey valueKey = DataKey::Named(key);
    const GetSetDataBank<T> pair = *bank;
    WriterFor<T>(valueKey, key, [&](Writer& writer, const void* identity) {
        const typename DataAccessor<T>::Callback callback(identity,
                                                          [pair, key](T value) { pair.Set(key, value); });
        writer.subscribe = [valueKey, callback] { EventProvider<T>::Subscribe(valueKey, callback); };
        writer.subscribed = [valueKey, callback] {
            return EventProvider<T>::IsSubscribed(valueKey, callback);
        };
        writer.unsubscribe = [valueKey, callback] { EventProvider<T>::Unsubscribe(valueKey, callback); };
        writer.restoreDefault = [valueKey, defaultValue] { DataProvider<T>::Write(valueKey, defaultValue); };
    });
    data.SetValue(pair.Get(key, defaultValue));
    registered.push_back(key);
}

}  // namespace game
