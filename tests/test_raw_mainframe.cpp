// The raw view of mainframe files: bytes of an EBCDIC code page shown, found, copied and typed
// as that page's characters with lines at its breaks, and records of a fixed length without
// breaks shown one a row, in the columns mode and the plain one.
#include "rawview/textarea/RawTextView.h"
#include "rawview/window/RawFileReader.h"
#include "records/framing/RecordFileLoading.h"
#include "resources/Messages.h"
#include "ui/Fonts.h"
#include "TestSupport.h"
#include "rawview/window/TfRawViewOfForm.h"

#include <QClipboard>
#include <QInputDialog>
#include <QSignalSpy>
#include <QtTest>
#include <string>

using namespace lintavo;
using namespace lintavo::test;

namespace {

// Text in code page 037, written out by hand from the page's chart: capitals, small letters,
// digits, blank, and a few signs.
std::string E(const char* text) {
    std::string bytes;
    for (const char* c = text; *c; ++c) {
        const char ch = *c;
        unsigned char b = 0x6F; // '?' for anything not listed
        if (ch >= 'A' && ch <= 'I')
            b = 0xC1 + (ch - 'A');
        else if (ch >= 'J' && ch <= 'R')
            b = 0xD1 + (ch - 'J');
        else if (ch >= 'S' && ch <= 'Z')
            b = 0xE2 + (ch - 'S');
        else if (ch >= 'a' && ch <= 'i')
            b = 0x81 + (ch - 'a');
        else if (ch >= 'j' && ch <= 'r')
            b = 0x91 + (ch - 'j');
        else if (ch >= 's' && ch <= 'z')
            b = 0xA2 + (ch - 's');
        else if (ch >= '0' && ch <= '9')
            b = 0xF0 + (ch - '0');
        else if (ch == ' ')
            b = 0x40;
        else if (ch == '$')
            b = 0x5B;
        else if (ch == '.')
            b = 0x4B;
        bytes.push_back(static_cast<char>(b));
    }
    return bytes;
}

constexpr char Lf = 0x25;
constexpr char Nl = 0x15;
constexpr char Cr = 0x0D;
constexpr char Ht = 0x05;

RawViewFormat Ebcdic037(RecordFormat records = {}) {
    return RawViewFormat{records, 37};
}

RawViewFormat FixedRecords(long long length, int codePage = DefaultCodePage) {
    RecordFormat records;
    records.kind = RecordFormatKind::Fixed;
    records.length = length;
    return RawViewFormat{records, codePage};
}

QByteArray Bytes(const std::string& bytes) {
    return QByteArray::fromStdString(bytes);
}

// A view of a given format and size, shown, holding `bytes`.
struct ViewFixture {
    RawTextView view;
    ViewFixture(const RawViewFormat& format, const std::string& bytes, QSize size = {500, 240}) {
        view.setFont(TahomaPixels(11));
        view.resize(size);
        view.SetFormat(format);
        view.SetBytes(bytes);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.setFocus();
    }
    std::string Bytes() const { return view.Document().Read(0, view.Document().Size()); }
};

// An EBCDIC file with each of the page's breaks: 0x25, 0x0D 0x25, 0x15; a tab (0x05) inside
// a line; and the ASCII bytes of "SMITH", which are no text in this page.
std::string EbcdicLines() {
    return E("JONES MARY") + Lf + E("DOE JANE") + Cr + Lf + E("abc") + Ht + E("1 $5.00") + Nl +
           "SMITH" + E(" SMITH JOHN");
}

// Types text character by character, letters outside ASCII included (QTest::keyClicks takes
// ASCII only).
void Type(QWidget* widget, const QString& text) {
    for (const QChar character : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(character));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(character));
        QApplication::sendEvent(widget, &release);
    }
}

// Makes the window show only the first `bytes` of a file before reading the rest.
struct FirstScreen {
    std::size_t before = RawFileReader::FirstScreenBytes();
    explicit FirstScreen(std::size_t bytes) { RawFileReader::SetFirstScreenBytes(bytes); }
    ~FirstScreen() { RawFileReader::SetFirstScreenBytes(before); }
};

} // namespace

class RawMainframeTest : public QObject {
    Q_OBJECT
private slots:
    void ebcdicLinesShownDecoded_data();
    void ebcdicLinesShownDecoded();
    void ebcdicBreaksAsTheGridCutsThem_data();
    void ebcdicBreaksAsTheGridCutsThem();
    void ebcdicFind_data();
    void ebcdicFind();
    void ebcdicCopy();
    void ebcdicTyping_data();
    void ebcdicTyping();
    void fixedRecordsOneARow_data();
    void fixedRecordsOneARow();
    void fixedRecordsGoToRecord();
    void fixedRecordsEditing();
};

void RawMainframeTest::ebcdicLinesShownDecoded_data() {
    QTest::addColumn<int>("firstBytes"); // 0: the whole file read before it shows
    QTest::newRow("read at once") << 0;
    QTest::newRow("read behind a first screen") << 9;
}

void RawMainframeTest::ebcdicLinesShownDecoded() {
    QFETCH(int, firstBytes);
    Workspace workspace;
    ScriptedDialogs dialogs;
    const std::string bytes = EbcdicLines();
    workspace.Write("data.ebc", Bytes(bytes));
    FirstScreen first(firstBytes > 0 ? std::size_t(firstBytes) : RawFileReader::FirstScreenBytes());
    TfRawViewOfForm form;
    form.RawFileName = workspace.Path("data.ebc");
    form.Format = Ebcdic037();
    QSignalSpy ended(&form, &TfRawViewOfForm::ReadEnded);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    if (firstBytes > 0)
        QVERIFY(ended.count() == 1 || ended.wait());
    QVERIFY(!form.Reading());
    RawTextView& view = *form.mmo;
    // One line at each break, each byte its character in the page.
    // The ASCII bytes of "SMITH" (53 4D 49 54 48) are "ë(ñèç" in this page.
    const QStringList lines = {"JONES MARY", "DOE JANE", "abc\t1 $5.00",
                               QString::fromUtf8("\u00EB(\u00F1\u00E8\u00E7 SMITH JOHN")};
    QCOMPARE(view.LineCount(), 4);
    QCOMPARE(view.ByteCount(), bytes.size()); // every byte kept
    QCOMPARE(view.Text(), lines.join('\n'));
    // The rows on screen, as painted and as screen readers read them.
    QCOMPARE(view.VisibleText().text, lines.join('\n'));
    const std::vector<RawTextView::Row> rows = view.VisibleRows();
    QCOMPARE(int(rows.size()), 4);
    QCOMPARE(rows[1].lineStart, std::size_t{11});
    QCOMPARE(rows[1].lineEnd, std::size_t{19});  // before 0x0D 0x25
    QCOMPARE(rows[2].lineStart, std::size_t{21}); // after them
    QCOMPARE(rows[3].lineStart, std::size_t{33}); // after 0x15
    // The caret steps over a whole break, as over CR LF.
    view.SetCaret(19);
    QTest::keyClick(&view, Qt::Key_Right);
    QCOMPARE(view.Caret(), std::size_t{21});
    QTest::keyClick(&view, Qt::Key_Left);
    QCOMPARE(view.Caret(), std::size_t{19});
    QVERIFY(dialogs.Requests().isEmpty());
}

void RawMainframeTest::ebcdicBreaksAsTheGridCutsThem_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("LF") << QByteArray("\xC1\x25\xC2");
    QTest::newRow("CR NL") << QByteArray("\xC1\x0D\x15\xC2");
    QTest::newRow("lone CR") << QByteArray("\xC1\x0D\xC2");
    QTest::newRow("CR CR LF") << QByteArray("\xC1\x0D\x0D\x25\xC2");
    QTest::newRow("NL LF, a break at the end") << QByteArray("\x15\x25\xC1\x25");
    QTest::newRow("ASCII LF is no break") << QByteArray("\xC1\x0A\xC2");
}

void RawMainframeTest::ebcdicBreaksAsTheGridCutsThem() {
    QFETCH(QByteArray, bytes);
    // One rule: the raw view's lines are the grid's records.
    const std::shared_ptr<const LoadedText> grid =
        IndexRecordBytes(bytes.toStdString(), RecordFormat{}, true);
    const PieceTable table(bytes.toStdString(), Ebcdic037().Rows());
    const char last = bytes.back();
    const std::size_t extra = last == 0x0D || last == 0x15 || last == 0x25 ? 1 : 0;
    QCOMPARE(table.LineCount(), grid->LineCount() + extra);
    for (std::size_t i = 0; i < grid->LineCount(); ++i) {
        QCOMPARE(table.LineStart(i), grid->LineStart(i));
        QCOMPARE(QByteArray::fromStdString(table.Read(table.LineStart(i), table.LineEnd(i))),
                 QByteArray(grid->Line(i).data(), qsizetype(grid->Line(i).size())));
    }
    // Typed after a lone CR, an NL joins it into one break; Enter always adds a line.
    PieceTable edited(bytes.toStdString(), Ebcdic037().Rows());
    const qsizetype cr = bytes.indexOf('\x0D');
    if (cr >= 0 && bytes.at(cr + 1) == '\xC2') {
        edited.Insert(std::size_t(cr + 1), "\x15");
        QCOMPARE(edited.LineCount(), table.LineCount());
        QCOMPARE(edited.LineEnd(0), std::size_t(cr));
    }
    ViewFixture f(Ebcdic037(), bytes.toStdString());
    for (std::size_t at = 0; at <= std::size_t(bytes.size()); ++at) {
        f.view.SetBytes(bytes.toStdString());
        f.view.SetCaret(at);
        const std::size_t caret = f.view.Caret(); // never inside CR NL
        QTest::keyClick(&f.view, Qt::Key_Return);
        QCOMPARE(f.view.LineCount(), int(table.LineCount()) + 1);
        QVERIFY(f.view.Caret() > caret);
    }
}

void RawMainframeTest::ebcdicFind_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<int>("at"); // -1: not found
    // The ASCII bytes of "SMITH" at 33 are passed over: the page's "SMITH" is at 39.
    QTest::newRow("capitals, case on") << "SMITH" << true << 39;
    QTest::newRow("small letters, case off") << "smith" << false << 39;
    QTest::newRow("mixed, case off") << "Smith John" << false << 39;
    QTest::newRow("small letters, case on") << "smith" << true << -1;
    QTest::newRow("letters of another line, case off") << "ABC" << false << 21;
    QTest::newRow("signs and digits") << "$5.00" << true << 27;
    QTest::newRow("letters outside ASCII") << QString::fromUtf8("\u00EB(") << true << 33;
    QTest::newRow("a character the page lacks") << QString::fromUtf8("5\u20AC") << false << -1;
    QTest::newRow("across a break") << "MARY DOE" << false << -1;
}

void RawMainframeTest::ebcdicFind() {
    QFETCH(QString, text);
    QFETCH(bool, matchCase);
    QFETCH(int, at);
    ViewFixture f(Ebcdic037(), EbcdicLines());
    const QString note = f.view.FindText(text, matchCase, SearchDirection::Forward);
    if (at < 0) {
        QCOMPARE(note, QString::fromLatin1(msg::NotFound));
        QCOMPARE(f.view.Caret(), std::size_t{0});
        return;
    }
    QCOMPARE(note, QString());
    QCOMPARE(f.view.Anchor(), std::size_t(at));
    QCOMPARE(f.view.Caret(), std::size_t(at + text.size()));
    QCOMPARE(f.view.SelectedText().toUpper(), text.toUpper());
    // Backward from past the match finds it again.
    f.view.SetCaret(f.view.ByteCount());
    QCOMPARE(f.view.FindText(text, matchCase, SearchDirection::Backward), QString());
    QCOMPARE(f.view.Anchor(), std::size_t(at));
}

void RawMainframeTest::ebcdicCopy() {
    ViewFixture f(Ebcdic037(), EbcdicLines());
    QApplication::clipboard()->clear();
    // Part of two lines: the break as "\n", the tab byte as a tab.
    f.view.SetCaret(11);
    f.view.SetCaret(25, true);
    QTest::keyClick(&f.view, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QString("DOE JANE\nabc\t"));
    // The whole file.
    QTest::keyClick(&f.view, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&f.view, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(),
             QString::fromUtf8("JONES MARY\nDOE JANE\nabc\t1 $5.00\n"
                               "\u00EB(\u00F1\u00E8\u00E7 SMITH JOHN"));
}

void RawMainframeTest::ebcdicTyping_data() {
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("input"); // typed, or after "paste:" put on the clipboard and pasted
    QTest::addColumn<QByteArray>("inserted"); // empty: refused, nothing changed
    QTest::newRow("letters and digits") << 21 << "Hi 42" << Bytes(E("Hi 42"));
    QTest::newRow("a letter outside ASCII") << 21 << QString::fromUtf8("\u00E9") << QByteArray("\x51");
    QTest::newRow("euro sign, not in 037") << 21 << QString::fromUtf8("\u20AC") << QByteArray();
    QTest::newRow("Enter in a line ended by 0D 25") << 15 << "Ret" << QByteArray("\x0D\x25");
    QTest::newRow("Enter in a line ended by 25") << 3 << "Ret" << QByteArray("\x25");
    QTest::newRow("Enter in the last line: the break before") << 49 << "Ret" << QByteArray("\x15");
    QTest::newRow("paste of two lines") << 0 << "paste:A\nB" << QByteArray("\xC1\x25\xC2");
    QTest::newRow("paste with a character not in 037")
        << 0 << QString::fromUtf8("paste:ok \u0416") << QByteArray();
}

void RawMainframeTest::ebcdicTyping() {
    QFETCH(int, caret);
    QFETCH(QString, input);
    QFETCH(QByteArray, inserted);
    ScriptedDialogs dialogs;
    const std::string before = EbcdicLines();
    ViewFixture f(Ebcdic037(), before);
    f.view.SetCaret(std::size_t(caret));
    if (input == "Ret") {
        QTest::keyClick(&f.view, Qt::Key_Return);
    } else if (input.startsWith("paste:")) {
        QApplication::clipboard()->setText(input.mid(6));
        QTest::keyClick(&f.view, Qt::Key_V, Qt::ControlModifier);
    } else {
        Type(&f.view, input);
    }
    if (inserted.isEmpty()) {
        // Refused and said: never written as another character.
        QCOMPARE(Bytes(f.Bytes()), Bytes(before));
        QCOMPARE(dialogs.Requests().size(), 1);
        QCOMPARE(dialogs.Requests().front().kind, MessageKind::Warning);
        QVERIFY(dialogs.Requests().front().text.contains("037"));
        QVERIFY(dialogs.Requests().front().text.contains(QString::fromUtf8("\u20AC")) ||
                dialogs.Requests().front().text.contains(QString::fromUtf8("\u0416")));
        return;
    }
    QVERIFY(dialogs.Requests().isEmpty());
    std::string after = before;
    after.insert(std::size_t(caret), inserted.toStdString());
    QCOMPARE(Bytes(f.Bytes()), Bytes(after));
    QCOMPARE(f.view.Caret(), std::size_t(caret + inserted.size()));
    // Undone, the bytes are as read.
    QTest::keyClick(&f.view, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(Bytes(f.Bytes()), Bytes(before));
}

void RawMainframeTest::fixedRecordsOneARow_data() {
    QTest::addColumn<bool>("columns");
    QTest::newRow("columns mode") << true;
    QTest::newRow("plain mode") << false;
}

void RawMainframeTest::fixedRecordsOneARow() {
    QFETCH(bool, columns);
    // Records of 7 bytes; LF, CR and NUL bytes inside a record are data, not breaks or an end;
    // the last record is cut short by the file's end.
    const std::string bytes = std::string("AAAAAAA") + std::string("B\0B\nB\rB", 7) + "CCCCCCC" +
                              "DDD";
    ViewFixture f(FixedRecords(7), bytes);
    f.view.SetColumnsMode(columns);
    QCOMPARE(f.view.ByteCount(), std::size_t{24});
    QCOMPARE(f.view.LineCount(), 4);
    const std::vector<RawTextView::Row> rows = f.view.VisibleRows();
    QCOMPARE(int(rows.size()), 4);
    for (int k = 0; k < 4; ++k) {
        QCOMPARE(rows[k].lineStart, std::size_t(7 * k));
        QCOMPARE(rows[k].start, std::size_t(7 * k));
        QCOMPARE(rows[k].lineEnd, std::size_t(std::min(7 * k + 7, 24)));
    }
    QCOMPARE(f.view.Text(), QString::fromLatin1("AAAAAAA\nB\0B\nB\rB\nCCCCCCC\nDDD", 27));
    // The caret goes from a record's last byte to the next record's first, shown in its row.
    const int rowHeight = f.view.RowHeight();
    const int top = f.view.RulerHeight();
    f.view.SetCaret(6);
    QTest::keyClick(&f.view, Qt::Key_Right);
    QCOMPARE(f.view.Caret(), std::size_t{7});
    QCOMPARE(f.view.CharacterRect(7).top(), top + rowHeight);
    QCOMPARE(static_cast<QWidget&>(f.view).inputMethodQuery(Qt::ImCursorRectangle).toRect().top(),
             f.view.viewport()->pos().y() + top + rowHeight);
    QTest::keyClick(&f.view, Qt::Key_Left);
    QCOMPARE(f.view.Caret(), std::size_t{6});
    QCOMPARE(f.view.CharacterRect(6).top(), top);
    // End stays in the record's row; Home goes back to its start.
    f.view.SetCaret(9);
    QTest::keyClick(&f.view, Qt::Key_End);
    QCOMPARE(f.view.Caret(), std::size_t{13});
    QTest::keyClick(&f.view, Qt::Key_Home);
    QCOMPARE(f.view.Caret(), std::size_t{7});
    // Down moves a record at a time, to the short last record's end.
    f.view.SetCaret(12);
    QTest::keyClick(&f.view, Qt::Key_Down);
    QCOMPARE(f.view.Document().LineOf(f.view.Caret()), std::size_t{2});
    if (columns) // the same byte position; the plain mode keeps the x of a proportional font
        QCOMPARE(f.view.Caret(), std::size_t{19});
    QTest::keyClick(&f.view, Qt::Key_Down);
    QCOMPARE(f.view.Caret(), std::size_t{24});
    QTest::keyClick(&f.view, Qt::Key_Up);
    QCOMPARE(f.view.Document().LineOf(f.view.Caret()), std::size_t{2});
}

void RawMainframeTest::fixedRecordsGoToRecord() {
    Workspace workspace;
    ScriptedDialogs dialogs;
    std::string bytes;
    for (int k = 1; k <= 1000; ++k)
        bytes += QString("%1").arg(k, 7, 10, QLatin1Char('0')).toStdString();
    workspace.Write("fixed.dat", Bytes(bytes));
    // Read behind a first screen, opened at record 500, as the main window opens it.
    FirstScreen first(64);
    TfRawViewOfForm form;
    form.RawFileName = workspace.Path("fixed.dat");
    form.Format = FixedRecords(7);
    form.StartLine = 500;
    QSignalSpy ended(&form, &TfRawViewOfForm::ReadEnded);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(ended.count() == 1 || ended.wait());
    RawTextView& view = *form.mmo;
    QCOMPARE(view.LineCount(), 1000);
    QCOMPARE(view.Caret(), std::size_t{499 * 7});
    QVERIFY(view.VisibleText().text.contains("0000500\n0000501"));
    // Ctrl+G asks for a record number.
    QString title;
    QString prompt;
    int maximum = 0;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        title = dialog->windowTitle();
        prompt = dialog->labelText();
        maximum = dialog->intMaximum();
        dialog->setIntValue(42);
        dialog->accept();
    });
    QTest::keyClick(&view, Qt::Key_G, Qt::ControlModifier);
    QCOMPARE(title, QString("Go to Record"));
    QCOMPARE(prompt, QString("Record number (1 to 1,000):"));
    QCOMPARE(maximum, 1000);
    QCOMPARE(view.Caret(), std::size_t{41 * 7});
    QCOMPARE(view.VisibleRows().front().lineStart, std::size_t{41 * 7});
    QVERIFY(view.VisibleText().text.startsWith("0000042\n"));
    QVERIFY(dialogs.Requests().isEmpty());
}

void RawMainframeTest::fixedRecordsEditing() {
    ScriptedDialogs dialogs;
    // Fixed records in code page 037: shown, typed and copied through the page.
    ViewFixture f(FixedRecords(5, 37), E("ABCDEFGHIJKL"));
    QCOMPARE(f.view.Text(), QString("ABCDE\nFGHIJ\nKL"));
    QApplication::clipboard()->clear();
    f.view.SetCaret(3);
    f.view.SetCaret(8, true);
    QTest::keyClick(&f.view, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QString("DE\nFGH"));
    // Enter puts no break into records without breaks.
    f.view.SetCaret(5);
    QTest::keyClick(&f.view, Qt::Key_Return);
    QCOMPARE(Bytes(f.Bytes()), Bytes(E("ABCDEFGHIJKL")));
    // Records pasted one a line come back joined; what follows moves on by as many bytes.
    QApplication::clipboard()->setText("xy\nz");
    QTest::keyClick(&f.view, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(Bytes(f.Bytes()), Bytes(E("ABCDExyzFGHIJKL")));
    QCOMPARE(f.view.Text(), QString("ABCDE\nxyzFG\nHIJKL"));
    QCOMPARE(f.view.LineCount(), 3);
    QVERIFY(dialogs.Requests().isEmpty());
}

QTEST_MAIN(RawMainframeTest)
#include "test_raw_mainframe.moc"
