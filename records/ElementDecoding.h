// The one rule by which an element's bytes become the value shown: text in its code page,
// national text, hex, and zoned, packed, binary and floating-point numbers in their canonical
// form ('-' for negative, no leading zeros, exactly `scale` decimals, negative zero as 0), made
// exactly, never through a double. Bytes that do not decode give a reason instead of a value.
#pragma once

#include "ElementType.h"

#include <string>
#include <string_view>

namespace lintavo {

enum class ValueStatus {
    Valid,
    Warning, // a value, shown, with something to say (a pad nibble, binary beyond its digits)
    Invalid, // no value: the reason says why
};

// What an invalid value is made of, so checks can count the common cases apart.
enum class InvalidKind { None, AllBlanks, AllZeroBytes, AllFfBytes, Other };

struct DecodedValue {
    ValueStatus status = ValueStatus::Valid;
    InvalidKind invalid = InvalidKind::None;
    // The value as shown, UTF-8; empty when invalid.
    std::string text;
    // For a warning or an invalid value: why, in words ("bad sign nibble 7 in byte 3",
    // "all blanks"). A valid value may carry a note here too ("sign nibble A (positive)",
    // "unnormalised IBM float"); notes are joined by "; ". Empty otherwise.
    std::string reason;
};

// Decodes `bytes` (an element as cut from its record) by `type`; `layoutCodePage` stands for
// the element's code page when the type says DefaultCodePage. Reuses `out`'s storage.
void DecodeElement(std::string_view bytes, const ElementType& type, int layoutCodePage,
                   DecodedValue& out);
DecodedValue DecodeElement(std::string_view bytes, const ElementType& type, int layoutCodePage);

// Numbers are right-aligned.
inline bool IsRightAligned(const ElementType& type) {
    return type.IsNumber();
}

} // namespace lintavo
