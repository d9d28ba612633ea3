// The canonical text of an exact decimal number: '-' for a negative value, no leading zeros,
// exactly `scale` decimals when the scale is positive, that many zeros appended when it is
// negative, and a zero never negative ("0", "0.00"). Made from the digits as text, so any
// number of digits stays exact.
#pragma once

#include <string>
#include <string_view>

namespace lintavo {

// Rewrites `text`, which holds only the digits '0'-'9' (leading zeros allowed, possibly none
// at all), into the canonical text of the number they make with `scale`. Works in the
// string's own storage: no allocation once its capacity has grown to the longest number.
void MakeCanonicalDecimal(std::string& text, bool negative, int scale);
// The same, as a new string.
std::string CanonicalDecimal(std::string_view digits, bool negative, int scale);
// Whether `text` is the canonical text of some number at `scale`.
bool IsCanonicalDecimal(std::string_view text, int scale);

} // namespace lintavo
