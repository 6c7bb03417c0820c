// The short money text shown on the counter, on upgrade prices and on gains: one decimal at most
// and a "K", "M" or "B" suffix ("1.5K", "1000K", "2.5B"). It never adds a currency sign; callers
// that show prices append "$" themselves.
#pragma once

#include <string>

#include "game/core/StringFast.h"

namespace game {

class UnitConversion {
  public:
    UnitConversion() = delete;

    // The suffix comes from "greater or equal" tests on the single-precision input (1000 "K",
    // 1,000,000 "M", 1,000,000,000 "B"; negative amounts never get one); the quotient is taken in
    // single precision, rounded to one decimal in double precision with ties to even (left as it
    // is from 10^16 up), narrowed back to single precision and printed by StringFast's number
    // rule. Single precision is why 1050 reads "1K" (1.05f is 1.0499999...) while 1350 reads
    // "1.4K", and the tie to even is why 1250 reads "1.2K".
    static std::string ConvertNumber(float nb);

    // The shared builder every call reuses (initial capacity 32 characters) and the suffix of the
    // last call; both are valid only until the next call. Main thread only.
    static StringFast stringFast;
    static std::string unit;
};

}  // namespace game
