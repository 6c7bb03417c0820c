#include "engine/prefs/PlayerPrefs.h"

#include <utility>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"

namespace engine {

namespace {

void OnEngineEvent(Application::EngineEvent event);

PrefsStore& Store() {
    // The store's destructor commits and may still report a failure, so the log's state has to
    // outlive it: statics die in reverse order of construction, and this touches the log first.
    // Token 0 is never handed out, so removing it changes nothing.
    static PrefsStore& store = []() -> PrefsStore& {
        Log::RemoveSink(0);
        static PrefsStore instance;
        // The engine's frame commits the store without knowing it: from the first use on, the
        // store takes its own part in every frame.
        Application::AddEngineHook(&OnEngineEvent);
        return instance;
    }();
    return store;
}

void OnEngineEvent(Application::EngineEvent event) {
    switch (event) {
        case Application::EngineEvent::FrameEnd:
            PlayerPrefs::CommitFrame();
            break;
        case Application::EngineEvent::Save:
            PlayerPrefs::Save();
            break;
        // The next engine may run on another data folder: it opens its own store.
        case Application::EngineEvent::Shutdown:
            PlayerPrefs::Close();
            break;
    }
}

PrefsStore& OpenStore() {
    PrefsStore& store = Store();
    if (!store.isOpen()) store.Open(Application::persistentDataPath() / "prefs.sqlite3");
    return store;
}

}  // namespace

void PlayerPrefs::SetInt(std::string_view key, int value) {
    OpenStore().SetInt(key, value);
}
int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    return OpenStore().GetInt(key, defaultValue);
}
void PlayerPrefs::SetFloat(std::string_view key, float value) {
    OpenStore().SetFloat(key, value);
}
float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    return OpenStore().GetFloat(key, defaultValue);
}
void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    OpenStore().SetString(key, value);
}
std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    return OpenStore().GetString(key, defaultValue);
}
bool PlayerPrefs::HasKey(std::string_view key) {
    return OpenStore().HasKey(key);
}
void PlayerPrefs::DeleteKey(std::string_view key) {
    OpenStore().DeleteKey(key);
}
void PlayerPrefs::DeleteAll() {
    OpenStore().DeleteAll();
}
bool PlayerPrefs::Save() {
    return Store().Commit();
}

void PlayerPrefs::Open(std::filesystem::path file) {
    Store().Open(std::move(file));
}
void PlayerPrefs::Close() {
    Store().Close();
}
void PlayerPrefs::CommitFrame() {
    Store().Commit();
}

bool PlayerPrefs::isOpen() {
    return Store().isOpen();
}
bool PlayerPrefs::hasUncommittedChanges() {
    return Store().hasUncommittedChanges();
}
bool PlayerPrefs::isPersistent() {
    return Store().isPersistent();
}
const std::filesystem::path& PlayerPrefs::path() {
    return Store().path();
}

}  // namespace engine
