// The record grid's content: captions in the header, one data row per line of the loaded file,
// one column per element. Cells are cut from the loaded bytes when the view asks for them;
// nothing is stored per cell.
#pragma once

#include "CellText.h"
#include "LoadedText.h"
#include "OdoCutting.h"
#include "RecordCutting.h"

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
    // The layout of what is shown: the elements cut, with the grid's captions.
    lintavo::Layout RecordLayout() const;

    // The raw bytes of a data cell, as cut from the line.
    std::string_view CellBytes(int row, int column) const;

private:
    void EmitAllDataChanged();
    // Whether the cell is one of a loaded record's cut elements (not an occurrence past its
    // table's count).
    bool HoldsCell(int row, int column) const;
    // The record cut by its OCCURS ... DEPENDING ON counts (the last one is kept), or nullptr
    // for a layout without tables.
    const OdoCut* RecordCut(int row) const;
    // Why the cell's count cannot be used, when it is a table's count that cannot; else nullptr.
    const std::string* BadCount(int row, int column) const;

    QStringList captions_;
    int dataRows_ = DesignDataRows;
    std::shared_ptr<const LoadedText> text_;
    lintavo::Layout layout_;
    int cutColumns_ = 0;
    mutable DecodedValue scratch_; // reused by DisplayText, on the GUI thread only
    mutable OdoCut odoCut_;        // the record RecordCut cut last, on the GUI thread only
    mutable int odoRow_ = -1;
};

} // namespace lintavo
