/*
 * Answers accessibility queries about the raw view from the text on screen. The text queries take
 * a fresh VisibleText, which pairs the characters with a table of byte offsets, so a character
 * position holds only until the view scrolls or changes. Positions become byte offsets through
 * that table, and IndexOf goes back from bytes to positions by binary search.
 * InstallRawTextAccessibility must have registered the factory before Qt can find this interface
 * for a view, and the notifying functions send events only while accessibility is active.
 */
#include "rawview/textarea/RawTextAccessible.h"

#include "rawview/textarea/RawTextView.h"

#include <QAccessibleEvent>
#include <algorithm>

namespace lintavo {

namespace {

// Qt asks with the class name from the meta-object, namespace included, and goes on to the base
// classes while it gets null. The string must therefore follow any renaming of the class or
// namespace, or the view silently falls back to a plain widget's interface.
QAccessibleInterface* Factory(const QString& className, QObject* object) {
    if (className == QLatin1String("lintavo::RawTextView") && object && object->isWidgetType())
        return new RawTextAccessible(static_cast<RawTextView*>(object));
    return nullptr;
}

// The start and end of the line of the screen's text around `offset`.
std::pair<int, int> LineAround(const QString& text, int offset) {
    offset = std::clamp(offset, 0, static_cast<int>(text.size()));
    // The search starts before `offset`, so a break belongs to the line it ends: in "ab\ncd"
    // offset 2 gives 0 to 3 and offset 3 gives 3 to 5. Offset 0 is handled apart because
    // lastIndexOf takes -1 as the last character.
    const int start = offset > 0 ? static_cast<int>(text.lastIndexOf('\n', offset - 1)) + 1 : 0;
    int end = static_cast<int>(text.indexOf('\n', offset));
    end = end < 0 ? static_cast<int>(text.size()) : end + 1;
    return {start, end};
}

// The blanks after a word count as part of it, but a line break does not: in "ab  cd" offset 1
// gives 0 to 4.
std::pair<int, int> WordAround(const QString& text, int offset) {
    offset = std::clamp(offset, 0, static_cast<int>(text.size()));
    int start = offset;
    while (start > 0 && !text.at(start - 1).isSpace())
        --start;
    int end = offset;
    while (end < text.size() && !text.at(end).isSpace())
        ++end;
    while (end < text.size() && text.at(end).isSpace() && text.at(end) != '\n')
        ++end;
    return {start, end};
}

std::pair<int, int> Around(const QString& text, int offset, QAccessible::TextBoundaryType type) {
    switch (type) {
    case QAccessible::CharBoundary:
        return {offset, std::min(offset + 1, static_cast<int>(text.size()))};
    case QAccessible::WordBoundary:
        return WordAround(text, offset);
    // Sentences and paragraphs are not told apart in raw text, so both are answered with the line.
    case QAccessible::LineBoundary:
    case QAccessible::SentenceBoundary:
    case QAccessible::ParagraphBoundary:
        return LineAround(text, offset);
    default:
        return {0, static_cast<int>(text.size())};
    }
}

} // namespace

void InstallRawTextAccessibility() {
    // The initialiser of the static runs on the first call only, so each further view constructed
    // adds no second factory.
    static const bool installed = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    Q_UNUSED(installed);
}

void NotifyRawTextChanged(RawTextView* view) {
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent event(view, QAccessible::TextUpdated);
    QAccessible::updateAccessibility(&event);
    // The caret's position counts from the start of the screen's text, so it can change with that
    // text even when the caret's byte offset does not.
    NotifyRawTextCaret(view);
}

void NotifyRawTextCaret(RawTextView* view) {
    if (!QAccessible::isActive())
        return;
    // The cast holds because Factory makes this class for a RawTextView.
    auto* accessible = static_cast<RawTextAccessible*>(QAccessible::queryAccessibleInterface(view));
    if (!accessible)
        return;
    QAccessibleTextCursorEvent event(view, accessible->cursorPosition());
    QAccessible::updateAccessibility(&event);
}

RawTextAccessible::RawTextAccessible(RawTextView* view)
    : QAccessibleWidget(view, QAccessible::EditableText) {}

RawTextView* RawTextAccessible::View() const {
    return static_cast<RawTextView*>(widget());
}

void* RawTextAccessible::interface_cast(QAccessible::InterfaceType type) {
    // The cast must come before the conversion to void*: the text interface is the second base,
    // and a bare `this` would point at the other one.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString RawTextAccessible::text(QAccessible::Text type) const {
    switch (type) {
    case QAccessible::Name: {
        const QString name = QAccessibleWidget::text(type);
        // A name set on the widget wins; the fixed one only keeps the view from being announced
        // without a name.
        return name.isEmpty() ? QStringLiteral("Raw text") : name;
    }
    case QAccessible::Value:
        return View()->VisibleText().text;
    default:
        return QAccessibleWidget::text(type);
    }
}

QAccessible::State RawTextAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = true;
    state.multiLine = true;
    state.selectableText = true;
    state.focusable = true;
    return state;
}

int RawTextAccessible::IndexOf(std::size_t byteOffset) const {
    const RawTextView::ScreenText screen = View()->VisibleText();
    // Needs the offsets in ascending order. With offsets 10, 11, 13 and 14, byte 5 above the
    // screen gives 0, and byte 12 inside a character gives 2, the next character.
    const auto at = std::lower_bound(screen.offsets.begin(), screen.offsets.end(), byteOffset);
    return static_cast<int>(at - screen.offsets.begin());
}

void RawTextAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = 0;
    // The view has one selection at most, so any index but 0 leaves both results at 0.
    if (selectionIndex != 0 || selectionCount() == 0)
        return;
    const RawTextView* view = View();
    *startOffset = IndexOf(std::min(view->Anchor(), view->Caret()));
    *endOffset = IndexOf(std::max(view->Anchor(), view->Caret()));
}

int RawTextAccessible::selectionCount() const {
    const RawTextView* view = View();
    if (view->Anchor() == view->Caret())
        return 0;
    int start = IndexOf(std::min(view->Anchor(), view->Caret()));
    int end = IndexOf(std::max(view->Anchor(), view->Caret()));
    // A selection wholly above the screen has both ends at index 0 and counts as none, since no
    // character of it is shown.
    return end > start ? 1 : 0;
}

void RawTextAccessible::addSelection(int startOffset, int endOffset) {
    // There is only one selection to hold, so adding one replaces it.
    setSelection(0, startOffset, endOffset);
}

void RawTextAccessible::removeSelection(int) {
    // Relies on SetCaret without its second argument bringing the anchor to the caret.
    View()->SetCaret(View()->Caret());
}

void RawTextAccessible::setSelection(int, int startOffset, int endOffset) {
    // Taken once, before the caret moves: should the first SetCaret scroll the view, the end must
    // still be looked up on the screen the caller's offsets refer to.
    const RawTextView::ScreenText screen = View()->VisibleText();
    const auto last = static_cast<int>(screen.offsets.size()) - 1;
    // The first call plants the anchor and the second extends from it, so the caret ends at
    // `endOffset`, even when that lies before the start.
    View()->SetCaret(screen.offsets[std::clamp(startOffset, 0, last)]);
    View()->SetCaret(screen.offsets[std::clamp(endOffset, 0, last)], true);
}

int RawTextAccessible::cursorPosition() const {
    return IndexOf(View()->Caret());
}

void RawTextAccessible::setCursorPosition(int position) {
    const RawTextView::ScreenText screen = View()->VisibleText();
    const auto last = static_cast<int>(screen.offsets.size()) - 1;
    View()->SetCaret(screen.offsets[std::clamp(position, 0, last)]);
}

QString RawTextAccessible::text(int startOffset, int endOffset) const {
    const QString text = View()->VisibleText().text;
    startOffset = std::clamp(startOffset, 0, static_cast<int>(text.size()));
    // The start is the lower limit here, so a reversed pair gives an empty string: 5 and 2 become
    // 5 and 5.
    endOffset = std::clamp(endOffset, startOffset, static_cast<int>(text.size()));
    return text.mid(startOffset, endOffset - startOffset);
}

QString RawTextAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType type,
                                            int* startOffset, int* endOffset) const {
    const QString text = View()->VisibleText().text;
    const auto [start, end] = Around(text, offset, type);
    Q_UNUSED(end);
    if (start == 0) {
        *startOffset = *endOffset = 0;
        return {};
    }
    // The character before this unit lies in the previous one: for lines in "ab\ncd", offset 4 has
    // start 3, and position 2 gives 0 to 3.
    const auto [before, beforeEnd] = Around(text, start - 1, type);
    *startOffset = before;
    *endOffset = beforeEnd;
    return text.mid(before, beforeEnd - before);
}

QString RawTextAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType type,
                                           int* startOffset, int* endOffset) const {
    const QString text = View()->VisibleText().text;
    const auto [start, end] = Around(text, offset, type);
    Q_UNUSED(start);
    // A unit that reaches the end of the text has nothing after it, so the result is an empty
    // range there.
    if (end >= text.size()) {
        *startOffset = *endOffset = static_cast<int>(text.size());
        return {};
    }
    const auto [after, afterEnd] = Around(text, end, type);
    *startOffset = after;
    *endOffset = afterEnd;
    return text.mid(after, afterEnd - after);
}

QString RawTextAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType type,
                                        int* startOffset, int* endOffset) const {
    const QString text = View()->VisibleText().text;
    const auto [start, end] = Around(text, offset, type);
    *startOffset = start;
    *endOffset = end;
    return text.mid(start, end - start);
}

int RawTextAccessible::characterCount() const {
    return static_cast<int>(View()->VisibleText().text.size());
}

QRect RawTextAccessible::characterRect(int offset) const {
    RawTextView* view = View();
    const RawTextView::ScreenText screen = view->VisibleText();
    if (offset < 0 || offset >= static_cast<int>(screen.offsets.size()))
        return {};
    const QRect rect = view->CharacterRect(screen.offsets[offset]);
    if (rect.isEmpty())
        return {};
    // The view works in viewport coordinates, while accessibility expects them on the screen.
    return QRect(view->viewport()->mapToGlobal(rect.topLeft()), rect.size());
}

int RawTextAccessible::offsetAtPoint(const QPoint&) const {
    return cursorPosition();
}

void RawTextAccessible::scrollToSubstring(int startIndex, int) {
    setCursorPosition(startIndex);
}

QString RawTextAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = offset;
    return {};
}

} // namespace lintavo
