// Where one field of a record ends and the next begins, read from the statistics of each byte
// position: blank columns meeting used ones, a digit run meeting a letter run in almost every
// record, a field starting after blanks, zero padding starting again, the last byte of a packed
// or signed zoned number, runs of binary bytes. Constant separators (a decimal point, the dashes
// of a date) stay inside their field.
#pragma once

#include "records/guess/ColumnProfile.h"

#include <string>
#include <vector>

namespace lintavo {

struct Boundary {
    int position = 0;     // the first byte of the field that starts here, from 0
    double support = 1.0; // the share of records that show it
};

// The inner boundaries (positions 1 to width - 1), ascending. `ebcdic` turns on the rules of
// mainframe numbers (packed, zoned, binary). `samples` (records as ASCII characters, EBCDIC
// translated), where given, tell a sign that ends its number from one that leads the next.
std::vector<Boundary> FindBoundaries(const ColumnProfile& profile,
                                     const std::vector<ColumnStats>& stats, bool ebcdic,
                                     const std::vector<std::string>* samples = nullptr);

// Dates in runs of digits: where `samples` (records) hold a valid date of 8 digits (YYYYMMDD or
// DDMMYYYY) or of 10 characters (YYYY-MM-DD, with '-', '/' or '.') in nearly every record, the
// date becomes one field: boundaries put at its ends and removed inside; a dashed date followed
// by its time of day (" HH:MM:SS" or "THH:MM:SS") in nearly every record is one field with it. `samples` are records
// as ASCII characters (EBCDIC translated).
void KeepDatesWhole(std::vector<Boundary>& boundaries, const std::vector<std::string>& samples,
                    int width);

// Whether the text is a valid date of one of the forms above.
enum class DateForm { None, Ymd, Dmy, IsoDashed };
DateForm DateFormOf(std::string_view text);

} // namespace lintavo
