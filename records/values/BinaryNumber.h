// Binary integers (COMP, COMP-4, BINARY big-endian; COMP-5 in the machine's order, its whole
// binary range): 2, 4 or 8 bytes, two's complement or unsigned, the picture's scale applied.
// Reading and checking are inline: whole-file checks and exports judge every value of a file with
// them.
#pragma once

#include "records/values/ElementDecoding.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace lintavo {

namespace binary_detail {

template <typename Word>
inline std::uint64_t Load(const unsigned char* data, bool bigEndian) {
    Word word;
    std::memcpy(&word, data, sizeof word);
    if ((std::endian::native == std::endian::little) == bigEndian) {
        if constexpr (sizeof word == 2)
            word = __builtin_bswap16(word);
        else if constexpr (sizeof word == 4)
            word = __builtin_bswap32(word);
        else
            word = __builtin_bswap64(word);
    }
    return word;
}

inline constexpr std::array<std::uint64_t, 20> PowersOfTen = [] {
    std::array<std::uint64_t, 20> powers{};
    std::uint64_t power = 1;
    for (std::uint64_t& p : powers) {
        p = power;
        power *= 10;
    }
    return powers;
}();

} // namespace binary_detail

// The bytes (1 to 8) as an unsigned integer in `order`.
inline std::uint64_t ReadUnsigned(std::string_view bytes, ByteOrder order) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const bool big = order == ByteOrder::Big;
    switch (bytes.size()) { // the usual widths in one load each
    case 2:
        return binary_detail::Load<std::uint16_t>(data, big);
    case 4:
        return binary_detail::Load<std::uint32_t>(data, big);
    case 8:
        return binary_detail::Load<std::uint64_t>(data, big);
    default:
        break;
    }
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        value = (value << 8) | data[big ? i : bytes.size() - 1 - i];
    return value;
}

// Whether a binary number has this many bytes: 2, 4 or 8.
inline bool IsBinaryLength(std::size_t length) {
    return length == 2 || length == 4 || length == 8;
}

// The magnitude of the binary number in `bytes` (1 to 8), and whether it is negative (two's
// complement when the type is signed).
inline std::uint64_t BinaryMagnitude(std::string_view bytes, const ElementType& type,
                                     bool& negative) {
    const std::uint64_t value = ReadUnsigned(bytes, type.order);
    const auto bits = static_cast<unsigned>(bytes.size() * 8);
    negative = type.isSigned && (value >> (bits - 1)) != 0;
    // The magnitude of a negative value: 2^bits - value, which for 8 bytes is ~value + 1
    // (2^63 for the smallest value, which fits).
    if (!negative)
        return value;
    return bits == 64 ? ~value + 1 : (std::uint64_t(1) << bits) - value;
}

// Decodes a binary number; other lengths than 2, 4 and 8 are invalid. A value with more
// digits than the picture's is shown with a warning, unless the type holds the full range.
void DecodeBinary(std::string_view bytes, const ElementType& type, DecodedValue& out);

// The status DecodeBinary gives the bytes, without making the value.
inline ValueCheck CheckBinary(std::string_view bytes, const ElementType& type) {
    if (!IsBinaryLength(bytes.size()))
        return {ValueStatus::Invalid, InvalidKind::Other};
    bool negative = false;
    const std::uint64_t magnitude = BinaryMagnitude(bytes, type, negative);
    // More digits than the picture's: at least 10^digits. No 64-bit value has more than 20.
    if (!type.fullRange && type.digits > 0 && type.digits < 20 &&
        magnitude >= binary_detail::PowersOfTen[static_cast<std::size_t>(type.digits)])
        return {ValueStatus::Warning, InvalidKind::None};
    return {};
}

} // namespace lintavo
