// A fresh folder under the temporary directory for one fuzz input, removed with everything in it
// when the input is done, so no run sees what an earlier one left behind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace fuzz {

class ScratchFolder {
  public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// Whole-file helpers that trap on failure: a harness that cannot set up its input would
// otherwise report a pass for code it never ran.
void WriteFile(const std::filesystem::path& file, const uint8_t* data, std::size_t size);
std::string ReadFile(const std::filesystem::path& file);

}  // namespace fuzz
