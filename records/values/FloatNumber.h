// Floating-point numbers of 4 or 8 bytes: IBM hexadecimal (a sign bit, a 7-bit excess-64
// exponent of 16, a 24- or 56-bit fraction) or IEEE 754, in either byte order. Shown to 7
// (4 bytes) or 17 (8 bytes) significant digits, shortest form of the C++ general format
// ("1", "-118.625", "1.5e-07"), a zero never negative.
#pragma once

#include "records/values/ElementDecoding.h"

#include <string_view>

namespace lintavo {

// Decodes a floating-point number; other lengths than 4 and 8 are invalid. IEEE NaN shows as
// "NaN" and infinities as "Infinity" and "-Infinity", each with a warning; an IBM value whose
// fraction does not start with a non-zero hex digit (unnormalised) is shown exactly with a
// note.
void DecodeFloat(std::string_view bytes, const ElementType& type, DecodedValue& out);

// The status DecodeFloat gives the bytes, without making the value: invalid for other lengths,
// a warning for IEEE NaN and infinities.
ValueCheck CheckFloat(std::string_view bytes, const ElementType& type);

} // namespace lintavo
