// What kind of value an element between two boundaries holds, from its columns' statistics and
// sample records: filler, packed, zoned or binary numbers, dates, numbers written in digits
// (with a sign and a point), or text.
#pragma once

#include "records/guess/ColumnProfile.h"
#include "store/ElementType.h"

#include <QString>

#include <string>
#include <vector>

namespace lintavo {

enum class GuessedKind { Text, Filler, Number, Date, Packed, Zoned, Binary };

struct GuessedType {
    GuessedKind kind = GuessedKind::Text;
    // What a layout keeps of it (text for filler, dates and numbers in digits).
    ElementType type;
    // "text", "filler", "number signed point=2", "date YYYYMMDD", "packed digits=9", ...
    QString word;
};

// `first` and `end` are positions from 0; `samples` the records as characters (EBCDIC text
// translated).
GuessedType GuessElementType(const std::vector<ColumnStats>& stats, int first, int end,
                             const std::vector<std::string>& samples, bool ebcdic);

} // namespace lintavo
