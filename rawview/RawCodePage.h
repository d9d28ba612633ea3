// Typed and searched text in an EBCDIC code page: characters to bytes through the page's table
// read backwards, and the page's letters folded for a search without case. A character the page
// lacks has no byte: it is never written or searched as another one.
#pragma once

#include <QString>
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lintavo {

class RawCodePage {
public:
    // A page without a table (the default page) encodes nothing.
    explicit RawCodePage(int codePage);

    bool HasTable() const { return table_ != nullptr; }
    int CodePage() const { return codePage_; }
    // The character of each byte; nullptr for a page without a table.
    const char16_t* Table() const { return table_; }

    // The bytes of `text` in the page, or nothing when a character is missing from it (its
    // position in `missing` when given).
    std::optional<std::string> Encode(const QString& text, qsizetype* missing = nullptr) const;
    // Each byte as the byte of its character's upper case (itself when the page has no such
    // byte): bytes that differ only in case fold alike.
    const std::array<unsigned char, 256>& Fold() const { return fold_; }

private:
    std::optional<unsigned char> ByteOf(char16_t character) const;

    int codePage_;
    const char16_t* table_;
    std::vector<std::pair<char16_t, unsigned char>> reverse_; // by character
    std::array<unsigned char, 256> fold_{};
};

} // namespace lintavo
