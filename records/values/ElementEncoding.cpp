/*
 * Turns a decimal text into the bytes of a packed, zoned or binary number. ParseDecimal settles
 * the scale first and leaves a sign and bare digits; the three encoders take those and never look
 * at the scale again. Packed and zoned share DigitCount for the width and Widen to fit the digits
 * to it, while binary goes through a 64-bit integer. Input that cannot be stored exactly gives an
 * empty optional, with no rounding or cutting of significant digits.
 */
#include "records/values/ElementEncoding.h"

#include "platform/CodePage.h"
#include "records/values/ZonedDecimal.h"

#include <charconv>
#include <cstdint>

namespace lintavo {

namespace {

// An empty text passes. ParseDecimal relies on this for a number without decimals, and tests for
// an empty whole part itself.
bool AllDigits(std::string_view text) {
    return text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The digits right-aligned in `count` places, zeros in front; nothing when they need more.
std::optional<std::string> Widen(std::string_view digits, std::size_t count) {
    if (!AllDigits(digits))
        return std::nullopt;
    // Zeros in front do not count against the width, so "00123" fits 3 places. All zeros, or no
    // digits at all, leave nothing significant and become `count` zeros.
    const std::size_t first = digits.find_first_not_of('0');
    const std::string_view significant =
        first == std::string_view::npos ? std::string_view() : digits.substr(first);
    if (significant.size() > count)
        return std::nullopt;
    std::string widened(count - significant.size(), '0');
    widened += significant;
    return widened;
}

// A declared width wins over the digits given. Without one, an empty number still takes one place,
// so EncodeZoned has a digit to overpunch.
std::size_t DigitCount(const DecimalDigits& number, const ElementType& type) {
    if (type.digits > 0)
        return static_cast<std::size_t>(type.digits);
    return number.digits.empty() ? 1 : number.digits.size();
}

} // namespace

std::optional<DecimalDigits> ParseDecimal(std::string_view text, int scale) {
    DecimalDigits number;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        number.negative = text.front() == '-';
        text.remove_prefix(1);
    }
    const std::size_t point = text.find('.');
    std::string_view whole = text.substr(0, point);
    std::string_view decimals =
        point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    // A point needs digits on both sides, so "5." and ".5" are refused; a second point lands among
    // the decimals and fails there.
    if (whole.empty() || !AllDigits(whole) || !AllDigits(decimals) ||
        (point != std::string_view::npos && decimals.empty()))
        return std::nullopt;
    if (scale < 0) {
        const auto zeros = static_cast<std::size_t>(-scale);
        if (!decimals.empty())
            return std::nullopt;
        // At scale -2 "12300" drops two zeros and gives "123", while "12345" is refused. A zero
        // passes with however few digits it has, so "0" stays as it is.
        if (whole.find_first_not_of('0') != std::string_view::npos) {
            if (whole.size() <= zeros ||
                whole.find_first_not_of('0', whole.size() - zeros) != std::string_view::npos)
                return std::nullopt;
            whole.remove_suffix(zeros);
        }
        number.digits = whole;
        return number;
    }
    // Extra decimals are refused even when they are zeros: at scale 2 "1.5" gives "150", but
    // "1.500" gives nothing.
    if (decimals.size() > static_cast<std::size_t>(scale))
        return std::nullopt;
    number.digits = whole;
    number.digits += decimals;
    number.digits.append(static_cast<std::size_t>(scale) - decimals.size(), '0');
    return number;
}

std::optional<std::string> EncodePacked(const DecimalDigits& number, const ElementType& type) {
    const std::size_t count = DigitCount(number, type);
    // An even digit count leaves one pad half-byte (0) in front.
    const std::size_t length = count / 2 + 1;
    const auto digits = Widen(number.digits, 2 * length - 1);
    // Widen filled the pad place too, so a significant digit there is one more than the type
    // allows: "12345" is refused for 4 digits. All zeros give npos, which is not below the pad
    // count, and pass.
    if (!digits || (number.negative && !type.isSigned) ||
        digits->find_first_not_of('0') < 2 * length - 1 - count)
        return std::nullopt;
    const unsigned sign = !type.isSigned ? 0xF : number.negative ? 0xD : 0xC;
    std::string bytes(length, '\0');
    // Half-bytes go high then low, the sign last: negative "123" is 12 3D in 3 digits and 00 12 3D
    // in 4.
    for (std::size_t k = 0; k < 2 * length; ++k) {
        const unsigned nibble = k + 1 < 2 * length ? unsigned((*digits)[k] - '0') : sign;
        bytes[k / 2] = static_cast<char>(static_cast<unsigned char>(bytes[k / 2]) |
                                         (k % 2 == 0 ? nibble << 4 : nibble));
    }
    return bytes;
}

std::optional<std::string> EncodeZoned(const DecimalDigits& number, const ElementType& type,
                                       int layoutCodePage) {
    const int codePage = EffectiveCodePage(type, layoutCodePage);
    const bool ebcdic = IsEbcdic(codePage) || IsDbcsCodePage(codePage);
    const auto digits = Widen(number.digits, DigitCount(number, type));
    // An unsigned element refuses the negative sign even on zero, as EncodePacked does;
    // EncodeBinary accepts negative zero.
    if (!digits || (number.negative && type.sign == ZonedSign::Unsigned))
        return std::nullopt;
    std::string bytes;
    for (const char digit : *digits)
        bytes += static_cast<char>((ebcdic ? 0xF0 : 0x30) + (digit - '0'));

    const unsigned char plus = ebcdic ? 0x4E : '+';
    const unsigned char minus = ebcdic ? 0x60 : '-';
    std::size_t overpunchAt = std::string::npos;
    switch (type.sign) {
    case ZonedSign::Unsigned:
        return bytes;
    case ZonedSign::TrailingSeparate:
        bytes += static_cast<char>(number.negative ? minus : plus);
        return bytes;
    case ZonedSign::LeadingSeparate:
        bytes.insert(bytes.begin(), static_cast<char>(number.negative ? minus : plus));
        return bytes;
    case ZonedSign::TrailingOverpunch:
        overpunchAt = bytes.size() - 1;
        break;
    case ZonedSign::LeadingOverpunch:
        overpunchAt = 0;
        break;
    }
    // The digit that carries the sign is replaced whole: negative "123" with a trailing overpunch
    // is F1 F2 D3 in EBCDIC and 31 32 73 in the ASCII form.
    const int digit = (*digits)[overpunchAt] - '0';
    unsigned code = 0;
    if (ebcdic)
        code = (number.negative ? 0xD0 : 0xC0) + unsigned(digit);
    else if (type.overpunch == Overpunch::Ascii)
        code = (number.negative ? 0x70 : 0x30) + unsigned(digit);
    else
        code = OverpunchCharacter(type.overpunchCodePage, digit, number.negative);
    if (code == 0 || code > 0xFF)
        return std::nullopt;
    bytes[overpunchAt] = static_cast<char>(code);
    return bytes;
}

std::optional<std::string> EncodeBinary(const DecimalDigits& number, const ElementType& type,
                                        int length) {
    if ((length != 2 && length != 4 && length != 8) || number.digits.empty())
        return std::nullopt;
    std::uint64_t magnitude = 0;
    const char* begin = number.digits.data();
    const char* end = begin + number.digits.size();
    const auto [ptr, error] = std::from_chars(begin, end, magnitude);
    // A number beyond 64 bits reports an error, and a stray character leaves ptr short of the end.
    if (error != std::errc() || ptr != end)
        return std::nullopt;
    // Shifting a 64-bit value by 64 is undefined, so the 8-byte mask is made separately.
    const unsigned bits = static_cast<unsigned>(length) * 8;
    // The largest magnitude each sign may have in the bytes.
    const std::uint64_t all = bits == 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << bits) - 1;
    // For 2 signed bytes this is 32767, or 32768 when negative, as two's complement reaches one
    // further below zero.
    const std::uint64_t limit = !type.isSigned ? all : number.negative ? (all >> 1) + 1 : all >> 1;
    if ((number.negative && !type.isSigned && magnitude != 0) || magnitude > limit)
        return std::nullopt;
    // Cut to the width, -5 in 2 bytes becomes FFFB, and negative zero becomes plain 0.
    const std::uint64_t value = number.negative ? (~magnitude + 1) & all : magnitude;
    std::string bytes(static_cast<std::size_t>(length), '\0');
    for (int i = 0; i < length; ++i) {
        const int at = type.order == ByteOrder::Big ? length - 1 - i : i;
        bytes[static_cast<std::size_t>(at)] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
    return bytes;
}

} // namespace lintavo
