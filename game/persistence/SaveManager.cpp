#include "game/persistence/SaveManager.h"

#include <ctime>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Object.h"

namespace PGSDK {
namespace {

std::filesystem::path WithSuffix(const std::filesystem::path& path, const std::string& suffix) {
    std::filesystem::path result = path;
    result += suffix;
    return result;
}

// Keeps an unreadable file for a look later instead of overwriting it with the first write.
void MoveAside(const std::filesystem::path& path, const std::string& reason) {
    const std::string stamp = "." + std::to_string(static_cast<long long>(std::time(nullptr)));
    std::error_code ec;
    std::filesystem::path target;
    for (int attempt = 0;; ++attempt) {
        target = WithSuffix(path, attempt == 0 ? stamp : stamp + "-" + std::to_string(attempt));
        if (!std::filesystem::exists(std::filesystem::symlink_status(target, ec))) break;
        if (attempt == 100) {
            engine::Log::Error("[ERROR] The save file " + path.string() + " cannot be read (" + reason +
                               ") and there is no free name beside it to move it to, as " + target.string() +
                               " is taken; a fresh record is used and the next write replaces it.");
            return;
        }
    }
    std::filesystem::rename(path, target, ec);
    if (ec) {
        engine::Log::Error("[ERROR] The save file " + path.string() + " cannot be read (" + reason +
                           ") nor moved to " + target.string() + " (" + ec.message() +
                           "); a fresh record is used and the next write replaces it.");
        return;
    }
    engine::Log::Error("[ERROR] The save file " + path.string() + " cannot be read (" + reason +
                       "); it is moved to " + target.string() + " and a fresh record is used.");
}

}  // namespace

std::filesystem::path SaveManager::SavePath() {
    return engine::Application::persistentDataPath() / filename;
}

bool SaveManager::Save(bool forceSave) {
    const double now = engine::Time::realtimeSinceStartup();
    if (!forceSave && !(now > lastTimeSaved_ + delayBetweenSaves)) return false;
    if (!recordSetUp_) {
        // Writing the untouched default record would replace the progress in the file.
        engine::Log::Warning(
            "[WARNING] The save record is written before a save manager set it up; it is read "
            "from the save file first.");
        SetUpRecord();
    }
    // Set before the write, so a write that fails still waits out the interval.
    lastTimeSaved_ = now;
    std::string error;
    if (!saveContainer.Save(SavePath(), &error)) {
        engine::Log::Error("[ERROR] Cannot write the save file (" + error +
                           "); the record in memory stays in use.");
        return false;
    }
    return true;
}

void SaveManager::Clear() {
    NewContainer();
    // The fresh record is the one wanted, so a later write must not read the file back first.
    recordSetUp_ = true;
    engine::Application::AddEngineHook(&OnEngineEvent);
}

void SaveManager::NewContainer() {
    saveContainer = SaveContainer{};
    saveContainer.appVersion = engine::Application::version();
}

void SaveManager::ResetStaticState() {
    saveContainer = SaveContainer{};
    lastTimeSaved_ = 0;
    recordSetUp_ = false;
    counter_.reset();
}

void SaveManager::OnEngineEvent(engine::Application::EngineEvent event) {
    if (event != engine::Application::EngineEvent::Shutdown) return;
    // The record stays readable; the next engine's first save manager sets it up again from its
    // own data folder, against its own clock.
    lastTimeSaved_ = 0;
    recordSetUp_ = false;
    counter_.reset();
}

void SaveManager::SetUpRecord() {
    recordSetUp_ = true;
    engine::Application::AddEngineHook(&OnEngineEvent);
    const std::filesystem::path path = SavePath();
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) {
        NewContainer();
        return;
    }
    std::string error;
    std::optional<SaveContainer> loaded = SaveContainer::Load(path, &error);
    if (!loaded) {
        MoveAside(path, error);
        NewContainer();
        return;
    }
    saveContainer = std::move(*loaded);
    saveContainer.appVersion = engine::Application::version();
    saveContainer.isFirstLaunch = false;
}

void SaveManager::Awake() {
    engine::DontDestroyOnLoad(gameObject());
    if (!counter_) counter_ = this;
    if (recordSetUp_) return;
    SetUpRecord();
}

void SaveManager::Update() {
    // A manager that came second takes over the counting once the first is gone.
    if (!counter_) counter_ = this;
    if (counter_.get() != this) return;
    saveContainer.progression.levelDuration += engine::Time::deltaTime();
}

}  // namespace PGSDK
