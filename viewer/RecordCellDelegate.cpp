/*
 * Draws a grid cell in two text passes inside a saved painter state, then adds the focus frame
 * after that state is restored. The row decides whether the second pass runs; the state flags
 * decide the colours.
 */
#include "RecordCellDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

namespace lintavo {

void RecordCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    const QRect cell = option.rect;
    const QString text = index.data(Qt::DisplayRole).toString();
    const bool focused = option.state.testFlag(QStyle::State_HasFocus);
    // Focus overrules selection: the focused cell keeps the ordinary text and cell colours and is
    // marked by its frame instead.
    const bool highlighted = option.state.testFlag(QStyle::State_Selected) && !focused;
    const QPalette::ColorGroup group =
        option.state.testFlag(QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;
    const QColor textColour = highlighted ? option.palette.color(group, QPalette::HighlightedText)
                                          : option.palette.color(group, QPalette::WindowText);
    constexpr int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;

    painter->save();
    painter->setFont(option.font);
    painter->setPen(textColour);

    // The grid's own painting.
    painter->fillRect(cell, highlighted ? option.palette.color(group, QPalette::Highlight)
                                        : CellColour());
    // Holds the first text inside the cell. The band pass runs after clipping is off again, so a
    // long text there may run past the cell's right edge.
    painter->setClipRect(cell);
    painter->drawText(cell.adjusted(2, 2, 0, 0), flags, text);
    painter->setClipping(false);

    // Every second record in the band colour, its text 3 pixels further right.
    if (IsBandRow(index.row())) {
        painter->fillRect(cell, BandColour());
        painter->drawText(
            QRect(cell.left() + 5, cell.top() + 2, cell.width() - 5, cell.height() - 2),
            flags | Qt::TextDontClip, text);
    }
    painter->restore();

    if (focused) {
        QStyleOptionFocusRect focus;
        focus.initFrom(option.widget);
        focus.rect = cell;
        // Some styles draw the focus frame only when focus came from the keyboard, so the flag is
        // set for every focused cell.
        focus.state = option.state | QStyle::State_KeyboardFocusChange;
        focus.backgroundColor = CellColour();
        const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, option.widget);
    }
}

QSize RecordCellDelegate::sizeHint(const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    Q_UNUSED(index);
    // The height is 24 whatever the font or text; the width is the one passed in.
    return QSize(option.rect.width(), 24);
}

} // namespace lintavo
