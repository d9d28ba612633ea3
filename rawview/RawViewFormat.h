// How the raw view reads a file's bytes: where its rows break and how its bytes become text.
// Lines by the line rule, or in an EBCDIC code page at its breaks; records of a fixed length
// with no breaks one a row; bytes as UTF-8 else Latin-1, or through an EBCDIC page's table.
#pragma once

#include "CodePage.h"
#include "RecordFormat.h"

#include <cstddef>

namespace lintavo {

// Where the rows of a text end.
enum class BreakRule {
    Ascii,  // CR LF, a lone CR or a lone LF
    Ebcdic, // 0x15 (NL) or 0x25 (LF), a 0x0D (CR) just before either part of the break
    Fixed,  // every `length` bytes, no break bytes at all
};

struct RowRule {
    BreakRule breaks = BreakRule::Ascii;
    std::size_t length = 0; // Fixed: the bytes of a row (at least 1)
};

struct RawViewFormat {
    RecordFormat records;
    int codePage = DefaultCodePage;

    bool FixedRows() const {
        return records.kind == RecordFormatKind::Fixed && records.length > 0;
    }
    bool Ebcdic() const { return IsEbcdic(codePage); }
    // Today's view: lines by the line rule, UTF-8 else Latin-1.
    bool Plain() const { return !FixedRows() && !Ebcdic(); }
    RowRule Rows() const {
        if (FixedRows())
            return {BreakRule::Fixed, static_cast<std::size_t>(records.length)};
        return {Ebcdic() ? BreakRule::Ebcdic : BreakRule::Ascii, 0};
    }
};

} // namespace lintavo
