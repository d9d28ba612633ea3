// The raw view's suggested fields: their lines over the text, editing them on the ruler and at
// the caret, their tooltips and their context-menu entries.
#include "rawview/textarea/RawTextView.h"

#include "platform/Text.h"
#include "rawview/textarea/RawTextViewParts.h"
#include "resources/Messages.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace lintavo {

using namespace rawview;

namespace {

// How near to a boundary's line (pixels) a press grabs it and a tooltip tells of it.
constexpr int GrabDistance = 3;

// The colour of the suggested boundaries, at full strength.
const QColor SuggestedColour(190, 70, 0);

QString Msg(const char* text) {
    return QString::fromUtf8(text);
}

QString Percent(double share) {
    return QLocale().toString(share * 100, 'f', 1);
}

} // namespace

void RawTextView::SetSuggestedFields(BoundarySet boundaries, std::vector<GuessedElement> guessed,
                                     std::string header, int codePage) {
    suggested_ = std::move(boundaries);
    guessed_ = std::move(guessed);
    header_ = std::move(header);
    headerCodePage_ = codePage;
    grabbedBoundary_ = rulerPressed_ = 0;
    viewport()->update();
}

long long RawTextView::PositionAtX(int x) const {
    const long long cells = (x - Margin + scrollX_) / CellWidth();
    return std::max(0LL, cells) + 1;
}

long long RawTextView::EdgeAtX(int x) const {
    const double cells = std::round((x - Margin + static_cast<double>(scrollX_)) / CellWidth());
    return static_cast<long long>(std::max(0.0, cells)) + 1;
}

bool RawTextView::ToggleBoundaryAtCaret() {
    if (!columns_ || suggested_.Empty()) {
        QApplication::beep();
        return false;
    }
    const Row row = RowAt(caret_);
    const long long column = static_cast<long long>(caret_ - row.lineStart) + 1;
    if (column > suggested_.Width() || !suggested_.Toggle(static_cast<int>(column))) {
        QApplication::beep();
        return false;
    }
    viewport()->update();
    emit SuggestedFieldsChanged();
    return true;
}

void RawTextView::PaintSuggestedFields(QPainter& painter) const {
    const int ruler = RulerHeight();
    const int width = viewport()->width();
    const int height = viewport()->height();
    // The record's end as a dotted line, so that a click past it is seen to do nothing.
    const long long end = ColumnX(suggested_.Width() + 1);
    if (end >= 0 && end < width) {
        painter.setPen(QPen(SuggestedColour, 1, Qt::DotLine));
        painter.drawLine(int(end), 0, int(end), height);
    }
    for (const FieldBoundary& boundary : suggested_.Boundaries()) {
        const long long x = ColumnX(boundary.position);
        if (x < -2 || x > width + 2)
            continue;
        // Stronger support: darker, and two pixels wide where (nearly) every record supports
        // it; the user's own are full. Half the records or fewer give the faintest line.
        const double strength = std::clamp((boundary.confidence - 0.5) / 0.5, 0.0, 1.0);
        QColor colour = SuggestedColour;
        colour.setAlpha(50 + static_cast<int>(205 * strength));
        const int thickness = boundary.confidence >= 0.99 ? 2 : 1;
        // In the gap before the field's first character, so that no character is covered.
        painter.fillRect(QRect(int(x) - thickness, ruler, thickness, height - ruler), colour);
        // On the ruler a handle to grab it by, and a thin line that leaves the numbers legible.
        const QPoint handle[3] = {QPoint(int(x) - 5, 0), QPoint(int(x) + 4, 0),
                                  QPoint(int(x), 6)};
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawPolygon(handle, 3);
        painter.fillRect(QRect(int(x) - 1, 6, 1, ruler - 6), colour);
    }
    painter.setBrush(Qt::NoBrush);
}

bool RawTextView::RulerPress(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (!columns_ || suggested_.Empty() || point.y() >= RulerHeight())
        return false;
    setFocus(Qt::MouseFocusReason);
    grabbedBoundary_ = 0;
    dragged_ = false;
    const long long edge = EdgeAtX(point.x());
    if (edge <= suggested_.Width() && suggested_.At(static_cast<int>(edge)) &&
        std::abs(ColumnX(edge) - point.x()) <= GrabDistance)
        grabbedBoundary_ = static_cast<int>(edge);
    rulerPressed_ = static_cast<int>(std::min<long long>(PositionAtX(point.x()), INT_MAX));
    return true;
}

bool RawTextView::RulerMove(QMouseEvent* event) {
    if (rulerPressed_ == 0)
        return false;
    if (grabbedBoundary_ == 0 || !(event->buttons() & Qt::LeftButton))
        return true;
    const long long edge = EdgeAtX(event->position().toPoint().x());
    int to = static_cast<int>(std::clamp<long long>(edge, 2, suggested_.Width()));
    if (to == grabbedBoundary_)
        return true;
    dragged_ = true; // no longer a click, wherever it ends
    // Onto another boundary: it stops before it, so that none is lost.
    const int back = to > grabbedBoundary_ ? -1 : 1;
    while (to != grabbedBoundary_ && suggested_.At(to))
        to += back;
    if (to != grabbedBoundary_ && suggested_.Move(grabbedBoundary_, to)) {
        grabbedBoundary_ = to;
        viewport()->update();
        emit SuggestedFieldsChanged();
    }
    return true;
}

bool RawTextView::RulerRelease(QMouseEvent* event) {
    if (rulerPressed_ == 0)
        return false;
    event->accept();
    const int pressed = rulerPressed_;
    const int grabbed = grabbedBoundary_;
    rulerPressed_ = grabbedBoundary_ = 0;
    if (dragged_)
        return true; // the drag is done
    // A click: on a boundary's line removes it, on a byte adds one there or removes the one
    // that stands there.
    const bool changed = grabbed != 0 ? suggested_.Remove(grabbed) : suggested_.Toggle(pressed);
    if (!changed) {
        QApplication::beep(); // the first byte, or past the record's end
        return true;
    }
    viewport()->update();
    emit SuggestedFieldsChanged();
    return true;
}

QString RawTextView::SuggestedFieldTip(const QPoint& point) const {
    if (!columns_ || suggested_.Empty())
        return {};
    QStringList lines;
    const long long edge = EdgeAtX(point.x());
    if (edge <= suggested_.Width() && std::abs(ColumnX(edge) - point.x()) <= GrabDistance) {
        if (const auto boundary = suggested_.At(static_cast<int>(edge)))
            lines << (boundary->guessed ? Msg(msg::BoundaryGuessedTip)
                                              .arg(edge)
                                              .arg(Percent(boundary->confidence))
                                        : Msg(msg::BoundaryUserTip).arg(edge));
    }
    const long long position = PositionAtX(point.x());
    const auto field = position <= suggested_.Width()
                           ? suggested_.FieldAt(static_cast<int>(position))
                           : std::nullopt;
    if (field && (point.y() < RulerHeight() || !lines.isEmpty())) {
        const std::vector<GuessedElement> elements = ElementsOf(suggested_, guessed_, header_, headerCodePage_);
        const GuessedElement& element = elements[*field];
        lines << Msg(msg::FieldTipFormat)
                     .arg(*field + 1)
                     .arg(element.caption)
                     .arg(element.start)
                     .arg(element.start + element.length - 1)
                     .arg(element.length)
                     .arg(element.type.word)
                     .arg(Percent(element.confidence));
    }
    if (!lines.isEmpty() && point.y() < RulerHeight())
        lines << Msg(msg::RulerEditTip);
    return lines.join(QLatin1Char('\n'));
}

void RawTextView::AddSuggestionActions(QMenu* menu) {
    menu->addSeparator();
    QAction* suggest = menu->addAction(Msg(msg::SuggestFieldsAction),
                                       QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F), this,
                                       [this] { emit SuggestFieldsRequested(); });
    suggest->setObjectName(QStringLiteral("SuggestFields"));
    suggest->setEnabled(suggestionOffered_);
    QAction* toggle = menu->addAction(Msg(msg::ToggleBoundaryAction),
                                      QKeySequence(Qt::CTRL | Qt::Key_B), this,
                                      [this] { ToggleBoundaryAtCaret(); });
    toggle->setObjectName(QStringLiteral("ToggleBoundary"));
    toggle->setEnabled(columns_ && !suggested_.Empty());
    QAction* save = menu->addAction(Msg(msg::SaveAsFileTypeAction),
                                    QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), this,
                                    [this] { emit SaveAsFileTypeRequested(); });
    save->setObjectName(QStringLiteral("SaveAsFileType"));
    save->setEnabled(suggestionOffered_ && !suggested_.Empty());
}

} // namespace lintavo
