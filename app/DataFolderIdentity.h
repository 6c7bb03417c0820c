// The identity of a data folder as a run starts on it: a digest of what the game reads there at
// start, the preference store's rows and the save file. A replay must start from the folder its
// record started from, or it plays another game.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace app {

struct FolderIdentity {
    uint64_t digest = 0;
    // Empty when the folder could be read; otherwise why not (the digest is then meaningless).
    std::string error;
};

// Rows are taken in key order with their kinds and exact values, so two stores holding the same
// values are the same whatever their files' pages look like; a store with no rows and no store at
// all are the same, and so a fresh folder has one identity. The save file counts byte for byte. A
// store that cannot be read as one counts by its bytes, as the game will move it aside.
FolderIdentity IdentifyDataFolder(const std::filesystem::path& folder);

// The digest as sixteen hexadecimal digits, for messages.
std::string IdentityText(uint64_t digest);

}  // namespace app
