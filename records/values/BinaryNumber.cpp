/*
 * Checks the length, splits the sign from the magnitude, prints the magnitude as digits and lets
 * MakeCanonicalDecimal add sign and scale in place, so no step goes through floating point.
 */
#include "records/values/BinaryNumber.h"

#include "records/values/CanonicalDecimal.h"
#include "records/values/ValueReason.h"

#include <charconv>

namespace lintavo {

void DecodeBinary(std::string_view bytes, const ElementType& type, DecodedValue& out) {
    const std::size_t length = bytes.size();
    if (!IsBinaryLength(length)) {
        std::string& reason = MarkInvalid(out);
        reason += "a binary number has 2, 4 or 8 bytes, not ";
        AppendNumber(reason, static_cast<long long>(length));
        return;
    }
    bool negative = false;
    const std::uint64_t magnitude = BinaryMagnitude(bytes, type, negative);

    // A 64-bit magnitude has at most 20 digits, so to_chars has room for every value.
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, magnitude);
    // Counted before the rewrite below adds a sign, point or zeros: 12345 at scale 2 counts 5, so
    // a 4-digit picture gets the note.
    const auto count = static_cast<int>(result.ptr - digits);
    out.text.assign(digits, result.ptr);
    MakeCanonicalDecimal(out.text, negative, type.scale);
    if (!type.fullRange && type.digits > 0 && count > type.digits) {
        std::string& reason = AddNote(out, true);
        reason += "beyond ";
        AppendNumber(reason, type.digits);
        reason += type.digits == 1 ? " digit" : " digits";
    }
}

} // namespace lintavo
