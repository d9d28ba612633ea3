#include "BinaryNumber.h"

#include "CanonicalDecimal.h"
#include "ValueReason.h"

#include <charconv>

namespace lintavo {

std::uint64_t ReadUnsigned(std::string_view bytes, ByteOrder order) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const std::size_t at = order == ByteOrder::Big ? i : bytes.size() - 1 - i;
        value = (value << 8) | static_cast<unsigned char>(bytes[at]);
    }
    return value;
}

void DecodeBinary(std::string_view bytes, const ElementType& type, DecodedValue& out) {
    const std::size_t length = bytes.size();
    if (length != 2 && length != 4 && length != 8) {
        std::string& reason = MarkInvalid(out);
        reason += "a binary number has 2, 4 or 8 bytes, not ";
        AppendNumber(reason, static_cast<long long>(length));
        return;
    }
    const std::uint64_t value = ReadUnsigned(bytes, type.order);
    const unsigned bits = static_cast<unsigned>(length * 8);
    const bool negative = type.isSigned && (value >> (bits - 1)) != 0;
    // The magnitude of a negative value: 2^bits - value, which for 8 bytes is ~value + 1
    // (2^63 for the smallest value, which fits).
    std::uint64_t magnitude = value;
    if (negative)
        magnitude = bits == 64 ? ~value + 1 : (std::uint64_t(1) << bits) - value;

    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, magnitude);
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
