// The one rule by which an element's bytes become the value shown: text in its code page,
// national text, hex, and zoned, packed, binary and floating-point numbers in their canonical
// form ('-' for negative, no leading zeros, exactly `scale` decimals, negative zero as 0), made
// exactly, never through a double. Bytes that do not decode give a reason instead of a value.
#pragma once

#include "store/ElementType.h"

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

// An edited element (ElementKind::Edited) as the number it reads as, in canonical form, for
// export; DecodeElement gives its characters as shown. Invalid by the same rule and reason.
void DecodeEditedNumber(std::string_view bytes, const ElementType& type, int layoutCodePage,
                        DecodedValue& out);

// A value's status without its text or reason: what checks over whole files count.
struct ValueCheck {
    ValueStatus status = ValueStatus::Valid;
    InvalidKind invalid = InvalidKind::None;
    bool operator==(const ValueCheck&) const = default;
};

// The status and invalid kind DecodeElement gives an element's bytes, found by the same rule
// without writing the value or its reason: no allocation, a few byte tests a value. Made once
// for an element's type and used for every record.
class ElementValidator {
public:
    ElementValidator(const ElementType& type, int layoutCodePage);
    // Whether some bytes give this type a warning or no value; when not (text in a single-byte
    // code page, hex), every value is valid and there is nothing to check.
    bool CanFail() const { return canFail_; }
    const ElementType& Type() const { return type_; }
    ValueCheck Check(std::string_view bytes) const;

private:
    ElementType type_;
    int codePage_ = DefaultCodePage;
    bool ebcdic_ = false;
    bool dbcs_ = false;
    bool canFail_ = false;
};

// The same for one value: ElementValidator(type, layoutCodePage).Check(bytes).
ValueCheck ValidateElement(std::string_view bytes, const ElementType& type, int layoutCodePage);

// How much of an element its record holds. A record that ends inside a number cannot give its
// value: the bytes that are there read as another number. Text and hex are shown as far as the
// record goes, as they always were.
enum class ElementHeld {
    Whole, // every byte; or text or hex, whatever the record holds of it
    Part,  // the record ends inside it: an invalid value, "holds 2 of its 4 bytes"
    None,  // it lies wholly past the record's end: absent, as an occurrence past its count
};

// Whether a value of `type` needs all its bytes to be read: numbers, edited numbers and
// national text.
inline bool NeedsWholeBytes(const ElementType& type) {
    return type.IsNumber() || type.IsEdited() || type.kind == ElementKind::National;
}

// What a record holds of an element of `width` bytes when `held` of them were cut from it.
inline ElementHeld HeldOf(const ElementType& type, std::size_t held, int width) {
    if (width <= 0 || held >= static_cast<std::size_t>(width) || !NeedsWholeBytes(type))
        return ElementHeld::Whole;
    return held == 0 ? ElementHeld::None : ElementHeld::Part;
}

// Makes `out` invalid for an element of `width` bytes its record holds `held` of ("holds 2 of
// its 4 bytes").
void SetPartlyHeld(DecodedValue& out, std::size_t held, int width);

// DecodeElement for an element cut from its record, `width` bytes by the layout, and what the
// record holds of it: a value the record holds in part is invalid (SetPartlyHeld); one it does
// not hold at all (None: absent, what a view shows as nothing) has no value either, "it lies
// past the record's end", for those that need one (a count, a key, a trailer's sum). An edited
// element as the number it reads as when `editedAsNumber`.
ElementHeld DecodeCutElement(std::string_view bytes, int width, const ElementType& type,
                             int layoutCodePage, DecodedValue& out, bool editedAsNumber = false);

// Numbers are right-aligned, edited numbers too.
inline bool IsRightAligned(const ElementType& type) {
    return type.IsNumber() || type.IsEdited();
}

} // namespace lintavo
