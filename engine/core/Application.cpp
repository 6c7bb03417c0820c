/*
 * Keeps one process-wide record of settings, flags and requests that the static methods read and
 * write directly. Quitting only raises a flag, which stays up until StateWriter clears it. The
 * data folder is resolved and created on its first read, not at startup. Engine hooks sit in a
 * list that each event walks from front to back.
 */
#include "engine/core/Application.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>
#include <vector>

#include "engine/core/Log.h"

#ifndef QS_VERSION
#define QS_VERSION "0.0.0"
#endif

namespace engine {

namespace {
struct AppState {
    std::filesystem::path dataPath;
    bool dataPathReady = false;
    int targetFrameRate = -1;
    bool focused = true;
    bool paused = false;
    bool quitRequested = false;
    std::string lastURL;
    std::vector<Application::EngineHook> engineHooks;
};

// Built on the first call, so code that runs during static initialisation can already use it.
AppState& S() {
    static AppState state;
    return state;
}

std::filesystem::path DefaultDataPath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative value is ignored, since it would make the folder depend on the working directory.
    if (xdg != nullptr && *xdg == '/') return std::filesystem::path(xdg) / "quarry-swarm";
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') return std::filesystem::path(home) / ".local/share/quarry-swarm";
    return std::filesystem::temp_directory_path() / "quarry-swarm";
}
}  // namespace

const std::filesystem::path& Application::persistentDataPath() {
    AppState& s = S();
    if (!s.dataPathReady) {
        // Empty means no folder was set, so passing an empty path to SetPersistentDataPath brings
        // the default back.
        if (s.dataPath.empty()) s.dataPath = DefaultDataPath();
        std::error_code ec;
        std::filesystem::create_directories(s.dataPath, ec);
        if (ec)
            Log::Error("[ERROR] Cannot create the data folder " + s.dataPath.string() + ": " + ec.message());
        // Set even when creation failed, so the error is logged once per path and not on every
        // read.
        s.dataPathReady = true;
    }
    return s.dataPath;
}

void Application::SetPersistentDataPath(std::filesystem::path path) {
    S().dataPath = std::move(path);
    // Makes the next read create the new folder; nothing touches the disk here.
    S().dataPathReady = false;
}

const std::string& Application::version() {
    static const std::string v = QS_VERSION;
    return v;
}

int Application::targetFrameRate() {
    return S().targetFrameRate;
}
void Application::setTargetFrameRate(int fps) {
    S().targetFrameRate = fps <= 0 ? -1 : fps;
}
bool Application::isFocused() {
    return S().focused;
}
bool Application::isPaused() {
    return S().paused;
}
void Application::Quit() {
    S().quitRequested = true;
}
bool Application::quitRequested() {
    return S().quitRequested;
}

void Application::OpenURL(const std::string& url) {
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) {
        Log::Warning("[WARNING] Refused to open a link that is not http or https: " + url);
        return;
    }
    S().lastURL = url;
    Log::Info("Opening " + url);
}

const std::string& Application::lastOpenedURL() {
    return S().lastURL;
}

void Application::AddEngineHook(EngineHook hook) {
    auto& hooks = S().engineHooks;
    // Null is dropped here because RunEngineHooks calls each entry unchecked.
    if (hook != nullptr && std::find(hooks.begin(), hooks.end(), hook) == hooks.end()) hooks.push_back(hook);
}

void Application::RemoveEngineHook(EngineHook hook) {
    std::erase(S().engineHooks, hook);
}

void Application::RunEngineHooks(EngineEvent event) {
    // By index: a hook may add another, which then runs in the same pass.
    const auto& hooks = S().engineHooks;
    // The size is read again at each step, and indexing survives the reallocation an added hook
    // can cause, which would invalidate an iterator.
    for (std::size_t i = 0; i < hooks.size(); ++i)
        hooks[i](event);
}

void Application::StateWriter::SetFocused(bool focused) {
    S().focused = focused;
}
void Application::StateWriter::SetPaused(bool paused) {
    S().paused = paused;
}
void Application::StateWriter::ClearQuitRequest() {
    S().quitRequested = false;
}

}  // namespace engine
