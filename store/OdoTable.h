// OCCURS m TO n DEPENDING ON: a table of n occurrences in the layout whose count each record
// holds in an earlier element. Kept in a section of our own ([OccursDependingOn]):
//   Mode=shift (later elements move with the count) or max (they stay at n occurrences)
//   Table1=count=2 first=3 last=8 size=4 min=0 max=3
// count: the element holding the count; first, last: the elements of the n occurrences; size:
// the bytes of one occurrence; min, max: m and n. Element numbers count from 1.
#pragma once

#include <QString>
#include <optional>

namespace lintavo {

// A table's bytes at n occurrences at most (max x size): what a record can hold, and what keeps
// the shift of later elements within an int.
constexpr long long MaxOdoTableBytes = 16 * 1024 * 1024;

struct OdoTable {
    int countElement = 0;
    int firstElement = 0;
    int lastElement = 0;
    int size = 0;
    int min = 0;
    int max = 0;
    bool operator==(const OdoTable&) const = default;
};

// "count=2 first=3 last=8 size=4 min=0 max=3".
QString FormatOdoTable(const OdoTable& table);
// The table, or the reason it cannot be read (a missing or unknown word, a count element not
// before the table, min above max ...).
struct ParsedOdoTable {
    std::optional<OdoTable> table;
    QString problem;
};
ParsedOdoTable ParseOdoTable(const QString& text);

} // namespace lintavo
