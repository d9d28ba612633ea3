/*
 * Paints one caption section at a time so that it lines up with the data cells below. The style
 * draws the raised face, then come the grid lines and last the caption, with its text clipped to
 * the cell.
 */
#include "RecordHeader.h"

#include <QPainter>
#include <QStyleOptionHeader>

namespace lintavo {

RecordHeader::RecordHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

void RecordHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    if (!rect.isValid())
        return;
    // The section holds the cell and the grid line after it, as the rows below do.
    const QRect cell = rect.adjusted(0, 0, -1, -1);
    QStyleOptionHeader option;
    initStyleOption(&option);
    option.rect = cell;
    option.section = logicalIndex;
    option.state |= QStyle::State_Raised;
    option.position = QStyleOptionHeader::Middle;
    painter->save();
    // In a 101 by 25 section at 0,0 the face fills 100 by 24, leaving column 100 and row 24 for
    // the grid lines.
    style()->drawControl(QStyle::CE_HeaderSection, &option, painter, this);
    const auto gridColour =
        static_cast<QRgb>(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this));
    painter->setPen(QColor::fromRgba(gridColour));
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    const QString caption =
        model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
    painter->setPen(palette().color(QPalette::WindowText));
    // Keeps a caption wider than its column off the grid line and the next section.
    painter->setClipRect(cell);
    painter->drawText(cell.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                      caption);
    // Drops the pen and the clip, which would otherwise carry over into the next section painted.
    painter->restore();
}

} // namespace lintavo
