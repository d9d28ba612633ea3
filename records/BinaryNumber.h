// Binary integers (COMP, COMP-4, BINARY big-endian; COMP-5 in the machine's order): 2, 4 or 8
// bytes, two's complement or unsigned, the picture's scale applied.
#pragma once

#include "ElementDecoding.h"

#include <cstdint>
#include <string_view>

namespace lintavo {

// The bytes (1 to 8) as an unsigned integer in `order`.
std::uint64_t ReadUnsigned(std::string_view bytes, ByteOrder order);

// Decodes a binary number; other lengths than 2, 4 and 8 are invalid. A value with more
// digits than the picture's is shown with a warning.
void DecodeBinary(std::string_view bytes, const ElementType& type, DecodedValue& out);

// The status DecodeBinary gives the bytes, without making the value.
ValueCheck CheckBinary(std::string_view bytes, const ElementType& type);

} // namespace lintavo
