#include "records/values/ElementDecoding.h"

#include "platform/CodePage.h"
#include "platform/Text.h"
#include "records/values/BinaryNumber.h"
#include "records/values/EditedNumber.h"
#include "records/values/FloatNumber.h"
#include "records/values/PackedDecimal.h"
#include "records/values/ValueReason.h"
#include "records/values/ZonedDecimal.h"

namespace lintavo {

namespace {

// The scales a number may have: far beyond any picture, small enough that no value grows
// without bound.
constexpr int kMaxScale = 99;

// Whether numbers in this code page are written in EBCDIC (the mixed pages' single bytes are).
bool IsEbcdicElement(int codePage) {
    return IsEbcdic(codePage) || IsDbcsCodePage(codePage);
}

// What an element's bytes are made of when they are all one filler (blanks; 0x00 and 0xFF), so
// that such values are counted apart from other faults; None otherwise.
InvalidKind FillerKind(std::string_view bytes, bool ebcdic) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const unsigned char first = data[0];
    const unsigned char blank = ebcdic ? 0x40 : 0x20;
    // Only these bytes make a filler: most values are told apart by their first byte.
    if (first != blank && first != 0x00 && first != 0xFF)
        return InvalidKind::None;
    // A packed number's sign and a zoned number's last digit differ from its first byte.
    if (data[bytes.size() - 1] != first)
        return InvalidKind::None;
    for (std::size_t i = 1; i < bytes.size(); ++i)
        if (data[i] != first)
            return InvalidKind::None;
    return first == blank  ? InvalidKind::AllBlanks
           : first == 0x00 ? InvalidKind::AllZeroBytes
                           : InvalidKind::AllFfBytes;
}

// The reason given for a value that is all one filler.
const char* FillerReason(InvalidKind filler) {
    return filler == InvalidKind::AllBlanks      ? "all blanks"
           : filler == InvalidKind::AllZeroBytes ? "all 0x00 bytes"
                                                 : "all 0xFF bytes";
}

// What keeps a number's bytes from being decoded at all, found before its own decoder runs.
enum class NumberFault { None, NoBytes, Filler, BadScale };

// The checks every number passes first, in this order: bytes at all, a filler (zoned and packed
// only: every byte string is some binary or floating-point number), a scale in range (not for
// floating point). `filler` tells which filler.
inline NumberFault CheckNumberBytes(std::string_view bytes, const ElementType& type, bool ebcdic,
                             InvalidKind& filler) {
    filler = InvalidKind::None;
    if (bytes.empty())
        return NumberFault::NoBytes;
    const bool decimal = type.kind == ElementKind::Zoned || type.kind == ElementKind::Packed;
    if (decimal && (filler = FillerKind(bytes, ebcdic)) != InvalidKind::None)
        return NumberFault::Filler;
    if (type.kind != ElementKind::Float && (type.scale > kMaxScale || type.scale < -kMaxScale))
        return NumberFault::BadScale;
    return NumberFault::None;
}

// A national (UTF-16) value's status: a warning for a lone surrogate or an odd last byte, as
// DecodeNational says.
ValueStatus NationalStatus(std::string_view bytes) {
    auto unitAt = [&](std::size_t i) -> char32_t {
        return (char32_t(static_cast<unsigned char>(bytes[i])) << 8) |
               static_cast<unsigned char>(bytes[i + 1]);
    };
    if (bytes.size() % 2 != 0)
        return ValueStatus::Warning;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const char32_t unit = unitAt(i);
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < bytes.size()) {
            const char32_t low = unitAt(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                i += 2;
                continue;
            }
        }
        if (unit >= 0xD800 && unit <= 0xDFFF)
            return ValueStatus::Warning;
    }
    return ValueStatus::Valid;
}

void AppendHex(std::string_view bytes, std::string& out) {
    for (const char byte : bytes)
        AppendHexDigits(out, static_cast<unsigned char>(byte));
}

// UTF-16 big-endian: surrogate pairs joined, a lone surrogate or an odd last byte shown as
// U+FFFD with a warning.
void DecodeNational(std::string_view bytes, DecodedValue& out) {
    auto unitAt = [&](std::size_t i) -> char32_t {
        return (char32_t(static_cast<unsigned char>(bytes[i])) << 8) |
               static_cast<unsigned char>(bytes[i + 1]);
    };
    std::size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        const char32_t unit = unitAt(i);
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < bytes.size()) {
            const char32_t low = unitAt(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                AppendUtf8(out.text, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        if (unit >= 0xD800 && unit <= 0xDFFF) {
            AppendUtf8(out.text, 0xFFFD);
            std::string& reason = AddNote(out, true);
            reason += "lone surrogate ";
            AppendHexDigits(reason, static_cast<unsigned char>(unit >> 8));
            AppendHexDigits(reason, static_cast<unsigned char>(unit));
            reason += " at byte ";
            AppendNumber(reason, static_cast<long long>(i + 1));
            continue;
        }
        AppendUtf8(out.text, unit);
    }
    if (i < bytes.size()) {
        AppendUtf8(out.text, 0xFFFD);
        std::string& reason = AddNote(out, true);
        reason += "odd number of bytes: the last byte ";
        AppendHexByte(reason, static_cast<unsigned char>(bytes[i]));
        reason += " is half a character";
    }
}

// The parsed picture of an edited element, kept for the next value of the same picture.
struct PictureCache {
    std::string text;
    ParsedEditedPicture parsed;
    bool filled = false;
};

const ParsedEditedPicture& CachedPicture(const std::string& text) {
    thread_local PictureCache cache;
    if (!cache.filled || cache.text != text) {
        cache.parsed = ParseEditedPicture(text);
        cache.text = text;
        cache.filled = true;
    }
    return cache.parsed;
}

// An edited element's bytes as characters, one a byte: through the code page's table where it
// has one (a character beyond ASCII keeps its byte, which no picture position accepts).
void EditedCharacters(std::string_view bytes, int codePage, std::string& out) {
    out.clear();
    const char16_t* table = IsDbcsCodePage(codePage) ? nullptr : CodePageTable(codePage);
    for (const char byte : bytes) {
        if (table == nullptr) {
            out += byte;
            continue;
        }
        const char16_t character = table[static_cast<unsigned char>(byte)];
        out += character < 0x80 ? static_cast<char>(character) : byte;
    }
}

// Reads an edited element: `out` holds its characters (`number` false) or the canonical text
// of the number they read as (`number` true), or is invalid with the reason.
void DecodeEdited(std::string_view bytes, const ElementType& type, int codePage, bool number,
                  DecodedValue& out) {
    if (bytes.empty()) {
        SetInvalid(out, "no bytes");
        return;
    }
    const ParsedEditedPicture& picture = CachedPicture(type.picture);
    if (!picture.problem.empty()) {
        SetInvalid(out, picture.problem);
        return;
    }
    thread_local std::string characters;
    thread_local EditedNumber reading;
    EditedCharacters(bytes, codePage, characters);
    ReadEditedNumber(characters, picture.picture, reading);
    if (!reading.valid) {
        const InvalidKind filler = FillerKind(bytes, IsEbcdicElement(codePage));
        if (filler == InvalidKind::None)
            SetInvalid(out, reading.reason);
        else
            SetInvalid(out, FillerReason(filler), filler);
        return;
    }
    out.text = number ? reading.text : characters;
    if (reading.misplaced) {
        std::string& reason = AddNote(out, true);
        reason += "not placed as the picture ";
        reason += picture.picture.text;
        reason += " places its digits";
    }
}

} // namespace

void DecodeEditedNumber(std::string_view bytes, const ElementType& type, int layoutCodePage,
                        DecodedValue& out) {
    ClearValue(out);
    DecodeEdited(bytes, type, EffectiveCodePage(type, layoutCodePage), true, out);
}

void DecodeElement(std::string_view bytes, const ElementType& type, int layoutCodePage,
                   DecodedValue& out) {
    ClearValue(out);
    const int codePage = EffectiveCodePage(type, layoutCodePage);
    switch (type.kind) {
    case ElementKind::Text:
        if (IsDbcsCodePage(codePage)) {
            AppendHex(bytes, out.text);
            AddNote(out, true) += "DBCS not decoded";
        } else {
            // A page without a table (the default) takes the default rule.
            AppendCodePageAsUtf8(bytes, codePage, out.text);
        }
        return;
    case ElementKind::National:
        DecodeNational(bytes, out);
        return;
    case ElementKind::Hex:
        AppendHex(bytes, out.text);
        return;
    case ElementKind::Edited:
        DecodeEdited(bytes, type, codePage, false, out);
        return;
    case ElementKind::Zoned:
    case ElementKind::Packed:
    case ElementKind::Binary:
    case ElementKind::Float:
        break;
    }

    const bool ebcdic = IsEbcdicElement(codePage);
    InvalidKind filler = InvalidKind::None;
    switch (CheckNumberBytes(bytes, type, ebcdic, filler)) {
    case NumberFault::None:
        break;
    case NumberFault::NoBytes:
        SetInvalid(out, "no bytes");
        return;
    case NumberFault::Filler:
        SetInvalid(out, FillerReason(filler), filler);
        return;
    case NumberFault::BadScale: {
        std::string& reason = MarkInvalid(out);
        reason += "scale ";
        AppendNumber(reason, type.scale);
        reason += " is beyond -99 to 99";
        return;
    }
    }
    // Blanks in a binary or floating-point number are a value, with a note.
    const bool decimal = type.kind == ElementKind::Zoned || type.kind == ElementKind::Packed;
    const bool blanks = !decimal && bytes.find_first_not_of(ebcdic ? '\x40' : '\x20') ==
                                        std::string_view::npos;
    switch (type.kind) {
    case ElementKind::Zoned:
        DecodeZoned(bytes, type, ebcdic, out);
        break;
    case ElementKind::Packed:
        DecodePacked(bytes, type, out);
        break;
    case ElementKind::Binary:
        DecodeBinary(bytes, type, out);
        break;
    default:
        DecodeFloat(bytes, type, out);
        break;
    }
    if (blanks && out.status != ValueStatus::Invalid)
        AddNote(out, false) += "all blanks";
}

void SetPartlyHeld(DecodedValue& out, std::size_t held, int width) {
    std::string& reason = MarkInvalid(out);
    reason += "holds ";
    AppendNumber(reason, static_cast<long long>(held));
    reason += " of its ";
    AppendNumber(reason, width);
    reason += width == 1 ? " byte" : " bytes";
}

ElementHeld DecodeCutElement(std::string_view bytes, int width, const ElementType& type,
                             int layoutCodePage, DecodedValue& out, bool editedAsNumber) {
    const ElementHeld held = HeldOf(type, bytes.size(), width);
    if (held == ElementHeld::None) {
        ClearValue(out);
        SetInvalid(out, "it lies past the record's end");
    } else if (held == ElementHeld::Part) {
        ClearValue(out);
        SetPartlyHeld(out, bytes.size(), width);
    } else if (editedAsNumber && type.IsEdited()) {
        DecodeEditedNumber(bytes, type, layoutCodePage, out);
    } else {
        DecodeElement(bytes, type, layoutCodePage, out);
    }
    return held;
}

ElementValidator::ElementValidator(const ElementType& type, int layoutCodePage) : type_(type) {
    const int codePage = EffectiveCodePage(type, layoutCodePage);
    ebcdic_ = IsEbcdicElement(codePage);
    dbcs_ = IsDbcsCodePage(codePage);
    codePage_ = EffectiveCodePage(type, layoutCodePage);
    canFail_ = type.kind == ElementKind::National || type.IsNumber() || type.IsEdited() ||
               (type.kind == ElementKind::Text && dbcs_);
}

ValueCheck ElementValidator::Check(std::string_view bytes) const {
    switch (type_.kind) {
    case ElementKind::Text:
        return {dbcs_ ? ValueStatus::Warning : ValueStatus::Valid, InvalidKind::None};
    case ElementKind::National:
        return {NationalStatus(bytes), InvalidKind::None};
    case ElementKind::Hex:
        return {};
    case ElementKind::Edited: {
        thread_local DecodedValue value;
        ClearValue(value);
        DecodeEdited(bytes, type_, codePage_, false, value);
        return {value.status, value.invalid};
    }
    case ElementKind::Zoned:
    case ElementKind::Packed:
    case ElementKind::Binary:
    case ElementKind::Float:
        break;
    }
    InvalidKind filler = InvalidKind::None;
    switch (CheckNumberBytes(bytes, type_, ebcdic_, filler)) {
    case NumberFault::None:
        break;
    case NumberFault::Filler:
        return {ValueStatus::Invalid, filler};
    case NumberFault::NoBytes:
    case NumberFault::BadScale:
        return {ValueStatus::Invalid, InvalidKind::Other};
    }
    switch (type_.kind) {
    case ElementKind::Zoned:
        return CheckZoned(bytes, type_, ebcdic_);
    case ElementKind::Packed:
        return CheckPacked(bytes, type_);
    case ElementKind::Binary:
        return CheckBinary(bytes, type_);
    default:
        return CheckFloat(bytes, type_);
    }
}

ValueCheck ValidateElement(std::string_view bytes, const ElementType& type, int layoutCodePage) {
    return ElementValidator(type, layoutCodePage).Check(bytes);
}

DecodedValue DecodeElement(std::string_view bytes, const ElementType& type, int layoutCodePage) {
    DecodedValue value;
    DecodeElement(bytes, type, layoutCodePage, value);
    return value;
}

} // namespace lintavo
