#include "fuzz/FuzzScratchFolder.h"

#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <system_error>

namespace fuzz {

namespace {
std::filesystem::path ScratchRoot() {
    if (const char* chosen = getenv("TMPDIR"); chosen != nullptr && *chosen != '\0') return chosen;
    // SQLite syncs the store at every commit: on a disk that is nearly all of a run's time, in
    // memory it costs nothing.
    if (access("/dev/shm", W_OK | X_OK) == 0) return "/dev/shm";
    return std::filesystem::temp_directory_path();
}
}  // namespace

ScratchFolder::ScratchFolder() {
    std::string pattern = (ScratchRoot() / "quarry-swarm-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) __builtin_trap();
    path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void WriteFile(const std::filesystem::path& file, const uint8_t* data, std::size_t size) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    if (!out) __builtin_trap();
}

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) __builtin_trap();
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace fuzz
