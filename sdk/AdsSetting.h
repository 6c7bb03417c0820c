// The player's ads setting, read from ads.json in the data folder: whether the SDK stand-in has ads
// to show, none at all, or ads that always fail to show (for tests, and for players who want none).
// The file is a JSON object {"ads": "available" | "unavailable" | "failing"}; a missing file means
// ads are available.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Adrova {

enum class AdsMode {
    Available,    // ads load and show
    Unavailable,  // no ad is ever available; show requests fail
    Failing,      // ads report themselves available but every show and banner load fails
};

// "available", "unavailable", "failing".
const char* AdsModeName(AdsMode mode);
// The mode of one of those names, or of "on" (available) and "off" (unavailable); none otherwise.
std::optional<AdsMode> AdsModeFromName(std::string_view name);

struct AdsSetting {
    AdsMode mode = AdsMode::Available;
    // Empty when the file was absent or read well; otherwise a "[WARNING]" line naming the file
    // and what is wrong with it, and mode is the default.
    std::string warning;
};

class AdsSettingFile {
  public:
    static constexpr const char* kFileName = "ads.json";
    // Larger files are refused unread: the setting is a line of text.
    static constexpr std::size_t kMaxBytes = 4096;

    // The setting in `text`, the content of the file called `fileName` in the warning. Unknown
    // keys are warned about and ignored; anything else wrong gives the default with a warning.
    static AdsSetting Parse(std::string_view text, std::string_view fileName = kFileName);
    // The setting of `dataFolder` / ads.json: the default, without a warning, when there is none.
    static AdsSetting Read(const std::filesystem::path& dataFolder);
};

}  // namespace Adrova
