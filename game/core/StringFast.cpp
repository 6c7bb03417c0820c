#include "game/core/StringFast.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "game/core/RoundHalfToEven.h"

namespace game {

namespace {
constexpr double kSignificantFloor = 1000000.0;
// Above this the rounded value no longer fits the unsigned 64-bit digit loop.
constexpr double kLargestExactInteger = 18446744073709549568.0;  // the largest double below 2^64
}  // namespace

StringFast::StringFast(std::size_t initialCapacity) {
    buffer_.reserve(initialCapacity);
}

StringFast& StringFast::Clear() {
    buffer_.clear();
    return *this;
}

StringFast& StringFast::Append(std::string_view text) {
    buffer_.append(text);
    return *this;
}

StringFast& StringFast::Append(char character) {
    buffer_.push_back(character);
    return *this;
}

StringFast& StringFast::Append(float number) {
    double value = number;
    if (std::isnan(value)) return Append(std::string_view("NaN"));
    if (value == 0.0) return Append('0');
    if (value < 0.0) {
        Append('-');
        value = -value;
    }
    if (std::isinf(value)) return Append(std::string_view("Infinity"));

    int decimals = 0;
    while (value < kSignificantFloor) {
        value *= 10.0;
        ++decimals;
    }
    const double rounded = RoundHalfToEven(value);

    // The rounded integer's digits, most significant first, behind room for the zeros that a
    // value below 1 needs before them ("0.05"). A float's magnitude stays below 10^39 and its
    // smallest one takes 51 multiplications, so 96 characters hold every case.
    char text[96];
    constexpr std::size_t kDigitsAt = 56;
    std::size_t end = kDigitsAt;
    if (rounded <= kLargestExactInteger) {
        auto integer = static_cast<std::uint64_t>(rounded);
        char reversed[24];
        std::size_t n = 0;
        do {
            reversed[n++] = static_cast<char>('0' + integer % 10);
            integer /= 10;
        } while (integer != 0);
        while (n > 0)
            text[end++] = reversed[--n];
    } else {
        // Beyond 64 bits the value is an exact integer already; print all of its digits.
        const auto result =
            std::to_chars(text + kDigitsAt, text + sizeof text, rounded, std::chars_format::fixed, 0);
        end = static_cast<std::size_t>(result.ptr - text);
    }

    const auto places = static_cast<std::size_t>(decimals);
    std::size_t begin = kDigitsAt;
    while (end - begin < places + 1)
        text[--begin] = '0';
    const std::size_t point = end - places;
    Append(std::string_view(text + begin, point - begin));
    std::size_t fractionEnd = end;
    while (fractionEnd > point && text[fractionEnd - 1] == '0')
        --fractionEnd;
    if (fractionEnd > point) {
        Append('.');
        Append(std::string_view(text + point, fractionEnd - point));
    }
    return *this;
}

}  // namespace game
