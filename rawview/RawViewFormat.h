// How the raw view reads a file's bytes: where its rows break and how its bytes become text.
// Lines by the line rule, or in an EBCDIC code page at its breaks; records of a fixed length
// with no breaks one a row; bytes as UTF-8 else Latin-1, or through an EBCDIC page's table.
#pragma once

#include "platform/CodePage.h"
#include "store/RecordFormat.h"

#include <cstddef>

#include "store/RecordFormat.h"

namespace lintavo {

// Where the rows of a text end.
enum class BreakRule {
    Ascii,  // CR LF, a lone CR or a lone LF
    Ebcdic, // the same with NL (0x15) and LF (0x25) in the part of LF, CR 0x0D (LineRule.h)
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
    // The format the file is read in for the view: fixed-length records as they are, any other
    // format by the line rule (RDW and BDW files are shown as lines).
    RecordFormat ReadAs() const { return FixedRows() ? records : RecordFormat{}; }
};

} // namespace lintavo
