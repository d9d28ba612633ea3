/*
 * Sorts the records of a text by kind and makes the layout that shows one kind alone.
 * IndexRecordKinds lets VisitRecordKinds call back for each record it visits, then joins the two
 * halves' lists into one list of rows per kind and one for records of no kind. KindLayout copies a
 * layout and rebuilds its per-column lists and its tables for the chosen elements, so that column
 * numbers in the result count within the kind.
 */
#include "RecordKindIndex.h"

#include <algorithm>
#include <array>

namespace lintavo {

KindIndex IndexRecordKinds(const LoadedText& text, const Layout& layout,
                           const KindProgress& progress, const KindPassOptions& options) {
    KindIndex index;
    const KindMatcher matcher(layout);
    const auto kinds = static_cast<std::size_t>(matcher.KindCount());
    const std::size_t records = text.LineCount();
    index.kindOf.assign(records, 0);
    // Each half lists its records apart; the helper's lists are put after the caller's.
    std::array<std::vector<std::vector<std::uint32_t>>, 2> halves;
    for (auto& half : halves)
        half.resize(kinds + 1);
    std::uint8_t* kindOf = index.kindOf.data();
    // Kinds count from 0 but are stored plus one, so 0 is left for a record of no kind; kind 2 is
    // stored as 3. Such a record goes to the extra list at index `kinds`.
    const KindVisit visit = [&halves, kindOf, kinds](int half, std::size_t row, std::string_view,
                                                     int kind) {
        kindOf[row] = static_cast<std::uint8_t>(kind + 1);
        halves[static_cast<std::size_t>(half)][kind < 0 ? kinds : static_cast<std::size_t>(kind)]
            .push_back(static_cast<std::uint32_t>(row));
    };
    // After a cancel the records not visited keep 0 in kindOf too, but they appear in neither
    // `rows` nor `unknown`.
    index.cancelled = !VisitRecordKinds(text, matcher, visit, progress, options);
    index.rows.resize(kinds);
    for (std::size_t k = 0; k <= kinds; ++k) {
        std::vector<std::uint32_t>& rows = k < kinds ? index.rows[k] : index.unknown;
        rows = std::move(halves[0][k]);
        rows.insert(rows.end(), halves[1][k].begin(), halves[1][k].end());
    }
    return index;
}

Layout KindLayout(const Layout& layout, int kind, std::vector<int>* elementNumbers) {
    std::vector<int> numbers;
    if (kind >= 0 && kind < static_cast<int>(layout.kinds.kinds.size()))
        numbers = layout.kinds.kinds[static_cast<std::size_t>(kind)].elements;
    // A kind out of range, or one that names no elements, gets every cut column.
    if (numbers.empty())
        for (int k = 1; k <= layout.CutColumns(); ++k)
            numbers.push_back(k);
    Layout made = layout;
    const QStringList captions = layout.CutCaptions();
    made.numCols = static_cast<int>(numbers.size());
    made.elements.clear();
    made.types.clear();
    made.captions.clear();
    made.widths.clear();
    for (const int number : numbers) {
        const auto at = static_cast<std::size_t>(number - 1);
        made.elements.push_back(layout.elements[at]);
        made.types.push_back(layout.types[at]);
        made.captions.append(number <= captions.size() ? captions[number - 1]
                                                       : layout.captions.value(number - 1));
        made.widths.push_back(at < layout.widths.size() ? layout.widths[at] : 50);
    }
    // OCCURS ... DEPENDING ON tables numbered as the kind's columns: a table is kept when its
    // count and all its occurrences are among the kind's elements, the occurrences one after
    // the other; the kind's other tables are read at their maximum (no count to read them by).
    made.odoTables.clear();
    // Columns count from 1, so 0 can stand for an element the kind lacks.
    auto columnOf = [&](int number) {
        const auto at = std::find(numbers.begin(), numbers.end(), number);
        return at == numbers.end() ? 0 : static_cast<int>(at - numbers.begin()) + 1;
    };
    for (const OdoTable& table : layout.odoTables) {
        OdoTable mapped = table;
        mapped.countElement = columnOf(table.countElement);
        mapped.firstElement = columnOf(table.firstElement);
        mapped.lastElement = columnOf(table.lastElement);
        // With numbers 1, 3, 4, 5 and a table over elements 3 to 5 counted by 1, the table maps to
        // columns 2 to 4 and is kept. Equal distance is not enough: 1, 3, 6, 5 also gives 2 to 4,
        // and only the loop below sees that 6 is not 4.
        bool whole = mapped.countElement > 0 && mapped.firstElement > 0 &&
                     mapped.lastElement - mapped.firstElement == table.lastElement - table.firstElement;
        for (int k = 0; whole && k <= table.lastElement - table.firstElement; ++k)
            whole = numbers[static_cast<std::size_t>(mapped.firstElement - 1 + k)] == table.firstElement + k;
        if (whole)
            made.odoTables.push_back(mapped);
    }
    if (elementNumbers)
        *elementNumbers = numbers;
    if (made.numCols == 0) { // keep the grid's one column
        made.captions.append(QString());
        made.widths.push_back(50);
    }
    return made;
}

} // namespace lintavo
