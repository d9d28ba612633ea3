/*
 * Turns the bytes of a binary integer into decimal text, or only into a status. DecodeBinary and
 * CheckBinary both reject lengths with BinaryLength and then take sign and magnitude from
 * Magnitude, which builds on ReadUnsigned. They test the picture's digits differently, one by
 * counting the digits written and the other by comparing with a power of ten, and the two tests
 * have to keep agreeing.
 */
#include "BinaryNumber.h"

#include "CanonicalDecimal.h"
#include "ValueReason.h"

#include <array>
#include <bit>
#include <charconv>
#include <cstring>

namespace lintavo {

namespace {

template <typename Word>
Word ByteSwapped(Word word) {
    if constexpr (sizeof word == 2)
        return __builtin_bswap16(word);
    else if constexpr (sizeof word == 4)
        return __builtin_bswap32(word);
    else
        return __builtin_bswap64(word);
}

} // namespace

// The bytes 01 2C give 300 in big-endian order and 11265 in little-endian. Lengths without a load
// of their own go through the loops; no bytes give 0, and beyond 8 bytes the most significant ones
// are shifted out.
std::uint64_t ReadUnsigned(std::string_view bytes, ByteOrder order) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t length = bytes.size();
    const bool big = order == ByteOrder::Big;
    // The usual widths in one load each.
    const auto load = [&](auto word) -> std::uint64_t {
        // The argument only selects the width. memcpy is used because a field may start at any
        // address, aligned or not.
        std::memcpy(&word, data, sizeof word);
        // True when the machine's order differs from the one asked for, whichever of the two is
        // big-endian.
        if ((std::endian::native == std::endian::little) == big)
            word = ByteSwapped(word);
        return word;
    };
    switch (length) {
    case 2:
        return load(std::uint16_t{});
    case 4:
        return load(std::uint32_t{});
    case 8:
        return load(std::uint64_t{});
    default:
        break;
    }
    std::uint64_t value = 0;
    if (big) {
        for (std::size_t i = 0; i < length; ++i)
            value = (value << 8) | data[i];
    } else {
        for (std::size_t i = length; i > 0; --i)
            value = (value << 8) | data[i - 1];
    }
    return value;
}

namespace {

constexpr std::array<std::uint64_t, 20> PowersOfTen = [] {
    std::array<std::uint64_t, 20> powers{};
    std::uint64_t power = 1;
    for (std::uint64_t& p : powers) {
        p = power;
        // The last entry is 10^19, the highest power that fits; the multiplication after it wraps,
        // which is defined for unsigned values, and its result is not used.
        power *= 10;
    }
    return powers;
}();

bool BinaryLength(std::size_t length) {
    return length == 2 || length == 4 || length == 8;
}

// The value's magnitude, and whether it is negative.
std::uint64_t Magnitude(std::string_view bytes, const ElementType& type, bool& negative) {
    // Needs 1 to 8 bytes: with none, the shift by bits - 1 would be out of range. Both callers
    // check the length first.
    const std::uint64_t value = ReadUnsigned(bytes, type.order);
    const unsigned bits = static_cast<unsigned>(bytes.size() * 8);
    negative = type.isSigned && (value >> (bits - 1)) != 0;
    // The magnitude of a negative value: 2^bits - value, which for 8 bytes is ~value + 1
    // (2^63 for the smallest value, which fits).
    if (!negative)
        return value;
    // A shift by 64 is undefined, so 8 bytes take the other form. For a signed FF 85 the value is
    // 65413, and 65536 - 65413 gives 123, negative.
    return bits == 64 ? ~value + 1 : (std::uint64_t(1) << bits) - value;
}

} // namespace

// With 4 digits in the picture 9999 passes and 10000 is a warning; digits of 0 sets no limit.
ValueCheck CheckBinary(std::string_view bytes, const ElementType& type) {
    if (!BinaryLength(bytes.size()))
        return {ValueStatus::Invalid, InvalidKind::Other};
    bool negative = false;
    const std::uint64_t magnitude = Magnitude(bytes, type, negative);
    // More digits than the picture's: at least 10^digits. No 64-bit value has more than 20.
    if (type.digits > 0 && type.digits < 20 &&
        magnitude >= PowersOfTen[static_cast<std::size_t>(type.digits)])
        return {ValueStatus::Warning, InvalidKind::None};
    return {};
}

void DecodeBinary(std::string_view bytes, const ElementType& type, DecodedValue& out) {
    const std::size_t length = bytes.size();
    if (!BinaryLength(length)) {
        std::string& reason = MarkInvalid(out);
        reason += "a binary number has 2, 4 or 8 bytes, not ";
        AppendNumber(reason, static_cast<long long>(length));
        return;
    }
    bool negative = false;
    const std::uint64_t magnitude = Magnitude(bytes, type, negative);

    // The largest 64-bit value has 20 digits, so to_chars cannot run out of room.
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, magnitude);
    // Counted before the sign and the scale are applied to the text, so only the digits of the
    // magnitude are compared with the picture.
    const auto count = static_cast<int>(result.ptr - digits);
    out.text.assign(digits, result.ptr);
    MakeCanonicalDecimal(out.text, negative, type.scale);
    if (type.digits > 0 && count > type.digits) {
        std::string& reason = AddNote(out, true);
        reason += "beyond ";
        AppendNumber(reason, type.digits);
        reason += type.digits == 1 ? " digit" : " digits";
    }
}

} // namespace lintavo
