// The studio frame's save record: the player's settings and progress counters, read from and
// written to an XML file (`Save.s`) that is only ever replaced whole.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace PGSDK {

class SaveContainer {
  public:
    struct Settings {
        bool isVibrationsOn = true;
        bool isSoundsOn = true;
    };

    struct Progression {
        int32_t highScore = 0;
        int64_t coins = 0;
        // Counted from 1.
        int32_t level = 1;
        // Scaled seconds spent in the current level.
        float levelDuration = 0;
        int32_t stoneBlockMined = 0;
    };

    // Fields in the order of the file's elements; an absent version is left out of the file.
    std::optional<std::string> appVersion;
    bool noads = false;
    bool isGdprAccepted = true;
    bool listenToGdprEvent = true;
    // True in a record made fresh on this start; false once one was read from the file.
    bool isFirstLaunch = true;
    Settings settings;
    Progression progression;

    // Reads the file at `path`. Nothing on a file that cannot be opened or read as a record (not
    // XML, another root, a value that does not parse for its field), with the reason in `error`.
    static std::optional<SaveContainer> Load(const std::filesystem::path& path, std::string* error = nullptr);
    // The same from the file's bytes.
    static std::optional<SaveContainer> Parse(std::string_view bytes, std::string* error = nullptr);

    // Replaces the file at `path` with this record: written to a temporary file in the same
    // folder, synced, renamed over the old one and the folder synced, so a crash or a full disk
    // at any moment leaves either the old file or the new one. False with the reason in `error`
    // when it could not; the old file is then untouched, unless only the folder's sync failed.
    bool Save(const std::filesystem::path& path, std::string* error = nullptr) const;

    // The file's bytes for this record (byte-order mark, declaration, two-space indentation).
    std::string ToXml() const;

    bool operator==(const SaveContainer&) const;
};

}  // namespace PGSDK
