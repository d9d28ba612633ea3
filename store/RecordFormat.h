// How a file is cut into records: by the line rule, at a fixed byte length (with or without a
// line break after each record), or by record descriptor words (RDW), optionally inside blocks
// with block descriptor words (BDW).
#pragma once

#include "store/ElementType.h"

namespace lintavo {

enum class RecordFormatKind {
    Lines,     // the line rule (in an EBCDIC code page the breaks are 0x15 and 0x25)
    Fixed,     // record k at k x length, no breaks
    FixedCrLf, // length bytes, then CR LF, checked in every record
    FixedLf,   // length bytes, then LF, checked in every record
    Rdw,       // each record after a 4-byte record descriptor word
    Bdw,       // RDW records inside blocks, each after a 4-byte (or extended) block descriptor word
};

struct RecordFormat {
    RecordFormatKind kind = RecordFormatKind::Lines;
    // Fixed kinds: the bytes of a record, its break not counted (at least 1).
    long long length = 0;
    // RDW and BDW: the byte order of the length, and whether it counts the 4 bytes of the
    // descriptor word itself.
    ByteOrder rdwOrder = ByteOrder::Big;
    bool rdwIncludesItself = true;

    bool IsFixed() const {
        return kind == RecordFormatKind::Fixed || kind == RecordFormatKind::FixedCrLf ||
               kind == RecordFormatKind::FixedLf;
    }
    // The bytes of the break after each fixed-length record: 0, 1 or 2.
    int BreakLength() const {
        return kind == RecordFormatKind::FixedCrLf ? 2 : kind == RecordFormatKind::FixedLf ? 1 : 0;
    }
    bool operator==(const RecordFormat&) const = default;
};

} // namespace lintavo
