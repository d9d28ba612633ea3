/*
 * Builds and checks decimal text by string edits alone, so length costs no precision.
 * MakeCanonicalDecimal strips leading zeros, fits the digits to the scale and puts the sign on
 * last; CanonicalDecimal runs it on a copy. IsCanonicalDecimal goes the other way, accepting the
 * forms that rewrite produces at the given scale.
 */
#include "records/values/CanonicalDecimal.h"

namespace lintavo {

void MakeCanonicalDecimal(std::string& text, bool negative, int scale) {
    // Empty text and text of zeros alone both find nothing here; with a negative scale they still
    // give a plain "0".
    const std::size_t first = text.find_first_not_of('0');
    if (first == std::string::npos) {
        // Zero, never negative.
        text.clear();
        text += '0';
        if (scale > 0) {
            text += '.';
            text.append(static_cast<std::size_t>(scale), '0');
        }
        return;
    }
    text.erase(0, first);
    if (scale < 0) {
        text.append(static_cast<std::size_t>(-scale), '0');
    } else if (scale > 0) {
        const std::size_t decimals = static_cast<std::size_t>(scale);
        if (text.size() > decimals) {
            text.insert(text.size() - decimals, 1, '.');
        } else {
            // "0." and the zeros between the point and the first digit.
            const std::size_t zeros = decimals - text.size();
            // For "5" at scale 3, zeros is 2: four '0's go in front, giving "00005", and the
            // second becomes the point, "0.005".
            text.insert(0, zeros + 2, '0');
            text[1] = '.';
        }
    }
    // Last, since the point's place is counted from digits alone.
    if (negative)
        text.insert(0, 1, '-');
}

std::string CanonicalDecimal(std::string_view digits, bool negative, int scale) {
    std::string text(digits);
    MakeCanonicalDecimal(text, negative, scale);
    return text;
}

bool IsCanonicalDecimal(std::string_view text, int scale) {
    const bool negative = !text.empty() && text.front() == '-';
    if (negative)
        text.remove_prefix(1);
    const std::size_t decimals = scale > 0 ? static_cast<std::size_t>(scale) : 0;
    std::string_view whole = text;
    if (decimals > 0) {
        // At least one digit and the point must precede the decimals: at scale 2, ".50" is too
        // short and "0.50" fits.
        if (text.size() < decimals + 2 || text[text.size() - decimals - 1] != '.')
            return false;
        whole = text.substr(0, text.size() - decimals - 1);
        for (const char c : text.substr(text.size() - decimals))
            if (c < '0' || c > '9')
                return false;
    }
    if (whole.empty())
        return false;
    for (const char c : whole)
        if (c < '0' || c > '9')
            return false;
    if (whole.size() > 1 && whole.front() == '0')
        return false; // a leading zero
    if (scale < 0 && whole != "0") {
        // The appended zeros follow a non-zero digit.
        const std::size_t zeros = static_cast<std::size_t>(-scale);
        // At scale -2, "1200" passes; "12" is too short and "1250" does not end in two zeros.
        if (whole.size() <= zeros ||
            whole.find_first_not_of('0', whole.size() - zeros) != std::string_view::npos)
            return false;
    }
    if (negative && text.find_first_not_of("0.") == std::string_view::npos)
        return false; // a negative zero
    return true;
}

} // namespace lintavo
