// The list of a copybook's layout, like a compiler's.
#include "store/copybook/CopybookLayout.h"

#include <algorithm>
#include <array>

namespace lintavo {

// Works in passes over the same cells: every row becomes text first, then each column takes the
// width of its longest cell, the heading included, and then the lines are joined. An empty layout
// gives an empty string rather than a bare heading.
QString FormatCopybookList(const CopybookLayout& layout) {
    if (layout.rows.empty())
        return {}; // no record read, or one refused before its items were placed
    using Cells = std::array<QString, 9>;
    std::vector<Cells> lines;
    lines.reserve(layout.rows.size() + 1);
    lines.push_back({QStringLiteral("LEVEL"), QStringLiteral("NAME"), QStringLiteral("START"),
                     QStringLiteral("END"), QStringLiteral("LENGTH"), QStringLiteral("TYPE"),
                     QStringLiteral("DIGITS"), QStringLiteral("SCALE"), QStringLiteral("NOTES")});
    for (const CopybookRow& row : layout.rows) {
        Cells cells;
        cells[0] = row.level == 0 ? QString()
                                  : QStringLiteral("%1").arg(row.level, 2, 10, QLatin1Char('0'));
        // Names indented by their level, as a listing shows the hierarchy.
        int indent = 0;
        // Levels 2 to 49 are indented: level 5 gives 2 * (1 + 1) = 4 spaces, level 10 gives 6,
        // level 49 gives 20. Level 1 and levels from 50 up stay flush left.
        if (row.level > 1 && row.level < 50)
            indent = 2 * std::min(row.level / 5 + 1, 10);
        cells[1] = QString(indent, QLatin1Char(' ')) + row.name;
        // Positions count from 1, so a start of 0 means the row has none and its cells stay blank.
        // The end is inclusive: start 5 with length 3 ends at 7.
        if (row.start > 0) {
            cells[2] = QString::number(row.start);
            cells[3] = QString::number(row.start + row.length - 1);
            cells[4] = QString::number(row.length);
        }
        cells[5] = row.type;
        // An absent digit count or scale leaves a blank cell, while a scale of 0 is printed as 0.
        cells[6] = row.digits ? QString::number(*row.digits) : QString();
        cells[7] = row.scale ? QString::number(*row.scale) : QString();
        cells[8] = row.notes;
        lines.push_back(std::move(cells));
    }
    std::array<qsizetype, 9> widths{};
    for (const Cells& cells : lines)
        for (std::size_t c = 0; c < cells.size(); ++c)
            widths[c] = std::max(widths[c], cells[c].size());
    // With several level 1 rows the heading names them all; with one or none it takes the layout's
    // own record name.
    QStringList read;
    for (const CopybookRow& row : layout.rows)
        if (row.level == 1)
            read << row.name;
    QString out = QStringLiteral("%1 %2: %3 bytes, %4 elements\n")
                      .arg(read.size() > 1 ? QStringLiteral("Records") : QStringLiteral("Record"),
                           read.size() > 1 ? read.join(QStringLiteral(", ")) : layout.recordName)
                      .arg(layout.recordLength)
                      .arg(layout.elements.size());
    // An upper bound for one line: each width with two separating spaces, and the line feed.
    qsizetype lineWidth = 1;
    for (qsizetype width : widths)
        lineWidth += width + 2;
    out.reserve(out.size() + static_cast<qsizetype>(lines.size()) * lineWidth);
    for (const Cells& cells : lines) {
        QString line;
        for (std::size_t c = 0; c < cells.size(); ++c) {
            // The columns START, END, LENGTH, DIGITS and SCALE, lined up on the right.
            const bool number = c == 2 || c == 3 || c == 4 || c == 6 || c == 7;
            QString cell = number ? cells[c].rightJustified(widths[c])
                                  : cells[c].leftJustified(c + 1 < cells.size() ? widths[c] : 0);
            line += cell + (c + 1 < cells.size() ? QStringLiteral("  ") : QString());
        }
        // A row without notes would otherwise end in the padding of the columns before it.
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
        out += line + QLatin1Char('\n');
    }
    const std::vector<KeyPart>& key = layout.kinds.key;
    // All kinds share one key, so it is repeated on each line; the length is added when above 0.
    for (const RecordKind& kind : layout.kinds.kinds)
        out += QStringLiteral("Kind %1: key %2, values %3, elements %4%5\n")
                   .arg(kind.name, FormatKeyParts(key), FormatKindValues(kind.values, kind.other),
                        FormatElementList(kind.elements),
                        kind.length > 0 ? QStringLiteral(", length %1").arg(kind.length)
                                        : QString());
    return out;
}

} // namespace lintavo
