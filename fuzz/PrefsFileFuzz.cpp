// Opens a preference store whose file holds arbitrary bytes. The store must never crash and must
// stay usable; a file it refuses is moved aside with every byte intact, and a value it reports
// as committed must be there when the file is opened again, in a file that open accepts: damage
// is to be caught at the first open, not after commits have been reported saved.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"
#include "fuzz/FuzzScratchFolder.h"

namespace {

constexpr std::string_view kProbeKey = "fuzz.probe";
constexpr int kProbeValue = 1234567;
constexpr std::string_view kStoreName = "prefs.sqlite3";

// The files the store moved aside (their -wal and -shm companions left out).
std::vector<std::filesystem::path> MovedAside(const std::filesystem::path& folder) {
    const std::string prefix = std::string(kStoreName) + ".corrupt-";
    std::vector<std::filesystem::path> moved;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(prefix) && !name.ends_with("-wal") && !name.ends_with("-shm"))
            moved.push_back(entry.path());
    }
    return moved;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Every refused file logs an error; warnings about single rows would only slow the run.
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::ScratchFolder folder;
    const std::filesystem::path file = folder.path() / kStoreName;
    fuzz::WriteFile(file, data, size);

    bool committed = false;
    {
        engine::PrefsStore store;
        store.Open(file);
        if (!store.isOpen()) __builtin_trap();

        for (const auto& aside : MovedAside(folder.path())) {
            if (fuzz::ReadFile(aside) != std::string_view(reinterpret_cast<const char*>(data), size))
                __builtin_trap();
        }

        store.SetInt(kProbeKey, kProbeValue);
        if (store.GetInt(kProbeKey) != kProbeValue) __builtin_trap();
        committed = store.Commit() && store.isPersistent();
    }
    if (committed) {
        const std::size_t movedBefore = MovedAside(folder.path()).size();
        engine::PrefsStore again;
        again.Open(file);
        if (!again.isPersistent()) __builtin_trap();
        if (MovedAside(folder.path()).size() != movedBefore) __builtin_trap();
        if (again.GetInt(kProbeKey) != kProbeValue) __builtin_trap();
    }
    return 0;
}
