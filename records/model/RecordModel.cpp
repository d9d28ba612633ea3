/*
 * Serves a loaded text to a Qt table view, cutting and decoding each cell when it is asked for.
 * RecordOf turns a row into a record, places_ tells where its elements lie, and the bytes are then
 * decoded for showing or copying. SetRecords installs a text and its layout; ShowKinds adds a kind
 * column over all records or narrows rows and columns to one kind, and ShowAllRecords takes that
 * back from the state kept in allLayout_, allCutColumns_ and allCaptions_. Reading a cell changes
 * places_ and scratch_ even in const methods, so one model's cells must not be read on two threads
 * at once.
 */
#include "records/model/RecordModel.h"

#include "platform/Text.h"
#include "records/cutting/RecordLengths.h"
#include "records/model/KindView.h"
#include "records/values/ValueReason.h"

#include <algorithm>

namespace lintavo {

RecordModel::RecordModel(QObject* parent) : QAbstractTableModel(parent) {
    for (int c = 0; c < DesignColumns; ++c)
        captions_.append(QString());
}

int RecordModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and the cells of a table have no rows below them.
    return parent.isValid() ? 0 : dataRows_;
}

int RecordModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(captions_.size());
}

namespace {

// `source` as a grid shows it: its first `cut` elements with `captions`, their types, the
// record format, the code page and the OCCURS ... DEPENDING ON tables.
Layout ShownLayout(const Layout& source, int cut, const QStringList& captions) {
    // Built from chosen parts, not copied whole: the kinds are left out, for the callers to add
    // where their element numbers still fit.
    Layout shown = Layout::Of(source.elements, cut, captions);
    shown.records = source.records;
    shown.codePage = source.codePage;
    shown.types = source.types;
    shown.odoTables = source.odoTables;
    shown.odoAtMax = source.odoAtMax;
    return shown;
}

} // namespace

long long RecordModel::RecordOf(int row) const {
    if (row < 0)
        return -1;
    const std::size_t record = RecordOfRow(rowMap_, static_cast<std::size_t>(row));
    return record == static_cast<std::size_t>(-1) ? -1 : static_cast<long long>(record);
}

long long RecordModel::RowOf(long long record) const {
    return RowOfRecord(rowMap_, record);
}

int RecordModel::ElementOfColumn(int column) const {
    if (column < 0 || column == kindColumn_)
        return 0;
    // Without a row list the columns follow the layout, so column 0 is element 1. With one kind
    // shown, column 0 may be element 4; kindElements_ holds those numbers.
    if (!rowMap_)
        return column + 1;
    return column < static_cast<int>(kindElements_.size())
               ? kindElements_[static_cast<std::size_t>(column)]
               : 0;
}

int RecordModel::KindOfRow(int row) const {
    if (!kinds_)
        return UnknownKind;
    const long long record = RecordOf(row);
    return record < 0 ? UnknownKind : kinds_->KindOfRow(static_cast<std::size_t>(record));
}

bool RecordModel::OutOfKind(int row, int column) const {
    // Only the grid of every record with a kind column is given a heldByKind_ for its kinds; a
    // grid of one kind has just that kind's columns.
    if (!heldByKind_.Restricts() || column < 0 || column >= cutColumns_)
        return false;
    const long long record = RecordOf(row);
    return record >= 0 && !heldByKind_.Holds(static_cast<std::size_t>(record), column);
}

std::string_view RecordModel::CellBytes(int row, int column) const {
    int width = 0;
    return CellBytes(row, column, width);
}

std::string_view RecordModel::CellBytes(int row, int column, int& width) const {
    width = 0;
    if (!text_ || row < 0 || column < 0 || column >= cutColumns_)
        return {};
    const long long record = RecordOf(row);
    if (record < 0 || static_cast<std::size_t>(record) >= text_->LineCount())
        return {};
    const std::string_view line = text_->Line(static_cast<std::size_t>(record));
    // Take must come before Span: where an element lies can differ from record to record when a
    // table's length depends on a count.
    places_.Take(line, record);
    const ElementSpan* span = places_.Span(static_cast<std::size_t>(column));
    // No span means this record lacks the element, and width stays 0. For an element past the
    // record's end width is still set, so HeldOf can compare it with the bytes that were found.
    if (!span)
        return {};
    width = span->width;
    return ExtractElement(line, span->start, span->width);
}

const std::string* RecordModel::BadCount(int row, int column) const {
    if (!HoldsCell(row, column))
        return nullptr;
    return places_.BadCount(column); // HoldsCell took the row's record
}

QString RecordModel::CellText(int row, int column) const {
    return DecodeBytes(CellBytes(row, column));
}

QString RecordModel::DisplayText(int row, int column, CellLook* look) const {
    // No column is wide enough to show more than this; a cell of a hundred megabytes (a
    // hand-edited width over a huge line) would otherwise be decoded and laid out on every paint.
    if (column >= 0 && column == kindColumn_) {
        if (look)
            *look = CellLook{};
        // Column 0 stands in for the row: without a loaded record there is no kind to name.
        return HoldsCell(row, 0) ? KindNameOf(allLayout_, KindOfRow(row)) : QString();
    }
    if (OutOfKind(row, column)) {
        if (look)
            *look = CellLook{};
        return {};
    }
    int width = 0;
    const std::string_view bytes = CellBytes(row, column, width);
    const ElementHeld held = HeldOf(Type(column), bytes.size(), width);
    // Empty bytes alone do not make a blank cell. It stays blank only when the record ends before
    // the element or does not have it; otherwise it goes on to be marked or decoded.
    if (bytes.empty() && (held == ElementHeld::None || !HoldsCell(row, column))) {
        if (look)
            *look = CellLook{};
        return {};
    }
    // A count that cannot be used is marked even if its own bytes decode, and an element held only
    // in part is marked without decoding what is left of it.
    if (BadCount(row, column) || held == ElementHeld::Part) {
        if (look)
            *look = CellLook{false, ValueStatus::Invalid};
        return InvalidMarkText(bytes);
    }
    return ShownCellText(bytes, Type(column), layout_.codePage, MaxShownBytes, scratch_, look);
}

QString RecordModel::CopyText(int row, int column) const {
    if ((column >= 0 && column == kindColumn_) || OutOfKind(row, column))
        return DisplayText(row, column);
    int width = 0;
    const std::string_view bytes = CellBytes(row, column, width);
    const ElementHeld held = HeldOf(Type(column), bytes.size(), width);
    if (bytes.empty() && (held == ElementHeld::None || !HoldsCell(row, column)))
        return {};
    if (BadCount(row, column) || held == ElementHeld::Part) {
        // CellValue puts a bad count's reason over the decoder's, so the copied mark gives the
        // reason that matters.
        const DecodedValue value = CellValue(row, column);
        std::string mark;
        AppendInvalidMark(mark, bytes, value.reason);
        return QString::fromStdString(mark);
    }
    // No MaxShownBytes here, unlike in DisplayText: a copy takes the whole value.
    return CopiedCellText(bytes, Type(column), layout_.codePage, scratch_);
}

bool RecordModel::Absent(int row, int column) const {
    // The test of column 0 asks for a loaded record first, so that a row without one is not
    // reported as lacking its elements.
    return HoldsCell(row, 0) && column >= 0 && column < cutColumns_ &&
           (!HoldsCell(row, column) || PastEnd(row, column));
}

bool RecordModel::PastEnd(int row, int column) const {
    int width = 0;
    const std::string_view bytes = CellBytes(row, column, width);
    return HeldOf(Type(column), bytes.size(), width) == ElementHeld::None;
}

bool RecordModel::AfterBadCount(int row, int column) const {
    // The order matters: Absent makes places_ take this row's record, and only then does
    // AfterBadCount speak of the right one.
    return Absent(row, column) && places_.AfterBadCount(static_cast<std::size_t>(column));
}

int RecordModel::BadCountColumn(int row) const {
    // Goes from the left, so of several bad counts the first one is named.
    for (int column = 0; column < cutColumns_; ++column)
        if (BadCount(row, column))
            return column;
    return -1;
}

bool RecordModel::HoldsCell(int row, int column) const {
    if (column < 0 || column >= cutColumns_ || !text_)
        return false;
    const long long record = RecordOf(row);
    if (record < 0 || static_cast<std::size_t>(record) >= text_->LineCount())
        return false;
    // An occurrence past its table's count is absent from the record.
    if (!places_.Move())
        return true;
    // The record stays taken after the return, and BadCount and AfterBadCount rely on that. A null
    // span then means an occurrence this record does not have.
    places_.Take(text_->Line(static_cast<std::size_t>(record)), record);
    return places_.Span(static_cast<std::size_t>(column)) != nullptr;
}

DecodedValue RecordModel::CellValue(int row, int column) const {
    if (OutOfKind(row, column))
        return {};
    int width = 0;
    const std::string_view bytes = CellBytes(row, column, width);
    DecodedValue value;
    DecodeCutElement(bytes, width, Type(column), layout_.codePage, value);
    // Comes after the decoding, so that the count's reason has the last word over a value that
    // decoded well.
    if (const std::string* reason = BadCount(row, column))
        SetInvalid(value, *reason);
    return value;
}

const ElementType& RecordModel::Type(int column) const {
    // Returned by reference for a column without a cut element, so it has to outlive the call.
    static const ElementType text;
    if (column < 0 || column >= cutColumns_)
        return text;
    // Needs layout_.types to have an entry for each of the cut columns.
    return layout_.types[static_cast<std::size_t>(column)];
}

QString RecordModel::Caption(int column) const {
    return column >= 0 && column < captions_.size() ? captions_.at(column) : QString();
}

QVariant RecordModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
        return {};
    return DisplayText(index.row(), index.column());
}

QVariant RecordModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return Caption(section);
}

Qt::ItemFlags RecordModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void RecordModel::SetDataRowCount(int rows) {
    rows = std::max(rows, 0);
    if (rows > dataRows_) {
        // Qt wants the first and last new row before the count changes: going from 3 to 5 rows
        // announces 3 to 4. Going back from 5 to 3 announces the same two as removed.
        beginInsertRows(QModelIndex(), dataRows_, rows - 1);
        dataRows_ = rows;
        endInsertRows();
    } else if (rows < dataRows_) {
        beginRemoveRows(QModelIndex(), rows, dataRows_ - 1);
        dataRows_ = rows;
        endRemoveRows();
    }
}

void RecordModel::SetColumnCount(int columns) {
    // The grid keeps at least one column, whatever is asked for.
    columns = std::max(columns, 1);
    const int current = static_cast<int>(captions_.size());
    if (columns > current) {
        beginInsertColumns(QModelIndex(), current, columns - 1);
        while (captions_.size() < columns)
            captions_.append(QString());
        endInsertColumns();
    } else if (columns < current) {
        beginRemoveColumns(QModelIndex(), columns, current - 1);
        captions_.resize(columns);
        endRemoveColumns();
    }
}

void RecordModel::SetCaption(int column, const QString& caption) {
    if (column < 0 || column >= captions_.size())
        return;
    captions_[column] = caption;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void RecordModel::ClearCells() {
    // Taken before ShowAllRecords, which sets the row count back to that of all records when a
    // kind was shown.
    const int rows = dataRows_;
    ShowAllRecords();
    SetDataRowCount(rows); // the rows stay, empty
    text_.reset();
    cutColumns_ = 0;
    places_.Forget();
    EmitAllDataChanged();
}

void RecordModel::SetRecords(std::shared_ptr<const LoadedText> text, const ElementLayout& layout,
                             int numberOfColumns, bool cutElements) {
    SetRecords(std::move(text), lintavo::Layout::Of(layout, numberOfColumns), numberOfColumns,
               cutElements);
}

void RecordModel::SetRecords(std::shared_ptr<const LoadedText> text, const lintavo::Layout& layout,
                             int numberOfColumns, bool cutElements) {
    ShowAllRecords(); // the kinds listed were the records' before
    const auto lines = text ? static_cast<int>(text->LineCount()) : 0;
    text_.reset(); // rows added below show empty until the whole load is in place
    SetDataRowCount(lines);
    text_ = std::move(text);
    layout_ = layout;
    // Places worked out for a record of the old text need not fit the new text or layout.
    places_.Forget();
    // With 10 columns and 7 elements, 7 are cut and the other 3 stay empty; without cutElements
    // none is cut. CellBytes and Type index by this bound.
    cutColumns_ =
        cutElements ? std::clamp(numberOfColumns, 0, static_cast<int>(layout.elements.size())) : 0;
    // The columns cut are the grid's, which the layout file read again may number otherwise:
    // each record's OCCURS DEPENDING ON cut covers them.
    layout_.numCols = cutColumns_;
    // What ShowKinds starts from and ShowAllRecords returns to, so it is saved only after numCols
    // is set.
    allLayout_ = layout_;
    allCutColumns_ = cutColumns_;
    EmitAllDataChanged();
}

void RecordModel::ShowKinds(std::shared_ptr<const KindIndex> kinds, int kind) {
    // Tested before anything changes, so a refused call leaves the grid as it was. A kind below 0
    // passes: it asks for every record, with a kind column.
    if (!kinds || !text_ || kind >= static_cast<int>(kinds->rows.size()))
        return;
    // Takes back an earlier choice first, so that the captions saved next are those of all records
    // and not one kind's.
    ShowAllRecords();
    allCaptions_ = captions_; // what ShowAllRecords brings back
    // Keeps the index alive while rowMap_ or heldByKind_ is given a pointer into it below.
    kinds_ = std::move(kinds);
    shownKind_ = kind;
    if (kind < 0) {
        heldByKind_ = KindElements(allLayout_.kinds, cutColumns_, &kinds_->kindOf);
        // The count before the column is added is its number: after 7 columns it is column 7.
        kindColumn_ = static_cast<int>(captions_.size());
        SetColumnCount(kindColumn_ + 1);
        captions_[kindColumn_] = QStringLiteral("Kind");
        emit headerDataChanged(Qt::Horizontal, kindColumn_, kindColumn_);
        EmitAllDataChanged();
        return;
    }
    layout_ = KindLayout(allLayout_, kind, &kindElements_);
    places_.Forget(); // cut again by the kind's own tables
    cutColumns_ = std::clamp(layout_.numCols, 0, static_cast<int>(layout_.elements.size()));
    rowMap_ = &kinds_->rows[static_cast<std::size_t>(kind)];
    SetDataRowCount(static_cast<int>(rowMap_->size()));
    SetColumnCount(static_cast<int>(layout_.captions.size()));
    for (int c = 0; c < captions_.size(); ++c)
        captions_[c] = layout_.captions.value(c);
    emit headerDataChanged(Qt::Horizontal, 0, static_cast<int>(captions_.size()) - 1);
    EmitAllDataChanged();
}

void RecordModel::ShowAllRecords() {
    // Noted before the members are cleared, as it decides whether rows, columns and captions must
    // be put back.
    const bool changed = kindColumn_ >= 0 || rowMap_;
    kinds_.reset();
    heldByKind_ = KindElements();
    shownKind_ = -1;
    if (!changed)
        return;
    const bool oneKind = rowMap_ != nullptr;
    // Has to be null before the row count changes: the signals sent there can make a view ask for
    // cells, and RecordOf must not read rows of the index released above.
    rowMap_ = nullptr;
    kindColumn_ = -1;
    if (oneKind) {
        layout_ = allLayout_;
        places_.Forget();
        cutColumns_ = allCutColumns_;
    }
    SetDataRowCount(text_ ? static_cast<int>(text_->LineCount()) : 0);
    SetColumnCount(static_cast<int>(allCaptions_.size()));
    for (int c = 0; c < captions_.size(); ++c)
        captions_[c] = allCaptions_.value(c);
    emit headerDataChanged(Qt::Horizontal, 0, static_cast<int>(captions_.size()) - 1);
    EmitAllDataChanged();
}

Layout RecordModel::AllRecordsLayout() const {
    // allCaptions_ is filled when kinds are shown; in the plain grid captions_ holds the current
    // ones, changes by SetCaption included.
    const bool plain = kindColumn_ < 0 && !rowMap_;
    Layout shown = ShownLayout(allLayout_, allCutColumns_, plain ? captions_ : allCaptions_);
    shown.kinds = allLayout_.kinds;
    shown.widths = allLayout_.widths;
    return shown;
}

long long RecordModel::ShownRecordLength() const {
    if (rowMap_ && shownKind_ >= 0 &&
        static_cast<std::size_t>(shownKind_) < allLayout_.kinds.kinds.size()) {
        // A length above 0 given by the shown kind wins over the one worked out from the layout:
        // with 0 the elements on show decide.
        const long long own = allLayout_.kinds.kinds[static_cast<std::size_t>(shownKind_)].length;
        if (own > 0)
            return own;
    }
    return RecordLength(RecordLayout());
}

Layout RecordModel::RecordLayout() const {
    // A kind's own layout numbers its elements (and its tables) as its columns, apart from the
    // kinds' numbers.
    Layout shown = ShownLayout(layout_, cutColumns_, captions_);
    if (!rowMap_)
        shown.kinds = layout_.kinds;
    return shown;
}

void RecordModel::EmitAllDataChanged() {
    // The last cell's index needs at least one row and one column, so an empty grid sends no
    // signal.
    if (dataRows_ > 0 && !captions_.isEmpty())
        emit dataChanged(index(0, 0), index(dataRows_ - 1, static_cast<int>(captions_.size()) - 1));
}

} // namespace lintavo
