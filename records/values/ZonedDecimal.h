// Zoned decimal numbers: a digit a byte, the sign overpunched on the first or last digit or
// kept in a separate byte. EBCDIC elements hold the digits 0xF0-0xF9 and the sign in a zone;
// other elements hold '0'-'9' and the sign as a character (the EBCDIC overpunch translated
// through a code page, or the ASCII compilers' 0x70-0x79 for negative digits: both are read).
#pragma once

#include "records/values/ElementDecoding.h"

#include <string>
#include <string_view>

namespace lintavo {

// The character the EBCDIC overpunch of `digit` (0xC0 + digit positive, 0xD0 + digit
// negative) stands for in `codePage`; 0 when the page has no table.
char16_t OverpunchCharacter(int codePage, int digit, bool negative);

// What one overpunched byte says.
struct SignedDigit {
    bool ok = false;
    int digit = 0;
    bool negative = false;
    char noteZone = 0; // an unusual EBCDIC zone (A, B, E) to name in a note
};

// The overpunched byte of a zoned element that is not EBCDIC. Both ASCII sign forms are read,
// whatever the element's `overpunch` says (which names the form written): the ASCII compilers'
// (0x30-0x39, 0x70-0x79 negative) and the EBCDIC overpunch translated through the element's
// overpunch code page ('{', 'A'-'I', '}', 'J'-'R' for 037; none for a page that is not EBCDIC).
// Files carry one or the other, and no byte means a digit in both.
SignedDigit ReadAsciiOverpunch(unsigned char byte, const ElementType& type);

// The picture of a zoned element ("S9(7)V99"): its digits (the type's, else as many as the
// `length` bytes hold), its scale and whether it is signed.
std::string ZonedPicture(const ElementType& type, std::size_t length);

// Decodes a zoned number of at least one byte; `ebcdic` says the element is EBCDIC. The caller
// has already named all-blank, all-0x00 and all-0xFF bytes.
void DecodeZoned(std::string_view bytes, const ElementType& type, bool ebcdic, DecodedValue& out);

// The status DecodeZoned gives the bytes, without making the value: the same digit and sign
// rules. The caller has already named fillers.
ValueCheck CheckZoned(std::string_view bytes, const ElementType& type, bool ebcdic);

} // namespace lintavo
