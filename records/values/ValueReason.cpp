/*
 * Fills in the status, text and reason of a DecodedValue and appends the pieces a reason is made
 * of. MarkInvalid and AddNote hand back the value's own reason string, and the Append functions
 * then write into it in place. MarkInvalid empties that string first while AddNote keeps it, so
 * notes add up but a fault replaces them.
 */
#include "records/values/ValueReason.h"

#include <charconv>

namespace lintavo {

void ClearValue(DecodedValue& out) {
    out.status = ValueStatus::Valid;
    out.invalid = InvalidKind::None;
    out.text.clear();
    out.reason.clear();
}

std::string& MarkInvalid(DecodedValue& out, InvalidKind kind) {
    out.status = ValueStatus::Invalid;
    out.invalid = kind;
    out.text.clear();
    out.reason.clear();
    return out.reason;
}

// `reason` must not point into `out`: MarkInvalid empties its strings before the new text is
// copied.
void SetInvalid(DecodedValue& out, std::string_view reason, InvalidKind kind) {
    MarkInvalid(out, kind).assign(reason);
}

std::string& AddNote(DecodedValue& out, bool warning) {
    // Without `warning` the status stays as it is, so a plain note does not take back an earlier
    // Warning.
    if (warning)
        out.status = ValueStatus::Warning;
    if (!out.reason.empty())
        out.reason += "; ";
    return out.reason;
}

void AppendHexDigit(std::string& out, unsigned value) {
    // The mask lets AppendHexDigits pass a whole byte for its low digit: 0x4E gives E.
    out += "0123456789ABCDEF"[value & 0xF];
}

void AppendHexDigits(std::string& out, unsigned char byte) {
    AppendHexDigit(out, byte >> 4);
    AppendHexDigit(out, byte);
}

void AppendHexByte(std::string& out, unsigned char byte) {
    out += "0x";
    AppendHexDigits(out, byte);
}

void AppendNumber(std::string& out, long long number) {
    // The longest long long, the lowest negative one, takes 20 characters, so the buffer cannot
    // run out and the result needs no check.
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, number);
    out.append(digits, result.ptr);
}

void AppendByteAt(std::string& out, std::size_t index, unsigned char byte) {
    out += "byte ";
    AppendNumber(out, static_cast<long long>(index) + 1);
    out += " is ";
    AppendHexByte(out, byte);
    out += ", ";
}

void AppendUtf8(std::string& out, char32_t character) {
    const auto code = static_cast<unsigned>(character);
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        // Two bytes carry 5 and 6 bits of the code: U+00E9 becomes 0xC3 0xA9.
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

} // namespace lintavo
