// Style flags of a run of text: rich-text bold and italic are synthesised on the face in use, so
// one installed file serves every style.
#pragma once

#include <cstdint>

namespace engine {

enum class FontStyle : uint8_t { Normal = 0, Bold = 1, Italic = 2, BoldItalic = 3 };

constexpr FontStyle operator|(FontStyle a, FontStyle b) {
    return static_cast<FontStyle>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}
constexpr bool HasStyle(FontStyle set, FontStyle flag) {
    return (static_cast<uint8_t>(set) & static_cast<uint8_t>(flag)) != 0;
}

}  // namespace engine
