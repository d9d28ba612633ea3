/*
 * Maps between the rows of a grid showing one kind and the file's records, and words the names and
 * counts that go with kinds. A row list holds ascending record numbers; without a list, row and
 * record are the same number. A kind's captions over a cell are found by the overlap of byte
 * spans.
 */
#include "records/model/KindView.h"

#include "records/model/CellDescription.h"

#include <algorithm>

namespace lintavo {

std::size_t RecordOfRow(const std::vector<std::uint32_t>* rows, std::size_t row) {
    if (!rows)
        return row;
    // The largest size_t stands for no record; a caller must test for it before using the result
    // as an index.
    return row < rows->size() ? (*rows)[row] : static_cast<std::size_t>(-1);
}

long long RowOfRecord(const std::vector<std::uint32_t>* rows, long long record) {
    if (!rows)
        return record;
    // Tested before the cast to 32 bits, which would turn record 4,294,967,296 into 0 and find a
    // wrong row.
    if (record < 0 || record > static_cast<long long>(UINT32_MAX))
        return -1;
    const auto wanted = static_cast<std::uint32_t>(record);
    // Relies on the ascending order. In rows 2, 5, 9, record 5 gives row 1; record 6 stops at 9,
    // which differs, and gives -1.
    const auto at = std::lower_bound(rows->begin(), rows->end(), wanted);
    return at != rows->end() && *at == wanted ? static_cast<long long>(at - rows->begin()) : -1;
}

QString KindCountText(long long shown, long long total, const QString& kindName) {
    // One arg() call: a kind's name holding "%1" stays as written.
    return QStringLiteral("%1 of %2 records: %3").arg(CountText(shown), CountText(total), kindName);
}

QStringList KindCaptionsAt(const Layout& layout, int kind, ElementSpan cell) {
    QStringList captions;
    if (kind < 0 || kind >= static_cast<int>(layout.kinds.kinds.size()) || cell.width <= 0)
        return captions;
    const QStringList names = layout.CutCaptions();
    const long long cellEnd = static_cast<long long>(cell.start) + cell.width; // past the last
    for (const int number : layout.kinds.kinds[static_cast<std::size_t>(kind)].elements) {
        if (number < 1 || number > static_cast<int>(layout.elements.size()))
            continue;
        const ElementSpan& span = layout.elements[static_cast<std::size_t>(number - 1)];
        const long long end = static_cast<long long>(span.start) + span.width;
        // Spans that only touch share no byte: a cell at 5 of width 5 ends before 10, so an
        // element starting at 10 is left out and one starting at 9 is named.
        if (span.width <= 0 || span.start >= cellEnd || end <= cell.start)
            continue;
        QString caption = number <= names.size() ? names[number - 1] : QString();
        if (caption.isEmpty())
            caption = QStringLiteral("(no caption, element %1)").arg(number);
        captions << QStringLiteral("%1 (bytes %2\u2013%3)")
                        .arg(caption, CountText(span.start), CountText(end - 1));
    }
    return captions;
}

QString KindNameOf(const Layout& layout, int kind) {
    if (kind < 0 || kind >= static_cast<int>(layout.kinds.kinds.size()))
        return QStringLiteral("(none)");
    return layout.kinds.kinds[static_cast<std::size_t>(kind)].name;
}

} // namespace lintavo
