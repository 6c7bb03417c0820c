// The game's preference store as a static facade: typed int, float and string values by key,
// kept in memory and written to the persistent data folder at the end of each frame.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// Used from the main thread only. Any call that reads or writes a value opens
// Application::persistentDataPath() / "prefs.sqlite3" first when no store is open. Reading a key
// that holds another kind gives the default, as GetInt on a float key does in other engines, with
// a "[WARNING]" naming the key. From its first use the store hooks itself into the engine (see
// Application::AddEngineHook): changes reach the file at the end of every frame, at once on
// pause, focus loss, quit and Save, and the store closes with the engine; killing the process
// loses at most the changes of the frame in progress. See PrefsStore for the file layout and what
// happens to a damaged or unwritable file, and DataFolderLock for keeping a second copy of the
// game out of the folder.
class PlayerPrefs {
  public:
    PlayerPrefs() = delete;

    static void SetInt(std::string_view key, int value);
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetFloat(std::string_view key, float value);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static void SetString(std::string_view key, std::string_view value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Writes every pending change now (for pause, focus loss and quit). Returns false when the
    // file could not be written; the changes are then kept for the next commit.
    static bool Save();

    // Engine-facing: commits any open store, then opens `file`.
    static void Open(std::filesystem::path file);
    // Commits, then closes. The next value call opens the default file again.
    static void Close();
    // Run at the end of every frame: writes the frame's changes in one transaction. Costs next to
    // nothing when nothing changed, and never opens a store.
    static void CommitFrame();

    static bool isOpen();
    // True while some change waits for the frame's commit (false while closed): a value written
    // now rides along with that commit at no extra cost.
    static bool hasUncommittedChanges();
    // False while running in memory only (the file could not be used) and while closed.
    static bool isPersistent();
    // The open store's file; empty while closed.
    static const std::filesystem::path& path();
};

}  // namespace engine
