/*
 * Passes typed reads and writes through to the preference store and keeps the one registry that
 * ties observable values to store keys. Registration fetches a get/set pair by value type from
 * that registry and keeps a writer per value, store key and type; each writer stores later changes
 * through its pair. The registry also listens for a wipe of the preferences and then runs the
 * writers' default restorers. Plain access such as `SetInt` never touches the registry.
 */
#include "game/persistence/SaveData.h"

#include <charconv>

#include "engine/prefs/PlayerPrefs.h"
#include "game/persistence/PlayerPrefsWipe.h"

namespace game {

// A strict ordering for the writer map: named keys come before asset keys, then the store key and
// the value type decide. Two ids count as the same writer only when all three parts match.
bool SaveData::WriterIdLess::operator()(const WriterId& a, const WriterId& b) const {
    const DataKey& ka = std::get<0>(a);
    const DataKey& kb = std::get<0>(b);
    if (ka.isNamed() != kb.isNamed()) return ka.isNamed();
    if (ka.isNamed()) {
        if (ka.name() != kb.name()) return ka.name() < kb.name();
    } else if (!(ka == kb)) {
        // Two asset keys differ in their asset ids, which their texts carry.
        return ka.ToString() < kb.ToString();
    }
    if (std::get<1>(a) != std::get<1>(b)) return std::get<1>(a) < std::get<1>(b);
    return std::get<2>(a) < std::get<2>(b);
}

SaveData::Registry& SaveData::State() {
    // Built once, on the first call, so the wipe listener is added a single time. A wipe before
    // that finds no registered value to restore.
    static Registry registry = [] {
        Registry made;
        GetSetDataBank<int> ints{[](const std::string& key, int value) { return GetInt(key, value); },
                                 [](const std::string& key, int value) { SetInt(key, value); }};
        GetSetDataBank<float> floats{[](const std::string& key, float value) { return GetFloat(key, value); },
                                     [](const std::string& key, float value) { SetFloat(key, value); }};
        GetSetDataBank<bool> bools{[](const std::string& key, bool value) { return GetBool(key, value); },
                                   [](const std::string& key, bool value) { SetBool(key, value); }};
        made.getSetDelegateDictionary.emplace(std::type_index(typeid(int)), std::any(std::move(ints)));
        made.getSetDelegateDictionary.emplace(std::type_index(typeid(float)), std::any(std::move(floats)));
        made.getSetDelegateDictionary.emplace(std::type_index(typeid(bool)), std::any(std::move(bools)));
        PGSDK::PlayerPrefsWipe::AddListener(&SaveData::OnPreferencesWiped);
        return made;
    }();
    return registry;
}

void SaveData::SetInt(std::string_view key, int value) {
    engine::PlayerPrefs::SetInt(key, value);
}

int SaveData::GetInt(std::string_view key, int defaultValue) {
    return engine::PlayerPrefs::GetInt(key, defaultValue);
}

void SaveData::SetFloat(std::string_view key, float value) {
    engine::PlayerPrefs::SetFloat(key, value);
}

float SaveData::GetFloat(std::string_view key, float defaultValue) {
    return engine::PlayerPrefs::GetFloat(key, defaultValue);
}

void SaveData::SetString(std::string_view key, std::string_view value) {
    engine::PlayerPrefs::SetString(key, value);
}

std::string SaveData::GetString(std::string_view key, std::string_view defaultValue) {
    return engine::PlayerPrefs::GetString(key, defaultValue);
}

void SaveData::SetBool(std::string_view key, bool value) {
    engine::PlayerPrefs::SetInt(key, value ? 1 : 0);
}

bool SaveData::GetBool(std::string_view key, bool defaultValue) {
    return engine::PlayerPrefs::GetInt(key, defaultValue ? 1 : 0) == 1;
}

void SaveData::SetLong(std::string_view key, int64_t value) {
    engine::PlayerPrefs::SetString(key, std::to_string(value));
}

int64_t SaveData::GetLong(std::string_view key, int64_t defaultValue) {
    // The default goes in as text too, so an absent key parses back to `defaultValue` without a
    // warning.
    const std::string text = engine::PlayerPrefs::GetString(key, std::to_string(defaultValue));
    int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // Parsing must consume the whole text: "12x" stops at the "x" and is refused, as is a number
    // beyond 64 bits.
    if (error != std::errc() || stop != end || text.empty()) {
        engine::Log::Warning("[WARNING] SaveData: the text stored under \"" + std::string(key) + "\" (\"" +
                             text + "\") is not a 64-bit decimal number; " + std::to_string(defaultValue) +
                             " is used instead");
        return defaultValue;
    }
    return value;
}

bool SaveData::Save() {
    return engine::PlayerPrefs::Save();
}

void SaveData::OnGameLoad() {
    Registry& state = State();
    state.RegisteredDataAccessors.clear();
    state.RegisteredScriptableData.clear();
}

void SaveData::OnPreferencesWiped() {
    // Copied first: a listener of a value may register another one meanwhile.
    std::vector<std::function<void()>> restores;
    for (const auto& [id, writer] : State().writers)
        restores.push_back(writer->restoreDefault);
    // Runs in map order, so a value tied to store keys "a" (default 1) and "b" (default 2) ends at
    // 2. Each default is the one given when its writer was first made.
    for (const auto& restore : restores)
        restore();
}

void SaveData::ResetForTests() {
    Registry& state = State();
    // Must come before the clear: the listeners are identified by the writers' addresses, and the
    // functions that remove them are destroyed with the writers.
    for (const auto& [id, writer] : state.writers)
        writer->unsubscribe();
    state.writers.clear();
    state.RegisteredDataAccessors.clear();
    state.RegisteredScriptableData.clear();
    // The three built-in pairs stay because the initializer in `State` never runs again;
    // enumeration pairs are added anew by their next registration.
    std::erase_if(state.getSetDelegateDictionary, [](const auto& entry) {
        return entry.first != std::type_index(typeid(int)) && entry.first != std::type_index(typeid(float)) &&
               entry.first != std::type_index(typeid(bool));
    });
}

}  // namespace game
