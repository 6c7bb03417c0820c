// Finds installed font files by family through fontconfig, so the game names its fonts
// ("DejaVu Sans:bold", "WenQuanYi Micro Hei") instead of hard-coding paths that differ between
// machines.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// One face of an installed font file; collections (.ttc) hold several faces.
struct FontFile {
    std::string path;
    int faceIndex = 0;
    // The family fontconfig matched, as the font names itself.
    std::string family;
};

class FontLocator {
  public:
    // A fontconfig pattern: a family, optionally followed by properties ("DejaVu Sans:bold").
    // Empty when no installed font belongs to that family: fontconfig would otherwise answer with
    // its nearest substitute, which would hide a missing font behind the wrong script.
    static std::optional<FontFile> Find(std::string_view pattern);
};

}  // namespace engine
