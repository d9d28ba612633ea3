/*
 * Builds a cell's tooltip line by line from what the model tells about it. DescribeCell first
 * settles the cases without bytes to explain (no record, the kind column, a column nothing is cut
 * for, an element of another kind), returning early from each; then it places the cell in its
 * record and explains its bytes. A typed element gets its decoded value and the reason for a bad
 * one, plain text a hex line only when some byte cannot be seen. Record numbers and byte positions
 * are shown from 1, while rows and records are counted from 0 inside.
 */
#include "records/model/CellDescription.h"

#include "platform/Text.h"
#include "records/cutting/RecordLengths.h"
#include "records/model/KindView.h"
#include "records/model/RecordModel.h"
#include "records/values/CellText.h"
#include "store/ElementTypeText.h"

#include <QLocale>
#include <QStringList>
#include <algorithm>

namespace lintavo {

namespace {

constexpr std::size_t MaxHexBytes = 64;

// Bytes a reader cannot see on screen: control codes, and where the cell is not UTF-8, the
// C1 codes 128 to 159 of Latin-1.
bool Printable(unsigned char byte, bool utf8) {
    if (byte < 0x20 || byte == 0x7f)
        return false;
    // In UTF-8 the bytes from 0x80 up are parts of longer characters and are not judged on their
    // own. Elsewhere 0x85 is hidden while 0xE9 is shown.
    return utf8 || byte < 0x80 || byte >= 0xa0;
}

// The row's kind, and in a grid of every record, the row's own kind's elements over the cell.
QString KindLine(const RecordModel& model, int row, int column) {
    // The grid's own layout may be that of one kind, numbered by its columns; the kinds' element
    // numbers fit only the layout of all records.
    const Layout all = model.AllRecordsLayout();
    const int kind = model.KindOfRow(row);
    const QString name = KindNameOf(all, kind);
    if (kind < 0)
        return QStringLiteral("Kind: %1 (its key selects no kind)").arg(name);
    // With one kind shown, the grid's elements are that kind's own and need no naming. The column
    // test also keeps a column without a cut element from indexing Elements() below.
    if (model.ShownKind() >= 0 || column >= model.CutColumns())
        return QStringLiteral("Kind: %1").arg(name);
    const QStringList captions =
        KindCaptionsAt(all, kind, model.Elements()[static_cast<std::size_t>(column)]);
    // KindCaptionsAt finds nothing both for a kind without an element list and for one with no
    // element here, so the first case is told apart before captions is judged.
    if (all.kinds.kinds[static_cast<std::size_t>(kind)].elements.empty())
        return QStringLiteral("Kind: %1 (it has every element)").arg(name);
    if (captions.isEmpty())
        return QStringLiteral("Kind: %1; none of its elements is here").arg(name);
    return QStringLiteral("Kind: %1; here its %2").arg(name, captions.join(QStringLiteral(", ")));
}

} // namespace

QString CountText(long long count) {
    return QLocale(QLocale::English).toString(count);
}

QString DescribeCell(const RecordModel& model, int row, int column) {
    if (row < 0 || row >= model.rowCount() || column < 0 || column >= model.columnCount())
        return {};
    QStringList lines;
    // With one kind shown, row 3 can be record 250 of the file, so the lines below name the record
    // and not the row.
    const long long record = model.RecordOf(row);
    const bool kinds = model.Kinds() != nullptr;
    const QString caption = model.Caption(column);
    // One arg() call: a caption holding "%1" or "%2" stays as typed.
    lines << QStringLiteral("%1 (element %2)")
                 .arg(caption.isEmpty() ? QStringLiteral("(no caption)") : caption,
                      QString::number(model.ElementOfColumn(column)));
    const LoadedText* text = model.Text();
    // Rows can stay in the grid with no text behind them (ClearCells keeps them); only the row's
    // own number can be given then.
    if (!text || record < 0 || static_cast<std::size_t>(record) >= text->LineCount()) {
        lines << QStringLiteral("Record %1: no record loaded").arg(CountText(row + 1));
        return lines.join(QLatin1Char('\n'));
    }
    const std::string_view line = text->Line(static_cast<std::size_t>(record));
    if (column == model.KindColumn()) {
        // The kind column has no element number, so the first line is replaced here.
        lines.front() = QStringLiteral("Kind (the record's kind, told by its key)");
        lines << QStringLiteral("Record %1").arg(CountText(record + 1)) << KindLine(model, row, column);
        return lines.join(QLatin1Char('\n'));
    }
    if (column >= model.CutColumns()) {
        lines << QStringLiteral("Record %1: the file type cuts no element for this column")
                     .arg(CountText(record + 1));
        return lines.join(QLatin1Char('\n'));
    }
    if (model.OutOfKind(row, column)) {
        // Shown empty: the record is judged by its own kind's elements alone.
        lines << QStringLiteral("Record %1: not an element of %2 records")
                     .arg(CountText(record + 1),
                          KindNameOf(model.AllRecordsLayout(), model.KindOfRow(row)));
        lines << KindLine(model, row, column);
        return lines.join(QLatin1Char('\n'));
    }
    const std::string_view cell = model.CellBytes(row, column);
    const bool pastEnd = cell.empty() && model.PastEnd(row, column);
    if (pastEnd) {
        lines << QStringLiteral("Record %1: past the record's end, not in this record (the record "
                                "is %2 bytes long)")
                     .arg(CountText(record + 1), CountText(static_cast<long long>(line.size())));
    } else if (cell.empty() && model.Absent(row, column)) {
        // An occurrence is absent either because a count before it cannot be used, which leaves
        // its place unknown, or because it lies past a count. Both tests are needed, as a bad
        // count in the row need not bear on this cell.
        const int bad = model.BadCountColumn(row);
        if (bad >= 0 && model.AfterBadCount(row, column))
            lines << QStringLiteral("Record %1: no place here, as the count in element %2 "
                                    "cannot be used")
                         .arg(CountText(record + 1), QString::number(model.ElementOfColumn(bad)));
        else
            lines << QStringLiteral("Record %1: past its table's count, not in this record")
                         .arg(CountText(record + 1));
    } else if (cell.empty()) {
        lines << QStringLiteral("Record %1: no bytes (the record is %2 bytes long)")
                     .arg(CountText(record + 1), CountText(static_cast<long long>(line.size())));
    } else {
        // The cell is a view into the line's own bytes, so the pointer difference is its offset:
        // offset 10 with 5 bytes reads as bytes 11 to 15. Empty cells are dealt with above, as
        // their view need not point into the line.
        const auto first = static_cast<long long>(cell.data() - line.data()) + 1;
        const auto last = first + static_cast<long long>(cell.size()) - 1;
        lines << QStringLiteral("Record %1, bytes %2\u2013%3, %4 %5")
                     .arg(CountText(record + 1), CountText(first), CountText(last),
                          CountText(static_cast<long long>(cell.size())),
                          cell.size() == 1 ? QStringLiteral("byte") : QStringLiteral("bytes"));
    }
    if (kinds)
        lines << KindLine(model, row, column);
    const long long recordLength = model.ShownRecordLength();
    lines << QStringLiteral("Record length %1 bytes; the layout's records are %2 bytes")
                 .arg(CountText(static_cast<long long>(line.size())), CountText(recordLength));
    if (text->FileShrank())
        lines << QStringLiteral("The file was cut short on disk after it was opened: bytes past "
                                "its new end show as 00");
    const ElementType& type = model.Type(column);
    // A typed element past the record's end has no bytes to explain; it goes on to the plain text
    // part, which adds nothing for an empty cell.
    if (!IsPlainText(type, model.CodePage()) && !pastEnd) {
        // A typed element: what it is, its bytes, and whether they hold a value.
        ElementType shownType = type;
        // A text or zoned element that names no page of its own takes the grid's code page in the
        // type line. Only this copy of the type is changed.
        if (shownType.codePage == DefaultCodePage && model.CodePage() != DefaultCodePage &&
            (type.kind == ElementKind::Text || type.kind == ElementKind::Zoned))
            shownType.codePage = model.CodePage();
        lines << QStringLiteral("Type: %1").arg(DescribeElementType(shownType));
        lines << QStringLiteral("Bytes in hex: %1").arg(HexPairs(cell, MaxHexBytes));
        const DecodedValue value = model.CellValue(row, column);
        const QString reason = QString::fromUtf8(value.reason.data(),
                                                 static_cast<qsizetype>(value.reason.size()));
        // The value itself first, whole: a column too narrow for it cuts what the cell shows.
        if (value.status != ValueStatus::Invalid)
            lines.prepend(QStringLiteral("Value: %1")
                              .arg(QString::fromUtf8(value.text.data(),
                                                     static_cast<qsizetype>(value.text.size()))));
        // One reason string serves all three lines; the status tells which it is, and a valid
        // value may carry a reason too.
        if (value.status == ValueStatus::Invalid)
            lines << QStringLiteral("Invalid: %1").arg(reason);
        else if (value.status == ValueStatus::Warning)
            lines << QStringLiteral("Warning: %1").arg(reason);
        else if (!reason.isEmpty())
            lines << QStringLiteral("Note: %1").arg(reason);
        return lines.join(QLatin1Char('\n'));
    }
    // Judged over the whole cell: one broken sequence makes it not UTF-8, and then a byte from
    // 0x80 to 0x9f anywhere in it counts as hidden.
    const bool utf8 = IsUtf8(cell);
    const bool hidden = std::any_of(cell.begin(), cell.end(), [&](char c) {
        return !Printable(static_cast<unsigned char>(c), utf8);
    });
    if (hidden)
        lines << QStringLiteral("Bytes in hex (some cannot be seen): %1").arg(HexPairs(cell, MaxHexBytes));
    // The count named is measured after the cut at a character boundary, so it can be below
    // MaxShownBytes.
    if (cell.size() > RecordModel::MaxShownBytes)
        lines << QStringLiteral("The cell shows its first %1 of %2 bytes")
                     .arg(CountText(static_cast<long long>(
                              CutAtCharacterBoundary(cell, RecordModel::MaxShownBytes).size())),
                          CountText(static_cast<long long>(cell.size())));
    return lines.join(QLatin1Char('\n'));
}

} // namespace lintavo
