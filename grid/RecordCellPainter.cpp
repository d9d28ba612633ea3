#include "grid/RecordCellPainter.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QStyleOptionHeader>
#include <QWidget>

#include <algorithm>

namespace lintavo {

namespace {
constexpr int TextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;
}

void RecordCellPainter::PaintDataCell(QPainter& painter, const QRect& cell, const QString& text,
                                      long long dataRow, bool selected, bool focused,
                                      const QWidget* widget, const CellLook& look) {
    const QPalette& palette = widget->palette();
    const QPalette::ColorGroup group =
        widget->isActiveWindow() ? QPalette::Active : QPalette::Inactive;
    const bool highlighted = selected && !focused;
    const bool invalid = look.status == ValueStatus::Invalid;
    const QColor textColour = highlighted ? palette.color(group, QPalette::HighlightedText)
                              : invalid   ? InvalidTextColour()
                                          : palette.color(group, QPalette::WindowText);
    const int flags = look.rightAligned ? (TextFlags & ~Qt::AlignLeft) | Qt::AlignRight : TextFlags;
    const QColor background = invalid ? InvalidColour() : CellColour();
    // A number wider than its column loses digits at the right behind an ellipsis: cut at the
    // left, as right alignment would cut it, it would read as another number.
    QString shown = text;
    if (look.rightAligned) {
        const int room = cell.width() - 4;
        const QFontMetrics metrics(widget->font());
        if (metrics.horizontalAdvance(text) > room)
            shown = metrics.elidedText(text, Qt::ElideRight, std::max(room, 0));
    }
    painter.save();
    painter.setFont(widget->font());
    painter.setPen(textColour);

    // The grid's own painting.
    painter.fillRect(cell, highlighted ? palette.color(group, QPalette::Highlight) : background);
    painter.setClipRect(cell, Qt::IntersectClip);
    painter.drawText(cell.adjusted(2, 2, look.rightAligned ? -2 : 0, 0), flags, shown);
    painter.restore();

    // Every second record in the band colour, its text 3 pixels further right (a number stays
    // at the right edge, where the eye compares it with the rows around it). A selected cell
    // keeps the highlight colours: the highlighted text on the band colour cannot be read.
    if (IsBandRow(dataRow) && !highlighted) {
        painter.save();
        painter.setFont(widget->font());
        painter.setPen(textColour);
        painter.fillRect(cell, invalid ? InvalidColour() : BandColour());
        if (look.rightAligned) {
            painter.setClipRect(cell, Qt::IntersectClip);
            painter.drawText(cell.adjusted(2, 2, -2, 0), flags, shown);
        } else {
            painter.drawText(
                QRect(cell.left() + 5, cell.top() + 2, cell.width() - 5, cell.height() - 2),
                flags | Qt::TextDontClip, text);
        }
        painter.restore();
    }

    if (look.status == ValueStatus::Warning) {
        // A small triangle in the top right corner, as spreadsheets mark a cell with a note.
        const int size = 6;
        const QPoint corner = cell.topRight();
        const QPoint points[3] = {corner, corner - QPoint(size, 0), corner + QPoint(0, size)};
        painter.save();
        painter.setPen(Qt::NoPen);
        painter.setBrush(WarningColour());
        painter.drawPolygon(points, 3);
        painter.restore();
    }

    if (focused) {
        QStyleOptionFocusRect focus;
        focus.initFrom(widget);
        focus.rect = cell;
        focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_HasFocus;
        focus.backgroundColor = CellColour();
        widget->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, widget);
    }
}

void RecordCellPainter::PaintCaptionCell(QPainter& painter, const QRect& cell,
                                         const QString& caption, const QWidget* widget) {
    QStyleOptionHeader option;
    option.initFrom(widget);
    option.rect = cell;
    option.state |= QStyle::State_Raised | QStyle::State_Horizontal;
    option.orientation = Qt::Horizontal;
    option.position = QStyleOptionHeader::Middle;
    painter.save();
    widget->style()->drawControl(QStyle::CE_HeaderSection, &option, &painter, widget);
    painter.setFont(widget->font());
    painter.setPen(widget->palette().color(QPalette::WindowText));
    painter.setClipRect(cell, Qt::IntersectClip);
    painter.drawText(cell.adjusted(2, 2, 0, 0), TextFlags, caption);
    painter.restore();
}

} // namespace lintavo
