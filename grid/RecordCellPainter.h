// Paints the grid's cells. A data cell: the cell colour (the highlight colour when selected and
// not focused) with the text 2 pixels right of and below its top-left corner, clipped; then on
// every second record (grid rows 2, 4, ...) the band colour over the whole cell with the text
// again at 5, 2, in the text colour chosen for the cell, unclipped, unless the cell is
// highlighted (it keeps the highlight colours on every row); the focus rectangle last.
// A number is drawn right-aligned, 2 pixels from the right edge; a value that does not decode on
// the invalid colour, in dark red, whatever its row; a value with a warning gets an orange
// corner.
// A caption cell: the header style (button face, raised edge) with the text at 2, 2.
#pragma once

#include "records/values/CellText.h"

#include <QColor>
#include <QRect>
#include <QString>

class QPainter;
class QWidget;

namespace lintavo {

class RecordCellPainter {
public:
    static QColor CellColour() { return QColor(255, 251, 240); }
    static QColor BandColour() { return QColor(255, 255, 144); }
    static QColor InvalidColour() { return QColor(255, 214, 214); }
    static QColor InvalidTextColour() { return QColor(160, 0, 0); }
    static QColor WarningColour() { return QColor(230, 120, 0); }
    // Whether a data row (from 0) lies on an even grid row from 2 on.
    static bool IsBandRow(long long dataRow) { return dataRow >= 1 && (dataRow + 1) % 2 == 0; }

    // `selected`: the cell lies in the selection; `focused`: it is the current cell of a grid
    // that has the keyboard focus. Colours and style come from the widget.
    static void PaintDataCell(QPainter& painter, const QRect& cell, const QString& text,
                              long long dataRow, bool selected, bool focused,
                              const QWidget* widget, const CellLook& look = {});
    static void PaintCaptionCell(QPainter& painter, const QRect& cell, const QString& caption,
                                 const QWidget* widget);
};

} // namespace lintavo
