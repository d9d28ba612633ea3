/*
 * Turns bytes of single-byte EBCDIC pages into text and converts between page numbers and their
 * names. Lookups go through FindTable(), which searches the sorted numbers and returns the page's
 * 256 characters. A page without a table gives nullptr there, and the two decoding functions then
 * fall back to the rule for the default page.
 */
#include "platform/CodePage.h"

#include "platform/Text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

namespace lintavo {

namespace {

struct PageTable {
    int number;
    char16_t characters[256];
};

// Made at build time from iconv (platform/codepages/GenerateCodePages.cpp), ascending by number.
constexpr PageTable kTables[] = {
#include "CodePageTables.inc"
};

constexpr std::size_t kTableCount = sizeof kTables / sizeof kTables[0];

// The numbers stand apart from the tables so that they can be searched and handed out as one span.
// Index i means the same page in both arrays.
constexpr std::array<int, kTableCount> kNumbers = [] {
    std::array<int, kTableCount> numbers{};
    for (std::size_t i = 0; i < kTableCount; ++i)
        numbers[i] = kTables[i].number;
    return numbers;
}();

// The binary search in FindTable() would miss pages if the order were broken, so the build stops
// instead.
static_assert(std::is_sorted(kNumbers.begin(), kNumbers.end()), "tables ascending by number");

constexpr int kDbcsPages[] = {930, 933, 935, 937, 939};

const PageTable* FindTable(int codePage) {
    // lower_bound gives the first number not below the one asked for: 38 lands on 273, which is
    // not equal, so there is no table.
    const auto found = std::lower_bound(kNumbers.begin(), kNumbers.end(), codePage);
    if (found == kNumbers.end() || *found != codePage)
        return nullptr;
    return &kTables[found - kNumbers.begin()];
}

// Only `text` is lowered, so `prefix` must be given in lower case. The cast matters because
// tolower() is undefined for negative values.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    }
    return true;
}

// A char16_t needs three bytes at most: U+00E9 becomes C3 A9 and U+20AC becomes E2 82 AC.
// Surrogate pairs are not joined.
void AppendUtf8(char16_t character, std::string& out) {
    const unsigned code = character;
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

} // namespace

std::span<const int> EbcdicCodePages() {
    return kNumbers;
}

bool IsEbcdic(int codePage) {
    return FindTable(codePage) != nullptr;
}

bool IsDbcsCodePage(int codePage) {
    return std::find(std::begin(kDbcsPages), std::end(kDbcsPages), codePage) !=
           std::end(kDbcsPages);
}

// The pointer leads into static data of 256 entries: the caller does not free it, and must index
// it with an unsigned byte.
const char16_t* CodePageTable(int codePage) {
    const PageTable* table = FindTable(codePage);
    return table != nullptr ? table->characters : nullptr;
}

QString CodePageName(int codePage) {
    if (codePage == DefaultCodePage)
        return QStringLiteral("default");
    // Three digits at least, as the pages are named: 037, 500, 1047.
    return QStringLiteral("%1").arg(codePage, 3, 10, QLatin1Char('0'));
}

// " IBM-1047 " is trimmed, loses "IBM" and then the hyphen, and gives 1047. An empty name means
// the default page, but a bare "IBM" gives -1, and so does "0".
int ParseCodePage(std::string_view name) {
    while (!name.empty() && (name.front() == ' ' || name.front() == '\t'))
        name.remove_prefix(1);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t'))
        name.remove_suffix(1);
    if (name.empty() || (name.size() == 7 && StartsWithNoCase(name, "default")))
        return DefaultCodePage;
    // "IBM037", "IBM-1047", "CP500", "CP-500" or the bare number.
    std::size_t prefix = StartsWithNoCase(name, "ibm") ? 3 : StartsWithNoCase(name, "cp") ? 2 : 0;
    if (prefix > 0 && name.size() > prefix && name[prefix] == '-')
        ++prefix;
    name.remove_prefix(prefix);
    // Five digits always fit an int.
    if (name.empty() || name.size() > 5)
        return -1;
    int number = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), number);
    // Trailing characters are refused: "37x" stops at the x, before the end.
    if (error != std::errc() || end != name.data() + name.size())
        return -1;
    // A double-byte page is accepted as a name although it has no table here.
    return IsEbcdic(number) || IsDbcsCodePage(number) ? number : -1;
}

void AppendCodePageAsUtf8(std::string_view bytes, int codePage, std::string& out) {
    const PageTable* table = FindTable(codePage);
    if (table == nullptr) {
        // No table: the rule for the default page.
        AppendShownAsUtf8(out, bytes);
        return;
    }
    // Without the cast a byte such as 0xC1 would be a negative index where char is signed; with
    // it, entry 193 is read, an "A" in page 37.
    for (const char byte : bytes)
        AppendUtf8(table->characters[static_cast<unsigned char>(byte)], out);
}

QString DecodeCodePage(std::string_view bytes, int codePage) {
    const PageTable* table = FindTable(codePage);
    if (table == nullptr)
        return DecodeBytes(bytes);
    // Each byte gives exactly one QChar, so the size is known beforehand. The text starts
    // uninitialised, and the loop has to write every position.
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar* characters = text.data();
    for (std::size_t i = 0; i < bytes.size(); ++i)
        characters[i] = QChar(table->characters[static_cast<unsigned char>(bytes[i])]);
    return text;
}

} // namespace lintavo
