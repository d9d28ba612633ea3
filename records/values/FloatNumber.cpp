/*
 * Reads 4 or 8 bytes as one unsigned integer in the element's byte order, then takes its bits as
 * an IBM or IEEE number and writes that as text. CheckFloat answers from the length and the
 * exponent bits alone, so its cases must change together with those of DecodeFloat. The text is
 * appended, so `out` must arrive with its text empty.
 */
#include "records/values/FloatNumber.h"

#include "records/values/BinaryNumber.h"
#include "records/values/ValueReason.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace lintavo {

namespace {

template <typename Number> void AppendGeneral(std::string& out, Number value, int precision) {
    if (value == 0) {
        out += '0'; // negative zero too
        return;
    }
    char text[64];
    const auto result =
        std::to_chars(text, text + sizeof text, value, std::chars_format::general, precision);
    out.append(text, result.ptr);
}

// Bytes C2 76 A0 00 have the sign bit set, exponent 0x42 - 64 = 2 and fraction 0x76A000. Scaling
// by 2^(4 * 2 - 24) gives 118.625, shown as "-118.625".
void DecodeIbm(std::uint64_t bits, std::size_t length, DecodedValue& out) {
    const int fractionBits = length == 4 ? 24 : 56;
    const unsigned top = static_cast<unsigned>(bits >> (length * 8 - 8));
    const bool negative = (top & 0x80) != 0;
    const int exponent = static_cast<int>(top & 0x7F) - 64;
    const std::uint64_t fraction = bits & ((std::uint64_t(1) << fractionBits) - 1);
    // 0.fraction x 16^exponent, exact in a long double (64-bit significand, exponents of two
    // from -312 to 252 are well within its range).
    long double value = std::ldexp(static_cast<long double>(fraction), 4 * exponent - fractionBits);
    if (negative)
        value = -value;
    AppendGeneral(out.text, value, length == 4 ? 7 : 17);
    // The top hex digit of the fraction is 0. A zero fraction is left out, being simply zero
    // whatever its exponent.
    if (fraction != 0 && (fraction >> (fractionBits - 4)) == 0)
        AddNote(out, false) += "unnormalised IBM float";
}

template <typename Number> void DecodeIeee(Number value, int precision, DecodedValue& out) {
    if (std::isnan(value)) {
        out.text = "NaN";
        AddNote(out, true) += "not a number";
    } else if (std::isinf(value)) {
        out.text = value < 0 ? "-Infinity" : "Infinity";
        AddNote(out, true) += "infinity";
    } else {
        AppendGeneral(out.text, value, precision);
    }
}

} // namespace

ValueCheck CheckFloat(std::string_view bytes, const ElementType& type) {
    const std::size_t length = bytes.size();
    if (length != 4 && length != 8)
        return {ValueStatus::Invalid, InvalidKind::Other};
    // Every IBM bit pattern is a number, and the unnormalised case is only a note, so no warning
    // is due.
    if (type.floatForm == FloatForm::Ibm)
        return {};
    // NaN and the infinities: every exponent bit set.
    const std::uint64_t bits = ReadUnsigned(bytes, type.order);
    // In 4 bytes 7F800000 is infinity and is caught, while 7F7FFFFF, the largest finite value,
    // passes.
    const std::uint64_t exponent =
        length == 4 ? std::uint64_t{0x7F800000} : std::uint64_t{0x7FF0000000000000};
    if ((bits & exponent) == exponent)
        return {ValueStatus::Warning, InvalidKind::None};
    return {};
}

void DecodeFloat(std::string_view bytes, const ElementType& type, DecodedValue& out) {
    const std::size_t length = bytes.size();
    if (length != 4 && length != 8) {
        std::string& reason = MarkInvalid(out);
        reason += "a floating-point number has 4 or 8 bytes, not ";
        AppendNumber(reason, static_cast<long long>(length));
        return;
    }
    // The precision passed below follows the length: 0.1 shows as "0.1" from 4 bytes, but as
    // "0.10000000000000001" from 8.
    const std::uint64_t bits = ReadUnsigned(bytes, type.order);
    if (type.floatForm == FloatForm::Ibm)
        DecodeIbm(bits, length, out);
    else if (length == 4)
        DecodeIeee(std::bit_cast<float>(static_cast<std::uint32_t>(bits)), 7, out);
    else
        DecodeIeee(std::bit_cast<double>(bits), 17, out);
}

} // namespace lintavo
