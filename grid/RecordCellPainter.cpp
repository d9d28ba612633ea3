#include "RecordCellPainter.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QStyleOptionHeader>
#include <QWidget>

namespace lintavo {

namespace {
constexpr int TextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;
}

void RecordCellPainter::PaintDataCell(QPainter& painter, const QRect& cell, const QString& text,
                                      long long dataRow, bool selected, bool focused,
                                      const QWidget* widget) {
    const QPalette& palette = widget->palette();
    const QPalette::ColorGroup group =
        widget->isActiveWindow() ? QPalette::Active : QPalette::Inactive;
    const bool highlighted = selected && !focused;
    const QColor textColour = highlighted ? palette.color(group, QPalette::HighlightedText)
                                          : palette.color(group, QPalette::WindowText);
    painter.save();
    painter.setFont(widget->font());
    painter.setPen(textColour);

    // The grid's own painting.
    painter.fillRect(cell, highlighted ? palette.color(group, QPalette::Highlight) : CellColour());
    painter.setClipRect(cell, Qt::IntersectClip);
    painter.drawText(cell.adjusted(2, 2, 0, 0), TextFlags, text);
    painter.restore();

    // Every second record in the band colour, its text 3 pixels further right.
    if (IsBandRow(dataRow)) {
        painter.save();
        painter.setFont(widget->font());
        painter.setPen(textColour);
        painter.fillRect(cell, BandColour());
        painter.drawText(
            QRect(cell.left() + 5, cell.top() + 2, cell.width() - 5, cell.height() - 2),
            TextFlags | Qt::TextDontClip, text);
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
