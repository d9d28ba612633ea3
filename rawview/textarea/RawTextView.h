// The raw view's text area: a view of its own over the bytes as read and what was typed (a
// piece table), laying out only the rows on screen. Word wrap is on: a line wraps at its
// blanks, a line without blanks anywhere. Its vertical scroll bar maps to byte offsets of the
// text, so a file of one line of hundreds of megabytes scrolls to its end as easily as one of
// ten million lines. Nothing is kept per line: rows are worked out from the line's start, or in
// a long line from the start of its stretch (RawLayout's WrapStretch), a few recent stretches'
// rows kept. The columns mode shows every byte in a cell of a fixed-pitch font, without wrap,
// under a ruler of byte positions, with the file type's field starts as faint lines.
// A format (RawViewFormat) makes its rows a fixed-length record each (row k at k x length,
// nothing kept per row) and shows the bytes of an EBCDIC code page as that page's characters.
#pragma once

#include "rawview/PieceTable.h"
#include "rawview/RawViewFormat.h"
#include "records/guess/BoundarySet.h"
#include "records/search/RecordSearch.h"

#include <QAbstractScrollArea>
#include <QString>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QMenu;
class QPainter;
class QProgressDialog;

namespace lintavo {

class LoadedText;
class RawCodePage;

class RawTextView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit RawTextView(QWidget* parent = nullptr);
    ~RawTextView() override;

    // How the next text set is cut into rows and decoded (today's view by default).
    void SetFormat(const RawViewFormat& format);
    const RawViewFormat& Format() const { return format_; }
    // A document made elsewhere (on a reading thread), replacing everything, undo included;
    // ReplaceDocument keeps the view's place as ReplaceLoadedText does.
    void SetDocument(PieceTable document);
    void ReplaceDocument(PieceTable document);

    // The text to show and edit; replaces everything, undo included.
    void SetLoadedText(std::shared_ptr<const LoadedText> text);
    // The whole text read behind a first screen of its bytes: replaces the text and keeps the
    // view's place, caret and selection (offsets past the new end are taken as the end).
    void ReplaceLoadedText(std::shared_ptr<const LoadedText> text);
    // While set, input to the area (keys, mouse, wheel, scroll bars, context menu; not Esc)
    // first calls `waiter`, which waits for the rest of the text; the input is dropped when it
    // returns false.
    void SetReadWaiter(std::function<bool()> waiter);
    // The next paint is the first one showing the file's text: it writes "raw first screen" to
    // the trace and emits FirstScreenPainted.
    void MarkFirstScreen() { firstScreen_ = true; }
    void SetText(const QString& text);
    // Bytes as they would be read from a file.
    void SetBytes(std::string bytes);
    // The whole text, lines joined by "\n" (a final line break leaves a final "\n"). Copies
    // everything: for small texts.
    QString Text() const;
    // Lines as an editor counts them: one more than the line breaks.
    int LineCount() const;
    bool IsReadOnly() const { return false; }
    std::size_t ByteCount() const { return text_.Size(); }
    const PieceTable& Document() const { return text_; }

    // The caret and the selection (from the anchor to the caret), as byte offsets.
    std::size_t Caret() const { return caret_; }
    std::size_t Anchor() const { return anchor_; }
    void SetCaret(std::size_t offset, bool extend = false);
    QString SelectedText() const;
    // Moves the caret to the start of line `line` (from 1; a record with fixed-length rows)
    // and scrolls there.
    void GoToLine(int line);
    // Asks for a line number and goes there.
    void AskGoToLine();

    // The columns mode: fixed pitch, no wrap, a ruler and field boundaries.
    void SetColumnsMode(bool on);
    bool ColumnsMode() const { return columns_; }
    // The byte positions (from 1) where the file type's fields start.
    void SetFieldBoundaries(std::vector<int> startPositions);
    const std::vector<int>& FieldBoundaries() const { return fieldStarts_; }
    // Fields suggested from the data (the columns mode): their boundaries drawn over the text,
    // darker and thicker the more records support them, and edited on the ruler (a click adds
    // or removes one, a drag moves one) or at the caret (Ctrl+B). `guessed` are the proposed
    // elements, whose types and confidences the tooltips tell, with the captions of a header
    // line's bytes in its code page.
    void SetSuggestedFields(BoundarySet boundaries, std::vector<GuessedElement> guessed = {},
                            std::string header = {}, int codePage = DefaultCodePage);
    const BoundarySet& SuggestedFields() const { return suggested_; }
    const std::vector<GuessedElement>& GuessedElements() const { return guessed_; }
    // Whether the context menu offers Suggest Fields and Save as File Type (a file is shown).
    void SetFieldSuggestionOffered(bool offered) { suggestionOffered_ = offered; }
    // Adds a suggested boundary at the caret's column or removes the one there; false (with a
    // beep) when there are no suggested fields or the column cannot hold one.
    bool ToggleBoundaryAtCaret();
    // The columns mode's byte position (from 1) of the cell under x, and the boundary position
    // whose line is nearest to x (the cell edge nearest to it).
    long long PositionAtX(int x) const;
    long long EdgeAtX(int x) const;
    // The tooltip text at a point of the viewport over suggested fields, or empty.
    QString SuggestedFieldTip(const QPoint& point) const;

    // The file type's record length in bytes (0: none): the columns mode draws a line where
    // records end, so that bytes past it stand out.
    void SetRecordLength(long long bytes);
    long long RecordLength() const { return recordLength_; }
    // The columns mode's geometry: the ruler's height and the x of a byte position (from 1)
    // in the viewport.
    int RulerHeight() const;
    long long ColumnX(long long position) const;
    int CellWidth() const;
    // How far the columns mode is scrolled sideways, in pixels (the horizontal scroll bar shows
    // it scaled down when it is past an int's range), and how far it can be.
    long long ScrollX() const { return scrollX_; }
    long long MaxScrollX() const;
    void SetScrollX(long long x);

    // A row of the layout: the bytes [start, end) of line `line`.
    struct Row {
        std::size_t start = 0;
        std::size_t end = 0;
        std::size_t line = 0;
        std::size_t lineStart = 0;
        std::size_t lineEnd = 0;
        bool Last() const { return end == lineEnd; }
    };
    // The rows on screen, from the top.
    std::vector<Row> VisibleRows() const;
    int RowHeight() const;
    // The text of the rows on screen (a "\n" after each row that ends its line) and the byte
    // offset of each of its characters, with the end after the last; for screen readers.
    struct ScreenText {
        QString text;
        std::vector<std::size_t> offsets;
    };
    ScreenText VisibleText() const;
    // The rectangle of the character at a byte offset in the viewport (a space's width at a
    // line's end); empty when it is not on screen.
    QRect CharacterRect(std::size_t offset) const;
    // The context menu's entries, for the menu and for tests.
    QMenu* MakeContextMenu();

    // A copy of more bytes than this asks first: the clipboard is no place for a whole file.
    static constexpr std::size_t CopyAskAbove = 20'000'000;
    // Puts the selection on the clipboard, in steps with progress and Cancel; false when there
    // was nothing to copy, or the user declined or cancelled.
    bool Copy();
    // Called with the copy's progress window at every step (tests press its Cancel).
    using CopyProgressWatcher = std::function<void(QProgressDialog&)>;
    static CopyProgressWatcher SetCopyProgressWatcher(CopyProgressWatcher watcher);

    // Opens the Find window (Ctrl+F); F3 and Shift+F3 repeat its last search.
    void Find();
    void FindAgain(SearchDirection direction);
    // One search for `text` from the caret (Forward: from the selection's end on; Backward:
    // before its start), going on from the other end when needed: selects the match and scrolls
    // to it. Returns the note: "Not found", going on from the other end, or empty. A search
    // longer than half a second shows progress with Cancel.
    QString FindText(const QString& text, bool matchCase, SearchDirection direction);
    const QString& LastFindText() const { return lastFindText_; }
    // Called with the search's progress window at every step (tests press its Cancel).
    using FindProgressWatcher = std::function<void(QProgressDialog&)>;
    static FindProgressWatcher SetFindProgressWatcher(FindProgressWatcher watcher);

signals:
    void CaretMoved();
    void FirstScreenPainted();
    void ColumnsModeChanged(bool on);
    // Suggest Fields or Save as File Type was chosen (menu or keys).
    void SuggestFieldsRequested();
    void SaveAsFileTypeRequested();
    // The suggested boundaries were changed by the user.
    void SuggestedFieldsChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Stretch {
        std::uint64_t version;
        double width;
        std::size_t start;
        std::vector<std::size_t> rows; // row starts, from the stretch's start
        std::size_t end;
    };

    void Reset();
    void Paint(QPainter& painter);
    void ForgetLayout();
    // Waits for the rest of the text before input; false drops the input.
    bool ReadyForInput(QEvent* event);
    bool WaitForRead();
    bool LineIsUtf8(std::size_t lineStart, std::size_t lineEnd) const;
    // Whether the row's end offset is a caret place of that row: the end of its line, unless
    // the next fixed-length row starts there.
    bool EndsOnRow(const Row& row) const;
    double Advance(char32_t code) const;
    double WrapWidth() const;
    std::size_t StretchStart(std::size_t lineStart, std::size_t lineEnd, std::size_t offset,
                             bool utf8) const;
    const Stretch& StretchAt(std::size_t start, std::size_t lineEnd, bool utf8) const;
    Row RowAt(std::size_t offset) const;
    std::optional<Row> NextRow(const Row& row) const;
    std::optional<Row> PreviousRow(const Row& row) const;
    int RowsPerPage() const;
    std::size_t LastPageTop() const;
    // A row's characters with the byte offset and x of each boundary (one more than the
    // characters).
    struct LaidRow {
        std::vector<char32_t> codes;
        std::vector<std::size_t> offsets;
        std::vector<double> xs;
    };
    LaidRow Lay(const Row& row) const;
    QFont TextFont() const;
    double XOf(const Row& row, std::size_t offset) const;
    std::size_t OffsetAtX(const Row& row, double x) const;
    std::size_t OffsetAt(const QPoint& point) const;
    std::size_t NextCharacter(std::size_t offset) const;
    std::size_t PreviousCharacter(std::size_t offset) const;
    QString TextBetween(std::size_t from, std::size_t to) const;
    // The bytes of typed or pasted text; nothing (after saying why) when the code page
    // cannot hold one of its characters.
    std::optional<std::string> Encode(const QString& text) const;
    // The line break Enter puts in at the caret, in the text's own bytes.
    std::string TypedLineBreak() const;

    void ReplaceSelection(const QString& text);
    void ReplaceSelectionBytes(const std::string& bytes);
    void EraseRange(std::size_t from, std::size_t to);
    void AfterEdit();
    void MoveCaret(std::size_t offset, bool extend, bool keepX = false);
    void MoveRows(long long rows, bool extend);
    void ScrollRows(long long rows);
    void SetTop(std::size_t offset);
    void EnsureCaretVisible();
    void UpdateScrollBars();
    void OnVerticalValue(int value);
    void OnVerticalAction(int action);
    void OnHorizontalValue(int value);
    static CopyProgressWatcher& InstalledCopyWatcher();
    static FindProgressWatcher& InstalledFindWatcher();
    // The suggested fields: their lines, pressing and dragging on the ruler.
    void PaintSuggestedFields(QPainter& painter) const;
    bool RulerPress(QMouseEvent* event);
    bool RulerMove(QMouseEvent* event);
    bool RulerRelease(QMouseEvent* event);
    void AddSuggestionActions(QMenu* menu);
    void Paste();
    void Cut();
    void Undo();
    void Redo();
    void SelectAll();

    PieceTable text_;
    RawViewFormat format_;
    std::unique_ptr<const RawCodePage> codePage_; // the typed and searched text's page
    const char16_t* table_ = nullptr;             // the shown characters' table, if any
    std::size_t top_ = 0;   // the start of the top row
    QPoint wheelRemainder_; // the part of a wheel step not scrolled yet
    std::size_t caret_ = 0;
    std::size_t anchor_ = 0;
    double preferredX_ = -1;
    bool columns_ = false;
    std::vector<int> fieldStarts_;
    BoundarySet suggested_;
    std::vector<GuessedElement> guessed_;
    std::string header_;
    int headerCodePage_ = DefaultCodePage;
    bool suggestionOffered_ = false;
    int grabbedBoundary_ = 0;  // the boundary pressed on the ruler (0: none)
    int rulerPressed_ = 0;     // the position pressed on the ruler (0: no press there)
    bool dragged_ = false;     // the press has moved off its boundary's place
    long long recordLength_ = 0;
    std::size_t widestLine_ = 0; // the longest line seen in the columns mode, in bytes
    long long scrollX_ = 0;      // the columns mode's sideways scroll, in pixels
    bool dragging_ = false;
    bool firstScreen_ = false;
    bool waitingForRead_ = false;
    std::function<bool()> readWaiter_;
    QString lastFindText_;
    bool lastFindCase_ = false;
    QFont fixedFont_;
    mutable std::deque<Stretch> stretches_;
    mutable std::deque<std::pair<std::pair<std::uint64_t, std::size_t>, bool>> utf8Lines_;
    mutable std::vector<double> latinAdvances_;
};

} // namespace lintavo
