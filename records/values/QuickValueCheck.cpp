#include "records/values/QuickValueCheck.h"

#include "records/values/ElementEncoding.h"
#include "records/values/PackedDecimal.h"

#include <optional>
#include <string>

namespace lintavo {

namespace {

// A valid value of `length` bytes (zero), or nothing when the type cannot have one or its
// places do not each follow one rule (several pad half-bytes at the front of a packed number).
std::optional<std::string> ValidZero(const ElementType& type, int layoutCodePage, int length) {
    const auto bytes = static_cast<std::size_t>(length);
    std::optional<std::string> zero;
    if (type.kind == ElementKind::Packed) {
        const int digits = PackedDigits(bytes, type);
        if (2 * length - 1 - digits > 1)
            return std::nullopt;
        zero = EncodePacked({false, std::string(static_cast<std::size_t>(digits), '0')}, type);
    } else if (type.kind == ElementKind::Zoned) {
        const bool separate = type.sign == ZonedSign::LeadingSeparate ||
                              type.sign == ZonedSign::TrailingSeparate;
        const int digits = length - (separate ? 1 : 0);
        if (digits < 1)
            return std::nullopt;
        ElementType plain = type;
        plain.digits = digits;
        zero = EncodeZoned({false, std::string(static_cast<std::size_t>(digits), '0')}, plain,
                           layoutCodePage);
    } else if (type.kind == ElementKind::Binary) {
        zero = EncodeBinary({false, "0"}, type, length);
    }
    if (!zero || zero->size() != bytes ||
        ValidateElement(*zero, type, layoutCodePage).status != ValueStatus::Valid)
        return std::nullopt;
    return zero;
}

} // namespace

QuickValueCheck::QuickValueCheck(const ElementType& type, int layoutCodePage, int length) {
    if (length < 1)
        return;
    const std::optional<std::string> zero = ValidZero(type, layoutCodePage, length);
    if (!zero)
        return;
    if (type.kind == ElementKind::Binary) {
        // A valid zero: the length and scale pass, and only the value is left to judge.
        binary_ = true;
        type_ = type;
        length_ = static_cast<std::size_t>(length);
        return;
    }
    const ElementValidator validator(type, layoutCodePage);
    const auto size = static_cast<std::size_t>(length);
    // Whether the zero with byte `at` set to `byte` is valid.
    auto validWith = [&](std::size_t at, unsigned byte) {
        std::string value = *zero;
        value[at] = static_cast<char>(byte);
        return validator.Check(value).status == ValueStatus::Valid;
    };
    for (unsigned byte = 0; byte < 256; ++byte) {
        first_[byte] = validWith(0, byte);
        inner_[byte] = size < 3 || validWith(1, byte);
        last_[byte] = validWith(size - 1, byte);
    }
    // A value of one filler byte throughout is never valid; tables that let one pass are not
    // one rule a place, and are not used.
    for (const unsigned filler : {0x00u, 0x20u, 0x40u, 0xFFu})
        if (first_[filler] && inner_[filler] && last_[filler])
            return;
    length_ = size;
}

} // namespace lintavo
