// Reading a data file as records of its layout's format: lines (with ASCII or EBCDIC line
// breaks), fixed-length records (with or without a line break after each), or records with
// record descriptor words, optionally in blocks with block descriptor words. Every format gives
// a LoadedText whose lines are the records, so whatever shows, finds, checks or exports lines
// works on records alike.
#pragma once

#include "records/framing/LoadedText.h"
#include "store/RecordFormat.h"

#include <QString>
#include <memory>
#include <string_view>

namespace lintavo {

// Reads the file as records of `format`:
//  - Lines: as LoadTextFile, the line breaks those of EBCDIC when `ebcdicLineBreaks` (NL 0x15
//    and LF 0x25, CR 0x0D as in ASCII; see LineRule.h).
//  - Fixed kinds: the file is mapped, never read whole, so a file of any size opens at once and
//    costs no memory of its own; a last record cut short is shown shorter and reported. With a
//    break after each record, every break is checked in one pass over the file (on two threads
//    for a big file, with progress) and the records without it are reported.
//  - RDW and BDW: the file is mapped and the records indexed in one pass (8 bytes a record); a
//    bad descriptor word stops the reading with its fault, the records before it kept.
// The faults found are in the result's Faults(). Raises the file error when the file cannot be
// opened or mapped, "... has more lines than the grid can show." past limits.maxLines records,
// and "There is not enough memory ..." when the index would not fit. Returns nothing when the
// progress callback cancelled.
std::shared_ptr<const LoadedText> LoadRecordFile(const QString& path, const RecordFormat& format,
                                                 bool ebcdicLineBreaks,
                                                 const LoadProgress& progress = {},
                                                 const LoadLimits& limits = {});

// The same over bytes in memory, copied (for checks and fuzzing); one thread, no progress.
// `shownName` names the bytes in the errors.
std::shared_ptr<const LoadedText> IndexRecordBytes(std::string_view bytes,
                                                   const RecordFormat& format,
                                                   bool ebcdicLineBreaks,
                                                   const LoadLimits& limits = {},
                                                   const QString& shownName = {});

} // namespace lintavo
