/*
 * Turns decimal text into a 128-bit integer with a scale and back. Values must be brought to one
 * scale by UnitsAtScale before their units are compared or added.
 */
#include "records/check/ExactDecimal.h"

namespace lintavo {

std::optional<ExactDecimal> ExactOf(std::string_view canonical) {
    ExactDecimal exact;
    bool negative = false;
    if (!canonical.empty() && canonical.front() == '-') {
        negative = true;
        canonical.remove_prefix(1);
    }
    if (canonical.empty())
        return std::nullopt;
    const std::size_t point = canonical.find('.');
    // "-1234.50" without its sign has 7 characters and its point at 4, so the scale is 2 and the
    // units become -123450.
    if (point != std::string_view::npos)
        exact.scale = static_cast<int>(canonical.size() - point - 1);
    bool digit = false;
    for (const char c : canonical) {
        if (c == '.')
            continue;
        if (c < '0' || c > '9')
            return std::nullopt;
        digit = true;
        if (__builtin_mul_overflow(exact.units, 10, &exact.units) ||
            __builtin_add_overflow(exact.units, c - '0', &exact.units))
            return std::nullopt;
    }
    // Text such as "-." gets this far without a digit and is no number.
    if (!digit)
        return std::nullopt;
    if (negative)
        exact.units = -exact.units;
    return exact;
}

std::optional<__int128> UnitsAtScale(ExactDecimal value, int scale) {
    // 12.5 is 125 at scale 1 and becomes 12500 at scale 3; a smaller scale leaves the units as
    // they are.
    for (int s = value.scale; s < scale; ++s)
        if (__builtin_mul_overflow(value.units, 10, &value.units))
            return std::nullopt;
    return value.units;
}

std::string DecimalText(__int128 units, int scale) {
    const bool negative = units < 0;
    // Negated as unsigned, since the lowest __int128 has no positive counterpart.
    unsigned __int128 magnitude = negative ? -static_cast<unsigned __int128>(units)
                                           : static_cast<unsigned __int128>(units);
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(magnitude % 10)));
        magnitude /= 10;
    } while (magnitude > 0);
    if (scale > 0) {
        // Zeros are added so that a digit stands before the point: -5 at scale 2 goes from "5" to
        // "005" and ends as "-0.05".
        if (digits.size() <= static_cast<std::size_t>(scale))
            digits.insert(0, static_cast<std::size_t>(scale) + 1 - digits.size(), '0');
        digits.insert(digits.size() - static_cast<std::size_t>(scale), 1, '.');
    }
    return negative ? "-" + digits : digits;
}

std::optional<__int128> PowerOfTen(int digits) {
    if (digits < 1 || digits > 37)
        return std::nullopt;
    __int128 power = 1;
    for (int d = 0; d < digits; ++d)
        power *= 10;
    return power;
}

__int128 Modulo(__int128 units, __int128 modulus) {
    // The remainder in C++ takes the sign of `units`: -3 modulo 10 leaves -3, which is raised to
    // 7. The modulus must be positive.
    const __int128 rest = units % modulus;
    return rest < 0 ? rest + modulus : rest;
}

} // namespace lintavo
