// A reusable text builder for texts rebuilt every frame (money counters, prices): one buffer that
// keeps its capacity between uses, and a number printer that needs no locale and no allocation.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace game {

class StringFast {
  public:
    // `initialCapacity` characters are reserved at once, so short texts never reallocate.
    explicit StringFast(std::size_t initialCapacity = 32);

    StringFast& Clear();
    StringFast& Append(std::string_view text);
    StringFast& Append(char character);
    // The number rule of the money texts: zero prints "0"; a negative value prints "-" and then
    // its magnitude; otherwise the value, widened to double, is multiplied by 10 until it is at
    // least 1,000,000 (the count of multiplications is the number of decimals), rounded to an
    // integer with ties to even, and written with the decimal point placed by that count, trailing
    // zero decimals dropped, no point when none remains and "0." before a value below 1. So a
    // value below a million shows at most 7 significant digits, never an exponent nor grouping.
    // Larger magnitudes print every digit of the rounded value. NaN prints "NaN", infinities
    // "Infinity" (after the sign).
    StringFast& Append(float value);

    const std::string& ToString() const { return buffer_; }
    std::size_t size() const { return buffer_.size(); }
    std::size_t capacity() const { return buffer_.capacity(); }

  private:
    std::string buffer_;
};

}  // namespace game
