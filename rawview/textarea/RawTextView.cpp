// The raw view's text area: set-up, keys, mouse, wheel and the context menu.
#include "rawview/textarea/RawTextView.h"

#include "platform/Text.h"
#include "rawview/RawCodePage.h"
#include "rawview/RawLayout.h"
#include "rawview/textarea/RawTextAccessible.h"
#include "rawview/textarea/RawTextViewParts.h"
#include "records/framing/LoadedText.h"
#include "resources/Messages.h"
#include "ui/PlainTip.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QScrollBar>
#include <QHelpEvent>
#include <QToolTip>
#include <algorithm>

namespace lintavo {

using namespace rawview;

RawTextView::RawTextView(QWidget* parent) : QAbstractScrollArea(parent) {
    // With both bars always shown, the viewport does not change size when a text starts or stops
    // needing one.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusPolicy(Qt::StrongFocus);
    // Without this attribute the widget would get no composed text in inputMethodEvent.
    setAttribute(Qt::WA_InputMethodEnabled);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    fixedFont_ = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixedFont_.setPixelSize(12);
    // Without kerning a character's width does not depend on its neighbours.
    fixedFont_.setKerning(false);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &RawTextView::OnVerticalValue);
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this,
            &RawTextView::OnVerticalAction);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this,
            &RawTextView::OnHorizontalValue);
    // The scroll bars get their own mouse and wheel events, which pass neither event nor
    // viewportEvent, so a filter holds them to the same wait.
    verticalScrollBar()->installEventFilter(this);
    horizontalScrollBar()->installEventFilter(this);
    InstallRawTextAccessibility();
}

RawTextView::~RawTextView() = default;

// The row settings in the format reach the text only when SetText or SetBytes next builds a table
// from them, so the format has to be set before either. The text already held is not split again
// here.
void RawTextView::SetFormat(const RawViewFormat& format) {
    format_ = format;
    codePage_ = format.Ebcdic() ? std::make_unique<const RawCodePage>(format.codePage) : nullptr;
    // The table comes from the code page object just replaced, so the two must change together; it
    // is null when the format is not EBCDIC.
    table_ = codePage_ ? codePage_->Table() : nullptr;
    latinAdvances_.clear();
    ForgetLayout();
    viewport()->update();
}

void RawTextView::SetLoadedText(std::shared_ptr<const LoadedText> text) {
    SetDocument(PieceTable(std::move(text)));
}

void RawTextView::SetDocument(PieceTable document) {
    text_ = std::move(document);
    Reset();
}

void RawTextView::ReplaceLoadedText(std::shared_ptr<const LoadedText> text) {
    ReplaceDocument(PieceTable(std::move(text)));
}

// Unlike SetDocument, this keeps the caret, selection and top where they were, cut to the new
// size: a caret at 500 in a text now 300 bytes long lands on 300. The text is replaced first
// because the limits come from it, and the layout is forgotten before SetTop so that nothing kept
// for the old text can be used there.
void RawTextView::ReplaceDocument(PieceTable document) {
    text_ = std::move(document);
    ForgetLayout();
    caret_ = std::min(caret_, text_.Size());
    anchor_ = std::min(anchor_, text_.Size());
    SetTop(std::min(top_, text_.Size()));
    viewport()->update();
    emit CaretMoved();
}

void RawTextView::SetReadWaiter(std::function<bool()> waiter) {
    readWaiter_ = std::move(waiter);
}

// False tells the caller to swallow the event. Only input that could act on the text waits for the
// read; paints, mouse moves, releases and the rest pass at once, so the view goes on drawing
// meanwhile. Without a waiter nothing is held back.
bool RawTextView::ReadyForInput(QEvent* event) {
    if (!readWaiter_)
        return true;
    switch (event->type()) {
    case QEvent::KeyPress:
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Escape: // the window's key, whatever the text
        case Qt::Key_Shift: // a modifier alone changes nothing
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_Meta:
            return true;
        default:
            break;
        }
        break;
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
        break;
    default:
        return true;
    }
    return WaitForRead();
}

bool RawTextView::WaitForRead() {
    if (!readWaiter_)
        return true;
    if (waitingForRead_)
        return false; // input while waiting is dropped
    // If the waiter processes events, a key pressed meanwhile comes back into this method; the
    // flag turns it away instead of starting a second wait inside the first.
    waitingForRead_ = true;
    // Running the copy matters because SetReadWaiter, called during the wait, would otherwise
    // destroy the function while it runs.
    const std::function<bool()> waiter = readWaiter_; // the wait may clear it
    const bool ready = waiter();
    waitingForRead_ = false;
    return ready;
}

bool RawTextView::viewportEvent(QEvent* event) {
    if (!ReadyForInput(event)) {
        // Accepted as well as stopped, since an ignored key or wheel event would travel on to the
        // parent widget.
        event->accept();
        return true;
    }
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString tip = SuggestedFieldTip(help->pos());
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            ShowPlainTip(help->globalPos(), tip, viewport());
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

bool RawTextView::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == verticalScrollBar() || watched == horizontalScrollBar()) &&
        !ReadyForInput(event)) {
        event->accept();
        return true;
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

void RawTextView::SetText(const QString& text) {
    std::optional<std::string> bytes;
    // Without a code page `bytes` stays empty, and EncodeText makes the bytes below.
    if (codePage_)
        bytes = codePage_->Encode(text);
    text_ = PieceTable(bytes ? std::move(*bytes) : EncodeText(text).toStdString(), format_.Rows());
    Reset();
}

void RawTextView::SetBytes(std::string bytes) {
    text_ = PieceTable(std::move(bytes), format_.Rows());
    Reset();
}

void RawTextView::ForgetLayout() {
    // A new table starts at the same version: nothing worked out for the old one holds.
    stretches_.clear();
    utf8Lines_.clear();
    preferredX_ = -1;
}

void RawTextView::Reset() {
    // Offsets into the old text may lie past the end of the new one, so they go back to 0 before
    // the scroll bars are worked out. The method does not itself emit CaretMoved, as
    // ReplaceDocument does.
    top_ = caret_ = anchor_ = 0;
    widestLine_ = 0;
    ForgetLayout();
    scrollX_ = 0;
    UpdateScrollBars();
    viewport()->update();
}

QString RawTextView::Text() const {
    return TextBetween(0, text_.Size());
}

int RawTextView::LineCount() const {
    // Capped so that a count too large for an int does not turn negative.
    return static_cast<int>(std::min<std::size_t>(text_.LineCount(), INT_MAX));
}

bool RawTextView::event(QEvent* event) {
    if (!ReadyForInput(event)) {
        event->accept();
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Caught before QWidget's own handling, which would move the focus on Tab. Ctrl+Tab is
        // left to the base class.
        if (key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ControlModifier)) {
            keyPressEvent(key);
            return true;
        }
    }
    if (event->type() == QEvent::ShortcutOverride) {
        // The view's own keys reach it before any shortcut of the window.
        auto* key = static_cast<QKeyEvent*>(event);
        // Accepting the override makes Qt send the key on as an ordinary KeyPress instead of
        // firing a shortcut. The last condition does this for plain typing, so a window shortcut
        // on a single letter cannot take it. Ctrl+G, Ctrl+K and Ctrl+F are not claimed, so a
        // window shortcut on one of them comes before keyPressEvent.
        if (key == QKeySequence::Copy || key == QKeySequence::Paste || key == QKeySequence::Cut ||
            key == QKeySequence::Undo || key == QKeySequence::Redo ||
            key == QKeySequence::SelectAll ||
            (!key->text().isEmpty() && key->text().at(0).isPrint() &&
             !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))) {
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void RawTextView::keyPressEvent(QKeyEvent* event) {
    if (event == QKeySequence::Copy)
        return void(Copy());
    if (event == QKeySequence::Paste)
        return Paste();
    if (event == QKeySequence::Cut)
        return Cut();
    if (event == QKeySequence::Undo)
        return Undo();
    if (event == QKeySequence::Redo)
        return Redo();
    if (event == QKeySequence::SelectAll)
        return SelectAll();
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool control = event->modifiers() & Qt::ControlModifier;
    const std::size_t from = std::min(anchor_, caret_);
    const std::size_t to = std::max(anchor_, caret_);
    // One row of the old page stays in sight: 20 rows give a page of 19. A view of a single row
    // still moves by 1.
    const int page = std::max(1, RowsPerPage() - 1);
    // A letter whose modifiers do not match breaks out of the switch and reaches the typing code
    // at the end, so a plain "g" is still inserted.
    switch (event->key()) {
    case Qt::Key_G:
        if (control && !shift)
            return AskGoToLine();
        break;
    case Qt::Key_K:
        if (control && !shift)
            return SetColumnsMode(!columns_);
        break;
    case Qt::Key_F:
        if (control && !shift)
            return Find();
        // Without an offered suggestion the key falls through to the base class, as an unknown one
        // would.
        if (control && shift && suggestionOffered_)
            return emit SuggestFieldsRequested();
        break;
    case Qt::Key_B:
        if (control && !shift)
            return void(ToggleBoundaryAtCaret());
        break;
    case Qt::Key_S:
        if (control && shift && suggestionOffered_ && !suggested_.Empty())
            return emit SaveAsFileTypeRequested();
        break;
    case Qt::Key_F3:
        if (!control)
            return FindAgain(shift ? SearchDirection::Backward : SearchDirection::Forward);
        break;
    case Qt::Key_Left:
        // With a selection and no Shift, the arrows only collapse it: for 3 to 8, Left goes to 3
        // and Right goes to 8.
        return MoveCaret(!shift && from != to ? from : PreviousCharacter(caret_), shift);
    case Qt::Key_Right:
        return MoveCaret(!shift && from != to ? to : NextCharacter(caret_), shift);
    case Qt::Key_Up:
        return MoveRows(-1, shift);
    case Qt::Key_Down:
        return MoveRows(1, shift);
    case Qt::Key_PageUp:
        // The view and the caret move by the same number of rows, so away from the ends of the
        // text the caret keeps its height on the screen.
        ScrollRows(-page);
        return MoveRows(-page, shift);
    case Qt::Key_PageDown:
        ScrollRows(page);
        return MoveRows(page, shift);
    case Qt::Key_Home:
        // Home goes to the start of the row shown, not of the whole line, when a line takes
        // several rows.
        return MoveCaret(control ? 0 : RowAt(caret_).start, shift);
    case Qt::Key_End: {
        if (control)
            return MoveCaret(text_.Size(), shift);
        const Row row = RowAt(caret_);
        // Where the row's end offset already belongs to the next row, the caret stops before the
        // last character instead: for a row from 0 to 80 of single-byte text that is 79. Going to
        // 80 would show it one row lower.
        return MoveCaret(EndsOnRow(row) ? row.end : PreviousCharacter(row.end), shift);
    }
    case Qt::Key_Backspace:
        if (from != to)
            return EraseRange(from, to);
        return EraseRange(PreviousCharacter(caret_), caret_);
    case Qt::Key_Delete:
        if (from != to)
            return EraseRange(from, to);
        return EraseRange(caret_, NextCharacter(caret_));
    case Qt::Key_Return:
    case Qt::Key_Enter:
    {
        if (text_.FixedRows()) // records of a fixed length hold no breaks
            return QApplication::beep();
        // Closing the group here also parts the break from the text typed before it.
        text_.EndUndoGroup(); // each line typed is undone on its own
        return ReplaceSelectionBytes(TypedLineBreak());
    }
    case Qt::Key_Escape:
        event->ignore(); // the window decides what Esc does
        return;
    case Qt::Key_Menu: {
        // The keyboard reason makes contextMenuEvent open the menu at the caret and ignore the
        // mouse position given here.
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(), QCursor::pos());
        return contextMenuEvent(&menu);
    }
    default:
        break;
    }
    const QString typed = event->text();
    // Alt and Meta with a letter are the window's shortcuts, not typing.
    const bool shortcut = event->modifiers() & (Qt::AltModifier | Qt::MetaModifier);
    // Tab is named apart because it is not a printable character; other control characters are not
    // inserted.
    if (!control && !shortcut && !typed.isEmpty() && (typed.at(0).isPrint() || typed.at(0) == '\t'))
        return ReplaceSelection(typed);
    QAbstractScrollArea::keyPressEvent(event);
}

void RawTextView::inputMethodEvent(QInputMethodEvent* event) {
    // While a composition is still going on the commit string is empty, and the text stays as it
    // is.
    if (!event->commitString().isEmpty())
        ReplaceSelection(event->commitString());
    event->accept();
}

QVariant RawTextView::inputMethodQuery(Qt::InputMethodQuery query) const {
    switch (query) {
    case Qt::ImEnabled:
        return true;
    case Qt::ImCursorRectangle: {
        const std::vector<Row> rows = VisibleRows();
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (caret_ >= rows[i].start &&
                (caret_ < rows[i].end || (caret_ == rows[i].end && EndsOnRow(rows[i]))))
                return QRect(static_cast<int>(XOf(rows[i], caret_)),
                             RulerHeight() + static_cast<int>(i) * RowHeight(), 1, RowHeight())
                    .translated(viewport()->pos());
        // The caret is off the screen; contextMenuEvent tests for this null rectangle.
        return QRect();
    }
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}

void RawTextView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mousePressEvent(event);
    // The ruler gets the first chance at presses, moves and releases, so a drag on it never moves
    // the caret.
    if (RulerPress(event))
        return;
    setFocus(Qt::MouseFocusReason);
    dragging_ = true;
    MoveCaret(OffsetAt(event->position().toPoint()),
              event->modifiers().testFlag(Qt::ShiftModifier));
}

void RawTextView::mouseMoveEvent(QMouseEvent* event) {
    if (RulerMove(event))
        return;
    // The button is checked as well as the flag, so if a release never reached the view, the next
    // move ends the drag.
    if (dragging_ && (event->buttons() & Qt::LeftButton))
        MoveCaret(OffsetAt(event->position().toPoint()), true);
    else
        dragging_ = false;
}

void RawTextView::mouseReleaseEvent(QMouseEvent* event) {
    if (RulerRelease(event))
        return;
    dragging_ = false;
    event->accept();
}

void RawTextView::wheelEvent(QWheelEvent* event) {
    // Touchpads and fine wheels send parts of a step: they add up until a step is whole.
    wheelRemainder_ += event->angleDelta();
    // A whole step is 120 units in Qt. Two events of 80 scroll nothing at first, then one step,
    // and leave 40 for the next.
    const QPoint steps(wheelRemainder_.x() / 120, wheelRemainder_.y() / 120); // whole steps
    wheelRemainder_ -= steps * 120;
    // A positive step means the wheel turned away from the user, so one step scrolls three rows
    // up. When an event completes steps both ways, only the vertical ones count.
    if (steps.y() != 0)
        ScrollRows(-3LL * steps.y());
    else if (steps.x() != 0)
        SetScrollX(scrollX_ - steps.x() * 3LL * CellWidth());
    event->accept();
}

QMenu* RawTextView::MakeContextMenu() {
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("RawTextMenu"));
    // Whether an action is enabled is settled once, while the menu is built, so a menu kept for
    // later would show an outdated state.
    menu->addAction(tr("&Undo"), QKeySequence::Undo, this, &RawTextView::Undo)
        ->setEnabled(text_.CanUndo());
    menu->addAction(tr("&Redo"), QKeySequence::Redo, this, &RawTextView::Redo)
        ->setEnabled(text_.CanRedo());
    menu->addSeparator();
    menu->addAction(tr("Cu&t"), QKeySequence::Cut, this, &RawTextView::Cut)
        ->setEnabled(caret_ != anchor_);
    menu->addAction(tr("&Copy"), QKeySequence::Copy, this, &RawTextView::Copy)
        ->setEnabled(caret_ != anchor_);
    menu->addAction(tr("&Paste"), QKeySequence::Paste, this, &RawTextView::Paste);
    menu->addSeparator();
    menu->addAction(tr("Select &All"), QKeySequence::SelectAll, this, &RawTextView::SelectAll);
    menu->addSeparator();
    QAction* columns = menu->addAction(QString::fromLatin1(msg::ShowColumnsAction));
    columns->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
    columns->setObjectName(QStringLiteral("ShowColumns"));
    columns->setCheckable(true);
    columns->setChecked(columns_);
    // Connected only after setChecked, so showing the current mode does not itself call
    // SetColumnsMode.
    connect(columns, &QAction::toggled, this, &RawTextView::SetColumnsMode);
    // Fixed-length rows are records, asked for by record number: the command says so.
    QAction* goTo = menu->addAction(
        QString::fromLatin1(text_.FixedRows() ? msg::GoToRecordInRawAction : msg::GoToLineAction),
        QKeySequence(Qt::CTRL | Qt::Key_G), this, &RawTextView::AskGoToLine);
    goTo->setObjectName(QStringLiteral("GoToLine"));
    QAction* find = menu->addAction(QString::fromLatin1(msg::FindAction),
                                    QKeySequence(Qt::CTRL | Qt::Key_F), this, &RawTextView::Find);
    find->setObjectName(QStringLiteral("Find"));
    AddSuggestionActions(menu);
    return menu;
}

void RawTextView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = MakeContextMenu();
    // popup returns at once and each request builds a new menu, so the menu has to delete itself;
    // otherwise the view, its parent, would gather them until its own end.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QPoint at = event->globalPos();
    if (event->reason() == QContextMenuEvent::Keyboard) {
        const QRect caret = inputMethodQuery(Qt::ImCursorRectangle).toRect();
        // With the caret off the screen, the menu opens at the view's top left corner.
        at = mapToGlobal(caret.isValid() ? caret.bottomLeft() : QPoint(0, 0));
    }
    menu->popup(at);
}

void RawTextView::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void RawTextView::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    // A drag does not outlive the focus, so moving the mouse after coming back does not extend the
    // selection.
    dragging_ = false;
    viewport()->update();
}

void RawTextView::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // Widths measured in the old font no longer hold, so they are dropped before the repaint.
        latinAdvances_.clear();
        stretches_.clear();
        viewport()->update();
    }
}

} // namespace lintavo
