// The raw view's painting, and the text and character places on screen for screen readers.
#include "rawview/textarea/RawTextView.h"

#include "platform/Trace.h"
#include "rawview/RawLayout.h"
#include "rawview/textarea/RawTextViewParts.h"

#include <QPainter>
#include <algorithm>

namespace lintavo {

using namespace rawview;

// Draws the visible rows and tells where their characters stand on screen. Paint, CharacterRect
// and VisibleText each start from VisibleRows and Lay, so the places given to a screen reader
// match what is drawn. Paint works from back to front: background, column lines, then selection,
// text and caret row by row, and last the ruler and the suggested fields, which must cover the
// text. paintEvent wraps Paint and signals the first screen once.
void RawTextView::paintEvent(QPaintEvent*) {
    {
        // The inner block destroys the painter before the signal below goes out, so no slot runs
        // while painting on the viewport is still active.
        QPainter painter(viewport());
        Paint(painter);
    }
    if (firstScreen_) {
        // The first paint that shows the file's text is done.
        firstScreen_ = false;
        if (Tracing())
            TraceEvent("raw first screen");
        // The flag is cleared before this, so a paint set off by a slot can't signal a second
        // time.
        emit FirstScreenPainted();
    }
}

void RawTextView::Paint(QPainter& painter) {
    const QPalette& colours = palette();
    painter.fillRect(viewport()->rect(), colours.color(QPalette::Base));
    const QFont font = TextFont();
    painter.setFont(font);
    const QFontMetrics metrics(font);
    const int rowHeight = RowHeight();
    const int ruler = RulerHeight();
    const int width = viewport()->width();
    // The selection is half-open, from selFrom up to but not including selTo. With no selection
    // the two are equal and no test below matches.
    const std::size_t selFrom = std::min(anchor_, caret_);
    const std::size_t selTo = std::max(anchor_, caret_);
    const QColor text = colours.color(QPalette::WindowText);
    if (columns_) {
        // The field starts as faint lines under the text.
        QColor faint = colours.color(QPalette::Highlight);
        faint.setAlpha(90);
        painter.setPen(faint);
        for (int start : fieldStarts_) {
            // The range is tested while x is still a long long; a column far to the right might
            // not fit the int that drawing takes.
            const long long x = ColumnX(start);
            if (x >= 0 && x < width)
                painter.drawLine(int(x), ruler, int(x), viewport()->height());
        }
        // Where records end: a full line of the highlight colour, two pixels wide.
        const long long end = ColumnX(recordLength_ + 1);
        // recordLength_ + 1 is the first position after the record: for 80 bytes the line lies
        // where byte 81 would start. A length of 0 means no line.
        if (recordLength_ > 0 && end >= 0 && end < width)
            painter.fillRect(QRect(int(end) - 1, ruler, 2, viewport()->height() - ruler),
                             colours.color(QPalette::Highlight));
    }
    const bool suggestions = columns_ && !suggested_.Empty();
    const std::vector<Row> rows = VisibleRows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        const int y = ruler + static_cast<int>(i) * rowHeight;
        const LaidRow laid = Lay(row);
        // Centres the font's height in the row: with a row of 20, a height of 16 and an ascent of
        // 12, the baseline is y + 14.
        const int baseline = y + metrics.ascent() + (rowHeight - metrics.height()) / 2;
        // The selection: the characters in it, and a space's width for its line break.
        double selLeft = -1;
        double selRight = -1;
        for (std::size_t c = 0; c < laid.codes.size(); ++c) {
            if (laid.offsets[c] >= selFrom && laid.offsets[c] < selTo) {
                if (selLeft < 0)
                    selLeft = laid.xs[c];
                // xs holds one entry more than codes, so c + 1 is valid for the last character too
                // and gives its right edge.
                selRight = laid.xs[c + 1];
            }
        }
        // For a line at offsets 0 to 3, a selection of 0 to 4 takes in the break but 0 to 3
        // doesn't. An empty line has no characters to mark, so this is what makes its selection
        // visible.
        if (row.Last() && !text_.FixedRows() && selFrom <= row.lineEnd && selTo > row.lineEnd) {
            if (selLeft < 0)
                selLeft = laid.xs.back();
            selRight = laid.xs.back() + Advance(' ');
        }
        const QRectF selection(selLeft, y, selRight - selLeft, rowHeight);
        if (selLeft >= 0)
            painter.fillRect(selection, colours.color(QPalette::Highlight));
        // The characters, in runs between tabs and control characters, each at its own x.
        auto drawText = [&](const QColor& colour) {
            painter.setPen(colour);
            QString run;
            double runX = 0;
            // Runs one step past the last character so that the final run is drawn as well.
            for (std::size_t c = 0; c <= laid.codes.size(); ++c) {
                const bool end = c == laid.codes.size();
                const bool breaksRun = end || laid.codes[c] < 32 || columns_;
                if (breaksRun && !run.isEmpty()) {
                    painter.drawText(QPointF(runX, baseline), run);
                    run.clear();
                }
                // Tabs and control characters take up room but draw nothing.
                if (end || laid.codes[c] < 32)
                    continue;
                if (run.isEmpty())
                    runX = laid.xs[c];
                run += FromCode(laid.codes[c]);
                // In columns mode each character is drawn alone at its own x, so glyph widths
                // can't add up and push later ones out of their cells.
                if (columns_) {
                    painter.drawText(QPointF(runX, baseline), run);
                    run.clear();
                }
            }
        };
        drawText(text);
        // Draws the same text again in the selection's colour, clipped to its rectangle, so a
        // glyph that crosses the edge changes colour exactly there. The save and restore keep the
        // clip from the rows that follow.
        if (selLeft >= 0) {
            painter.save();
            painter.setClipRect(selection);
            drawText(colours.color(QPalette::HighlightedText));
            painter.restore();
        }
        // The end of a wrapped row is also the start of the next. EndsOnRow decides which row owns
        // that offset, so the caret isn't drawn twice.
        const bool caretHere =
            caret_ >= row.start && (caret_ < row.end || (caret_ == row.end && EndsOnRow(row)));
        if (caretHere && hasFocus()) {
            const int x = static_cast<int>(XOf(row, caret_));
            painter.fillRect(QRect(x, y, 1, rowHeight), text);
        }
    }
    if (columns_) {
        // The ruler: a tick at every byte position, a longer one at every fifth, the number
        // at every tenth.
        painter.fillRect(QRect(0, 0, width, ruler), colours.color(QPalette::Window));
        painter.setPen(colours.color(QPalette::WindowText));
        const int cell = CellWidth();
        // Positions count from 1. With cells of 8 pixels, a scroll of 100 and a width of 800,
        // first is 13 and last is 114, which takes in the cells cut off at both sides.
        const long long first = std::max<long long>(1, scrollX_ / cell + 1);
        const long long last = first + width / cell + 1;
        for (long long p = first; p <= last; ++p) {
            const int centre = static_cast<int>(ColumnX(p) + cell / 2);
            const int tick = p % 10 == 0 ? 6 : p % 5 == 0 ? 4 : 2;
            painter.drawLine(centre, ruler - 1 - tick, centre, ruler - 1);
        }
        for (long long n : RulerNumbers(first, last)) {
            const QString label = QString::number(n);
            const int centre = static_cast<int>(ColumnX(n) + cell / 2);
            const int labelWidth = metrics.horizontalAdvance(label);
            painter.drawText(centre - labelWidth / 2, metrics.ascent() + 1, label);
        }
        painter.drawLine(0, ruler - 1, width, ruler - 1);
    }
    if (suggestions)
        PaintSuggestedFields(painter); // over the text and the ruler
}

// Gives the rectangle in viewport coordinates, or an empty one when the offset isn't on a visible
// row. It settles a shared row end as Paint does for the caret.
QRect RawTextView::CharacterRect(std::size_t offset) const {
    const std::vector<Row> rows = VisibleRows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        if (offset < row.start || offset > row.end || (offset == row.end && !EndsOnRow(row)))
            continue;
        const LaidRow laid = Lay(row);
        // An offset inside a character of several bytes finds the next entry, as the search takes
        // the first offset not below it.
        const auto at = std::lower_bound(laid.offsets.begin(), laid.offsets.end(), offset);
        if (at == laid.offsets.end())
            return {};
        const std::size_t index = static_cast<std::size_t>(at - laid.offsets.begin());
        const double left = laid.xs[index];
        const double right = index + 1 < laid.xs.size() ? laid.xs[index + 1] : left + Advance(' ');
        // At least one pixel wide: a character from 10.2 to 11.0 would otherwise be cut to a width
        // of 0.
        return QRect(static_cast<int>(left), RulerHeight() + static_cast<int>(i) * RowHeight(),
                     std::max(1, static_cast<int>(right - left)), RowHeight());
    }
    return {};
}

// Keeps offsets in step with the text: one entry for each UTF-16 unit and one more for the end. An
// ordinary character at 10 followed by a surrogate pair at 11 gives 10, 11, 11.
RawTextView::ScreenText RawTextView::VisibleText() const {
    ScreenText screen;
    const std::vector<Row> rows = VisibleRows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const LaidRow laid = Lay(rows[i]);
        for (std::size_t c = 0; c < laid.codes.size(); ++c) {
            const QString character = FromCode(laid.codes[c]);
            screen.text += character;
            for (qsizetype u = 0; u < character.size(); ++u)
                screen.offsets.push_back(laid.offsets[c]);
        }
        // Only the end of a line becomes a line feed; wrapped rows run on as one line. The last
        // visible row adds none.
        if (rows[i].Last() && i + 1 < rows.size()) {
            screen.text += QLatin1Char('\n');
            screen.offsets.push_back(rows[i].end);
        }
    }
    screen.offsets.push_back(rows.empty() ? 0 : rows.back().end);
    return screen;
}

} // namespace lintavo
