// UTF-8 decoding and encoding for labels: game texts arrive as UTF-8 (Chinese included) and are
// laid out code point by code point.
#pragma once

#include <string>
#include <string_view>

namespace engine::utf8 {

// Every code point of `text`; a malformed or truncated sequence becomes U+FFFD and decoding goes
// on at the next byte, so bad input never stops a label from showing the rest.
std::u32string Decode(std::string_view text);
void Append(std::string& out, char32_t codepoint);
std::string Encode(std::u32string_view codepoints);

inline constexpr char32_t kReplacement = 0xFFFD;

}  // namespace engine::utf8
