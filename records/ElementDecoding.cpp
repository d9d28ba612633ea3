/*
 * Turns an element's raw bytes into the value shown, or into a reason when they hold none. The
 * short DecodeElement wraps the long one, which clears its output, settles the code page and
 * branches on the kind. Text, national and hex elements are finished at once, even when empty.
 * Numbers first pass shared checks in a fixed order, for no bytes, for filler and for the scale,
 * and then go to the decoder of their kind.
 */
#include "ElementDecoding.h"

#include "BinaryNumber.h"
#include "CodePage.h"
#include "FloatNumber.h"
#include "PackedDecimal.h"
#include "Text.h"
#include "ValueReason.h"
#include "ZonedDecimal.h"

namespace lintavo {

namespace {

// The scales a number may have: far beyond any picture, small enough that no value grows
// without bound.
constexpr int kMaxScale = 99;

int EffectiveCodePage(const ElementType& type, int layoutCodePage) {
    return type.codePage != DefaultCodePage ? type.codePage : layoutCodePage;
}

// Whether numbers in this code page are written in EBCDIC (the mixed pages' single bytes are).
bool IsEbcdicElement(int codePage) {
    return IsEbcdic(codePage) || IsDbcsCodePage(codePage);
}

// Names bytes that are all one filler (blanks; 0x00 and 0xFF when `zeroAndFf`), first,
// so that they are counted apart from other faults. True when it did.
bool NameFiller(std::string_view bytes, bool ebcdic, bool zeroAndFf, DecodedValue& out) {
    // Needs at least one byte, as front() of an empty view is undefined; DecodeElement turns empty
    // numbers away first.
    const auto first = static_cast<unsigned char>(bytes.front());
    if (bytes.find_first_not_of(bytes.front()) != std::string_view::npos)
        return false;
    // The blank is 0x40 in EBCDIC and 0x20 in ASCII, so the code page matters here even for packed
    // and binary fields.
    if (first == (ebcdic ? 0x40 : 0x20)) {
        SetInvalid(out, "all blanks", InvalidKind::AllBlanks);
        return true;
    }
    if (zeroAndFf && first == 0x00) {
        SetInvalid(out, "all 0x00 bytes", InvalidKind::AllZeroBytes);
        return true;
    }
    if (zeroAndFf && first == 0xFF) {
        SetInvalid(out, "all 0xFF bytes", InvalidKind::AllFfBytes);
        return true;
    }
    return false;
}

void AppendHex(std::string_view bytes, std::string& out) {
    for (const char byte : bytes)
        AppendHexDigits(out, static_cast<unsigned char>(byte));
}

// UTF-16 big-endian: surrogate pairs joined, a lone surrogate or an odd last byte shown as
// U+FFFD with a warning.
void DecodeNational(std::string_view bytes, DecodedValue& out) {
    // Reads two bytes, so i + 1 must lie inside the view.
    auto unitAt = [&](std::size_t i) -> char32_t {
        return (char32_t(static_cast<unsigned char>(bytes[i])) << 8) |
               static_cast<unsigned char>(bytes[i + 1]);
    };
    std::size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        const char32_t unit = unitAt(i);
        // The i + 3 test keeps a high surrogate at the end from reading past the bytes; it is then
        // handled as a lone one below.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < bytes.size()) {
            const char32_t low = unitAt(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
                // 0x1F600. The extra step of 2 passes the low half, which would otherwise be
                // reported as lone.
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
    // The loop stops after the last whole pair, so a byte is left here just when the count is odd.
    if (i < bytes.size()) {
        AppendUtf8(out.text, 0xFFFD);
        std::string& reason = AddNote(out, true);
        reason += "odd number of bytes: the last byte ";
        AppendHexByte(reason, static_cast<unsigned char>(bytes[i]));
        reason += " is half a character";
    }
}

} // namespace

void DecodeElement(std::string_view bytes, const ElementType& type, int layoutCodePage,
                   DecodedValue& out) {
    // The branches below append to out.text, so what an earlier call left there must go first.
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
    case ElementKind::Zoned:
    case ElementKind::Packed:
    case ElementKind::Binary:
    case ElementKind::Float:
        break;
    }

    if (bytes.empty()) {
        SetInvalid(out, "no bytes");
        return;
    }
    const bool decimal = type.kind == ElementKind::Zoned || type.kind == ElementKind::Packed;
    const bool ebcdic = IsEbcdicElement(codePage);
    // Comes before the scale check, so a blank field counts as AllBlanks whatever its scale. 0x00
    // and 0xFF count as filler just for zoned and packed: in a binary field all 0x00 is the number
    // 0.
    if (NameFiller(bytes, ebcdic, decimal, out))
        return;
    if (type.kind != ElementKind::Float && (type.scale > kMaxScale || type.scale < -kMaxScale)) {
        std::string& reason = MarkInvalid(out);
        reason += "scale ";
        AppendNumber(reason, type.scale);
        reason += " is beyond -99 to 99";
        return;
    }
    // Text, national and hex have returned by now, so the default case is Float.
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
}

DecodedValue DecodeElement(std::string_view bytes, const ElementType& type, int layoutCodePage) {
    DecodedValue value;
    DecodeElement(bytes, type, layoutCodePage, value);
    return value;
}

} // namespace lintavo
