// Exact decimals for the trailer checks: a number's canonical text ("-1234.50") as an integer of
// its digits and a scale, brought to a common scale and written back, never through a double.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lintavo {

struct ExactDecimal {
    __int128 units = 0; // the digits as an integer
    int scale = 0;      // how many of them are decimals
};

// The value of a canonical number text (an optional '-', digits, an optional '.'); nothing for
// any other text or one of more digits than fit.
std::optional<ExactDecimal> ExactOf(std::string_view canonical);

// `value`'s units at `scale` decimals (at least its own); nothing on overflow.
std::optional<__int128> UnitsAtScale(ExactDecimal value, int scale);

// The units written as a number of `scale` decimals ("-0.05").
std::string DecimalText(__int128 units, int scale);

// 10^digits for 1 to 37 digits; nothing for more.
std::optional<__int128> PowerOfTen(int digits);

// `units` modulo `modulus`, from 0 to modulus - 1 (a negative sum's hash is its complement).
__int128 Modulo(__int128 units, __int128 modulus);

} // namespace lintavo
