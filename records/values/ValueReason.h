// Helpers the element decoders share to set a decoded value's status and compose its reason
// in the value's own storage (no allocation once the strings have grown).
#pragma once

#include "records/values/ElementDecoding.h"

#include <string>
#include <string_view>

namespace lintavo {

// Starts a value: Valid, no text, no reason.
void ClearValue(DecodedValue& out);
// Makes the value invalid (no text) and returns its reason, emptied, for the caller to write.
std::string& MarkInvalid(DecodedValue& out, InvalidKind kind = InvalidKind::Other);
// Makes the value invalid with `reason`.
void SetInvalid(DecodedValue& out, std::string_view reason, InvalidKind kind = InvalidKind::Other);
// Starts a further note on a valid value ("; " between notes) and returns the reason to append
// to; `warning` turns the status to Warning.
std::string& AddNote(DecodedValue& out, bool warning);

// Appends "0x4E".
void AppendHexByte(std::string& out, unsigned char byte);
// Appends "4E".
void AppendHexDigits(std::string& out, unsigned char byte);
// Appends one upper-case hex digit (0 to 15).
void AppendHexDigit(std::string& out, unsigned value);
// Appends a number in decimal.
void AppendNumber(std::string& out, long long number);
// Appends "byte 3 is 0xC1, " as the start of a fault in the byte at `index` (from 0).
void AppendByteAt(std::string& out, std::size_t index, unsigned char byte);
// Appends a code point (up to U+FFFF, as the tables hold) as UTF-8.
void AppendUtf8(std::string& out, char32_t character);

} // namespace lintavo
