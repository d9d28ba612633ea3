// Single-byte code pages: the EBCDIC pages the program decodes, their tables made at build time
// from the system's iconv (never typed by hand), and the one rule by which bytes in a code page
// become text.
#pragma once

#include <QString>

#include <span>
#include <string>
#include <string_view>

namespace lintavo {

// The code page that means "the layout's" on an element, and "UTF-8 where the bytes are
// UTF-8, otherwise Latin-1" on a layout.
inline constexpr int DefaultCodePage = 0;

// The EBCDIC code pages with a table, by number, ascending: 37, 273, 277, 278, 280, 284, 285,
// 297, 500, 870, 871, 1025, 1026, 1047, 1140-1149, 1153, 1154, 1155.
std::span<const int> EbcdicCodePages();
// Whether `codePage` is one of them.
bool IsEbcdic(int codePage);
// Mixed single- and double-byte EBCDIC pages (930, 933, 935, 937, 939): known, not decoded.
bool IsDbcsCodePage(int codePage);
// The Unicode character (code point) of each byte value, or nullptr for a page without a table.
const char16_t* CodePageTable(int codePage);
// "037", "1047": the name a layout file and the windows use; ParseCodePage takes it back (also
// "37", "IBM037", "IBM-1047", "CP500", and "default" or the empty text for DefaultCodePage);
// -1 for a name it does not know.
QString CodePageName(int codePage);
int ParseCodePage(std::string_view name);

// Bytes in an EBCDIC code page as UTF-8, appended to `out`; a page without a table (the
// default page) as AppendShownAsUtf8 does.
void AppendCodePageAsUtf8(std::string_view bytes, int codePage, std::string& out);
// Bytes in a code page as text: DefaultCodePage (and any page without a table) decodes as
// DecodeBytes does.
QString DecodeCodePage(std::string_view bytes, int codePage);

} // namespace lintavo
