/*
 * Writes common field types straight into export text, without building a DecodedValue. The
 * constructor picks one form from the type, code page and options, and for text also fills a table
 * with the UTF-8 of each byte value. TryAppend then runs the routine of that form on each field.
 * Each routine checks the whole field before it touches the output, so after a false return
 * nothing has been appended and the field can be written another way.
 */
#include "FastFieldWriter.h"

#include "BinaryNumber.h"
#include "CodePage.h"
#include "PackedDecimal.h"

#include <charconv>
#include <cstring>

namespace lintavo {

namespace {

// The scales DecodeElement takes; beyond them a number is invalid.
constexpr int MaxScale = 99;
// The most digits a number written here has.
constexpr std::size_t MaxDigits = 64;

int EffectiveCodePage(const ElementType& type, int layoutCodePage) {
    return type.codePage != DefaultCodePage ? type.codePage : layoutCodePage;
}

// Whether the format writes `character` (a code point) as it is inside a field.
bool IsSpecial(char32_t character, ExportFormat format) {
    // True for a character that cannot be copied unchanged: a delimiter, quote or line break in
    // CSV, a tab or line break in TSV, a control character, quote or backslash in JSON. AppendText
    // gives up on a field that holds one.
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

} // namespace

// Places the decimal point by text alone, so no digit is rounded. Leading zeros go first: "00123"
// with scale 2 gives 1.23, and with scale 5 gives 0.00123, two zeros being added to fill the five
// decimals.
void AppendCanonicalDecimal(std::string& out, std::string_view digits, bool negative,
                            int scale) {
    const std::size_t first = digits.find_first_not_of('0');
    // No digit but 0, or no digit at all, is zero. It keeps its decimals, 0.00 for scale 2, but
    // gets no sign and no zeros for a negative scale.
    if (first == std::string_view::npos) {
        out += '0'; // zero, never negative
        if (scale > 0) {
            out += '.';
            out.append(static_cast<std::size_t>(scale), '0');
        }
        return;
    }
    digits.remove_prefix(first);
    if (negative)
        out += '-';
    // A negative scale stands for zeros left off the right end: "12" with scale -2 gives 1200.
    if (scale <= 0) {
        out.append(digits);
        out.append(static_cast<std::size_t>(-scale), '0');
        return;
    }
    const auto decimals = static_cast<std::size_t>(scale);
    if (digits.size() > decimals) {
        out.append(digits.substr(0, digits.size() - decimals));
        out += '.';
        out.append(digits.substr(digits.size() - decimals));
    } else {
        out += "0.";
        out.append(decimals - digits.size(), '0');
        out.append(digits);
    }
}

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
            // A table entry is copied as three bytes in AppendText, so a page with a longer or an
            // empty result for some byte gets no text form.
            if (utf8.empty() || utf8.size() > 3)
                return;
            Character& character = characters_[static_cast<std::size_t>(byte)];
            std::memcpy(character.utf8, utf8.data(), utf8.size());
            character.length = static_cast<unsigned char>(utf8.size());
            // Judged by the decoded character, so trimming works alike for 0x40 in an EBCDIC page
            // and 0x20 in an ASCII one.
            character.blank = utf8 == " ";
            character.special = utf8.size() == 1 &&
                                IsSpecial(static_cast<unsigned char>(utf8[0]), options.format);
        }
        // Set last, so a table left half filled by the return above is not used.
        form_ = Form::Text;
        return;
    case ElementKind::Packed:
        if (scaleTaken)
            form_ = Form::Packed;
        return;
    case ElementKind::Zoned:
        // AppendZoned reads EBCDIC digits, zone F, with a sign at most in the zone of the last
        // byte. Other pages and sign positions get no form here.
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
        return;
    }
}

bool FastFieldWriter::TryAppend(std::string& out, std::string_view bytes) const {
    switch (form_) {
    case Form::None:
        return false;
    case Form::Text:
        return AppendText(out, bytes);
    case Form::Packed:
        return AppendPacked(out, bytes);
    case Form::Zoned:
        return AppendZoned(out, bytes);
    case Form::Binary:
        return AppendBinary(out, bytes);
    }
    return false;
}

bool FastFieldWriter::AppendText(std::string& out, std::string_view bytes) const {
    const auto at = [&](std::size_t i) -> const Character& {
        return characters_[static_cast<unsigned char>(bytes[i])];
    };
    std::size_t begin = 0;
    std::size_t end = bytes.size();
    // Trailing blanks go first, and both loops stop when begin meets end. A field of blanks alone
    // becomes empty, which is still a success: nothing is written, or "" in JSON.
    if (trim_)
        while (end > begin && at(end - 1).blank)
            --end;
    if (trimLeading_)
        while (begin < end && at(begin).blank)
            ++begin;
    // Made in a buffer on the stack and appended once: growing the string by the most the text
    // can take would clear those bytes first.
    constexpr std::size_t MaxCharacters = 256;
    if (end - begin > MaxCharacters)
        return false;
    // Room for three bytes per character and the two JSON quotes. The limit of 256 is tested after
    // trimming, so a longer field passes when enough of it is blank.
    char text[3 * MaxCharacters + 2];
    char* to = text;
    if (json_)
        *to++ = '"';
    for (std::size_t i = begin; i < end; ++i) {
        const Character& character = at(i);
        if (character.special)
            return false;
        // Copies three bytes whatever the length, as a fixed size is quick, but moves on by the
        // real length; the next character or the closing quote overwrites the surplus.
        std::memcpy(to, character.utf8, 3);
        to += character.length;
    }
    if (json_)
        *to++ = '"';
    out.append(text, static_cast<std::size_t>(to - text));
    return true;
}

bool FastFieldWriter::AppendPacked(std::string& out, std::string_view bytes) const {
    if (bytes.empty() || bytes.size() > MaxDigits / 2)
        return false;
    const std::size_t nibbles = 2 * bytes.size() - 1; // without the sign
    // Nibbles in front of the digits the type declares. Three bytes hold five digit nibbles; if
    // PackedDigits gives 4, one is a pad, so 01 23 4C in a signed field with scale 2 skips the 0,
    // collects "1234" and writes 12.34.
    const std::size_t pads =
        nibbles - static_cast<std::size_t>(PackedDigits(bytes.size(), type_));
    char digits[MaxDigits];
    std::size_t count = 0;
    for (std::size_t k = 0; k < nibbles; ++k) {
        const auto byte = static_cast<unsigned char>(bytes[k / 2]);
        const unsigned nibble = k % 2 == 0 ? byte >> 4 : byte & 0xF;
        if (k < pads) {
            if (nibble != 0)
                return false; // a pad that is not 0: a warning to say
            continue;
        }
        if (nibble > 9)
            return false;
        digits[count++] = static_cast<char>('0' + nibble);
    }
    const unsigned sign = static_cast<unsigned char>(bytes.back()) & 0xF;
    const bool negative = sign == 0xD;
    // C and F are positive and D is negative. The other sign nibbles are refused, among them A,
    // which DecodeElement's result may carry a note about.
    if (sign != 0xC && sign != 0xF && !negative)
        return false;
    if (!type_.isSigned && sign != 0xF)
        return false; // invalid, or a warning to say
    AppendCanonicalDecimal(out, {digits, count}, negative, type_.scale);
    return true;
}

bool FastFieldWriter::AppendZoned(std::string& out, std::string_view bytes) const {
    if (bytes.empty() || bytes.size() > MaxDigits)
        return false;
    char digits[MaxDigits];
    const std::size_t last = bytes.size() - 1;
    for (std::size_t i = 0; i < last; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte < 0xF0 || byte > 0xF9)
            return false;
        digits[i] = static_cast<char>('0' + (byte & 0xF));
    }
    const auto byte = static_cast<unsigned char>(bytes[last]);
    const unsigned zone = byte >> 4;
    // The last byte holds a digit and the sign: F1 F2 D3 with scale 1 collects "123", takes zone D
    // as minus and writes -12.3. An unsigned field must have zone F here too.
    if ((byte & 0xF) > 9 ||
        (type_.sign == ZonedSign::Unsigned ? zone != 0xF : zone != 0xF && zone != 0xC && zone != 0xD))
        return false;
    digits[last] = static_cast<char>('0' + (byte & 0xF));
    AppendCanonicalDecimal(out, {digits, bytes.size()}, zone == 0xD, type_.scale);
    return true;
}

bool FastFieldWriter::AppendBinary(std::string& out, std::string_view bytes) const {
    const std::size_t length = bytes.size();
    if (length != 2 && length != 4 && length != 8)
        return false;
    const std::uint64_t value = ReadUnsigned(bytes, type_.order);
    const auto bits = static_cast<unsigned>(length * 8);
    const bool negative = type_.isSigned && (value >> (bits - 1)) != 0;
    std::uint64_t magnitude = value;
    // Two's complement to magnitude: the signed bytes FF FE, high byte first, read as 65534, and
    // 65536 - 65534 = 2. Shifting a 64-bit one by 64 is undefined, so eight bytes take the
    // complement plus one, which also holds for the lowest value.
    if (negative)
        magnitude = bits == 64 ? ~value + 1 : (std::uint64_t{1} << bits) - value;
    char digits[24];
    // A 64-bit magnitude has at most 20 digits, so 24 suffice. to_chars adds no NUL; the length
    // comes from result.ptr.
    const auto result = std::to_chars(digits, digits + sizeof digits, magnitude);
    AppendCanonicalDecimal(out, {digits, static_cast<std::size_t>(result.ptr - digits)},
                           negative, type_.scale);
    return true;
}

} // namespace lintavo
