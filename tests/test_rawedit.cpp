// The raw view's text under edits, against a plain string: UTF-8 answers across the seams of
// pieces, the lines of pasted text, Enter after a lone CR; copying a big selection (asks, shows
// progress, Cancel); the columns mode on a line too wide for an int of pixels.
#include "platform/LineRule.h"
#include "rawview/PieceTable.h"
#include "rawview/RawLayout.h"
#include "rawview/textarea/RawTextView.h"
#include "records/cutting/RecordLengths.h"
#include "resources/Messages.h"
#include "TestSupport.h"
#include "platform/Text.h"
#include "rawview/Utf8Seams.h"
#include "rawview/window/TfRawViewOfForm.h"

#include <QClipboard>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>
#include <random>
#include <string>

using namespace lintavo;
using namespace lintavo::test;

namespace {

// Reads "\r", "\n", "\\" and "\xHH" written as escapes in a test table.
std::string Unescape(const QString& text) {
    std::string bytes;
    const QByteArray raw = text.toLatin1();
    // The index moves inside the body as well, so an escape of several characters is taken in one
    // turn of the loop.
    for (qsizetype i = 0; i < raw.size(); ++i) {
        // A backslash that ends the text stays a backslash, since nothing follows for it to
        // change.
        if (raw[i] != '\\' || i + 1 >= raw.size()) {
            bytes.push_back(raw[i]);
            continue;
        }
        const char next = raw[++i];
        // In "a\xe9b" the index stands on the x at 2, the digits at 3 and 4 give the byte E9, and
        // adding 2 before the loop's own step goes on at the b.
        if (next == 'x' && i + 2 < raw.size()) {
            bytes.push_back(static_cast<char>(raw.mid(i + 1, 2).toInt(nullptr, 16)));
            i += 2;
        } else {
            // A character without a meaning of its own here stands for itself, so two backslashes
            // give one; an x with fewer than two characters after it stays an x.
            bytes.push_back(next == 'r' ? '\r' : next == 'n' ? '\n' : next);
        }
    }
    return bytes;
}

// Every range of the table gets the same UTF-8 answer as the string's bytes.
void CompareUtf8(const PieceTable& table, const std::string& model) {
    // Both ends run up to the size itself, so empty ranges and those touching the end are asked
    // too: a text of 4 bytes gives 15 ranges. QFAIL leaves just this helper, so a caller has to
    // ask QTest::currentTestFailed().
    for (std::size_t from = 0; from <= model.size(); ++from)
        for (std::size_t to = from; to <= model.size(); ++to)
            if (table.RangeIsUtf8(from, to) != IsUtf8(std::string_view(model).substr(from, to - from)))
                QFAIL(qPrintable(QString("bytes %1 to %2").arg(from).arg(to)));
}

// The table and the string agree on the bytes, the breaks and every line's start and end.
void CompareLines(const PieceTable& table, const std::string& model) {
    // A failed QCOMPARE returns from this helper and not from the test, so the caller has to look
    // for the failure itself.
    QCOMPARE(QByteArray::fromStdString(table.Read(0, table.Size())),
             QByteArray::fromStdString(model));
    std::vector<std::size_t> ends;
    ScanLineBreaks(model.data(), 0, model.size(), true,
                   [&](std::size_t next) { ends.push_back(next); });
    QCOMPARE(table.BreakCount(), ends.size());
    // One line more than there are breaks: the last one has no entry in `ends` and runs to the end
    // of the text.
    for (std::size_t line = 0; line <= ends.size(); ++line) {
        const std::size_t start = line == 0 ? 0 : ends[line - 1];
        const std::size_t next = line < ends.size() ? ends[line] : model.size();
        QCOMPARE(table.LineStart(line), start);
        QCOMPARE(table.LineEnd(line), LineEnd(model.data(), start, next));
        QCOMPARE(table.LineOf(start), line);
        // A break's last byte belongs to the line it ends. An empty last line has no byte to ask
        // about, and in an empty text `next - 1` would wrap around below zero.
        if (next > start)
            QCOMPARE(table.LineOf(next - 1), line);
    }
}

struct ViewFixture {
    RawTextView view;
    // A QVERIFY that fails here returns from the constructor only: the test is marked as failed,
    // but its body still runs.
    explicit ViewFixture(QSize size = {400, 200}) {
        view.resize(size);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.setFocus();
    }
    // The first row on screen, whatever line the view is scrolled to; tests use it to see where a
    // jump or a page key landed.
    QString TopLine() const { return view.VisibleText().text.section('\n', 0, 0); }
};

} // namespace

// Qt Test runs a slot once for each row that the slot of the same name with "_data" adds. The
// class has no fields, so what can carry over from one test to the next is what the process holds:
// the clipboard, the copy progress watcher and the chosen columns mode.
class RawEditTest : public QObject {
    Q_OBJECT
private slots:
    void utf8Edges_data();
    void utf8Edges();
    void utf8AcrossSeams_data();
    void utf8AcrossSeams();
    void randomEditsAgainstAString();
    void pastedLinesAreFound();
    void enterAddsExactlyOneLine_data();
    void enterAddsExactlyOneLine();
    void bigCopyAsksAndCanBeCancelled_data();
    void bigCopyAsksAndCanBeCancelled();
    void columnsReachTheEndOfAVeryLongLine();
    void contextMenuKeys();
    void columnsModeLastsTheSession();
    void recordEndInColumnsMode();
};

// `lead` counts the continuation bytes at the start, which a sequence begun in the piece before
// may own; `trail` counts the bytes of an unfinished sequence at the end, which the piece after
// may complete; `coreValid` judges what lies between. Neighbouring summaries can then be matched
// at a seam.
void RawEditTest::utf8Edges_data() {
    QTest::addColumn<QString>("bytes");
    QTest::addColumn<int>("lead");
    QTest::addColumn<int>("trail");
    QTest::addColumn<bool>("coreValid");
    QTest::newRow("ASCII") << "abc" << 0 << 0 << true;
    QTest::newRow("whole sequences") << "\\xc3\\xa9\\xe2\\x82\\xac" << 0 << 0 << true;
    QTest::newRow("starts inside a sequence") << "\\xa9x" << 1 << 0 << true;
    QTest::newRow("ends inside a sequence") << "x\\xe2\\x82" << 0 << 2 << true;
    QTest::newRow("four-byte sequence cut after three") << "\\xf0\\x9f\\x98" << 0 << 3 << true;
    // Both bytes go to `lead`, and the core that is left is empty, which counts as valid.
    QTest::newRow("only continuation bytes") << "\\x80\\x80" << 2 << 0 << true;
    // A UTF-8 sequence has at most three continuation bytes, so no lead byte before these could
    // own them all. The expected count stops at 4 and the core is bad whatever comes before.
    QTest::newRow("five continuation bytes") << "\\x80\\x80\\x80\\x80\\x80" << 4 << 0 << false;
    // E9 would start a three-byte sequence, but b cannot continue it. As text follows, it is a
    // fault in the core and not an unfinished end.
    QTest::newRow("Latin-1 inside") << "a\\xe9b" << 0 << 0 << false;
    QTest::newRow("a lead that needs more, far from the end") << "\\xe2xyz" << 0 << 0 << false;
}

void RawEditTest::utf8Edges() {
    QFETCH(QString, bytes);
    QFETCH(int, lead);
    QFETCH(int, trail);
    QFETCH(bool, coreValid);
    const Utf8Summary summary = SummarizeUtf8(Unescape(bytes));
    QCOMPARE(int(summary.lead), lead);
    QCOMPARE(int(summary.trail), trail);
    QCOMPARE(summary.coreValid, coreValid);
}

// Offsets in the edits are those of the text as the earlier edits of the row left it. A "u" needs
// an edit before it that is not yet undone, as the test takes its text from the back of a list.
void RawEditTest::utf8AcrossSeams_data() {
    QTest::addColumn<QString>("original");
    QTest::addColumn<QStringList>("edits"); // "i <at> <bytes>", "e <from> <to>", "u", "g"
    QTest::newRow("insert inside a two-byte sequence, then take it out")
        << "a\\xc3\\xa9b" << QStringList{"i 2 x", "u"};
    QTest::newRow("a sequence typed a byte at a time")
        << "ab" << QStringList{"i 1 \\xe2", "g", "i 2 \\x82", "g", "i 3 \\xac"};
    // Each byte goes in at offset 1, in front of the one before, so the sequence grows from its
    // last byte: 80, 98 80, 9F 98 80, F0 9F 98 80. The whole text is valid only after the fourth
    // insert.
    QTest::newRow("a four-byte sequence over four pieces")
        << "[]" << QStringList{"i 1 \\x80", "g", "i 1 \\x98", "g", "i 1 \\x9f", "g", "i 1 \\xf0"};
    // Taking out bytes 1 to 4 makes C3 and A9 neighbours, which is a whole two-byte sequence; the
    // undo parts them again, and the second erase has to join them once more.
    QTest::newRow("lead and continuation joined by an erase")
        << "\\xc3xyz\\xa9" << QStringList{"e 1 4", "u", "e 1 4"};
    // E0 80 80 has the right number of continuation bytes, yet E0 must be followed by A0 to BF.
    // Counting bytes across the seam would let it through; the same goes for ED A0 80 in the next
    // row, a surrogate.
    QTest::newRow("overlong form across a seam") << "\\xe0\\x80" << QStringList{"i 2 \\x80"};
    QTest::newRow("surrogate across a seam") << "\\xed\\xa0" << QStringList{"i 2 \\x80"};
    QTest::newRow("too many continuation bytes at a seam")
        << "\\xc3\\xa9" << QStringList{"i 2 \\xa9", "g", "i 1 \\x80"};
    QTest::newRow("Latin-1 typed into UTF-8")
        << "\\xc3\\xa9\\xc3\\xa9" << QStringList{"i 2 \\xe9", "e 2 3"};
    // The sequence stands at 2 to 5, so the erase takes its last byte and leaves E2 82 with
    // nothing after it to complete it.
    QTest::newRow("text cut short at the end") << "ab\\xe2\\x82\\xac" << QStringList{"e 4 5"};
}

// Plays the row's edits on the table and on a string side by side and compares all ranges after
// each one.
void RawEditTest::utf8AcrossSeams() {
    QFETCH(QString, original);
    QFETCH(QStringList, edits);
    std::string model = Unescape(original);
    PieceTable table(model);
    CompareUtf8(table, model);
    // The whole text as it was before each insert or erase; the last entry is what one Undo has to
    // bring back.
    std::vector<std::string> undo;
    for (const QString& edit : edits) {
        const QStringList parts = edit.split(' ');
        if (parts[0] == "i") {
            const std::string bytes = Unescape(parts[2]);
            undo.push_back(model);
            model.insert(parts[1].toULongLong(), bytes);
            table.Insert(parts[1].toULongLong(), bytes);
            // Keeps an insert an undo step of its own, so that the table's steps and the entries
            // of `undo` stay one to one.
            table.EndUndoGroup();
        } else if (parts[0] == "e") {
            const std::size_t from = parts[1].toULongLong();
            const std::size_t to = parts[2].toULongLong();
            undo.push_back(model);
            model.erase(from, to - from);
            table.Erase(from, to);
        } else if (parts[0] == "u") {
            model = undo.back();
            undo.pop_back();
            table.Undo();
        } else {
            table.EndUndoGroup();
        }
        CompareUtf8(table, model);
        // The comparison's failure does not stop this loop, and once set the flag stays set: the
        // first edit printed is the one that went wrong, those after it are printed regardless.
        if (QTest::currentTestFailed())
            qWarning() << "after" << edit;
    }
}

void RawEditTest::randomEditsAgainstAString() {
    // Edits of bytes that make and break line breaks and UTF-8 sequences, from a fixed seed.
    const std::vector<std::string> pieces = {"a",    "xyz",  "\r",      "\n",   "\r\n",
                                             "\xc3", "\xa9", "\xe2\x82", "\xac", "\xe9",
                                             "\xf0\x9f\x98\x80", "\r\r\n\n", "line\r\n"};
    // The C++ standard fixes this generator's numbers for a seed, so a step number printed below
    // means the same edit in the next run.
    std::mt19937 random(20240611);
    std::string model = "first\r\nsecond\rthird\n\xc3\xa9t\xc3\xa9\r\n";
    PieceTable table(model);
    for (int step = 0; step < 400; ++step) {
        // One more than the size, so that an edit can fall at the very end.
        const std::size_t at = random() % (model.size() + 1);
        const unsigned what = random() % 10;
        // Of ten draws, 0 to 5 insert, 6 to 8 erase and 9 undoes and redoes; an empty text is
        // always given an insert.
        if (what < 6 || model.empty()) {
            std::string bytes;
            for (unsigned n = random() % 3 + 1; n > 0; --n)
                bytes += pieces[random() % pieces.size()];
            model.insert(at, bytes);
            table.Insert(at, bytes);
            // Left open about half the time, so an undo meets groups of one edit as well as of
            // several.
            if (random() % 2)
                table.EndUndoGroup();
        } else if (what < 9) {
            // Takes out 0 to 5 bytes, fewer at the end of the text; erasing nothing is among the
            // cases.
            const std::size_t to = std::min(model.size(), at + random() % 6);
            model.erase(at, to - at);
            table.Erase(at, to);
        } else {
            // An undo and its redo leave the text as it was.
            table.Undo();
            // The string is not touched here, so the pair has to cancel out whatever the size of
            // the undo group.
            table.Redo();
        }
        CompareLines(table, model);
        for (std::size_t line = 0; line < table.LineCount(); ++line) {
            const std::size_t start = table.LineStart(line);
            const std::size_t end = table.LineEnd(line);
            QCOMPARE(table.RangeIsUtf8(start, end),
                     IsUtf8(std::string_view(model).substr(start, end - start)));
        }
        // Catches what failed inside CompareLines, which returns to this loop. Stopping here keeps
        // the printed step the first bad one.
        if (QTest::currentTestFailed()) {
            qWarning() << "at step" << step;
            return;
        }
    }
}

void RawEditTest::pastedLinesAreFound() {
    // Lines pasted into a text: found by number, paged through, with their own break kinds.
    ScriptedDialogs dialogs;
    ViewFixture f;
    f.view.SetText("before\nafter");
    QString pasted;
    // Breaks go round by number: LF after 1, CR after 2, CR LF after 3. A CR is always followed by
    // the p of the next line, so it never joins an LF by chance.
    for (int i = 1; i <= 30'000; ++i)
        pasted += QString("pasted %1").arg(i) + (i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\n" : "\r");
    QApplication::clipboard()->setText(pasted);
    f.view.SetCaret(7); // the start of "after"
    QTest::keyClick(&f.view, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(f.view.LineCount(), 30'002);
    const PieceTable& text = f.view.Document();
    for (int line : {1, 2, 3, 9'999, 10'000, 29'999, 30'000}) {
        const std::size_t start = text.LineStart(std::size_t(line));
        QCOMPARE(QString::fromStdString(text.Read(start, text.LineEnd(std::size_t(line)))),
                 QString("pasted %1").arg(line));
        QCOMPARE(text.LineOf(start), std::size_t(line));
    }
    QCOMPARE(QString::fromStdString(text.Read(text.LineStart(30'001), text.Size())),
             QString("after"));
    f.view.GoToLine(20'001);
    QCOMPARE(f.TopLine(), QString("pasted 20000"));
    QTest::keyClick(&f.view, Qt::Key_PageDown);
    const std::size_t top = text.LineOf(f.view.VisibleRows().front().start);
    // The upper bound says that one page was turned and not more: a view 200 pixels high shows far
    // fewer than 100 rows.
    QVERIFY(top > 20'001 && top < 20'100);
    QCOMPARE(f.TopLine(), QString("pasted %1").arg(top));
    // One undo takes back the whole paste, not a line of it.
    QTest::keyClick(&f.view, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f.view.Text(), QString("before\nafter"));
    QVERIFY(dialogs.Requests().isEmpty());
}

// An LF typed right after a lone CR would merge with it into one CR LF and add no line, so there
// the expected break is a CR. In the other rows it is an LF.
void RawEditTest::enterAddsExactlyOneLine_data() {
    QTest::addColumn<QString>("original");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("result");
    QTest::newRow("after a lone CR") << "a\\rb" << 2 << 2 << "a\\r\\rb";
    QTest::newRow("after a lone CR at the end") << "a\\r" << 2 << 2 << "a\\r\\r";
    QTest::newRow("after an LF") << "a\\nb" << 2 << 2 << "a\\n\\nb";
    QTest::newRow("after CR LF") << "a\\r\\nb" << 3 << 3 << "a\\r\\n\\nb";
    QTest::newRow("inside a line") << "ab" << 1 << 1 << "a\\nb";
    QTest::newRow("before a lone CR") << "a\\rb" << 1 << 1 << "a\\n\\rb";
    QTest::newRow("a selection between CR and LF")
        << "a\\rX\\nb" << 2 << 3 << "a\\r\\n\\nb"; // its CR and LF meet: one break already
}

void RawEditTest::enterAddsExactlyOneLine() {
    QFETCH(QString, original);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, result);
    ViewFixture f;
    const std::string bytes = Unescape(original);
    f.view.SetBytes(bytes);
    f.view.SetCaret(std::size_t(from));
    f.view.SetCaret(std::size_t(to), true);
    // Enter replaces the selection, so the lines are counted without it. "a\rX\nb" has three
    // lines, but two once the X is gone and CR meets LF; Enter then makes three again, which
    // against the original would look like no new line.
    std::string left = bytes;
    left.erase(std::size_t(from), std::size_t(to - from));
    const int linesBefore = int(PieceTable(left).LineCount());
    QTest::keyClick(&f.view, Qt::Key_Return);
    const PieceTable& text = f.view.Document();
    QCOMPARE(QByteArray::fromStdString(text.Read(0, text.Size())),
             QByteArray::fromStdString(Unescape(result)));
    QCOMPARE(f.view.LineCount(), linesBefore + 1);
    // The caret at the start of the new line.
    QCOMPARE(text.LineOf(f.view.Caret()), text.LineOf(std::size_t(from)) + 1);
    QCOMPARE(f.view.Caret(), text.LineStart(text.LineOf(f.view.Caret())));
}

void RawEditTest::bigCopyAsksAndCanBeCancelled_data() {
    QTest::addColumn<QString>("answer"); // to the question, then on the progress window
    QTest::addColumn<bool>("copied");
    QTest::newRow("No") << "no" << false;
    QTest::newRow("Yes, then Cancel") << "cancel" << false;
    QTest::newRow("Yes") << "yes" << true;
}

void RawEditTest::bigCopyAsksAndCanBeCancelled() {
    QFETCH(QString, answer);
    QFETCH(bool, copied);
    ScriptedDialogs dialogs;
    ViewFixture f;
    // A few lines over the size, one of them Latin-1.
    std::string bytes(RawTextView::CopyAskAbove + 1'000, 'x');
    // Lines of 999 letters and an LF, so that byte 999 is the first break; the check of the copied
    // text below uses that place.
    for (std::size_t at = 999; at < bytes.size(); at += 1'000)
        bytes[at] = '\n';
    // E9 followed by an x is not UTF-8, so this line has to be read as Latin-1, one character for
    // the byte.
    bytes[5] = '\xe9';
    // Marks the end, so that a copy cut short shows. Set after the loop, as an LF may have been
    // written there.
    bytes.back() = 'y';
    f.view.SetBytes(bytes);
    // A copy refused or cancelled must leave this in place.
    QApplication::clipboard()->setText("untouched");
    // Queued before the keys are pressed, because the question is asked and answered while Ctrl+C
    // is being handled.
    dialogs.Queue(answer == "no" ? MessageAnswer::No : MessageAnswer::Yes);
    int steps = 0;
    const RawTextView::CopyProgressWatcher previous =
        RawTextView::SetCopyProgressWatcher([&](QProgressDialog& progress) {
            ++steps;
            // On the third call the copy is under way, so the Cancel comes in the middle and not
            // before the first step.
            if (answer == "cancel" && steps == 3) {
                auto* cancel = progress.findChild<QPushButton*>();
                QVERIFY(cancel);
                cancel->click();
            }
        });
    QTest::keyClick(&f.view, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&f.view, Qt::Key_C, Qt::ControlModifier);
    // Put back before the first check: a failed check leaves the function, and the watcher refers
    // to its local variables.
    RawTextView::SetCopyProgressWatcher(previous);
    QCOMPARE(dialogs.Requests().size(), 1);
    QCOMPARE(dialogs.Requests()[0].kind, MessageKind::Warning);
    QCOMPARE(dialogs.Requests()[0].buttons, MessageButtons::YesNo);
    QVERIFY(dialogs.Requests()[0].text.contains("21 MB"));
    if (answer == "no")
        QCOMPARE(steps, 0);
    else
        QVERIFY(steps >= 3); // in steps, the window's events handled between them
    const QString clipboard = QApplication::clipboard()->text();
    if (!copied) {
        QCOMPARE(clipboard, QString("untouched"));
        return;
    }
    // Holds since each byte here is one character: the breaks are single LFs and the E9 is one
    // Latin-1 letter.
    QCOMPARE(clipboard.size(), qsizetype(bytes.size()));
    QCOMPARE(clipboard.left(7), QString::fromLatin1("xxxxx\xe9x"));
    QCOMPARE(clipboard.mid(999, 3), QString("\nxx"));
    QVERIFY(clipboard.endsWith("xxy"));
    // A small copy asks nothing.
    dialogs.Clear();
    f.view.SetCaret(0);
    f.view.SetCaret(3, true);
    QTest::keyClick(&f.view, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QString("xxx"));
    QVERIFY(dialogs.Requests().isEmpty());
}

void RawEditTest::columnsReachTheEndOfAVeryLongLine() {
    ViewFixture f(QSize(500, 200));
    const int cell = f.view.CellWidth();
    // Wider than an int of pixels; its last bytes marked.
    const std::size_t length = std::size_t(INT_MAX) / std::size_t(cell) + 100'000;
    // Cells of 1 or 2 pixels would need over a thousand million bytes and are skipped; 3 pixels
    // need about 716 million and still run.
    if (length > 800'000'000)
        QSKIP("the fixed font's cells are too narrow for a line of a sane size here");
    std::string bytes;
    // Room for "\nshort" as well, so that adding it does not copy the huge line to a new block.
    bytes.reserve(length + 6);
    bytes.assign(length, 'x');
    bytes.replace(length - 3, 3, "END");
    bytes += "\nshort";
    f.view.SetBytes(std::move(bytes));
    f.view.SetColumnsMode(true);
    const int width = f.view.viewport()->width();
    auto endInSight = [&] {
        // Columns count from 1, so this is the left edge of the last byte's cell, measured from
        // the view's edge; the cell has to fit on screen whole.
        const long long x = f.view.ColumnX(static_cast<long long>(length));
        return x >= 0 && x + cell <= width;
    };
    // End: the caret at the line's end, on screen.
    QTest::keyClick(&f.view, Qt::Key_End);
    QCOMPARE(f.view.Caret(), length);
    QVERIFY(f.view.ScrollX() > INT_MAX);
    QVERIFY(endInSight());
    const QRect caret = f.view.CharacterRect(length);
    QVERIFY(!caret.isEmpty());
    QVERIFY(caret.left() >= 0 && caret.right() < width);
    QVERIFY(f.view.VisibleText().text.section('\n', 0, 0).endsWith("END"));
    // Back to the start, then the scroll bar dragged to its end.
    QTest::keyClick(&f.view, Qt::Key_Home);
    QCOMPARE(f.view.ScrollX(), 0LL);
    // A scroll bar's values are ints while the offset here goes beyond one, so a bar position
    // stands for a share of the line and not for a pixel.
    QScrollBar* bar = f.view.horizontalScrollBar();
    QVERIFY(bar->maximum() > 0);
    bar->setSliderDown(true);
    bar->setSliderPosition(bar->maximum());
    bar->setSliderDown(false);
    QCOMPARE(f.view.ScrollX(), f.view.MaxScrollX());
    QVERIFY(endInSight());
    // Halfway along the bar is halfway along the line.
    bar->setValue(bar->maximum() / 2);
    const double half = double(f.view.ScrollX()) / double(f.view.MaxScrollX());
    QVERIFY(half > 0.45 && half < 0.55);
    // A click there puts the caret about halfway.
    QTest::mouseClick(f.view.viewport(), Qt::LeftButton, {}, QPoint(width / 2, f.view.RulerHeight() + 3));
    // A twentieth of the line either way: half the bar is rounded, and the click falls in the
    // middle of the view and not at its left edge.
    QVERIFY(f.view.Caret() > length / 2 - length / 20 && f.view.Caret() < length / 2 + length / 20);
}

void RawEditTest::contextMenuKeys() {
    ViewFixture f;
    f.view.SetText("abc");
    std::unique_ptr<QMenu> menu(f.view.MakeContextMenu());
    // Every entry has an access key of its own.
    QSet<QChar> keys;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator())
            continue;
        const qsizetype amp = action->text().indexOf('&');
        QVERIFY2(amp >= 0 && amp + 1 < action->text().size(), qPrintable(action->text()));
        // Compared in lower case, since an access key works the same with either case.
        const QChar key = action->text().at(amp + 1).toLower();
        QVERIFY2(!keys.contains(key), qPrintable(action->text()));
        keys.insert(key);
    }
    // Found by object name, so the names set on the menu's actions have to stay as these two are.
    auto* columns = menu->findChild<QAction*>("ShowColumns");
    auto* goTo = menu->findChild<QAction*>("GoToLine");
    QCOMPARE(columns->text(), QString("Show Colu&mns"));
    QCOMPARE(goTo->text(), QString("&Go to Line..."));
    // Ctrl+K for Show Columns, a key no other entry has.
    QCOMPARE(columns->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_K));
    for (QAction* action : menu->actions())
        if (action != columns)
            QVERIFY(action->shortcut() != columns->shortcut());
    QTest::keyClick(&f.view, Qt::Key_K, Qt::ControlModifier);
    QVERIFY(f.view.ColumnsMode());
    QCOMPARE(f.view.Text(), QString("abc")); // typed nothing
    QTest::keyClick(&f.view, Qt::Key_K, Qt::ControlModifier);
    QVERIFY(!f.view.ColumnsMode());
    // The keys list (F1) names every key the menu shows, as the menu shows it, and F3.
    QStringList listed;
    // Each line of the list has its keys before a tab, several of them parted by a comma and a
    // blank.
    for (const QString& line : QString::fromUtf8(msg::RawViewKeys).split('\n'))
        listed += line.section('\t', 0, 0).split(", ");
    for (QAction* action : menu->actions())
        if (!action->shortcut().isEmpty())
            QVERIFY2(listed.contains(action->shortcut().toString(QKeySequence::NativeText)),
                     qPrintable(action->text()));
    QVERIFY(listed.contains("F3") && listed.contains("Shift+F3") && listed.contains("Ctrl+Y"));
    // Redo's keys here are the ones listed (the menu shows the first).
    const QList<QKeySequence> redo = QKeySequence::keyBindings(QKeySequence::Redo);
    QVERIFY(redo.contains(QKeySequence("Ctrl+Shift+Z")) && redo.contains(QKeySequence("Ctrl+Y")));
    // Fixed-length rows are records: the command says Go to Record, as its window does.
    RecordFormat records;
    records.kind = RecordFormatKind::Fixed;
    records.length = 2;
    f.view.SetFormat(RawViewFormat{records, DefaultCodePage});
    f.view.SetBytes("abcd");
    std::unique_ptr<QMenu> fixedMenu(f.view.MakeContextMenu());
    QCOMPARE(fixedMenu->findChild<QAction*>("GoToLine")->text(), QString("&Go to Record..."));
}

void RawEditTest::columnsModeLastsTheSession() {
    Workspace workspace;
    ScriptedDialogs dialogs;
    workspace.Write("data.txt", "abc\r\n");
    // The choice outlives a window, so it is set here and does not depend on which tests ran
    // before.
    TfRawViewOfForm::SetColumnsChosen(false);
    auto open = [&](bool toggle) {
        bool columns = false;
        // Set before the window opens, because ShowRawView returns only once the window is closed;
        // the timer fires in the window's own event loop and closes it.
        QTimer::singleShot(0, [&] {
            auto* form = qobject_cast<TfRawViewOfForm*>(QApplication::activeModalWidget());
            QVERIFY(form);
            // Read before the key is pressed: the result is the mode the window started in, not
            // the one it was left in.
            columns = form->mmo->ColumnsMode();
            if (toggle)
                QTest::keyClick(form->mmo, Qt::Key_K, Qt::ControlModifier);
            form->close();
        });
        TfRawViewOfForm::ShowRawView(workspace.Path("data.txt"));
        return columns;
    };
    QVERIFY(!open(true)); // the first opening: text mode; Columns chosen
    QVERIFY(open(false)); // the next starts in the columns mode
    QVERIFY(open(true));  // and leaves it
    QVERIFY(!open(false));
    QVERIFY(dialogs.Requests().isEmpty());
}

void RawEditTest::recordEndInColumnsMode() {
    ViewFixture f;
    f.view.SetText(QString(30, 'x') + "\n" + QString(10, 'y'));
    f.view.SetColumnsMode(true);
    f.view.SetFieldBoundaries({1, 11});
    f.view.SetRecordLength(20);
    // A field given as start and length ends at start + length - 1. With two fields the ends are
    // 10 and 20; with the third, 5 + 30 - 1 = 34 is the furthest, though that field starts before
    // the second.
    QCOMPARE(RecordLength(Layout::Of({{{1, 10}, {11, 10}, {5, 30}}}, 2)), 20LL);
    QCOMPARE(RecordLength(Layout::Of({{{1, 10}, {11, 10}, {5, 30}}}, 3)), 34LL); // the furthest end counts
    const QImage image = f.view.viewport()->grab().toImage();
    const QColor highlight = f.view.palette().color(QPalette::Highlight);
    const QColor base = f.view.palette().color(QPalette::Base);
    // Under both lines of text, so that no letter can colour the pixels looked at.
    const int below = f.view.RulerHeight() + 2 * f.view.RowHeight() + 5;
    const int end = int(f.view.ColumnX(21)); // after byte 20
    QCOMPARE(image.pixelColor(end, below), highlight);
    // The line at the record's end covers the last pixel of byte 20's cell and the first one after
    // it.
    QCOMPARE(image.pixelColor(end - 1, below), highlight);
    // A column where no field starts and no record ends keeps the plain background.
    QCOMPARE(image.pixelColor(int(f.view.ColumnX(16)), below), base);
    // A field start is fainter than the record's end.
    QVERIFY(image.pixelColor(int(f.view.ColumnX(11)), below) != highlight);
    // A length of 0 means no record end to show; the same pixel goes back to the background.
    f.view.SetRecordLength(0);
    const QImage none = f.view.viewport()->grab().toImage();
    QCOMPARE(none.pixelColor(end, below), base);
}

QTEST_MAIN(RawEditTest)
#include "test_rawedit.moc"
