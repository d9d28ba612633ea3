// The raw view's text area: the text as the line rule cuts it, wrapping and painting read from
// grabbed images, the piece table against a plain string, editing by keys, the columns mode,
// what screen readers read, and the window's reading (Cancel, restore from minimised).
#include "loading/DataFileLoading.h"
#include "platform/LineRule.h"
#include "rawview/PieceTable.h"
#include "rawview/RawLayout.h"
#include "rawview/textarea/RawFindWindow.h"
#include "rawview/textarea/RawTextView.h"
#include "rawview/window/RawFileReader.h"
#include "records/framing/LoadedText.h"
#include "resources/Messages.h"
#include "ui/Fonts.h"
#include "TestSupport.h"
#include "platform/Text.h"
#include "rawview/window/TfRawViewOfForm.h"

#include <QAccessible>
#include <QAccessibleTextInterface>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QClipboard>
#include <QInputDialog>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>
#include <atomic>
#include <string>

using namespace lintavo;
using namespace lintavo::test;

namespace {

// The break ends of a text by the line rule, as a plain scan finds them.
std::vector<std::size_t> BreakEnds(const std::string& text) {
    // Each value is the offset just past a break, which is also where the next line starts. For
    // "A\r\nB" the list is {3}. CompareWithModel and pieceTableOverALargeText build their expected
    // line starts from it.
    std::vector<std::size_t> ends;
    ScanLineBreaks(text.data(), 0, text.size(), true,
                   [&](std::size_t next) { ends.push_back(next); });
    return ends;
}

// Reads "\r", "\n" and "\\" written as escapes in a test table.
std::string Unescape(const QString& text) {
    // A backslash takes the character after it, so both are used up in one turn of the loop. Any
    // character but r and n stands for itself, and a backslash at the very end is kept as it is.
    std::string bytes;
    const QByteArray raw = text.toUtf8();
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\\' && i + 1 < raw.size()) {
            const char next = raw[++i];
            bytes.push_back(next == 'r' ? '\r' : next == 'n' ? '\n' : next);
        } else {
            bytes.push_back(raw[i]);
        }
    }
    return bytes;
}

// The table and a plain string agree on the bytes, the breaks and where every line starts
// and ends.
void CompareWithModel(const PieceTable& table, const std::string& model) {
    // Both sides become QByteArray so that a failed comparison prints the bytes, breaks included.
    QCOMPARE(QByteArray::fromStdString(table.Read(0, table.Size())),
             QByteArray::fromStdString(model));
    const std::vector<std::size_t> ends = BreakEnds(model);
    QCOMPARE(table.BreakCount(), ends.size());
    for (std::size_t line = 0; line <= ends.size(); ++line) {
        const std::size_t start = line == 0 ? 0 : ends[line - 1];
        const std::size_t next = line < ends.size() ? ends[line] : model.size();
        QCOMPARE(table.LineStart(line), start);
        // The inner LineEnd is the line rule's own function, not the table's method. It is given
        // the line's start and the next line's start, and the table must stop at the same byte
        // before the break.
        QCOMPARE(table.LineEnd(line), LineEnd(model.data(), start, next));
        QCOMPARE(table.LineOf(start), line);
        // The last byte before the next line, often part of the break, still belongs to this line.
        // An empty last line has no byte to ask about, so it is left out.
        if (next > start)
            QCOMPARE(table.LineOf(next - 1), line);
    }
}

// 128 is the middle of the 0 to 255 lightness scale. Text smoothing leaves grey pixels at the
// edges of letters, and only the darker ones count as ink.
bool Dark(const QColor& colour) {
    return colour.lightness() < 128;
}

// Only exact matches count, so pixels blended by text smoothing are left out. QRect's bottom and
// right are the last row and column inside it, hence the <= in both loops.
int CountColour(const QImage& image, const QRect& area, const QColor& colour) {
    int hits = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            hits += image.pixelColor(x, y) == colour ? 1 : 0;
    return hits;
}

// The area must lie inside the image. A pixel outside it comes back as an invalid colour with
// lightness 0, which would pass for ink.
bool HasInk(const QImage& image, const QRect& area) {
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (Dark(image.pixelColor(x, y)))
                return true;
    return false;
}

// Presses keys written as "Right", "S+Right" (Shift), "C+End" (Control), "t:text" (typed).
void Press(QWidget* widget, const QStringList& keys) {
    // Only the names listed here can be pressed. A new key in a test table needs an entry first,
    // or the check further down fails and names the key.
    static const QHash<QString, Qt::Key> names = {
        {"Left", Qt::Key_Left},   {"Right", Qt::Key_Right},   {"Up", Qt::Key_Up},
        {"Down", Qt::Key_Down},   {"Home", Qt::Key_Home},     {"End", Qt::Key_End},
        {"PgUp", Qt::Key_PageUp}, {"PgDn", Qt::Key_PageDown}, {"Back", Qt::Key_Backspace},
        {"Del", Qt::Key_Delete},  {"Ret", Qt::Key_Return},    {"Z", Qt::Key_Z},
        {"Y", Qt::Key_Y},         {"C", Qt::Key_C},           {"V", Qt::Key_V},
        {"X", Qt::Key_X},         {"A", Qt::Key_A},           {"G", Qt::Key_G}};
    for (const QString& key : keys) {
        // Typed text goes out one character at a time, without modifiers, so the view sees it as
        // separate key presses.
        if (key.startsWith("t:")) {
            QTest::keyClicks(widget, key.mid(2));
            continue;
        }
        // The prefixes are taken off in a fixed order: Shift, then Control, then Alt. "S+C+End" is
        // understood, but "C+S+End" leaves "S+End" as the name and fails the lookup.
        Qt::KeyboardModifiers modifiers;
        QString name = key;
        if (name.startsWith("S+")) {
            modifiers |= Qt::ShiftModifier;
            name = name.mid(2);
        }
        if (name.startsWith("C+")) {
            modifiers |= Qt::ControlModifier;
            name = name.mid(2);
        }
        if (name.startsWith("M+")) { // Alt
            modifiers |= Qt::AltModifier;
            name = name.mid(2);
        }
        // A failure here returns from Press only. The calling test is marked as failed but goes on
        // with its next statement.
        QVERIFY2(names.contains(name), qPrintable(key));
        QTest::keyClick(widget, names[name], modifiers);
    }
}

// A view of a given size, shown, with the program's font.
struct ViewFixture {
    RawTextView view;
    // Tests that use fixed pixel positions or count rows depend on this size. For instance,
    // clickPlacesTheCaret clicks at x = 250 and expects to be right of the text but still inside
    // the view.
    explicit ViewFixture(QSize size = {300, 200}) {
        view.setFont(TahomaPixels(11));
        view.resize(size);
        view.show();
        // Waiting for the window to be on screen lets the layout settle before a test asks for
        // rows, sizes or an image.
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.setFocus();
    }
    // The viewport is grabbed rather than the view, so the image has no frame or scroll bars and
    // its coordinates match those of RowHeight, ColumnX and the mouse clicks.
    QImage Grab() { return view.viewport()->grab().toImage(); }
};

// Makes the window show only the first `bytes` of a file before the rest is read, and holds the
// read (on its thread) while `held` is true; both undone when it goes.
struct HeldRead {
    // The flag is shared with the function handed to the reader, which holds its own pointer to
    // it, so it outlives this object if the reader still asks. It is atomic because the test's
    // thread clears it while the reading thread looks at it.
    std::shared_ptr<std::atomic<bool>> held = std::make_shared<std::atomic<bool>>(true);
    // Members are initialised before the constructor's body runs, so this takes the old value
    // before SetFirstScreenBytes changes it.
    std::size_t before = RawFileReader::FirstScreenBytes();
    RawFileReader::ReadHold previous;
    explicit HeldRead(std::size_t bytes) {
        RawFileReader::SetFirstScreenBytes(bytes);
        // The reader is held for as long as this function returns true. The hold that was set
        // before comes back as the result and is kept for the destructor.
        previous = RawFileReader::SetReadHold([held = held] { return held->load(); });
    }
    // The settings belong to the reader as a whole, not to one window, so they must be put back or
    // later tests would read with them. Tests declare the HeldRead before their form, so the form
    // is destroyed first.
    ~HeldRead() {
        RawFileReader::SetReadHold(std::move(previous));
        RawFileReader::SetFirstScreenBytes(before);
    }
    // This works one way only: once released, the read cannot be held again by the same object.
    void Release() { held->store(false); }
};

// A raw view window reading `path`, shown, its first screen painted.
struct FormFixture {
    TfRawViewOfForm form;
    bool painted = false;
    explicit FormFixture(const QString& path) {
        form.RawFileName = path;
        // The connection is made before show, since the signal may come as soon as the event loop
        // runs during the wait for the window, and a later connection would miss it.
        QObject::connect(form.mmo, &RawTextView::FirstScreenPainted, [this] { painted = true; });
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // This keeps running the event loop until the signal has come, so a test starts with the
        // first screen's bytes already in the text area.
        QTRY_VERIFY(painted);
    }
};

} // namespace

// Qt Test runs the private slots in the order declared here. A slot ending in _data fills the
// table for the slot of the same name, which then runs once for each row. A new test must be
// declared in this list to be run.
class RawViewTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this slot by its name, once, before the first test.
    void initTestCase();
    void textByTheLineRule_data();
    void textByTheLineRule();
    void pieceTableAgainstAString_data();
    void pieceTableAgainstAString();
    void pieceTableOverALargeText_data();
    void pieceTableOverALargeText();
    void wrapRows_data();
    void wrapRows();
    void longLineWithoutBlanksWraps();
    void longLineReachesItsEnd_data();
    void longLineReachesItsEnd();
    void paintingColours();
    void editingByKeys_data();
    void editingByKeys();
    void fineWheelStepsAddUp();
    void inputMethodCommits();
    void clickPlacesTheCaret();
    void columnsMode();
    void contextMenu_data();
    void contextMenu();
    void rulerNumbers_data();
    void rulerNumbers();
    void fieldStarts();
    void goToLine();
    void screenReaders_data();
    void screenReaders();
    void cancelWhileReadingEndsTheView();
    void restoreKeepsTypedText();
    void backgroundReadEndsWithTheWholeText_data();
    void backgroundReadEndsWithTheWholeText();
    void errorFoundLateEmptiesTheArea();
    void closingDuringTheReadStopsIt();
    void inputWaitsForTheRead_data();
    void inputWaitsForTheRead();
    void cancelWhileWaitingEndsTheView();
    void findText_data();
    void findText();
    void findWindowAndF3();
    void longSearchCancels();
    void searchWaitsForTheRead();
};

void RawViewTest::initTestCase() {
    // The views ask TahomaPixels for their font, so the fonts are set up before any view is made.
    SetUpFonts();
}

void RawViewTest::textByTheLineRule_data() {
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QByteArray>("content"); // used when there is no fixture
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("lines");
    QTest::newRow("CR LF, CR LF") << "a_crlf_crlf_b.txt" << QByteArray() << "A\n\nB" << 3;
    // The byte-order mark is part of the text as its first character. The final break opens an
    // empty third line, which is why two visible lines count as 3.
    QTest::newRow("byte-order mark kept")
        << "bom.txt" << QByteArray() << QChar(0xFEFF) + QString("ABCDEFG\nHIJ\n") << 3;
    QTest::newRow("lone CRs") << "cr_only.txt" << QByteArray() << "A\nB\nC\n" << 4;
    // An empty text still has one line, so the caret has a place to stand.
    QTest::newRow("empty") << "empty.txt" << QByteArray() << "" << 1;
    // Only CR LF in that order is a single break. LF then CR counts twice and leaves an empty line
    // between A and B.
    QTest::newRow("LF CR is two breaks") << "lf_cr.txt" << QByteArray() << "A\n\nB\n" << 4;
    QTest::newRow("no final break")
        << "no_final_break.txt" << QByteArray() << "ABCDEFG\nABCD\nAB" << 3;
    // A NUL ends the text. When it is the first byte nothing is left, and the result is the same
    // as for an empty file.
    QTest::newRow("NUL first") << "nul_first.txt" << QByteArray() << "" << 1;
    // The text stops at the NUL, so what follows it in the file is not shown.
    QTest::newRow("NUL inside") << "nul_inside.txt" << QByteArray() << "one\ntwo" << 2;
    // The encoding is chosen for each line on its own. The byte e9 is not valid UTF-8 at the end
    // of the second line, so that line is read as Latin-1, while its neighbours are read as UTF-8.
    // All three give the same letter é.
    QTest::newRow("UTF-8 and Latin-1 lines")
        << "" << QByteArray("caf\xc3\xa9\r\ncaf\xe9\n\xc3\xa9t\xc3\xa9")
        << QString::fromUtf8("caf\xc3\xa9\ncaf\xc3\xa9\n\xc3\xa9t\xc3\xa9") << 3;
    // The byte c3 opens a two-byte character, but "(" cannot complete it. Only that line falls
    // back to Latin-1 and shows two characters, and the line before it stays UTF-8.
    QTest::newRow("broken UTF-8 line alone is Latin-1")
        << "" << QByteArray("\xc3\xa9\n\xc3(")
        << QString::fromUtf8("\xc3\xa9\n") + QString::fromLatin1("\xc3(") << 2;
}

void RawViewTest::textByTheLineRule() {
    QFETCH(QString, fixture);
    QFETCH(QByteArray, content);
    QFETCH(QString, text);
    QFETCH(int, lines);
    Workspace workspace;
    QString path = fixture.isEmpty() ? workspace.Path("data.txt") : FixturePath(fixture);
    if (fixture.isEmpty())
        workspace.Write("data.txt", content);
    ViewFixture f;
    f.view.SetLoadedText(LoadTextFile(path));
    QCOMPARE(f.view.Text(), text);
    QCOMPARE(f.view.LineCount(), lines);
    // The rows on screen: one per line (all short), their text as the screen reader reads it.
    const RawTextView::ScreenText screen = f.view.VisibleText();
    QCOMPARE(screen.text, text);
    // This holds only while no line wraps and all lines fit in the view's height. A new table row
    // must therefore stay short and have few lines.
    QCOMPARE(int(f.view.VisibleRows().size()), lines);
    // Texts without visible characters paint nothing, so there is no ink to look for. In the other
    // rows the first line has text, and the first screen row must show it.
    if (!text.trimmed().isEmpty())
        QVERIFY(HasInk(f.Grab(), QRect(0, 0, 100, f.view.RowHeight())));
}

void RawViewTest::pieceTableAgainstAString_data() {
    QTest::addColumn<QString>("original");
    QTest::addColumn<QStringList>("edits"); // "i <at> <text>", "e <from> <to>", "u", "r", "g"
    QTest::newRow("insert inside") << "abc\ndef" << QStringList{"i 1 XY", "i 6 Z"};
    QTest::newRow("insert at start and end") << "abc\ndef" << QStringList{"i 0 S", "i 8 E"};
    // Each insert starts where the last one ended (3, 4, 5), so the three form one undo step: the
    // first "u" goes from "abcxyz" straight back to "abc".
    QTest::newRow("typing continues one step")
        << "abc" << QStringList{"i 3 x", "i 4 y", "i 5 z", "u", "r", "u"};
    // CR is at 1 and LF at 2, so inserting at 2 goes between them. One break becomes two, and undo
    // must make it one again.
    QTest::newRow("CR LF split by an insert") << "A\\r\\nB" << QStringList{"i 2 x", "u", "r"};
    // The breaks are the CR at 1 and the LF at 3. Taking out the x brings them together, and the
    // count drops from two to one although no break byte was erased.
    QTest::newRow("erase between CR and LF joins them")
        << "A\\rx\\nB" << QStringList{"e 2 3", "u", "r"};
    // The LF continues the typing right after the CR, so it must extend that break instead of
    // adding a second one.
    QTest::newRow("typed CR then LF is one break") << "ab" << QStringList{"i 2 \\r", "i 3 \\n"};
    QTest::newRow("CR typed before a leading LF") << "\\nabc" << QStringList{"i 0 \\r", "u"};
    // After the first insert the text has LF, LF, CR LF at offsets 3 to 6. Erasing [4, 6) takes
    // one LF and only the CR of the pair, so the pair's LF stays as a break of its own.
    QTest::newRow("line breaks inserted and deleted")
        << "one\\r\\ntwo\\rthree\\nfour"
        << QStringList{"i 3 \\n\\n", "e 4 6", "e 0 4", "u", "u", "r", "r"};
    // The inserts give "012ab3456789" and then "012ab345cd6789". Erasing [2, 11) leaves "01789",
    // having cut through original text and both inserts. The three undos go back one edit at a
    // time.
    QTest::newRow("erase across pieces")
        << "0123456789" << QStringList{"i 3 ab", "g", "i 8 cd", "e 2 11", "u", "u", "u"};
    QTest::newRow("erase everything") << "a\\r\\nb\\rc\\n" << QStringList{"e 0 8", "u", "r"};
    // The X and the CR are one step of typing: "abX\r\r\ncd". Erasing [4, 5) takes the second CR,
    // so the new CR now pairs with the old LF. The LF put in at 4 then splits the break again
    // between inserted and original bytes.
    QTest::newRow("edits at the seams")
        << "ab\\r\\ncd" << QStringList{"i 2 X", "i 3 \\r", "e 4 5", "i 4 \\n", "u", "u"};
    // The CR goes in at 0, not at 1 where the first insert ended, so it is a step of its own and
    // two undos are needed. In between, the text is "\r\n", a single break.
    QTest::newRow("edits on an empty text") << "" << QStringList{"i 0 \\n", "i 0 \\r", "u", "u"};
    // The insert after the undo clears the redo list, so the last "r" finds nothing and is only
    // checked for that.
    QTest::newRow("a new edit drops what could be redone")
        << "abc" << QStringList{"i 1 x", "u", "i 2 y", "r"};
}

void RawViewTest::pieceTableAgainstAString() {
    QFETCH(QString, original);
    QFETCH(QStringList, edits);
    std::string model = Unescape(original);
    PieceTable table(model);
    CompareWithModel(table, model);
    // The model's undo: whole texts, with typing that continues the last insert in one step.
    std::vector<std::string> undo;
    std::vector<std::string> redo;
    // These two decide whether the next insert joins the last step: it must follow an insert
    // directly and start at the byte where that one ended.
    bool typing = false;
    std::size_t typedEnd = 0;
    for (const QString& edit : edits) {
        const QStringList parts = edit.split(' ');
        if (parts[0] == "i") {
            const std::size_t at = parts[1].toULongLong();
            // Everything after the second blank is the inserted text, so the text may itself
            // contain blanks.
            const std::string bytes = Unescape(edit.section(' ', 2));
            // The model is saved before the first insert of a run only. Inserts that continue it
            // add no step, which is what makes one undo take back the whole run.
            if (!(typing && at == typedEnd))
                undo.push_back(model);
            redo.clear();
            model.insert(at, bytes);
            table.Insert(at, bytes);
            typing = true;
            typedEnd = at + bytes.size();
        } else if (parts[0] == "e") {
            const std::size_t from = parts[1].toULongLong();
            const std::size_t to = parts[2].toULongLong();
            undo.push_back(model);
            redo.clear();
            model.erase(from, to - from);
            table.Erase(from, to);
            // An erase ends the run of typing, so an insert after it starts a new step even at the
            // same offset. Undo and redo end it too.
            typing = false;
        } else if (parts[0] == "u") {
            QVERIFY(table.CanUndo());
            // The present text must go to the other list before it is replaced, or redo would have
            // nothing to return to.
            redo.push_back(model);
            model = undo.back();
            undo.pop_back();
            table.Undo();
            typing = false;
        } else if (parts[0] == "r") {
            // The table must agree on whether redo is possible even when it is not. In that case
            // the step ends here, as neither side has changed.
            QVERIFY(table.CanRedo() == !redo.empty());
            if (redo.empty())
                continue;
            undo.push_back(model);
            model = redo.back();
            redo.pop_back();
            table.Redo();
            typing = false;
        } else if (parts[0] == "g") {
            // Ending the group by hand makes the next insert a step of its own even if it starts
            // where the last one ended.
            table.EndUndoGroup();
            typing = false;
        }
        CompareWithModel(table, model);
        // A failed check in CompareWithModel returns from that helper only, so the loop goes on.
        // The warning tells which edit came just before the mismatch.
        if (QTest::currentTestFailed())
            qWarning() << "after" << edit;
        QCOMPARE(table.CanUndo(), !undo.empty());
    }
}

void RawViewTest::pieceTableOverALargeText_data() {
    QTest::addColumn<QString>("where");
    QTest::addColumn<QByteArray>("inserted");
    QTest::addColumn<int>("addedBreaks");
    QTest::newRow("end, no break") << "end" << QByteArray("tail") << 0;
    QTest::newRow("end, breaks") << "end" << QByteArray("x\r\ny\n") << 2;
    QTest::newRow("middle, no break") << "middle" << QByteArray("mid") << 0;
    QTest::newRow("middle, a break") << "middle" << QByteArray("\n") << 1;
    // The text begins with "record", not with an LF, so a CR at the start stands alone and adds
    // one break.
    QTest::newRow("start, a CR") << "start" << QByteArray("\r") << 1;
}

void RawViewTest::pieceTableOverALargeText() {
    QFETCH(QString, where);
    QFETCH(QByteArray, inserted);
    QFETCH(int, addedBreaks);
    Workspace workspace;
    std::string content;
    // Breaks take turns: LF after even records and CR LF after odd ones. 200,000 breaks give
    // 200,001 lines, the last of them empty.
    for (int i = 0; i < 200'000; ++i)
        content += "record " + std::to_string(i) + (i % 2 ? "\r\n" : "\n");
    workspace.Write("big.txt", QByteArray::fromStdString(content));
    PieceTable table(LoadTextFile(workspace.Path("big.txt")));
    const std::size_t lines = table.LineCount();
    QCOMPARE(lines, std::size_t{200'001});
    const std::size_t middleLine = 123'457;
    // Three bytes past a line's start is inside the word "record", so the middle insert cuts a
    // line and touches no existing break.
    const std::size_t at = where == "end"     ? table.Size()
                           : where == "start" ? 0
                                              : table.LineStart(middleLine) + 3;
    table.Insert(at, inserted.toStdString());
    content.insert(at, inserted.toStdString());
    QCOMPARE(table.LineCount(), lines + addedBreaks);
    // One insert cuts at most one piece in two and puts the new text between the halves. More than
    // three pieces would mean that the large original had been split up for nothing.
    QVERIFY(table.PieceCount() <= 3);
    // Lines around the edit and far from it agree with the string.
    const std::vector<std::size_t> ends = BreakEnds(content);
    for (std::size_t line : {std::size_t{1}, std::size_t{2}, middleLine - 1, middleLine,
                             middleLine + 1, middleLine + 2, ends.size() - 1, ends.size()}) {
        QCOMPARE(table.LineStart(line), ends[line - 1]);
        QCOMPARE(table.LineOf(ends[line - 1]), line);
    }
    // The offsets are unsigned, so taking 20 from a smaller one would wrap round to a huge number.
    const std::size_t from = at > 20 ? at - 20 : 0;
    // For an insert at the end these 40 bytes reach past the text. substr stops at the end, so
    // Read has to stop there too.
    QCOMPARE(QByteArray::fromStdString(table.Read(from, from + 40)),
             QByteArray::fromStdString(content.substr(from, 40)));
    table.Undo();
    QCOMPARE(table.LineCount(), lines);
}

void RawViewTest::wrapRows_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<double>("width");
    QTest::addColumn<QList<int>>("starts");
    // Every character is 1 wide.
    QTest::newRow("no blanks breaks anywhere")
        << QByteArray("abcdefghij") << 4.0 << QList<int>{0, 4, 8};
    // "aa bb " is exactly 6 wide including its blank, so the next row starts at 6 with "cc dd".
    QTest::newRow("at the last blank that fits")
        << QByteArray("aa bb cc dd") << 6.0 << QList<int>{0, 6};
    // Four characters would be "aa b", which cuts a word. The row goes back to the blank at 2, and
    // the next one starts behind it, at 3.
    QTest::newRow("word by word") << QByteArray("aa bb cc dd") << 4.0 << QList<int>{0, 3, 6, 9};
    // The long word first moves to a row of its own at 2. It is still wider than 4, so it is cut
    // after four characters, at 6.
    QTest::newRow("a word longer than the row")
        << QByteArray("a bcdefgh") << 4.0 << QList<int>{0, 2, 6};
    // The word fills the row by itself. The four blanks after it stay on that row although they do
    // not fit, so the next row starts with the e at 8 and not with a blank.
    QTest::newRow("blanks hang past the edge")
        << QByteArray("abcd    e") << 4.0 << QList<int>{0, 8};
    QTest::newRow("fits whole") << QByteArray("abc de") << 6.0 << QList<int>{0};
    // Starts are byte offsets while widths are counted in characters. Two characters of two bytes
    // each fill the first row, so the second starts at byte 4.
    QTest::newRow("UTF-8 characters are not cut")
        << QByteArray("\xc3\xa9\xc3\xa9\xc3\xa9") << 2.0 << QList<int>{0, 4};
    // A row takes at least one character even if it does not fit, since an empty row would bring
    // the wrapping no further.
    QTest::newRow("one character wider than the row")
        << QByteArray("abc") << 0.5 << QList<int>{0, 1, 2};
}

void RawViewTest::wrapRows() {
    QFETCH(QByteArray, bytes);
    QFETCH(double, width);
    QFETCH(QList<int>, starts);
    const std::string_view view(bytes.constData(), bytes.size());
    // The width function gives 1.0 for each character, so the expected starts do not depend on a
    // font.
    const std::vector<std::size_t> rows = WrapRows(
        view, IsUtf8(view), width, [](char32_t) { return 1.0; }, 8.0);
    QCOMPARE(QList<int>(rows.begin(), rows.end()), starts);
}

void RawViewTest::longLineWithoutBlanksWraps() {
    ViewFixture f;
    f.view.SetText(QString(5000, 'x') + "\nafter");
    const std::vector<RawTextView::Row> rows = f.view.VisibleRows();
    const int wrapWidth = f.view.viewport()->width();
    QVERIFY(rows.size() >= 5);
    QCOMPARE(rows.front().start, std::size_t{0});
    // An x is one byte, so the difference of byte offsets is also the number of characters in the
    // row.
    const std::size_t perRow = rows.front().end - rows.front().start;
    QVERIFY(perRow > 10);
    QVERIFY(perRow * 5 < std::size_t(wrapWidth)); // an x is several pixels wide
    for (std::size_t i = 1; i < rows.size(); ++i) {
        QCOMPARE(rows[i].start, rows[i - 1].end); // no byte left out
        QCOMPARE(rows[i].line, std::size_t{0});
    }
    // Ink on every row on screen, to near the right edge.
    const QImage image = f.Grab();
    const int rowHeight = f.view.RowHeight();
    for (int r = 0; r < 4; ++r) {
        QVERIFY(HasInk(image, QRect(0, r * rowHeight, 20, rowHeight)));
        // The strip ends 5 pixels short of the edge, because the last letter need not reach it
        // exactly.
        QVERIFY(HasInk(image, QRect(wrapWidth - 30, r * rowHeight, 25, rowHeight)));
    }
}

void RawViewTest::longLineReachesItsEnd_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Ctrl+End") << "keys";
    QTest::newRow("scroll bar dragged to the bottom") << "bar";
    QTest::newRow("page down to the end") << "pages";
}

void RawViewTest::longLineReachesItsEnd() {
    QFETCH(QString, how);
    // Several of the stretches a long line is wrapped in, with blanks now and then.
    QString line;
    // A blank follows only the numbers divisible by 7, so rows break sometimes at a blank and
    // sometimes inside a run of digits.
    for (int i = 0; line.size() < 60'000; ++i)
        line += QString::number(i) + (i % 7 ? "" : " ");
    ViewFixture f;
    f.view.SetText(line + "END");
    const std::size_t size = f.view.ByteCount();
    if (how == "keys") {
        Press(&f.view, {"C+End"});
        QCOMPARE(f.view.Caret(), size);
    } else if (how == "bar") {
        QScrollBar* bar = f.view.verticalScrollBar();
        // The slider is marked as held before it moves and let go afterwards, which gives the
        // scroll bar the same order of events as a drag with the mouse.
        bar->setSliderDown(true);
        bar->setSliderPosition(bar->maximum());
        bar->setSliderDown(false);
    } else {
        // The limit of 2000 ends the loop if Page Down stops moving. The check of the last row's
        // end below then fails instead of the test hanging.
        for (int i = 0; i < 2000 && f.view.VisibleRows().back().end < size; ++i)
            Press(&f.view, {"PgDn"});
    }
    const std::vector<RawTextView::Row> rows = f.view.VisibleRows();
    QCOMPARE(rows.back().end, size);
    QVERIFY(f.view.VisibleText().text.endsWith("END"));
    for (std::size_t i = 1; i < rows.size(); ++i)
        QCOMPARE(rows[i].start, rows[i - 1].end);
    // Back up row by row across a stretch's seam: the rows stay whole and in order.
    std::size_t top = rows.front().start;
    // Each step must move the top row to a smaller offset, so more than 600 rows have to lie above
    // the last screen. A shorter line would reach the top and fail here.
    for (int i = 0; i < 600; ++i) {
        f.view.verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
        const std::size_t now = f.view.VisibleRows().front().start;
        QVERIFY(now < top);
        top = now;
    }
}

void RawViewTest::paintingColours() {
    ViewFixture f;
    QPalette palette = f.view.palette();
    palette.setColor(QPalette::Base, QColor(250, 250, 240));
    // WindowText and Text get clearly different colours, so the image shows which of the two the
    // view paints its text with.
    palette.setColor(QPalette::WindowText, QColor(200, 0, 0));
    palette.setColor(QPalette::Text, QColor(0, 0, 200));
    palette.setColor(QPalette::Highlight, QColor(0, 160, 0));
    // Active and Inactive are both set, so the highlight has the same colour whether or not the
    // test's window has the focus.
    palette.setColor(QPalette::Active, QPalette::Highlight, QColor(0, 160, 0));
    palette.setColor(QPalette::Inactive, QPalette::Highlight, QColor(0, 160, 0));
    f.view.setPalette(palette);
    f.view.SetText("WWWWWWWWWW\nMMMMMMMMMM");
    QImage image = f.Grab();
    const QRect all = image.rect();
    // Most of the area is empty, so well over half of it must have exactly the base colour,
    // whatever smoothing does around the letters.
    QVERIFY(CountColour(image, all, QColor(250, 250, 240)) > all.width() * all.height() / 2);
    int red = 0;
    int blue = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Ranges are used here instead of exact colours because smoothed letter edges mix the
            // text colour with the base. The near-white base itself has too much green and blue to
            // count as red.
            red += c.red() > 150 && c.green() < 80 && c.blue() < 80;
            blue += c.blue() > 150 && c.red() < 80;
        }
    QVERIFY(red > 20); // the text in the window's text colour
    QCOMPARE(blue, 0); // never in the edit text colour
    QCOMPARE(CountColour(image, all, QColor(0, 160, 0)), 0);
    // A selection of the first line: highlighted, on the first row only.
    f.view.SetCaret(0);
    // The second argument keeps the anchor where the caret was, at 0, so this selects the first
    // five characters.
    f.view.SetCaret(5, true);
    image = f.Grab();
    const int rowHeight = f.view.RowHeight();
    QVERIFY(CountColour(image, QRect(0, 0, image.width(), rowHeight), QColor(0, 160, 0)) > 20);
    QCOMPARE(CountColour(image, QRect(0, rowHeight, image.width(), rowHeight), QColor(0, 160, 0)),
             0);
}

void RawViewTest::editingByKeys_data() {
    QTest::addColumn<QString>("original");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("text");
    QTest::newRow("type at the end") << "abc" << QStringList{"C+End", "t:XY"} << "abcXY";
    QTest::newRow("Delete at the start") << "abc" << QStringList{"C+Home", "Del"} << "bc";
    QTest::newRow("down and right")
        << "abc\ndef" << QStringList{"Down", "Right", "t:X"} << "abc\ndXef";
    // Home puts the caret right behind the CR LF, and a single Backspace must remove both bytes.
    QTest::newRow("Backspace joins CR LF lines")
        << "a\r\nb" << QStringList{"Down", "Home", "Back"} << "ab";
    QTest::newRow("Delete takes CR LF whole") << "a\r\nb" << QStringList{"End", "Del"} << "ab";
    // Text() gives each break as one "\n", so this row checks that the line is broken, not which
    // bytes were put in.
    QTest::newRow("Enter breaks the line") << "ab" << QStringList{"Right", "Ret"} << "a\nb";
    QTest::newRow("Shift selects, typing replaces")
        << "hello" << QStringList{"S+Right", "S+Right", "t:J"} << "Jllo";
    // The three letters typed in a row form one undo step, so one Ctrl+Z removes them all.
    QTest::newRow("undo the typing, redo it")
        << "abc" << QStringList{"C+End", "t:xyz", "C+Z"} << "abc";
    QTest::newRow("redo") << "abc" << QStringList{"C+End", "t:xyz", "C+Z", "C+Y"} << "abcxyz";
    // Unlike typing, deletions are separate steps. After two of them "c" is left, and one undo
    // brings back only the b.
    QTest::newRow("undo a deletion") << "abc" << QStringList{"Del", "Del", "C+Z"} << "bc";
    // Ctrl+End drops the selection on its way, so the paste adds "ab" at the end and replaces
    // nothing.
    QTest::newRow("copy and paste")
        << "ab\ncd" << QStringList{"S+End", "C+C", "C+End", "C+V"} << "ab\ncdab";
    QTest::newRow("cut") << "abcd" << QStringList{"S+Right", "S+Right", "C+X", "C+End", "C+V"}
                         << "cdab";
    // The caret is after two characters on the second line and must stand after two on the first,
    // not at that line's end.
    QTest::newRow("up from the second line keeps the column")
        << "abcdef\nab" << QStringList{"Down", "End", "Up", "t:X"} << "abXcdef\nab";
    QTest::newRow("select all and delete") << "a\nb\nc" << QStringList{"C+A", "Del"} << "";
    // The caret moves over both bytes of é, and Backspace takes both. Stopping between them would
    // leave half a character.
    QTest::newRow("UTF-8 character is one step")
        << QString::fromUtf8("\xc3\xa9x") << QStringList{"Right", "Back"} << "x";
    // The caret is still at 0 when the c is typed, so the result also shows that Alt did not move
    // it or paste anything.
    QTest::newRow("Alt with a letter types nothing")
        << "ab" << QStringList{"M+V", "M+X", "t:c"} << "cab";
    // The three lines fit on the screen, so there is nothing to scroll. Page Down must still move
    // the caret to the last line.
    QTest::newRow("PgDn to the last line, Enter")
        << "1\n2\n3" << QStringList{"PgDn", "End", "Ret", "t:4"} << "1\n2\n3\n4";
}

void RawViewTest::editingByKeys() {
    QFETCH(QString, original);
    QFETCH(QStringList, keys);
    QFETCH(QString, text);
    ViewFixture f;
    // The key lists count on the caret being at the start of the text after SetText.
    f.view.SetText(original);
    Press(&f.view, keys);
    QCOMPARE(f.view.Text(), text);
}

void RawViewTest::fineWheelStepsAddUp() {
    ViewFixture f;
    QString text;
    for (int i = 0; i < 200; ++i)
        text += QString::number(i) + "\n";
    f.view.SetText(text);
    // The first visible line is its own number, so it tells directly how far the view has
    // scrolled.
    const auto topLine = [&] { return f.view.VisibleText().text.section('\n', 0, 0); };
    QCOMPARE(topLine(), QString("0"));
    // A touchpad sends a step in four parts: nothing moves until the step is whole.
    const QPoint at(50, 50);
    for (int i = 0; i < 4; ++i) {
        // A full wheel step is 120, so four parts of 30 make one. The view must keep the remainder
        // between events; rounding each part by itself would lose them all.
        QWheelEvent wheel(at, f.view.viewport()->mapToGlobal(at), QPoint(), QPoint(0, -30),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(f.view.viewport(), &wheel);
        // After parts one to three the top line is still "0". The fourth completes the step, which
        // moves the view by three lines.
        QCOMPARE(topLine(), QString(i < 3 ? "0" : "3"));
    }
}

void RawViewTest::inputMethodCommits() {
    ViewFixture f;
    f.view.SetText("ab");
    f.view.SetCaret(1);
    QInputMethodEvent event;
    event.setCommitString(QString::fromUtf8("\xe6\x97\xa5"));
    QCoreApplication::sendEvent(&f.view, &event);
    // The literal is in two parts because the b is also a hex digit and would otherwise be read as
    // part of the escape before it.
    QCOMPARE(f.view.Text(), QString::fromUtf8("a\xe6\x97\xa5"
                                              "b"));
    // The caret counts bytes: it was at 1 and the committed character takes three.
    QCOMPARE(f.view.Caret(), std::size_t{4});
}

void RawViewTest::clickPlacesTheCaret() {
    ViewFixture f;
    f.view.SetText("first line\nsecond\nthird");
    const int rowHeight = f.view.RowHeight();
    // The point is inside the second row but to the right of "second", where there is no character
    // to hit.
    QTest::mouseClick(f.view.viewport(), Qt::LeftButton, {}, QPoint(250, rowHeight + 3));
    QCOMPARE(f.view.Caret(), f.view.Document().LineEnd(1)); // past the text: the line's end
    QTest::mouseClick(f.view.viewport(), Qt::LeftButton, {}, QPoint(1, 2 * rowHeight + 3));
    QCOMPARE(f.view.Caret(), f.view.Document().LineStart(2));
    QTest::mouseClick(f.view.viewport(), Qt::LeftButton, Qt::ShiftModifier, QPoint(1, 3));
    // With Shift the anchor stays at the last click and only the caret moves. The selection here
    // runs backwards, yet SelectedText gives it in the order of the text.
    QCOMPARE(f.view.Anchor(), f.view.Document().LineStart(2));
    QCOMPARE(f.view.Caret(), std::size_t{0});
    QCOMPARE(f.view.SelectedText(), QString("first line\nsecond\n"));
}

void RawViewTest::columnsMode() {
    ViewFixture f(QSize(400, 200));
    f.view.SetText(QString(300, 'x') + "\nshort");
    QVERIFY(!f.view.ColumnsMode());
    QVERIFY(f.view.VisibleRows().size() > 2); // wrapped
    // MakeContextMenu leaves the menu to its caller, hence the unique_ptr. The action belongs to
    // the menu, so the menu must live until the action's second use at the end of the test.
    std::unique_ptr<QMenu> menu(f.view.MakeContextMenu());
    auto* columns = menu->findChild<QAction*>("ShowColumns");
    QVERIFY(columns);
    QVERIFY(columns->isCheckable());
    QVERIFY(!columns->isChecked());
    columns->trigger();
    QVERIFY(f.view.ColumnsMode());
    QCOMPARE(int(f.view.VisibleRows().size()), 2); // no wrap
    QVERIFY(f.view.horizontalScrollBar()->maximum() > 0);
    // Every byte in a cell of the same width, from position 1 on.
    const int cell = f.view.CellWidth();
    // Positions count from 1, as on the ruler. Equal distances between neighbours show that the
    // cells have one width.
    for (int p = 1; p < 40; ++p)
        QCOMPARE(f.view.ColumnX(p + 1) - f.view.ColumnX(p), cell);
    f.view.SetFieldBoundaries({1, 11, 19});
    const QImage image = f.Grab();
    const int ruler = f.view.RulerHeight();
    QVERIFY(ruler > 0);
    const QColor base = f.view.palette().color(QPalette::Base);
    // The field lines below the text's rows, where nothing else is painted.
    const int below = ruler + 2 * f.view.RowHeight() + 5;
    // A field's line stands at the left edge of the field's first position. The checks at 15 and
    // half a cell to the right of 11 show that it is thin and drawn only at field starts.
    QVERIFY(image.pixelColor(f.view.ColumnX(11), below) != base);
    QVERIFY(image.pixelColor(f.view.ColumnX(19), below) != base);
    QCOMPARE(image.pixelColor(f.view.ColumnX(15), below), base);
    QCOMPARE(image.pixelColor(f.view.ColumnX(11) + cell / 2, below), base);
    // The ruler's numbers over positions 10 and 20, none over 5.
    const QRect numberBand(0, 0, image.width(), ruler - 7);
    // This looks at a strip five pixels wide around the middle of a cell, where a number centred
    // over that position would have ink.
    auto numberInk = [&](int position) {
        const int centre = f.view.ColumnX(position) + cell / 2;
        return HasInk(image, QRect(centre - 2, 1, 5, numberBand.height() - 1));
    };
    QVERIFY(numberInk(10));
    QVERIFY(numberInk(20));
    QVERIFY(!numberInk(5));
    // The caret moves by bytes and scrolls sideways to stay in sight.
    Press(&f.view, {"End"});
    // The caret stands behind the 300th byte, which is cell 301 when counting from 1. That cell
    // must lie left of the viewport's right edge after the sideways scroll.
    QCOMPARE(f.view.Caret(), std::size_t{300});
    QVERIFY(f.view.horizontalScrollBar()->value() > 0);
    QVERIFY(f.view.ColumnX(301) < f.view.viewport()->width());
    columns->trigger();
    QVERIFY(!f.view.ColumnsMode());
}

void RawViewTest::contextMenu_data() {
    QTest::addColumn<bool>("byKey");
    QTest::newRow("right click") << false;
    QTest::newRow("Menu key") << true;
}

void RawViewTest::contextMenu() {
    QFETCH(bool, byKey);
    ViewFixture f;
    f.view.SetText("abc");
    if (byKey) {
        // The key goes to the view itself, while the mouse event in the other case goes to the
        // viewport, so the two rows check both ways in.
        QTest::keyClick(&f.view, Qt::Key_Menu);
    } else {
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                                f.view.viewport()->mapToGlobal(QPoint(5, 5)));
        QCoreApplication::sendEvent(f.view.viewport(), &event);
    }
    QMenu* menu = nullptr;
    // The menu is looked for only after the event has been handled, so it has to open without
    // blocking. It is found as a child of the view.
    QTRY_VERIFY((menu = f.view.findChild<QMenu*>()) && menu->isVisible());
    auto* columns = menu->findChild<QAction*>("ShowColumns");
    QVERIFY(columns);
    QVERIFY(menu->findChild<QAction*>("GoToLine"));
    columns->trigger();
    // Triggering the action from code does not close the menu, so this is done by hand.
    menu->close();
    QVERIFY(f.view.ColumnsMode());
}

void RawViewTest::rulerNumbers_data() {
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<QList<int>>("numbers");
    QTest::newRow("from the start") << 1 << 35 << QList<int>{10, 20, 30};
    QTest::newRow("scrolled") << 21 << 41 << QList<int>{30, 40};
    // Both ends of the range count, so a range of just one marked position still has its number.
    QTest::newRow("on a mark") << 20 << 20 << QList<int>{20};
    QTest::newRow("none") << 1 << 9 << QList<int>{};
}

void RawViewTest::rulerNumbers() {
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(QList<int>, numbers);
    const std::vector<long long> got = RulerNumbers(first, last);
    QCOMPARE(QList<int>(got.begin(), got.end()), numbers);
}

void RawViewTest::fieldStarts() {
    ElementLayout layout(StandardElements);
    // The starts are 1, 11, 21, 31 and so on, each element 10 long, before the changes below.
    for (int k = 0; k < StandardElements; ++k)
        layout[k] = {1 + 10 * k, 10};
    layout[2] = {11, 3}; // shares a start with element 2
    // The first four elements start at 1, 11, 11 and 31. The start that occurs twice is listed
    // once.
    QCOMPARE(FieldStarts(Layout::Of(layout, 4)), (std::vector<int>{1, 11, 31}));
    // Even with no elements there is a start at 1.
    QCOMPARE(FieldStarts(Layout::Of(layout, 0)), (std::vector<int>{1}));
    layout[0].start = 0; // a start below 1 counts as 1
    QCOMPARE(FieldStarts(Layout::Of(layout, 1)), (std::vector<int>{1}));
}

void RawViewTest::goToLine() {
    ViewFixture f;
    QString text;
    for (int i = 1; i <= 500; ++i)
        text += QString("line %1\n").arg(i);
    f.view.SetText(text);
    f.view.GoToLine(300);
    QCOMPARE(f.view.Caret(), f.view.Document().LineStart(299));
    QVERIFY(f.view.VisibleText().text.contains("line 300"));
    // Ctrl+G asks for the number.
    int maximum = 0;
    // The question runs its own event loop inside the key press below, so the answer must be
    // scheduled first. The timer fires once that loop runs.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        maximum = dialog->intMaximum();
        dialog->setIntValue(42);
        dialog->accept();
    });
    Press(&f.view, {"C+G"});
    // The 500 breaks make 501 lines. The empty last one can be chosen too.
    QCOMPARE(maximum, 501);
    QCOMPARE(f.view.Caret(), f.view.Document().LineStart(41));
    QVERIFY(f.view.VisibleText().text.contains("line 42\n"));
}

void RawViewTest::screenReaders_data() {
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("caretLine");
    QTest::newRow("first line") << 2 << "alpha\n";
    // The first line takes 7 bytes with its CR LF, so byte 8 is just after the b. The expected
    // line has a single "\n", as the screen reader gets it.
    QTest::newRow("second line, CR LF") << 8 << QString::fromUtf8("b\xc3\xa9ta\n");
    QTest::newRow("last line") << 16 << "gamma";
}

void RawViewTest::screenReaders() {
    QFETCH(int, caret);
    QFETCH(QString, caretLine);
    ViewFixture f;
    f.view.SetText(QString::fromUtf8("alpha\r\nb\xc3\xa9ta\ngamma"));
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&f.view);
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), QAccessible::EditableText);
    QVERIFY(!accessible->text(QAccessible::Name).isEmpty());
    QAccessibleTextInterface* text = accessible->textInterface();
    QVERIFY(text);
    const QString shown = QString::fromUtf8("alpha\nb\xc3\xa9ta\ngamma");
    // The count is in characters with each break as one, 16 here, while the file's text has 18
    // bytes: the CR and the second byte of é make the difference.
    QCOMPARE(text->characterCount(), int(shown.size()));
    QCOMPARE(text->text(0, text->characterCount()), shown);
    f.view.SetCaret(std::size_t(caret));
    // The caret is set as a byte offset but reported in characters. Byte 16 in the last row is
    // position 14.
    const int position = text->cursorPosition();
    int start = -1;
    int end = -1;
    // The line comes with its break, and start and end must mark the same stretch of the whole
    // text.
    QCOMPARE(text->textAtOffset(position, QAccessible::LineBoundary, &start, &end), caretLine);
    QCOMPARE(shown.mid(start, end - start), caretLine);
    // A selection from the start to the caret.
    f.view.SetCaret(0);
    f.view.SetCaret(std::size_t(caret), true);
    QCOMPARE(text->selectionCount(), 1);
    text->selection(0, &start, &end);
    QCOMPARE(start, 0);
    QCOMPARE(end, position);
    // Characters lie left to right along their row.
    const QRect first = text->characterRect(0);
    const QRect second = text->characterRect(1);
    QVERIFY(!first.isEmpty());
    QCOMPARE(second.top(), first.top());
    QVERIFY(second.left() > first.left());
    QVERIFY(text->characterRect(position).top() >= first.top());
}

void RawViewTest::cancelWhileReadingEndsTheView() {
    Workspace workspace;
    ScriptedDialogs dialogs;
    workspace.Write("big.txt", QByteArray(2'000'000, 'x'));
    // A file read whole before it is shown (no bigger than the first screen's bytes).
    HeldRead whole(4'000'000);
    // Nothing is to be held in this test. The object is used only to make the first screen larger
    // than the file.
    whole.Release();
    int cancels = 0;
    // The dialog runs inside the loading, out of the test's reach, so Cancel is clicked from this
    // watcher when it is called with the dialog.
    const LoadProgressWatcher previous = SetLoadProgressWatcher([&](QProgressDialog& progress) {
        auto* cancel = progress.findChild<QPushButton*>();
        QVERIFY(cancel);
        cancel->click();
        ++cancels;
    });
    bool stillOpen = false;
    // Should the view stay open, this ends it so the test can fail rather than hang.
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, [&] {
        if (auto* form = qobject_cast<TfRawViewOfForm*>(QApplication::activeModalWidget())) {
            stillOpen = true;
            form->close();
        }
    });
    guard.start(5000);
    // This call returns only when the view has ended, so all that should happen meanwhile is set
    // up before it.
    TfRawViewOfForm::ShowRawView(workspace.Path("big.txt"));
    // The watcher refers to local variables of this test. It is taken out before the checks
    // because a failing check returns at once and would leave it in place.
    SetLoadProgressWatcher(previous);
    QVERIFY(cancels >= 1);
    QVERIFY(!stillOpen);
    // Cancelling is the user's own choice, so no message may follow it.
    QVERIFY(dialogs.Requests().isEmpty());
}

void RawViewTest::restoreKeepsTypedText() {
    Workspace workspace;
    ScriptedDialogs dialogs;
    workspace.Write("data.txt", "as read\r\n");
    TfRawViewOfForm form;
    form.RawFileName = workspace.Path("data.txt");
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.mmo->objectName(), QString("mmo"));
    QCOMPARE(form.mmo->Text(), QString("as read\n"));
    QCOMPARE(form.mmo->LineCount(), 2);
    form.mmo->SetCaret(form.mmo->ByteCount());
    QTest::keyClicks(form.mmo, "typed");
    // The file now differs from what the view holds, so a second read on restoring the window
    // would show up in the text.
    workspace.Write("data.txt", "changed on disk\r\n");
    form.showMinimized();
    QTRY_VERIFY(form.isMinimized());
    form.showNormal();
    QTRY_VERIFY(!form.isMinimized());
    QCoreApplication::processEvents();
    QCOMPARE(form.mmo->Text(), QString("as read\ntyped"));
    QVERIFY(dialogs.Requests().isEmpty());
    QCOMPARE(workspace.Read("data.txt"), QByteArray("changed on disk\r\n")); // never saved
}

void RawViewTest::backgroundReadEndsWithTheWholeText_data() {
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QByteArray>("content"); // used when there is no fixture
    QTest::addColumn<int>("firstBytes");
    // With only 2 bytes at first, the seam falls early in each file; in bom.txt it cuts the
    // three-byte mark itself.
    for (const char* name : {"a_crlf_crlf_b.txt", "bom.txt", "cr_only.txt", "lf_cr.txt",
                             "no_final_break.txt", "nul_inside.txt"})
        QTest::newRow(name) << QString(name) << QByteArray() << 2;
    QByteArray lines;
    for (int i = 0; i < 40; ++i)
        lines += "line " + QByteArray::number(i) + " of the file\r\n";
    QByteArray nulLate = lines;
    nulLate[300] = '\0';
    // The first 64 bytes have no NUL, so the text must end at a NUL found only in the rest.
    QTest::newRow("NUL past the first screen") << QString() << nulLate << 64;
    // The first screen takes bytes 0 to 299, so the NUL at 300 is the first byte of the rest.
    QTest::newRow("NUL at the first screen's end") << QString() << nulLate << 300;
    QByteArray crSeam = lines;
    // The CR becomes byte 63 and the LF byte 64, so a first screen of 64 bytes ends between them.
    // The full text must still count them as one break.
    crSeam.insert(63, "\r\n");
    QTest::newRow("CR LF across the first screen's end") << QString() << crSeam << 64;
    // The first four bytes end with the CR. Whether it is a break by itself is known only when the
    // next byte, a d, has been read.
    QTest::newRow("lone CR at the first screen's end")
        << QString() << QByteArray("abc\rdef\rghi\n") << 4;
    // The first screen ends after c3, the first half of é. The finished text must show the line as
    // UTF-8 all the same.
    QTest::newRow("first screen ends inside UTF-8")
        << QString() << QByteArray("caf\xc3\xa9 au lait\ncaf\xe9\n") << 4;
}

void RawViewTest::backgroundReadEndsWithTheWholeText() {
    QFETCH(QString, fixture);
    QFETCH(QByteArray, content);
    QFETCH(int, firstBytes);
    Workspace workspace;
    ScriptedDialogs dialogs;
    const QString path = fixture.isEmpty() ? workspace.Path("data.txt") : FixturePath(fixture);
    if (fixture.isEmpty())
        workspace.Write("data.txt", content);
    // This view is never shown. It serves as the expected result, with no first screen involved.
    RawTextView whole; // the text as read in one go
    whole.SetLoadedText(LoadTextFile(path));
    HeldRead hold(static_cast<std::size_t>(firstBytes));
    FormFixture f(path);
    // The first screen is painted while the rest is still being read.
    QVERIFY(f.form.Reading());
    QVERIFY(f.form.mmo->ByteCount() <= std::size_t(firstBytes));
    // The spy is made before the read is released, so the signal cannot slip by between the two.
    QSignalSpy ended(&f.form, &TfRawViewOfForm::ReadEnded);
    hold.Release();
    // The signal may already have come, and then wait would look for a second one that never
    // arrives. The count is therefore asked first.
    QVERIFY(ended.count() == 1 || ended.wait());
    QVERIFY(!f.form.Reading());
    QCOMPARE(f.form.mmo->Text(), whole.Text());
    QCOMPARE(f.form.mmo->LineCount(), whole.LineCount());
    QVERIFY(whole.Text().startsWith(f.form.mmo->VisibleText().text.section('\n', 0, 0)));
    QVERIFY(dialogs.Requests().isEmpty());
}

void RawViewTest::errorFoundLateEmptiesTheArea() {
    Workspace workspace;
    ScriptedDialogs dialogs;
    workspace.Write("data.txt", QByteArray(5000, 'x'));
    HeldRead hold(100);
    FormFixture f(workspace.Path("data.txt"));
    QCOMPARE(f.form.mmo->ByteCount(), std::size_t(100));
    QVERIFY(dialogs.Requests().isEmpty());
    // The file goes before the rest is read: its reading fails.
    QVERIFY(QFile::remove(workspace.Path("data.txt")));
    QSignalSpy ended(&f.form, &TfRawViewOfForm::ReadEnded);
    hold.Release();
    QVERIFY(ended.wait());
    QCOMPARE(dialogs.Requests().size(), 1);
    QVERIFY(dialogs.Requests()[0].kind == MessageKind::Error);
    QVERIFY2(dialogs.Requests()[0].text.contains("data.txt"),
             qPrintable(dialogs.Requests()[0].text));
    // The 100 bytes already shown are removed too, so part of a file is not left looking like the
    // whole.
    QCOMPARE(f.form.mmo->ByteCount(), std::size_t(0));
    QVERIFY(!f.form.Reading());
    // The area stays usable.
    QTest::keyClicks(f.form.mmo, "ab");
    QCOMPARE(f.form.mmo->Text(), QString("ab"));
}

void RawViewTest::closingDuringTheReadStopsIt() {
    Workspace workspace;
    ScriptedDialogs dialogs;
    workspace.Write("data.txt", QByteArray(100'000, 'y'));
    HeldRead hold(1000); // never released: only the window's end stops the read
    int ended = 0;
    {
        // The inner block destroys the window while its read is still held. If closing did not
        // stop the read, the test would not get past here.
        FormFixture f(workspace.Path("data.txt"));
        connect(&f.form, &TfRawViewOfForm::ReadEnded, [&] { ++ended; });
        QVERIFY(f.form.Reading());
        QVERIFY(f.form.close());
        // Any signal still waiting in the event queue is delivered now, so that the count checked
        // at the end would include it.
        QCoreApplication::processEvents();
    }
    // Closed by the program's own path, which destroys the window after its modal loop.
    QTimer closer;
    // The timer repeats because the window may not be open, or not yet reading, at the first tick.
    // ShowRawView blocks, so the closing has to come from inside its event loop.
    connect(&closer, &QTimer::timeout, [&] {
        auto* form = qobject_cast<TfRawViewOfForm*>(QApplication::activeModalWidget());
        if (form && form->Reading())
            form->close();
    });
    closer.start(10);
    TfRawViewOfForm::ShowRawView(workspace.Path("data.txt"));
    closer.stop();
    QCOMPARE(ended, 0);
    QVERIFY(dialogs.Requests().isEmpty());
}

void RawViewTest::inputWaitsForTheRead_data() {
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<bool>("atEnd"); // the caret at the end of the whole text, else typed text
    QTest::newRow("Ctrl+End") << QStringList{"C+End"} << true;
    QTest::newRow("Page Down to the end")
        << QStringList{"PgDn", "PgDn", "PgDn", "PgDn", "PgDn", "PgDn", "PgDn", "PgDn"} << true;
    // Typing too must wait for the whole text, not just moving to the end: the letters may not get
    // lost or be mixed up with the bytes still to come.
    QTest::newRow("typing") << QStringList{"t:typed"} << false;
}

void RawViewTest::inputWaitsForTheRead() {
    QFETCH(QStringList, keys);
    QFETCH(bool, atEnd);
    Workspace workspace;
    ScriptedDialogs dialogs;
    QByteArray content;
    for (int i = 0; i < 300; ++i)
        content += "record " + QByteArray::number(i) + "\n";
    content += "the last line";
    workspace.Write("data.txt", content);
    HeldRead hold(200);
    FormFixture f(workspace.Path("data.txt"));
    QCOMPARE(f.form.mmo->ByteCount(), std::size_t(200));
    int waits = 0;
    // The hold is released only when the input has started to wait and shows its progress. Without
    // this the wait in Press would never end.
    const LoadProgressWatcher previous = SetLoadProgressWatcher([&](QProgressDialog&) {
        ++waits;
        hold.Release(); // the read goes on once the input waits for it
    });
    Press(f.form.mmo, keys);
    SetLoadProgressWatcher(previous);
    QVERIFY(waits >= 1);
    QVERIFY(!f.form.Reading());
    if (atEnd) {
        // The caret must be at the end of the whole file and not at byte 200, where the text ended
        // when the key was pressed.
        QCOMPARE(f.form.mmo->Caret(), std::size_t(content.size()));
        QVERIFY(f.form.mmo->VisibleText().text.endsWith("the last line"));
    } else {
        QVERIFY(f.form.mmo->Text().startsWith("typedrecord 0\n"));
        // The five typed letters are added to the full length, so neither the first screen nor the
        // rest was lost or read twice.
        QCOMPARE(f.form.mmo->ByteCount(), std::size_t(content.size() + 5));
    }
    QVERIFY(dialogs.Requests().isEmpty());
}

void RawViewTest::cancelWhileWaitingEndsTheView() {
    Workspace workspace;
    ScriptedDialogs dialogs;
    workspace.Write("data.txt", QByteArray(10'000, 'z'));
    // The hold is not released in this test, so the wait can end only through Cancel.
    HeldRead hold(100);
    int cancels = 0;
    const LoadProgressWatcher previous = SetLoadProgressWatcher([&](QProgressDialog& progress) {
        if (auto* cancel = progress.findChild<QPushButton*>()) {
            cancel->click();
            ++cancels;
        }
    });
    bool painted = false;
    // ShowRawView blocks, so the key press is scheduled before it and runs in the window's own
    // event loop.
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<TfRawViewOfForm*>(QApplication::activeModalWidget());
        QVERIFY(form);
        // The window may be open before its first bytes are there. The key must come after them,
        // so that it meets a text of which only the rest is missing.
        QTRY_VERIFY(form->mmo->ByteCount() == 100);
        painted = true;
        QTest::keyClick(form->mmo, Qt::Key_End, Qt::ControlModifier); // waits, cancelled
    });
    QTimer guard; // should the view stay open, this ends it so the test can fail, not hang
    bool stillOpen = false;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, [&] {
        if (auto* form = qobject_cast<TfRawViewOfForm*>(QApplication::activeModalWidget())) {
            stillOpen = true;
            form->close();
        }
    });
    guard.start(5000);
    TfRawViewOfForm::ShowRawView(workspace.Path("data.txt"));
    SetLoadProgressWatcher(previous);
    QVERIFY(painted);
    QVERIFY(cancels >= 1);
    QVERIFY(!stillOpen);
    QVERIFY(dialogs.Requests().isEmpty());
}

void RawViewTest::findText_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<bool>("backward");
    QTest::addColumn<int>("at"); // the selection's start, -1 for none
    QTest::addColumn<QString>("note");
    const QString fromStart = msg::WentOnFromStart;
    const QString fromEnd = msg::WentOnFromEnd;
    // The offsets in the rows below come from this text: abc at 0, ABC at 4, CR LF at 7 and 8, xyz
    // at 9 and the second abc at 13.
    const QByteArray abc = "abc ABC\r\nxyz abc\n";
    // A match that starts right at the caret counts for a forward search.
    QTest::newRow("next, folded") << abc << 0 << "ABC" << false << false << 0 << "";
    QTest::newRow("next, case kept") << abc << 0 << "ABC" << true << false << 4 << "";
    QTest::newRow("next after the caret") << abc << 1 << "abc" << false << false << 4 << "";
    // Only the last LF follows byte 16, so the search goes round to the match at 0 and says so in
    // its note.
    QTest::newRow("next goes on from the start")
        << abc << 16 << "abc" << true << false << 0 << fromStart;
    QTest::newRow("previous") << abc << 16 << "abc" << true << true << 13 << "";
    QTest::newRow("previous goes on from the end")
        << abc << 0 << "xyz" << false << true << 9 << fromEnd;
    QTest::newRow("not found") << abc << 0 << "abd" << false << false << -1 << msg::NotFound;
    // The two words are next to each other but for the CR LF, and the search must not skip over
    // it.
    QTest::newRow("no match across a line break")
        << abc << 0 << "ABCxyz" << false << false << -1 << msg::NotFound;
    // The first line holds é as the single Latin-1 byte e9 and matches at 0. The query is thus
    // compared with each line in that line's own encoding.
    QTest::newRow("UTF-8 line as UTF-8") << QByteArray("caf\xe9\ncaf\xc3\xa9\n") << 0
                                         << QString::fromUtf8("caf\xc3\xa9") << true << false
                                         << 0 << "";
    // The byte a9 also occurs at 1 and 4, but there it is the second half of é. The first line
    // takes 6 bytes, and the second is Latin-1 because of its invalid bytes, so the sign is found
    // at 6.
    QTest::newRow("Latin-1 byte not inside UTF-8")
        << QByteArray("\xc3\xa9t\xc3\xa9\n\xa9 x\xff\n") << 0 << QString(QChar(0xa9))
        << true << false << 6 << "";
}

void RawViewTest::findText() {
    QFETCH(QByteArray, content);
    QFETCH(int, caret);
    QFETCH(QString, query);
    QFETCH(bool, matchCase);
    QFETCH(bool, backward);
    QFETCH(int, at);
    QFETCH(QString, note);
    ViewFixture f;
    // The bytes are given directly because a QString could not carry lines in different encodings.
    f.view.SetBytes(content.toStdString());
    f.view.SetCaret(std::size_t(caret));
    const QString told = f.view.FindText(
        query, matchCase, backward ? SearchDirection::Backward : SearchDirection::Forward);
    QCOMPARE(told, note);
    // When nothing is found the caret and the anchor must stay where they were.
    if (at < 0) {
        QCOMPARE(f.view.Caret(), std::size_t(caret));
        QCOMPARE(f.view.Anchor(), std::size_t(caret));
        return;
    }
    // The anchor marks the start of the match in both directions, also when searching backwards.
    QCOMPARE(f.view.Anchor(), std::size_t(at));
    // With case kept the selection must equal the query exactly. Otherwise only the folded
    // comparison on the next line applies.
    QCOMPARE(f.view.SelectedText(), matchCase ? query : f.view.SelectedText());
    QCOMPARE(f.view.SelectedText().toCaseFolded(), query.toCaseFolded());
}

void RawViewTest::findWindowAndF3() {
    ViewFixture f;
    std::string text;
    for (int i = 0; i < 500; ++i)
        text += "line " + std::to_string(i) + (i % 100 == 42 ? " needle" : "") + "\n";
    f.view.SetBytes(text);
    // Ctrl+F opens the window; Find Next selects the match and scrolls to it.
    bool checked = false;
    // Ctrl+F returns only when the find window is closed, so the steps inside the window are
    // scheduled before the key is pressed.
    QTimer::singleShot(0, [&] {
        RawFindWindow* window = nullptr;
        QTRY_VERIFY((window = f.view.findChild<RawFindWindow*>()) && window->isVisible());
        QTest::keyClicks(window->edtFindText, "NEEDLE");
        window->btnFindNext->click();
        QCOMPARE(f.view.SelectedText(), QString("needle"));
        QCOMPARE(f.view.LineCount() > 0, true);
        QVERIFY(window->lblNote->text().isEmpty());
        QCOMPARE(int(f.view.Document().LineOf(f.view.Caret())), 42);
        QVERIFY(f.view.VisibleText().text.contains("line 42 needle"));
        window->chkMatchCase->setChecked(true);
        window->btnFindNext->click();
        QCOMPARE(window->lblNote->text(), QString(msg::NotFound));
        window->chkMatchCase->setChecked(false);
        window->btnFindPrevious->click();
        QCOMPARE(int(f.view.Document().LineOf(f.view.Caret())), 442);
        QCOMPARE(window->lblNote->text(), QString(msg::WentOnFromEnd));
        window->btnClose->click();
        // A failed check returns from this function early, so the flag is set only if all steps
        // were reached.
        checked = true;
    });
    QTest::keyClick(&f.view, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(checked);
    // F3 and Shift+F3 repeat the last search.
    QTest::keyClick(&f.view, Qt::Key_F3);
    QCOMPARE(int(f.view.Document().LineOf(f.view.Caret())), 42);
    QTest::keyClick(&f.view, Qt::Key_F3);
    QCOMPARE(int(f.view.Document().LineOf(f.view.Caret())), 142);
    QTest::keyClick(&f.view, Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(int(f.view.Document().LineOf(f.view.Caret())), 42);
    QCOMPARE(f.view.SelectedText(), QString("needle"));
    // The context menu has the entry.
    QMenu* menu = f.view.MakeContextMenu();
    QAction* find = menu->findChild<QAction*>("Find");
    QVERIFY(find);
    QCOMPARE(find->text(), QString(msg::FindAction));
    QCOMPARE(find->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
    // The menu is the caller's to delete.
    delete menu;
}

void RawViewTest::longSearchCancels() {
    ViewFixture f;
    // The text is one line without a break, long enough for the search to report progress more
    // than once before it reaches the word at the end.
    f.view.SetBytes(std::string(40'000'000, 'q') + "needle");
    int steps = 0;
    const RawTextView::FindProgressWatcher previous =
        RawTextView::SetFindProgressWatcher([&](QProgressDialog& progress) {
            ++steps;
            // Cancel comes at the second call, when the search is already under way and not just
            // starting.
            if (steps == 2)
                progress.findChild<QPushButton*>()->click();
        });
    const QString note = f.view.FindText("needle", false, SearchDirection::Forward);
    RawTextView::SetFindProgressWatcher(previous);
    // A cancelled search gives no note, as "not found" would be untrue for a text searched only in
    // part.
    QVERIFY(note.isEmpty());
    // No third call may come: the search must stop at the step where Cancel was clicked.
    QCOMPARE(steps, 2);
    QCOMPARE(f.view.Caret(), std::size_t(0));
    QCOMPARE(f.view.Anchor(), std::size_t(0));
    // Not cancelled, it reaches the end.
    QCOMPARE(f.view.FindText("needle", false, SearchDirection::Forward), QString());
    QCOMPARE(f.view.Anchor(), std::size_t(40'000'000));
}

void RawViewTest::searchWaitsForTheRead() {
    Workspace workspace;
    ScriptedDialogs dialogs;
    const QByteArray content = QByteArray(5000, 'h') + "\nthe needle\n";
    workspace.Write("data.txt", content);
    HeldRead hold(100);
    FormFixture f(workspace.Path("data.txt"));
    int waits = 0;
    const LoadProgressWatcher previous = SetLoadProgressWatcher([&](QProgressDialog&) {
        ++waits;
        hold.Release();
    });
    // The word lies far beyond the 100 bytes read so far. The search must wait for the rest
    // instead of answering from the first screen.
    const QString note = f.form.mmo->FindText("NEEDLE", false, SearchDirection::Forward);
    SetLoadProgressWatcher(previous);
    QVERIFY(waits >= 1);
    QVERIFY(note.isEmpty());
    // The 5000 letters and the break take 5001 bytes and "the " another 4, so the word starts at
    // 5005.
    QCOMPARE(f.form.mmo->Anchor(), std::size_t(5005));
    QCOMPARE(f.form.mmo->SelectedText(), QString("needle"));
    QVERIFY(dialogs.Requests().isEmpty());
}

// This makes the main function, with the application object that widgets need. The .moc include
// below it belongs here because the test class with Q_OBJECT is defined in a .cpp file.
QTEST_MAIN(RawViewTest)
#include "test_rawview.moc"
