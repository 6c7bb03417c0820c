// An exclusive hold on the player's data folder for the life of the process, so that a second
// copy of the game never writes the same progress as the first.
#pragma once

#include <filesystem>
#include <string>

namespace engine {

// The hold is an flock on a lock file in the folder: the system drops it when the process ends,
// however it ends, so a killed copy never leaves the folder taken. Take it before anything opens
// the preference store. Not for threads: each object is one hold, released when it goes.
class DataFolderLock {
  public:
    enum class Result {
        // The folder is ours until Release or the end of the process.
        Held,
        // Another process holds it.
        InUse,
        // The folder cannot be written and has no lock file: nothing will be saved there, so
        // there is nothing to guard (another copy cannot write it either).
        ReadOnly,
        // The lock file cannot be made or locked for another reason; see error().
        Failed,
    };

    // In the data folder, beside the preference store.
    static constexpr const char* kFileName = "quarry-swarm.lock";

    DataFolderLock() = default;
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // Tries once, without waiting. The folder must exist. Taking a second folder releases the
    // first.
    Result Acquire(const std::filesystem::path& folder);
    void Release();

    bool held() const { return fd_ >= 0; }
    // Why the last Acquire failed; empty after success.
    const std::string& error() const { return error_; }

  private:
    int fd_ = -1;
    std::string error_;
};

}  // namespace engine
