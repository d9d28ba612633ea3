// Paints the grid's cells: the text at 2, 2 from the cell's top-left corner, then on every
// second record (grid rows 2, 4, ...) the band colour over the whole cell with the text again
// at 5, 2, in the text colour chosen for the cell; the focus rectangle last.
#pragma once

#include <QColor>
#include <QStyledItemDelegate>

namespace lintavo {

class RecordCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static QColor CellColour() { return QColor(255, 251, 240); }
    static QColor BandColour() { return QColor(255, 255, 144); }
    // Whether a data row (from 0) lies on an even grid row from 2 on.
    static bool IsBandRow(int dataRow) { return dataRow >= 1 && (dataRow + 1) % 2 == 0; }

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace lintavo
