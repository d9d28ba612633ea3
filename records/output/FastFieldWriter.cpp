/*
 * Turns one field's raw bytes into export text without going through a decoded value. The
 * constructor settles once per column which form applies and, for text, fills the lookup tables;
 * after that the object is only read. Write picks the routine for that form, and TryAppend wraps
 * it for a growing string. The packed, zoned and binary routines check the bytes, reduce them to
 * ASCII digits and a sign, and share WriteCanonicalDecimal for sign, point and zeros. A null
 * result passes the field back to the caller, so a routine may give up halfway, leaving partial
 * output behind.
 */
#include "records/output/FastFieldWriter.h"

#include "platform/CodePage.h"
#include "records/values/BinaryNumber.h"
#include "records/values/PackedDecimal.h"

#include <array>
#include <bit>
#include <charconv>
#include <cstring>

namespace lintavo {

namespace {

// The scales DecodeElement takes; beyond them a number is invalid.
constexpr int MaxScale = 99;
// The most digits a number written here has.
constexpr std::size_t MaxDigits = 64;

// Whether the format writes `character` (a code point) as it is inside a field.
bool IsSpecial(char32_t character, ExportFormat format) {
    // The characters that force a field onto the slower path differ by format: a double quote
    // matters in CSV and JSON but is plain in TSV, and a comma matters only in CSV. JSON's test
    // for codes below 0x20 already covers tab, CR and LF.
    switch (format) {
    case ExportFormat::Csv:
        return character == ',' || character == '"' || character == '\r' || character == '\n';
    case ExportFormat::Tsv:
        return character == '\t' || character == '\r' || character == '\n';
    case ExportFormat::JsonLines:
        break;
    }
    return character < 0x20 || character == '"' || character == '\\';
}

// The two digits of a byte of packed decimal ("00" to "99"), and whether both half-bytes are
// digits.
struct DigitPairs {
    std::array<std::array<char, 2>, 256> text{};
    std::array<bool, 256> digits{};
};
constexpr DigitPairs MakeDigitPairs() {
    DigitPairs pairs;
    for (unsigned byte = 0; byte < 256; ++byte) {
        // A half-byte above 9 still gets a character here, one past '9', so the text is meaningful
        // only where the matching entry of digits is true.
        pairs.text[byte] = {static_cast<char>('0' + (byte >> 4)), static_cast<char>('0' + (byte & 0xF))};
        pairs.digits[byte] = (byte >> 4) <= 9 && (byte & 0xF) <= 9;
    }
    return pairs;
}
constexpr DigitPairs PackedPairs = MakeDigitPairs();

} // namespace

// Skips leading zeros, then places the point by scale. With digits "00012345", scale 2 gives
// 123.45, scale 0 gives 12345 and scale -3 gives 12345000. Empty digits count as zero, which
// callers that strip zeros themselves rely on.
char* WriteCanonicalDecimal(char* to, std::string_view digits, bool negative, int scale) {
    const auto put = [&to](std::string_view part) {
        CopySmall(to, part.data(), part.size());
        to += part.size();
    };
    const auto zeros = [&to](std::size_t count) {
        std::memset(to, '0', count);
        to += count;
    };
    // The leading zeros, eight digits at a time: the first byte of eight that is not '0' found
    // without a branch per digit.
    std::size_t first = 0;
    // Callers that can tell their leading zeros from their input pass digits without them.
    bool found = !digits.empty() && digits[0] != '0';
    for (; !found && first + 8 <= digits.size(); first += 8) {
        std::uint64_t eight = 0;
        std::memcpy(&eight, digits.data() + first, 8);
        // For "00012345" the first three bytes become 0 and the fourth 1. On a little-endian
        // machine that is 24 trailing zero bits, and 24 / 8 moves first on by 3.
        const std::uint64_t other = eight ^ 0x3030303030303030u; // 0 bytes where '0' stands
        if (other != 0) {
            if constexpr (std::endian::native == std::endian::little)
                first += static_cast<std::size_t>(std::countr_zero(other)) / 8;
            else
                first += static_cast<std::size_t>(std::countl_zero(other)) / 8;
            found = true;
            break;
        }
    }
    // Handles the last digits, fewer than eight, when no other digit has turned up yet.
    while (!found && first < digits.size() && digits[first] == '0')
        ++first;
    // Nothing but zeros, or no digits at all. The sign is dropped, and a positive scale still
    // shows its decimals: scale 2 gives 0.00.
    if (first == digits.size()) {
        *to++ = '0'; // zero, never negative
        if (scale > 0) {
            *to++ = '.';
            zeros(static_cast<std::size_t>(scale));
        }
        return to;
    }
    digits.remove_prefix(first);
    if (negative)
        *to++ = '-';
    if (scale <= 0) {
        put(digits);
        zeros(static_cast<std::size_t>(-scale));
        return to;
    }
    const auto decimals = static_cast<std::size_t>(scale);
    // The comparison is strict so that a digit stays before the point: "123" at scale 2 gives
    // 1.23, while "12" at scale 2 takes the other branch and gives 0.12.
    if (digits.size() > decimals) {
        put(digits.substr(0, digits.size() - decimals));
        *to++ = '.';
        put(digits.substr(digits.size() - decimals));
    } else {
        *to++ = '0';
        *to++ = '.';
        // Fills the gap between the point and the first digit: "5" at scale 3 needs two zeros and
        // gives 0.005.
        zeros(decimals - digits.size());
        put(digits);
    }
    return to;
}

// form_ starts as None and is set only once everything the form needs is in place, so each early
// return leaves a writer that declines every field.
FastFieldWriter::FastFieldWriter(const ElementType& type, int layoutCodePage,
                                 const ExportOptions& options)
    : type_(type), json_(options.format == ExportFormat::JsonLines), trim_(options.trim),
      trimLeading_(options.trimLeading) {
    const int codePage = EffectiveCodePage(type, layoutCodePage);
    const bool scaleTaken = type.scale >= -MaxScale && type.scale <= MaxScale;
    switch (type.kind) {
    case ElementKind::Text:
        // A page with a table decodes byte by byte; the others (the default rule, DBCS) do not.
        if (CodePageTable(codePage) == nullptr || IsDbcsCodePage(codePage))
            return;
        for (int byte = 0; byte < 256; ++byte) {
            const char one = static_cast<char>(byte);
            std::string utf8;
            AppendCodePageAsUtf8({&one, 1}, codePage, utf8);
            // A Character holds at most 3 bytes, and MaxSize counts on that limit. One byte that
            // does not fit rules out the whole page.
            if (utf8.empty() || utf8.size() > 3)
                return;
            Character& character = characters_[static_cast<std::size_t>(byte)];
            std::memcpy(character.utf8, utf8.data(), utf8.size());
            character.length = static_cast<unsigned char>(utf8.size());
            character.blank = utf8 == " ";
            character.special = utf8.size() == 1 &&
                                IsSpecial(static_cast<unsigned char>(utf8[0]), options.format);
            // 0 in single_ means "not here", so a byte that decodes to NUL cannot be entered; it
            // is written through characters_ instead.
            if (utf8.size() == 1 && !character.special && utf8[0] != '\0')
                single_[static_cast<std::size_t>(byte)] = static_cast<unsigned char>(utf8[0]);
        }
        form_ = Form::Text;
        return;
    case ElementKind::Packed:
        if (scaleTaken)
            form_ = Form::Packed;
        return;
    case ElementKind::Zoned:
        // WriteZoned tests for the EBCDIC digit bytes F0 to F9, so other code pages, and the other
        // sign placements, are left to the decoder.
        if (scaleTaken && IsEbcdic(codePage) &&
            (type.sign == ZonedSign::Unsigned || type.sign == ZonedSign::TrailingOverpunch))
            form_ = Form::Zoned;
        return;
    case ElementKind::Binary:
        if (scaleTaken)
            form_ = Form::Binary;
        return;
    case ElementKind::National:
    case ElementKind::Hex:
    case ElementKind::Float:
    case ElementKind::Edited: // read through its picture by the decoder
        return;
    }
}

// Must stay an upper bound for each routine below, since they write without checking for room.
// Text allows 3 bytes a character and two JSON quotes. The numeric forms allow their digits,
// |scale| zeros and 4 more for the sign, a leading 0 and the point; 20 is the digit count of the
// largest 64-bit number.
std::size_t FastFieldWriter::MaxSize(std::size_t length) const {
    const auto scale = static_cast<std::size_t>(type_.scale < 0 ? -type_.scale : type_.scale);
    switch (form_) {
    case Form::None:
        return 0;
    case Form::Text:
        return 3 * length + 2;
    case Form::Packed:
        return 2 * length + scale + 4;
    case Form::Zoned:
        return length + scale + 4;
    case Form::Binary:
        return 20 + scale + 4;
    }
    return 0;
}

char* FastFieldWriter::Write(char* to, std::string_view bytes) const {
    switch (form_) {
    case Form::None:
        return nullptr;
    case Form::Text:
        return WriteText(to, bytes);
    case Form::Packed:
        return WritePacked(to, bytes);
    case Form::Zoned:
        return WriteZoned(to, bytes);
    case Form::Binary:
        return WriteBinary(to, bytes);
    }
    return nullptr;
}

bool FastFieldWriter::TryAppend(std::string& out, std::string_view bytes) const {
    if (form_ == Form::None)
        return false;
    const std::size_t old = out.size();
    // Growing the string may move its buffer, so bytes must not point into out.
    out.resize(old + MaxSize(bytes.size()));
    char* const end = Write(out.data() + old, bytes);
    // Cuts back to what was written, or to the old length on a null result, which also removes
    // partial output.
    out.resize(end ? static_cast<std::size_t>(end - out.data()) : old);
    return end != nullptr;
}

char* FastFieldWriter::WriteText(char* to, std::string_view bytes) const {
    const auto at = [&](std::size_t i) -> const Character& {
        return characters_[static_cast<unsigned char>(bytes[i])];
    };
    // Trimming comes first and works on decoded blanks, so a special character can only be met in
    // what is left. A field of blanks alone ends up empty, or as "" in JSON.
    std::size_t begin = 0;
    std::size_t end = bytes.size();
    if (trim_)
        while (end > begin && at(end - 1).blank)
            --end;
    if (trimLeading_)
        while (begin < end && at(begin).blank)
            ++begin;
    if (json_)
        *to++ = '"';
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t i = begin;
    // Characters of one byte, the usual case, a byte at a time.
    for (; i < end && single_[data[i]] != 0; ++i)
        *to++ = static_cast<char>(single_[data[i]]);
    for (; i < end; ++i) {
        const Character& character = at(i);
        if (character.special)
            return nullptr;
        // Copies 3 bytes whatever the length, then moves on by the real length; the next character
        // overwrites the surplus. MaxSize leaves room for this even at the last character.
        std::memcpy(to, character.utf8, 3);
        to += character.length;
    }
    if (json_)
        *to++ = '"';
    return to;
}

// Each byte holds two digits, except the last, which holds a digit and the sign: 12 3D is -123, or
// -1.23 at scale 2. The limit of 32 bytes gives at most 63 digits, which fit the buffer.
char* FastFieldWriter::WritePacked(char* to, std::string_view bytes) const {
    if (bytes.empty() || bytes.size() > MaxDigits / 2)
        return nullptr;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t length = bytes.size();
    const std::size_t nibbles = 2 * length - 1; // without the sign
    // The half-bytes in front that the type's digit count does not cover: when PackedDigits gives
    // 2 for a 2-byte field, there are 3 digit half-bytes and so 1 pad.
    const std::size_t pads = nibbles - static_cast<std::size_t>(PackedDigits(length, type_));
    // Every half-byte but the sign as a digit, a byte at a time.
    char digits[MaxDigits];
    bool allDigits = true;
    for (std::size_t i = 0; i + 1 < length; ++i) {
        // Failures are gathered and tested once after the loop, which keeps a branch out of each
        // byte.
        allDigits &= PackedPairs.digits[data[i]];
        std::memcpy(digits + 2 * i, PackedPairs.text[data[i]].data(), 2);
    }
    const unsigned last = data[length - 1];
    allDigits &= (last >> 4) <= 9;
    digits[nibbles - 1] = static_cast<char>('0' + (last >> 4));
    if (!allDigits)
        return nullptr;
    for (std::size_t k = 0; k < pads; ++k)
        if (digits[k] != '0')
            return nullptr; // a pad that is not 0: a warning to say
    const unsigned sign = last & 0xF;
    const bool negative = sign == 0xD;
    if (sign != 0xC && sign != 0xF && !negative)
        return nullptr;
    if (!type_.isSigned && sign != 0xF)
        return nullptr; // invalid, or a warning to say
    // The leading zero half-bytes, told from the bytes read (the digits just written would be
    // read back before their stores are done).
    std::size_t zeroBytes = 0;
    while (zeroBytes + 1 < length && data[zeroBytes] == 0)
        ++zeroBytes;
    // For 00 12 3C, one zero byte counts 2 and the high half of 12 is not 0, so "123" is passed
    // on. For 00 0C the count is 3, all the digits, and the empty text is written as zero.
    const std::size_t zeros = 2 * zeroBytes + ((data[zeroBytes] >> 4) == 0 ? 1 : 0);
    const std::size_t start = std::max(pads, zeros);
    return WriteCanonicalDecimal(to, {digits + start, nibbles - start}, negative, type_.scale);
}

// One digit per byte, with the sign in the high half of the last byte: F1 F2 D3 is -123. C and F
// there are positive, and an unsigned type takes F alone.
char* FastFieldWriter::WriteZoned(char* to, std::string_view bytes) const {
    if (bytes.empty() || bytes.size() > MaxDigits)
        return nullptr;
    char digits[MaxDigits];
    const std::size_t last = bytes.size() - 1;
    for (std::size_t i = 0; i < last; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte < 0xF0 || byte > 0xF9)
            return nullptr;
        digits[i] = static_cast<char>('0' + (byte & 0xF));
    }
    const auto byte = static_cast<unsigned char>(bytes[last]);
    const unsigned zone = byte >> 4;
    if ((byte & 0xF) > 9 ||
        (type_.sign == ZonedSign::Unsigned ? zone != 0xF : zone != 0xF && zone != 0xC && zone != 0xD))
        return nullptr;
    digits[last] = static_cast<char>('0' + (byte & 0xF));
    // The leading zeros, told from the bytes read, as for packed numbers.
    std::size_t zeros = 0;
    while (zeros < last && static_cast<unsigned char>(bytes[zeros]) == 0xF0)
        ++zeros;
    // The loop stops before the last byte because its zone may be a sign. If its digit is 0 too,
    // the whole value is zero and no digits are passed on.
    if (zeros == last && (byte & 0xF) == 0)
        zeros = bytes.size();
    return WriteCanonicalDecimal(to, {digits + zeros, bytes.size() - zeros}, zone == 0xD,
                                 type_.scale);
}

// Takes 2, 4 and 8 byte fields only. The magnitude is unsigned and the sign comes back separately,
// so to_chars writes plain digits, at most 20, and cannot run out of the 24 bytes.
char* FastFieldWriter::WriteBinary(char* to, std::string_view bytes) const {
    const std::size_t length = bytes.size();
    if (length != 2 && length != 4 && length != 8)
        return nullptr;
    bool negative = false;
    const std::uint64_t magnitude = BinaryMagnitude(bytes, type_, negative);
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, magnitude);
    return WriteCanonicalDecimal(to, {digits, static_cast<std::size_t>(result.ptr - digits)},
                                 negative, type_.scale);
}

} // namespace lintavo
