// Packed decimal numbers (COMP-3): two digits a byte, the sign in the last half-byte. A length
// of L bytes holds 2L-1 digits; a picture with fewer digits leaves pad half-bytes in front.
#pragma once

#include "records/values/ElementDecoding.h"

#include <string_view>

namespace lintavo {

// Decodes a packed number of at least one byte. The caller has already named all-blank,
// all-0x00 and all-0xFF bytes.
void DecodePacked(std::string_view bytes, const ElementType& type, DecodedValue& out);

// The status DecodePacked gives the bytes, without making the value: the same digit, pad and
// sign rules. The caller has already named fillers.
ValueCheck CheckPacked(std::string_view bytes, const ElementType& type);

// How many digits a packed number of `length` bytes shows by `type`: its picture's digit
// count, or all 2L-1 when the picture says none or more than the bytes hold.
inline int PackedDigits(std::size_t length, const ElementType& type) {
    const std::size_t capacity = 2 * length - 1;
    if (type.digits <= 0 || static_cast<std::size_t>(type.digits) > capacity)
        return static_cast<int>(capacity);
    return type.digits;
}

} // namespace lintavo
