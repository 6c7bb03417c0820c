// The running application: where it keeps its data, its version, the frame rate it aims for,
// and the requests it takes from the game (quit, open a link).
#pragma once

#include <filesystem>
#include <string>

namespace engine {

class Application {
  public:
    // The folder for the player's data: the one set by SetPersistentDataPath (the --data-dir
    // option), else $XDG_DATA_HOME/quarry-swarm, else ~/.local/share/quarry-swarm. Created on
    // first use.
    static const std::filesystem::path& persistentDataPath();
    static void SetPersistentDataPath(std::filesystem::path path);

    static const std::string& version();

    // Frames per second the window keeps to when the display's vsync does not pace it; -1 (what
    // any value of 0 or less is stored as) means the default, 60. Headless runs are never paced.
    static int targetFrameRate();
    static void setTargetFrameRate(int fps);

    static bool isFocused();
    static bool isPaused();

    // Asks the main loop to end after this frame.
    static void Quit();
    static bool quitRequested();

    // Hands a web link to the platform (a store page). Only http and https links are passed on.
    static void OpenURL(const std::string& url);
    // The last link passed on; for tests and for the platform layer.
    static const std::string& lastOpenedURL();

    // What the engine tells the modules below it that hooked into its frame, so that it needs to
    // know none of them (the preference store commits through these).
    enum class EngineEvent {
        FrameEnd,  // the end of every frame, after destruction and scene loads
        Save,      // pause, focus loss and quit: write now what must not be lost
        Shutdown,  // the engine goes away; the next one may run on another data folder
    };
    using EngineHook = void (*)(EngineEvent event);
    // Hooks run in the order added; adding one that is already there changes nothing.
    static void AddEngineHook(EngineHook hook);
    static void RemoveEngineHook(EngineHook hook);
    // Called by the engine.
    static void RunEngineHooks(EngineEvent event);

    // Called by the engine when the platform reports a change.
    struct StateWriter;
};

struct Application::StateWriter {
    static void SetFocused(bool focused);
    static void SetPaused(bool paused);
    static void ClearQuitRequest();
};

}  // namespace engine
