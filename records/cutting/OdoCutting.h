// The one rule by which a record with OCCURS ... DEPENDING ON tables is cut: each table's count
// is read from its count element (earlier in the record), occurrences past the count are absent
// (not invalid), and the elements after a table move back by (n - count) occurrences, or stay
// where n occurrences put them when the layout says Mode=max. A count that does not read, or
// lies outside m..n, makes the record invalid: its count element carries the reason.
#pragma once

#include "store/Layout.h"

#include <string>
#include <string_view>
#include <vector>

namespace lintavo {

struct OdoCut {
    // Every cut element's start and width in this record (indexes as the layout's elements).
    ElementLayout spans;
    // Where the element has no place in this record: 1 for an occurrence past its table's
    // count, 2 for an element whose place follows a count that cannot be used; else 0.
    std::vector<char> absent;
    // The element (from 0) whose count could not be used, -1 when the record is valid.
    int badCountElement = -1;
    // Why ("count 7 is outside 0 to 3 (OCCURS 0 TO 3)").
    std::string reason;
    bool Valid() const { return badCountElement < 0; }
};

// Cuts `record` by `layout`'s elements and ODO tables into `out` (its storage reused). With no
// tables, the layout's elements as they are. In an invalid record the tables from the bad one
// on are read at their maximum with Mode=max; with Mode=shift their occurrences and every
// element after them are absent, as their places are unknown.
void CutOdoRecord(std::string_view record, const Layout& layout, OdoCut& out);

} // namespace lintavo
