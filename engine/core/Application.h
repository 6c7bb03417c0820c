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

    // Called by the engine when the platform reports a change.
    struct StateWriter;
};

struct Application::StateWriter {
    static void SetFocused(bool focused);
    static void SetPaused(bool paused);
    static void ClearQuitRequest();
};

}  // namespace engine
