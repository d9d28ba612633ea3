// The raw view's caret and scrolling.
#include "rawview/textarea/RawTextView.h"

#include "rawview/RawLayout.h"
#include "rawview/textarea/RawTextAccessible.h"
#include "rawview/textarea/RawTextViewParts.h"
#include "resources/Messages.h"

#include <QInputDialog>
#include <QLocale>
#include <QScrollBar>
#include <QSignalBlocker>
#include <algorithm>
#include <cmath>

namespace lintavo {

using namespace rawview;

// Moves the caret and scrolls the view. Caret moves end in MoveCaret, which brings the caret into
// view and then tells listeners. The view's place is top_, the byte offset of the first visible
// row, and scrollX_, in pixels and used only in columns mode. SetTop and SetScrollX change these
// and then set the scroll bars from them, while OnVerticalValue and OnHorizontalValue carry a
// bar's value back. The bars may be scaled down, so they are never the exact place.
void RawTextView::SetCaret(std::size_t offset, bool extend) {
    MoveCaret(offset, extend);
}

void RawTextView::MoveCaret(std::size_t offset, bool extend, bool keepX) {
    // The text's size is a valid place: the caret then stands after the last byte.
    caret_ = std::min(offset, text_.Size());
    if (text_.InsideBreak(caret_))
        --caret_;
    // When extending, the anchor stays and the selection spans from it to the caret; otherwise
    // both meet and the selection is empty.
    if (!extend)
        anchor_ = caret_;
    // -1 means no remembered x, so the next move by rows starts from the caret's own.
    if (!keepX)
        preferredX_ = -1;
    text_.EndUndoGroup();
    // Scrolls before the notification and the signal, so listeners find the caret already in view.
    EnsureCaretVisible();
    viewport()->update();
    NotifyRawTextCaret(this);
    emit CaretMoved();
}

// Walks row by row from the caret's row, down for a positive count and up for a negative one.
void RawTextView::MoveRows(long long rows, bool extend) {
    Row row = RowAt(caret_);
    const double x = preferredX_ >= 0 ? preferredX_ : XOf(row, caret_);
    for (long long i = 0; i < std::llabs(rows); ++i) {
        const std::optional<Row> next = rows > 0 ? NextRow(row) : PreviousRow(row);
        if (!next) {
            // Past the first or last row: to the start or the end.
            MoveCaret(rows > 0 ? text_.Size() : 0, extend);
            return;
        }
        row = *next;
    }
    MoveCaret(OffsetAtX(row, x), extend, true);
    // MoveCaret left preferredX_ alone, still -1 on a first move, so it is stored here. From x 200
    // onto a row ending at 50 the caret stands at 50, yet the next move aims for 200 again.
    preferredX_ = x;
}

// Scrolls without moving the caret and stops at the first or last row.
void RawTextView::ScrollRows(long long rows) {
    Row row = RowAt(top_);
    for (long long i = 0; i < std::llabs(rows); ++i) {
        const std::optional<Row> next = rows > 0 ? NextRow(row) : PreviousRow(row);
        if (!next)
            break;
        row = *next;
    }
    SetTop(row.start);
}

void RawTextView::SetTop(std::size_t offset) {
    // Any offset will do: it is taken back to the start of its row.
    Row row = RowAt(offset);
    top_ = row.start;
    // No scrolling past the last page.
    int rows = 1;
    for (; rows < RowsPerPage(); ++rows) {
        const std::optional<Row> next = NextRow(row);
        if (!next)
            break;
        row = *next;
    }
    // The text ran out before the page was full: with 10 rows to a page and 3 left, the view goes
    // back to the last page.
    if (rows < RowsPerPage())
        top_ = LastPageTop();
    UpdateScrollBars();
    viewport()->update();
}

void RawTextView::EnsureCaretVisible() {
    const Row caretRow = RowAt(caret_);
    if (caretRow.start < top_) {
        SetTop(caretRow.start);
    } else {
        Row row = RowAt(top_);
        bool seen = row.start == caretRow.start;
        for (int i = 1; i < RowsPerPage() && !seen; ++i) {
            const std::optional<Row> next = NextRow(row);
            if (!next)
                break;
            row = *next;
            seen = row.start == caretRow.start;
        }
        if (!seen) {
            // The caret's row is below the page, so it becomes the bottom row: with 20 rows to a
            // page, row 50 puts row 31 at the top.
            Row first = caretRow;
            for (int i = 1; i < RowsPerPage(); ++i) {
                const std::optional<Row> previous = PreviousRow(first);
                if (!previous)
                    break;
                first = *previous;
            }
            SetTop(first.start);
        }
    }
    if (columns_) {
        // Must come before SetScrollX, which limits the scroll by widestLine_ and could otherwise
        // stop short of the caret.
        widestLine_ = std::max(widestLine_, caretRow.lineEnd - caretRow.lineStart);
        UpdateScrollBars();
        // Where the caret lies in the whole width of the text.
        const long long x =
            static_cast<long long>(caret_ - caretRow.lineStart) * CellWidth() + Margin;
        // Scrolling leaves a quarter of the width beyond the caret, so the next few moves need
        // none. With a width of 800 and no scroll, x 1000 scrolls to 400 and the caret shows at
        // 600.
        const int width = viewport()->width();
        if (x < scrollX_ + Margin)
            SetScrollX(x - Margin - width / 4);
        else if (x > scrollX_ + width - CellWidth())
            SetScrollX(x - width + width / 4);
    }
}

void RawTextView::UpdateScrollBars() {
    QScrollBar* vertical = verticalScrollBar();
    // The scale is 1 below 1 GiB. A text of 3 GiB gets 4, so the maximum is 805306368 and fits an
    // int.
    const auto scale = static_cast<std::size_t>(ScrollScale(static_cast<long long>(text_.Size())));
    const int maximum = static_cast<int>(text_.Size() / scale);
    const std::vector<Row> rows = VisibleRows();
    const std::size_t shown = rows.empty() ? 0 : rows.back().end - rows.front().start;
    const bool atEnd = !rows.empty() && top_ >= LastPageTop();
    vertical->setRange(0, maximum);
    vertical->setPageStep(static_cast<int>(std::max<std::size_t>(1, shown / scale)));
    vertical->setSingleStep(1);
    // On the last page top_ is still short of the text's end, so the bar is put at its maximum:
    // for 1000 bytes with the last page at 900, it shows 1000.
    vertical->setValue(atEnd ? maximum : static_cast<int>(top_ / scale));
    QScrollBar* horizontal = horizontalScrollBar();
    if (columns_) {
        // The widest line is learned from the rows shown, so the horizontal range can grow while
        // scrolling down. This comes before MaxScrollX, which uses it.
        for (const Row& row : rows)
            widestLine_ = std::max(widestLine_, row.lineEnd - row.lineStart);
        // Scaled down like the vertical bar when the width is past an int's range.
        const long long maximumX = MaxScrollX();
        scrollX_ = std::clamp(scrollX_, 0LL, maximumX);
        const long long scale = ScrollScale(maximumX);
        const int maximum = static_cast<int>(maximumX / scale);
        // Holds back the bar's signals while range and value change, so a half-set bar can't alter
        // scrollX_.
        const QSignalBlocker quiet(horizontal);
        horizontal->setRange(0, maximum);
        horizontal->setPageStep(static_cast<int>(std::max(1LL, viewport()->width() / scale)));
        horizontal->setSingleStep(static_cast<int>(std::max(1LL, CellWidth() / scale)));
        horizontal->setValue(scrollX_ >= maximumX ? maximum : static_cast<int>(scrollX_ / scale));
    } else {
        const QSignalBlocker quiet(horizontal);
        scrollX_ = 0;
        horizontal->setRange(0, 0);
    }
}

void RawTextView::OnVerticalValue(int value) {
    const auto scale = static_cast<std::size_t>(ScrollScale(static_cast<long long>(text_.Size())));
    // The bar already stands for this top_, as when UpdateScrollBars has just set it; going on
    // would round top_ to a multiple of the scale.
    if (value == static_cast<int>(top_ / scale))
        return;
    if (value >= verticalScrollBar()->maximum()) {
        const std::size_t last = LastPageTop();
        // UpdateScrollBars also sets the maximum on the last page; this test ends that round trip.
        if (top_ != last)
            SetTop(last);
        return;
    }
    SetTop(static_cast<std::size_t>(value) * scale);
}

long long RawTextView::MaxScrollX() const {
    if (!columns_)
        return 0;
    // Leaves two cells past the widest line. For 100 bytes, cells of 8 and a width of 800, that is
    // 822 pixels, so the view scrolls by at most 22.
    const long long width = static_cast<long long>(widestLine_ + 2) * CellWidth() + 2 * Margin;
    return std::max(0LL, width - viewport()->width());
}

void RawTextView::SetScrollX(long long x) {
    scrollX_ = std::clamp(x, 0LL, MaxScrollX());
    UpdateScrollBars();
    viewport()->update();
}

// A value that already matches scrollX_ leaves it as it is, so a scaled bar doesn't round away the
// exact pixel.
void RawTextView::OnHorizontalValue(int value) {
    const long long maximumX = MaxScrollX();
    const long long scale = ScrollScale(maximumX);
    if (value >= horizontalScrollBar()->maximum())
        scrollX_ = maximumX; // the bar's end is the text's end, whatever the scale
    else if (value != static_cast<int>(scrollX_ / scale))
        scrollX_ = static_cast<long long>(value) * scale;
    viewport()->update();
}

void RawTextView::OnVerticalAction(int action) {
    // A page keeps one row of the old view in sight, but moves at least one row.
    const int page = std::max(1, RowsPerPage() - 1);
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
        ScrollRows(1);
        break;
    case QAbstractSlider::SliderSingleStepSub:
        ScrollRows(-1);
        break;
    case QAbstractSlider::SliderPageStepAdd:
        ScrollRows(page);
        break;
    case QAbstractSlider::SliderPageStepSub:
        ScrollRows(-page);
        break;
    default:
        return;
    }
    // Qt applies the slider position once this handler returns. Setting it to the value ScrollRows
    // left keeps Qt's own step from being added. Other actions, such as dragging, returned above
    // and keep Qt's position.
    verticalScrollBar()->setSliderPosition(verticalScrollBar()->value());
}

void RawTextView::GoToLine(int line) {
    // Lines count from 1 for the user and from 0 in text_; a number out of range goes to the
    // nearest line.
    const std::size_t index = static_cast<std::size_t>(std::clamp(line, 1, LineCount())) - 1;
    const std::size_t start = text_.LineStart(index);
    // Comes first, so the line is already in view when MoveCaret checks and it needn't scroll
    // again.
    SetTop(start);
    MoveCaret(start, false);
}

void RawTextView::AskGoToLine() {
    const std::size_t line = text_.LineOf(caret_) + 1;
    bool ok = false;
    // Fixed-length rows are records: they are asked for by record number.
    const bool records = text_.FixedRows();
    const int chosen =
        QInputDialog::getInt(this,
                             QString::fromLatin1(records ? msg::GoToRecordCaption
                                                         : msg::GoToLineCaption),
                             QString::fromLatin1(records ? msg::GoToRecordPrompt
                                                         : msg::GoToLinePrompt)
                                 .arg(QLocale(QLocale::English).toString(LineCount())),
                             static_cast<int>(line), 1, LineCount(), 1, &ok);
    if (ok)
        GoToLine(chosen);
}

void RawTextView::SetColumnsMode(bool on) {
    if (columns_ == on)
        return;
    columns_ = on;
    // Both caches hold measurements from the other mode and must be empty before SetTop works out
    // rows again.
    latinAdvances_.clear();
    stretches_.clear();
    scrollX_ = 0;
    // Rows may now break elsewhere, so top_ is taken to a row start again before the caret is
    // looked for.
    SetTop(top_);
    EnsureCaretVisible();
    viewport()->update();
    emit ColumnsModeChanged(on);
}

void RawTextView::SetRecordLength(long long bytes) {
    // A negative length becomes 0, for which Paint draws no record end.
    recordLength_ = std::max(0LL, bytes);
    viewport()->update();
}

void RawTextView::SetFieldBoundaries(std::vector<int> startPositions) {
    fieldStarts_ = std::move(startPositions);
    viewport()->update();
}

void RawTextView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // Where rows wrap depends on the width, so the kept stretches go before SetTop finds the top
    // row and sets the bars anew.
    stretches_.clear();
    SetTop(top_);
}

// The distances are ignored: the place comes from top_ and scrollX_, so the whole viewport is
// redrawn instead of its pixels being shifted.
void RawTextView::scrollContentsBy(int, int) {
    viewport()->update();
}

} // namespace lintavo
