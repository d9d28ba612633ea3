// The record grid's content: captions in the header, one data row per line of the loaded file,
// one column per element. Cells are cut from the loaded bytes when the view asks for them;
// nothing is stored per cell.
//
// A file type with record kinds is shown either with every record and a last column naming each
// record's kind, or one kind alone: its records as the rows (row i is file record rows[kind][i])
// and its elements as the columns. Rows are always the shown rows; RecordOf tells the file's.
#pragma once

#include "records/cutting/KindElements.h"
#include "records/cutting/RecordCutting.h"
#include "records/cutting/RecordPlaces.h"
#include "records/framing/LoadedText.h"
#include "records/kinds/RecordKindIndex.h"
#include "records/values/CellText.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <memory>

namespace lintavo {

class RecordModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The design shape: 7 columns with empty captions and 19 empty data rows.
    static constexpr int DesignColumns = 7;
    static constexpr int DesignDataRows = 19;
    // The most bytes of a cell shown on screen.
    static constexpr std::size_t MaxShownBytes = 32768;

    explicit RecordModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The text of a data cell (row from 0) and of a caption.
    QString CellText(int row, int column) const;
    // The text of a data cell as shown: text at most its first MaxShownBytes bytes, cut between
    // characters; a typed element decoded (an invalid value as a mark and its bytes in hex).
    // Fills `look` when given.
    QString DisplayText(int row, int column, CellLook* look = nullptr) const;
    // The text a copy of a data cell holds (see CopiedCellText): plain text whole as cut, a
    // typed element decoded, a value that does not decode as its mark with bytes and reason.
    QString CopyText(int row, int column) const;
    // The decoded value of a data cell (its status and reason included).
    DecodedValue CellValue(int row, int column) const;
    QString Caption(int column) const;

    // Sets the number of data rows; new rows are empty.
    void SetDataRowCount(int rows);
    // Sets the number of columns (at least 1); new columns have empty captions.
    void SetColumnCount(int columns);
    void SetCaption(int column, const QString& caption);
    // Empties every data cell; the captions stay.
    void ClearCells();
    // Shows the loaded lines, one per data row. Column j shows element j + 1 for j below both
    // `numberOfColumns` and the layout's number of elements (27 and those past 27 that the layout
    // file gives); with `cutElements` false every cell stays empty.
    void SetRecords(std::shared_ptr<const LoadedText> text, const ElementLayout& layout,
                    int numberOfColumns, bool cutElements);
    // The same with the layout's element types, code page and record format.
    void SetRecords(std::shared_ptr<const LoadedText> text, const lintavo::Layout& layout,
                    int numberOfColumns, bool cutElements);

    // What the cells are cut from: the loaded text (none before a load), where each element
    // lies, and how many columns are cut (the others stay empty).
    const LoadedText* Text() const { return text_.get(); }
    const ElementLayout& Elements() const { return layout_.elements; }
    // How column j's element is stored (text for a column that cuts nothing).
    const ElementType& Type(int column) const;
    int CodePage() const { return layout_.codePage; }
    int CutColumns() const { return cutColumns_; }
    // Whether the cell is an element the file type cuts that has no place in its record: an
    // occurrence past its table's count, or (AfterBadCount; with the tables' places moving) an
    // element after a count that cannot be used. BadCountColumn: the column of the row's count
    // that cannot be used, or -1.
    // A typed element that lies wholly past its record's end (PastEnd) is absent too.
    bool Absent(int row, int column) const;
    bool PastEnd(int row, int column) const;
    bool AfterBadCount(int row, int column) const;
    int BadCountColumn(int row) const;
    // The layout of what is shown: the elements cut, with the grid's captions.
    lintavo::Layout RecordLayout() const;
    // The length the shown records are meant to have: with one kind shown, the kind's own
    // record length where the layout gives one, else the end of its furthest element; otherwise
    // the layout's record length.
    long long ShownRecordLength() const;

    // The raw bytes of a data cell, as cut from the line; with `width`, its element's length by
    // the layout (0 when it has no place in the record).
    std::string_view CellBytes(int row, int column) const;
    std::string_view CellBytes(int row, int column, int& width) const;

    // Record kinds. ShowKinds takes the kinds listed for the records loaded (by SetRecords) and
    // shows kind `kind` alone (its index in the layout's kinds), or with -1 every record and a
    // last "Kind" column. ShowAllRecords drops them: the grid as before. A load, a new set of
    // records or ClearCells drops them too.
    void ShowKinds(std::shared_ptr<const KindIndex> kinds, int kind);
    void ShowAllRecords();
    // The kinds listed (none before ShowKinds), the kind shown alone (-1: all records) and the
    // column naming each record's kind (-1: none).
    const KindIndex* Kinds() const { return kinds_.get(); }
    std::shared_ptr<const KindIndex> SharedKinds() const { return kinds_; }
    int ShownKind() const { return shownKind_; }
    int KindColumn() const { return kindColumn_; }
    // The shown rows' file records while one kind is shown; none otherwise.
    const std::vector<std::uint32_t>* RowMap() const { return rowMap_; }
    // The file record (from 0) of shown row `row`, and the shown row of a file record (-1 when
    // it is not shown).
    long long RecordOf(int row) const;
    long long RowOf(long long record) const;
    // The layout element (from 1) column `column` shows: column + 1, or with one kind shown the
    // kind's element there; 0 for the Kind column.
    int ElementOfColumn(int column) const;
    // The kind of shown row `row` (UnknownKind when none or no kinds are listed).
    int KindOfRow(int row) const;
    // Whether the cell's element is not one of its row's kind (every record shown with the Kind
    // column): such a cell is shown empty and plain, and never checked, found, copied or
    // exported. See KindElements.h.
    bool OutOfKind(int row, int column) const;
    // The elements each record holds by its kind while every record is shown with the Kind
    // column (column c being element c + 1); otherwise every record holds every column.
    const KindElements& RecordKindElements() const { return heldByKind_; }
    // The layout of every record as loaded, with the captions of all records' columns, whatever
    // is shown: what record kinds are told and checked by.
    lintavo::Layout AllRecordsLayout() const;

private:
    void EmitAllDataChanged();
    // Whether the cell is one of a loaded record's cut elements (not an occurrence past its
    // table's count).
    bool HoldsCell(int row, int column) const;
    // Why the cell's count cannot be used, when it is a table's count that cannot; else nullptr.
    const std::string* BadCount(int row, int column) const;

    QStringList captions_;
    int dataRows_ = DesignDataRows;
    std::shared_ptr<const LoadedText> text_;
    lintavo::Layout layout_;
    int cutColumns_ = 0;
    // What SetRecords was given, kept while one kind is shown.
    lintavo::Layout allLayout_;
    int allCutColumns_ = 0;
    QStringList allCaptions_;
    std::shared_ptr<const KindIndex> kinds_;
    int shownKind_ = -1;
    int kindColumn_ = -1;
    const std::vector<std::uint32_t>* rowMap_ = nullptr; // into kinds_
    std::vector<int> kindElements_; // the kind shown's elements, at their columns
    KindElements heldByKind_; // with the Kind column: which elements each record holds
    mutable DecodedValue scratch_; // reused by DisplayText, on the GUI thread only
    // Where the last record asked for has its cells, on the GUI thread only.
    mutable RecordPlaces places_{layout_};
};

} // namespace lintavo
