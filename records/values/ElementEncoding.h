// Numbers written as the bytes of zoned, packed and binary elements: the reverse of the
// decoders, for the tests, the fuzz targets and the benchmark data generator.
#pragma once

#include "store/ElementType.h"

#include <optional>
#include <string>
#include <string_view>

namespace lintavo {

// A number as a sign and its digits, the scale implied by the element type ("-12.30" at scale
// 2 is negative "1230"; "12300" at scale -2 is "123").
struct DecimalDigits {
    bool negative = false;
    std::string digits;
};

// Takes a decimal text ('-' or '+', digits, at most `scale` decimals after a '.') to its
// digits at `scale`: missing decimals become zeros; with a negative scale the text must end in
// that many zeros. Nothing for text that is not such a number.
std::optional<DecimalDigits> ParseDecimal(std::string_view text, int scale);

// The packed bytes of a number: type.digits digits (or as many as given when 0), the sign
// nibble C or D (F when unsigned). Nothing when the digits do not fit, are not digits, or a
// negative number is to be stored unsigned.
std::optional<std::string> EncodePacked(const DecimalDigits& number, const ElementType& type);

// The zoned bytes in the element's form (type.sign, type.overpunch; EBCDIC when the effective
// code page is): type.digits digits (or as many as given when 0). A positive overpunch is
// written with the positive sign (zone C, or its character), an unsigned number plainly.
// Nothing when the digits do not fit, a negative number is to be stored unsigned, or the
// overpunch character has no single byte in a non-EBCDIC element.
std::optional<std::string> EncodeZoned(const DecimalDigits& number, const ElementType& type,
                                       int layoutCodePage);

// The binary bytes (2, 4 or 8) in type.order, two's complement when type.isSigned. Nothing
// when the value does not fit in the bytes.
std::optional<std::string> EncodeBinary(const DecimalDigits& number, const ElementType& type,
                                        int length);

} // namespace lintavo
