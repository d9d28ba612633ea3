#include "records/values/ZonedDecimal.h"

#include "platform/CodePage.h"
#include "records/values/CanonicalDecimal.h"
#include "records/values/ValueReason.h"

#include <array>

namespace lintavo {

namespace {

SignedDigit EbcdicOverpunch(unsigned char byte) {
    SignedDigit result;
    const unsigned zone = byte >> 4;
    const unsigned digit = byte & 0xF;
    if (digit > 9)
        return result;
    result.digit = static_cast<int>(digit);
    switch (zone) {
    case 0xF:
    case 0xC:
        break;
    case 0xD:
        result.negative = true;
        break;
    case 0xA:
    case 0xE:
        result.noteZone = static_cast<char>("0123456789ABCDEF"[zone]);
        break;
    case 0xB:
        result.negative = true;
        result.noteZone = 'B';
        break;
    default:
        return result;
    }
    result.ok = true;
    return result;
}

// The bytes EbcdicOverpunch takes, for checks that need no more than that.
constexpr std::array<bool, 256> EbcdicSigns() {
    std::array<bool, 256> table{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        const unsigned zone = byte >> 4;
        table[byte] = (byte & 0xF) <= 9 && (zone == 0xF || zone == 0xC || zone == 0xD ||
                                           zone == 0xA || zone == 0xE || zone == 0xB);
    }
    return table;
}
constexpr std::array<bool, 256> EbcdicSign = EbcdicSigns();

SignedDigit CodePageOverpunch(unsigned char byte, int codePage) {
    SignedDigit result;
    if (byte >= '0' && byte <= '9') {
        result.ok = true;
        result.digit = byte - '0';
        return result;
    }
    for (int digit = 0; digit <= 9; ++digit) {
        for (const bool negative : {false, true}) {
            if (OverpunchCharacter(codePage, digit, negative) == byte) {
                result.ok = true;
                result.digit = digit;
                result.negative = negative;
                return result;
            }
        }
    }
    return result;
}

SignedDigit AsciiOverpunch(unsigned char byte) {
    SignedDigit result;
    if (byte >= 0x30 && byte <= 0x39) {
        result.ok = true;
        result.digit = byte - 0x30;
    } else if (byte >= 0x70 && byte <= 0x79) {
        result.ok = true;
        result.digit = byte - 0x70;
        result.negative = true;
    }
    return result;
}

// The character of the UTF-8 sequence of `length` (2 or 3) bytes at `bytes[at]`, or 0.
char32_t Utf8Character(std::string_view bytes, std::size_t at, std::size_t length) {
    if (at + length > bytes.size())
        return 0;
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[at + i]); };
    for (std::size_t i = 1; i < length; ++i)
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
    if (length == 2 && byte(0) >= 0xC2 && byte(0) <= 0xDF)
        return (char32_t(byte(0) & 0x1F) << 6) | (byte(1) & 0x3F);
    if (length == 3 && byte(0) >= 0xE0 && byte(0) <= 0xEF)
        return (char32_t(byte(0) & 0x0F) << 12) | (char32_t(byte(1) & 0x3F) << 6) |
               (byte(2) & 0x3F);
    return 0;
}

// The overpunch character written as UTF-8 at the sign's end of the bytes, or 0 when the bytes
// there are no such sequence.
char32_t Utf8Overpunch(std::string_view bytes, bool trailing, int codePage) {
    for (const std::size_t length : {std::size_t(2), std::size_t(3)}) {
        if (bytes.size() < length)
            break;
        const char32_t character =
            Utf8Character(bytes, trailing ? bytes.size() - length : 0, length);
        for (int digit = 0; character != 0 && digit <= 9; ++digit)
            for (const bool negative : {false, true})
                if (OverpunchCharacter(codePage, digit, negative) == character)
                    return character;
    }
    return 0;
}

// Where a zoned number of `length` bytes keeps its digits and its sign.
struct ZonedShape {
    std::size_t first = 0; // the digits: [first, end)
    std::size_t end = 0;
    std::size_t signAt = std::string_view::npos;      // a separate sign byte
    std::size_t overpunchAt = std::string_view::npos; // the digit that carries the sign
};

// The shape of `length` bytes that start `offset` bytes into the element.
ZonedShape ShapeOf(std::size_t length, ZonedSign sign, std::size_t offset = 0) {
    ZonedShape shape;
    shape.end = length;
    switch (sign) {
    case ZonedSign::Unsigned:
        break;
    case ZonedSign::TrailingOverpunch:
        shape.overpunchAt = length - 1;
        break;
    case ZonedSign::LeadingOverpunch:
        shape.overpunchAt = 0;
        break;
    case ZonedSign::TrailingSeparate:
        shape.signAt = --shape.end;
        break;
    case ZonedSign::LeadingSeparate:
        shape.signAt = shape.first++;
        break;
    }
    shape.first += offset;
    shape.end += offset;
    if (shape.signAt != std::string_view::npos)
        shape.signAt += offset;
    if (shape.overpunchAt != std::string_view::npos)
        shape.overpunchAt += offset;
    return shape;
}

// Whether the overpunch code page of a non-EBCDIC element has overpunch characters.
bool HasOverpunchPage(const ElementType& type) {
    return IsEbcdic(type.overpunchCodePage);
}

SignedDigit ReadOverpunch(unsigned char byte, const ElementType& type, bool ebcdic) {
    return ebcdic ? EbcdicOverpunch(byte) : ReadAsciiOverpunch(byte, type);
}

void NotOverpunch(std::string_view bytes, std::size_t at, const ElementType& type, bool ebcdic,
                  DecodedValue& out) {
    const auto byte = static_cast<unsigned char>(bytes[at]);
    std::string& reason = MarkInvalid(out);
    if (!ebcdic && HasOverpunchPage(type)) {
        const bool trailing = type.sign == ZonedSign::TrailingOverpunch;
        if (const char32_t character = Utf8Overpunch(bytes, trailing, type.overpunchCodePage)) {
            reason += "the sign '";
            AppendUtf8(reason, character);
            reason += "' is written as UTF-8 in several bytes: the file was converted to UTF-8 "
                      "and is no longer fixed-length";
            return;
        }
    }
    AppendByteAt(reason, at, byte);
    reason += "not a digit with a sign";
    if (!ebcdic && type.overpunch == Overpunch::CodePage && !HasOverpunchPage(type)) {
        reason += " (no overpunch characters for code page ";
        AppendNumber(reason, type.overpunchCodePage);
        reason += ")";
    }
}

} // namespace

char16_t OverpunchCharacter(int codePage, int digit, bool negative) {
    const char16_t* table = CodePageTable(codePage);
    if (table == nullptr || digit < 0 || digit > 9)
        return 0;
    return table[(negative ? 0xD0 : 0xC0) + digit];
}

SignedDigit ReadAsciiOverpunch(unsigned char byte, const ElementType& type) {
    const bool page = HasOverpunchPage(type);
    if (type.overpunch == Overpunch::Ascii) {
        const SignedDigit ascii = AsciiOverpunch(byte);
        return ascii.ok || !page ? ascii : CodePageOverpunch(byte, type.overpunchCodePage);
    }
    if (page) {
        const SignedDigit translated = CodePageOverpunch(byte, type.overpunchCodePage);
        if (translated.ok)
            return translated;
    }
    return AsciiOverpunch(byte);
}

std::string ZonedPicture(const ElementType& type, std::size_t length) {
    const bool separate =
        type.sign == ZonedSign::TrailingSeparate || type.sign == ZonedSign::LeadingSeparate;
    int digits = type.digits;
    if (digits <= 0)
        digits = static_cast<int>(length) - (separate ? 1 : 0);
    std::string picture = type.sign == ZonedSign::Unsigned ? "" : "S";
    // "9", "99" or "9(7)": a run of one symbol as a picture writes it.
    const auto run = [&picture](char symbol, int count) {
        if (count <= 0)
            return;
        if (count <= 2) {
            picture.append(static_cast<std::size_t>(count), symbol);
            return;
        }
        picture += symbol;
        picture += '(';
        AppendNumber(picture, count);
        picture += ')';
    };
    const int scale = type.scale;
    if (scale <= 0) {
        run('9', digits);
        run('P', -scale);
    } else if (scale <= digits) {
        run('9', digits - scale);
        picture += 'V';
        run('9', scale);
    } else {
        picture += 'V';
        run('P', scale - digits);
        run('9', digits);
    }
    return picture;
}

namespace {

// Reads the zoned number that starts after `blanks` leading bytes (which read as zeros) into
// `out`: the value, or invalid with the reason.
void DecodeZonedAfter(std::string_view bytes, std::size_t blanks, const ElementType& type,
                      bool ebcdic, DecodedValue& out) {
    const ZonedShape shape = ShapeOf(bytes.size() - blanks, type.sign, blanks);
    const std::size_t first = shape.first;
    const std::size_t end = shape.end;
    const std::size_t signAt = shape.signAt;
    const std::size_t overpunchAt = shape.overpunchAt;
    if (first >= end) {
        SetInvalid(out, "no digits beside the sign");
        return;
    }

    // A sign character written as UTF-8 takes more than its byte: the faults it causes are
    // named as that, wherever they fall.
    if (!ebcdic && HasOverpunchPage(type) && overpunchAt != std::string_view::npos &&
        !ReadAsciiOverpunch(static_cast<unsigned char>(bytes[overpunchAt]), type).ok &&
        Utf8Overpunch(bytes.substr(blanks), type.sign == ZonedSign::TrailingOverpunch,
                      type.overpunchCodePage) != 0) {
        NotOverpunch(bytes.substr(blanks), overpunchAt - blanks, type, ebcdic, out);
        return;
    }

    const unsigned char zero = ebcdic ? 0xF0 : 0x30;
    bool negative = false;
    char noteZone = 0;
    std::string& digits = out.text;
    digits.assign(blanks, '0');
    for (std::size_t i = first; i < end; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (i == overpunchAt) {
            const SignedDigit sign = ReadOverpunch(byte, type, ebcdic);
            if (!sign.ok) {
                NotOverpunch(bytes, i, type, ebcdic, out);
                return;
            }
            negative = sign.negative;
            noteZone = sign.noteZone;
            digits += static_cast<char>('0' + sign.digit);
        } else if (byte >= zero && byte <= zero + 9) {
            digits += static_cast<char>('0' + (byte - zero));
        } else {
            std::string& reason = MarkInvalid(out);
            AppendByteAt(reason, i, byte);
            reason += "not a digit";
            return;
        }
    }
    if (signAt != std::string_view::npos) {
        const auto byte = static_cast<unsigned char>(bytes[signAt]);
        const unsigned char plus = ebcdic ? 0x4E : '+';
        const unsigned char minus = ebcdic ? 0x60 : '-';
        if (byte != plus && byte != minus) {
            std::string& reason = MarkInvalid(out);
            AppendByteAt(reason, signAt, byte);
            reason += "not a sign '+' or '-'";
            return;
        }
        negative = byte == minus;
    }
    MakeCanonicalDecimal(digits, negative, type.scale);
    if (noteZone != 0) {
        std::string& reason = AddNote(out, false);
        reason += "sign zone ";
        reason += noteZone;
        reason += negative ? " (negative)" : " (positive)";
    }
}

// The status of the zoned number that starts after `blanks` leading bytes, by the rules of
// DecodeZonedAfter: a fault it names by a sign written as UTF-8 is a fault of the overpunch
// byte here, which makes the value invalid alike.
bool ZonedReadsAfter(std::string_view bytes, std::size_t blanks, const ElementType& type,
                     bool ebcdic) {
    const ZonedShape shape = ShapeOf(bytes.size() - blanks, type.sign, blanks);
    if (shape.first >= shape.end)
        return false;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const unsigned char zero = ebcdic ? 0xF0 : 0x30;
    for (std::size_t i = shape.first; i < shape.end; ++i) {
        if (i == shape.overpunchAt) {
            if (ebcdic ? !EbcdicSign[data[i]] : !ReadOverpunch(data[i], type, ebcdic).ok)
                return false;
        } else if (static_cast<unsigned>(data[i] - zero) > 9) {
            return false;
        }
    }
    if (shape.signAt != std::string_view::npos) {
        const unsigned char byte = data[shape.signAt];
        if (byte != (ebcdic ? 0x4E : '+') && byte != (ebcdic ? 0x60 : '-'))
            return false;
    }
    return true;
}

// How many blanks stand before the first other byte: 0 when the bytes start with another byte
// or are blanks only (the caller has named those).
std::size_t LeadingBlanks(std::string_view bytes, bool ebcdic) {
    const std::size_t blanks = bytes.find_first_not_of(ebcdic ? '\x40' : '\x20');
    return blanks == std::string_view::npos ? 0 : blanks;
}

} // namespace

void DecodeZoned(std::string_view bytes, const ElementType& type, bool ebcdic, DecodedValue& out) {
    DecodeZonedAfter(bytes, 0, type, ebcdic, out);
    if (out.status != ValueStatus::Invalid)
        return;
    const std::size_t blanks = LeadingBlanks(bytes, ebcdic);
    if (blanks == 0)
        return;
    // Compilers read the leading blanks of zoned digits as zeros: the number is shown, with a
    // warning; when it does not read so either, the first fault stands.
    thread_local DecodedValue shifted;
    ClearValue(shifted);
    DecodeZonedAfter(bytes, blanks, type, ebcdic, shifted);
    if (shifted.status == ValueStatus::Invalid)
        return;
    ClearValue(out);
    out.text = shifted.text;
    std::string& reason = AddNote(out, true);
    reason += "not placed as the picture ";
    reason += ZonedPicture(type, bytes.size());
    reason += " places its digits";
    if (!shifted.reason.empty()) {
        reason += "; ";
        reason += shifted.reason;
    }
}

ValueCheck CheckZoned(std::string_view bytes, const ElementType& type, bool ebcdic) {
    if (ZonedReadsAfter(bytes, 0, type, ebcdic))
        return {};
    const std::size_t blanks = LeadingBlanks(bytes, ebcdic);
    if (blanks != 0 && ZonedReadsAfter(bytes, blanks, type, ebcdic))
        return {ValueStatus::Warning, InvalidKind::None};
    return {ValueStatus::Invalid, InvalidKind::Other};
}

} // namespace lintavo
