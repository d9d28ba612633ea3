/*
 * Runs the text, file, message box and spinner helpers against fixed input and compares what comes
 * back. Text cases come as rows of bytes with the expected result beside them, while file cases
 * write into a Workspace and read back what is on disk. The widget cases build a small window,
 * send it synthetic keys and clicks, and then read the widgets' state. The tests keep nothing
 * between them, so a new one can stand anywhere among them.
 */
#include "platform/FileErrors.h"
#include "platform/LineRule.h"
#include "ui/ButtonKeys.h"
#include "ui/ErrorReport.h"
#include "ui/MessageDialog.h"
#include "TestSupport.h"
#include "platform/Text.h"
#include "platform/TextFile.h"
#include "ui/UpDown.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <sys/stat.h>

using namespace lintavo;
using namespace lintavo::test;

// Qt Test finds the tests through these private slots. A slot ending in _data fills the table for
// the slot of the same name without the ending, which then runs once for each row, so the two
// names must be changed together.
class PlatformTest : public QObject {
    Q_OBJECT
private slots:
    void splitLines_data();
    void splitLines();
    void lineBreaksAcrossChunks();
    void trim();
    void decodeBytes_data();
    void decodeBytes();
    void readWholeFileErrors();
    void readsFilesThatReportNoSize();
    void characterCuts_data();
    void characterCuts();
    void writeLinesWithCrLf();
    void failedWriteGivesSystemReason();
    void errorReportShowsTextAndGoesOn();
    void realMessageBoxButtons_data();
    void realMessageBoxButtons();
    void upDown();
    void upDownTypedText_data();
    void upDownTypedText();
    void enterPressesFocusedButton();
};

// Each row gives a text and the lines expected from it. CR LF counts as one line end, while a CR
// or LF alone and the pair LF CR count each character as its own. A line end closes a line and
// does not open another, so a trailing one adds nothing.
void PlatformTest::splitLines_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QList<QByteArray>>("lines");
    using L = QList<QByteArray>;
    QTest::newRow("empty") << QByteArray() << L{};
    // The explicit length keeps the bytes after the NUL in the input. Without it QByteArray would
    // stop at the NUL itself, and the row would test the same empty text as the one before.
    QTest::newRow("NUL first") << QByteArray("\0AB\r\n", 5) << L{};
    QTest::newRow("A CR LF CR LF B") << QByteArray("A\r\n\r\nB") << L{"A", "", "B"};
    QTest::newRow("final CR LF adds no line") << QByteArray("A\r\nB\r\n") << L{"A", "B"};
    QTest::newRow("LF CR is two line ends") << QByteArray("A\n\rB") << L{"A", "", "B"};
    QTest::newRow("CR only") << QByteArray("A\rB\rC\r") << L{"A", "B", "C"};
    QTest::newRow("lone LF") << QByteArray("\n") << L{""};
    // Four line ends, read as CR LF, LF, CR, CR, so four empty lines.
    QTest::newRow("only line breaks") << QByteArray("\r\n\n\r\r") << L{"", "", "", ""};
    QTest::newRow("no final line end") << QByteArray("ABC") << L{"ABC"};
    QTest::newRow("tab is a character") << QByteArray("a\tb") << L{"a\tb"};
    QTest::newRow("NUL inside ends the text")
        << QByteArray("one\r\ntwo\0three", 15) << L{"one", "two"};
    // The first line has 15 bytes, so its CR is byte 15 and its LF byte 16, counted from 0: the
    // pair straddles a 16-byte boundary. The second line is 16 bytes long and ended by a CR alone.
    QTest::newRow("long with breaks past 16 bytes")
        << QByteArray("0123456789abcde\r\n0123456789abcdef\r0123456789\n")
        << L{"0123456789abcde", "0123456789abcdef", "0123456789"};
}

void PlatformTest::splitLines() {
    QFETCH(QByteArray, text);
    QFETCH(QList<QByteArray>, lines);
    QList<QByteArray> got;
    // The lines are views into the text, so they are copied with their sizes into byte arrays that
    // can be compared with the expected list.
    for (std::string_view line : SplitLines(ToView(text)))
        got.append(QByteArray(line.data(), qsizetype(line.size())));
    QCOMPARE(got, lines);
}

// The scan reports the offset where the next line starts. The CR is byte 31 and its LF byte 32, so
// the next line starts at 33, and the last CR at byte 73 gives 74, the size of the text.
void PlatformTest::lineBreaksAcrossChunks() {
    // A CR at the end of one chunk and its LF at the start of the next are one line end.
    const QByteArray text = QByteArray(31, 'x') + "\r\n" + QByteArray(40, 'y') + "\r";
    // Tries each split from 1 to 73. At 32 the first chunk ends just after the CR: reporting a
    // line there would give a start at 32 and a further one at 33.
    for (std::size_t split = 1; split < std::size_t(text.size()); ++split) {
        std::vector<std::size_t> starts;
        auto sink = [&](std::size_t next) { starts.push_back(next); };
        // False says that more bytes follow, so a CR at the very end of the chunk cannot be
        // settled yet. The returned offset is where the next scan has to take up.
        const std::size_t stopped = ScanLineBreaks(text.constData(), 0, split, false, sink);
        // True marks the end of the text, where a closing CR is a line end even though no LF can
        // come after it.
        ScanLineBreaks(text.constData(), stopped, std::size_t(text.size()), true, sink);
        QCOMPARE(starts, (std::vector<std::size_t>{33, 74}));
    }
}

void PlatformTest::trim() {
    // The length is given because the text starts with a NUL, which is trimmed along with the
    // blanks and the tab. The blank between x and y stays.
    QCOMPARE(Trim(QString::fromLatin1("\0 \t x y \r\n\x1f", 10)), QString("x y"));
    QCOMPARE(Trim("   "), QString());
    QCOMPARE(TrimBytes(" \tab \n"), std::string_view("ab"));
}

// Bytes that are valid UTF-8 as a whole are decoded as such; otherwise the whole text is taken as
// Latin-1, one character for each byte, and nothing is dropped or replaced.
void PlatformTest::decodeBytes_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("ASCII") << QByteArray("abc") << QString("abc");
    QTest::newRow("valid UTF-8") << QByteArray("Gr\xc3\xbc\xc3\x9f") << QString::fromUtf8("Grüß");
    // The literal is in two pieces because a hex escape takes in as many hex digits as follow, and
    // the A would become part of it. The mark comes out as the character U+FEFF in front of the A.
    QTest::newRow("byte-order mark kept") << QByteArray("\xef\xbb\xbf"
                                                        "A")
                                          << (QString(QChar(0xfeff)) + "A");
    QTest::newRow("Latin-1") << QByteArray("Caf\xe9") << QString::fromLatin1("Caf\xe9");
    // C3 opens a two-byte sequence that never ends, so the text is not UTF-8 and C3 becomes a
    // character of its own.
    QTest::newRow("cut UTF-8 sequence") << QByteArray("A\xc3") << QString::fromLatin1("A\xc3");
    // C0 AF is a two-byte spelling of the slash, which UTF-8 forbids, so the result is two Latin-1
    // characters and not a slash.
    QTest::newRow("overlong") << QByteArray("\xc0\xaf") << QString::fromLatin1("\xc0\xaf");
}

void PlatformTest::decodeBytes() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(DecodeBytes(ToView(bytes)), text);
}

void PlatformTest::readWholeFileErrors() {
    Workspace workspace;
    QDir().mkpath(workspace.Path("folder"));
    // A named pipe with no writer: opening it must not wait for one.
    QCOMPARE(::mkfifo(QFile::encodeName(workspace.Path("pipe")).constData(), 0600), 0);
    // The message tells which step failed: "Cannot open" also covers files that are refused for
    // their type, and "Cannot read" is for a file that opened. %1 stands for the path.
    struct Case {
        QString path;
        QString message;
    } cases[] = {
        {workspace.Path("missing.txt"), "Cannot open file \"%1\". No such file or directory."},
        {workspace.Path("folder"), "Cannot open file \"%1\". Is a directory."},
        {"/dev/null", "Cannot open file \"%1\". It is not a regular file."},
        {workspace.Path("pipe"), "Cannot open file \"%1\". It is not a regular file."},
        // A regular file that cannot be read: opened, then the read fails.
        {"/proc/self/mem", "Cannot read file \"%1\". Input/output error."},
    };
    for (const Case& c : cases) {
        try {
            ReadWholeFile(c.path);
            QFAIL(qPrintable("no error for " + c.path));
        } catch (const Error& error) {
            QCOMPARE(error.Text(), c.message.arg(c.path));
        }
    }
}

void PlatformTest::readsFilesThatReportNoSize() {
    // Files under /proc report the size 0 and have content: read to the end all the same.
    QFile probe("/proc/self/status");
    QVERIFY(probe.open(QIODevice::ReadOnly));
    // Checks the premise first: if the system reported a real size here, the rest would pass
    // without testing anything.
    QCOMPARE(probe.size(), 0);
    const QByteArray content = ReadWholeFile("/proc/self/status");
    QVERIFY(content.startsWith("Name:"));
    QVERIFY(content.contains("\nPid:"));
    // A file larger than one read, reported whole.
    Workspace workspace;
    // 196625 bytes, three times 64 KiB and 17 more, so the content does not end on a round block.
    const QByteArray big(3 * 65536 + 17, 'x');
    workspace.Write("big.txt", big);
    QCOMPARE(ReadWholeFile(workspace.Path("big.txt")), big);
}

// The same limit is used in two ways: as a number of characters for the third column and as a
// number of bytes for the fourth. The two differ only where a character takes more than one byte.
void PlatformTest::characterCuts_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QByteArray>("characters"); // FirstCharacters(bytes, limit)
    QTest::addColumn<QByteArray>("bounded");    // CutAtCharacterBoundary(bytes, limit)
    const QByteArray e = "\xc3\xa9";            // é in UTF-8
    QTest::newRow("short stays") << QByteArray("abc") << 5 << QByteArray("abc")
                                 << QByteArray("abc");
    QTest::newRow("ASCII") << QByteArray("abcdef") << 4 << QByteArray("abcd") << QByteArray("abcd");
    // Four characters in eight bytes. Three characters are six bytes, but three bytes hold only
    // one whole character, as the second would end at byte 4.
    QTest::newRow("UTF-8 counts characters") << e + e + e + e << 3 << e + e + e << e;
    // Two bytes would be the a and the first half of the next character, so the byte cut goes back
    // to the a alone.
    QTest::newRow("cut inside a sequence backs off")
        << "a" + e + "b" << 2 << "a" + e << QByteArray("a");
    // Each sign takes three bytes. Four characters are more than there are, so both stay; four
    // bytes end inside the second sign, so one stays.
    QTest::newRow("euro sign") << QByteArray("\xe2\x82\xac\xe2\x82\xac") << 4
                               << QByteArray("\xe2\x82\xac\xe2\x82\xac")
                               << QByteArray("\xe2\x82\xac");
    // E9 followed by a blank is not UTF-8, so each byte counts as a character and both cuts fall
    // after the fifth byte.
    QTest::newRow("Latin-1 counts bytes")
        << QByteArray("Caf\xe9 cr\xe8me") << 5 << QByteArray("Caf\xe9 ") << QByteArray("Caf\xe9 ");
}

void PlatformTest::characterCuts() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, limit);
    QFETCH(QByteArray, characters);
    QFETCH(QByteArray, bounded);
    const auto toBytes = [](std::string_view v) {
        return QByteArray(v.data(), qsizetype(v.size()));
    };
    QCOMPARE(toBytes(FirstCharacters(ToView(bytes), std::size_t(limit))), characters);
    QCOMPARE(toBytes(CutAtCharacterBoundary(ToView(bytes), std::size_t(limit))), bounded);
    // What is kept of valid UTF-8 is valid UTF-8: it never falls back to Latin-1.
    if (IsUtf8(ToView(bytes))) {
        // The comparisons above have already ended the test on a difference, so checking the
        // expected columns here checks the results as well.
        QVERIFY(IsUtf8(ToView(characters)));
        QVERIFY(IsUtf8(ToView(bounded)));
    }
}

void PlatformTest::writeLinesWithCrLf() {
    Workspace workspace;
    WriteTextFileLines(workspace.Path("out.txt"), {"a", "", "b"});
    QCOMPARE(workspace.Read("out.txt"), QByteArray("a\r\n\r\nb\r\n"));
}

// A write that fails part way must leave the former content of the file whole and hand on the
// system's own reason, both when it comes back through a parameter and when it is thrown.
void PlatformTest::failedWriteGivesSystemReason() {
    Workspace workspace;
    workspace.Write("out.txt", "old");
    // The disk fills up part way through the write: the system's reason is reported.
    QString reason;
    {
        FileSizeLimit fullDisk(1000);
        QVERIFY(!WriteFileAtomically(workspace.Path("out.txt"), QByteArray(5000, 'x'), &reason));
    }
    QCOMPARE(reason, QString("File too large."));
    QCOMPARE(workspace.Read("out.txt"), QByteArray("old"));
    try {
        // The two lines with their line ends need 16 bytes, so a limit of 4 stops the write. The
        // limit object is gone again by the time the handler runs.
        FileSizeLimit fullDisk(4);
        WriteTextFileLines(workspace.Path("out.txt"), {"several", "lines"});
        QFAIL("the write should fail");
    } catch (const Error& error) {
        QCOMPARE(
            error.Text(),
            QString("Cannot create file \"%1\". File too large.").arg(workspace.Path("out.txt")));
    }
    QCOMPARE(workspace.Read("out.txt"), QByteArray("old"));
}

void PlatformTest::errorReportShowsTextAndGoesOn() {
    ScriptedDialogs dialogs;
    bool after = false;
    // The exception must end inside RunGuarded and become one error message; if it got out, the
    // lines below would not be reached.
    RunGuarded([] { throw Error("Broken"); });
    after = true;
    QVERIFY(after);
    QCOMPARE(dialogs.Requests().size(), 1);
    const MessageRequest& request = dialogs.Requests().constFirst();
    QCOMPARE(request.kind, MessageKind::Error);
    QCOMPARE(request.caption, QCoreApplication::applicationName());
    QCOMPARE(request.text, QString("Broken"));
    QCOMPARE(request.buttons, MessageButtons::Ok);
}

// The enums travel through the table as int and are cast back in the test. Esc picks No where
// there is one and OK where that is the only button.
void PlatformTest::realMessageBoxButtons_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("caption");
    QTest::newRow("Yes/No, Enter answers Yes")
        << int(MessageKind::Information) << int(MessageButtons::YesNo) << int(Qt::Key_Return)
        << int(MessageAnswer::Yes) << "Information";
    QTest::newRow("Yes/No, Esc answers No")
        << int(MessageKind::Information) << int(MessageButtons::YesNo) << int(Qt::Key_Escape)
        << int(MessageAnswer::No) << "Information";
    QTest::newRow("OK, Esc answers OK")
        << int(MessageKind::Warning) << int(MessageButtons::Ok) << int(Qt::Key_Escape)
        << int(MessageAnswer::Ok) << "Warning";
    QTest::newRow("OK, Enter answers OK")
        << int(MessageKind::Error) << int(MessageButtons::Ok) << int(Qt::Key_Return)
        << int(MessageAnswer::Ok) << "Error";
}

void PlatformTest::realMessageBoxButtons() {
    QFETCH(int, kind);
    QFETCH(int, buttons);
    QFETCH(int, key);
    QFETCH(int, answer);
    QFETCH(QString, caption);
    QString seenCaption;
    QMessageBox::Icon seenIcon = QMessageBox::NoIcon;
    // Has to be set up before ShowMessage, which does not return until the box is answered. The
    // timer fires in the box's own event loop, when the box is the active modal widget, and the
    // key press then closes it.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        seenCaption = box->windowTitle();
        seenIcon = box->icon();
        QTest::keyClick(box, Qt::Key(key));
    });
    const MessageAnswer got =
        ShowMessage(MessageKind(kind), "Text\r\nline two", MessageButtons(buttons));
    QCOMPARE(int(got), answer);
    QCOMPARE(seenCaption, caption);
    // Indexed by the number of the MessageKind, so the order here must follow that enum: warning,
    // error, information.
    const QMessageBox::Icon icons[] = {QMessageBox::Warning, QMessageBox::Critical,
                                       QMessageBox::Information};
    QCOMPARE(seenIcon, icons[kind]);
}

void PlatformTest::upDown() {
    QWidget window;
    auto* buddy = new QLineEdit(&window);
    auto* spinner = new UpDown(&window);
    spinner->SetRange(0, 3);
    spinner->SetBuddy(buddy);
    window.show();
    // Setting the buddy already writes the position into it, before any click.
    QCOMPARE(buddy->text(), QString("0"));
    // The spinner takes no focus, so clicking an arrow leaves the cursor in the box.
    QCOMPARE(spinner->focusPolicy(), Qt::NoFocus);
    QTest::mouseClick(spinner->DownButton(), Qt::LeftButton);
    QCOMPARE(spinner->Position(), 0); // stops at the minimum
    for (int i = 0; i < 5; ++i)
        QTest::mouseClick(spinner->UpButton(), Qt::LeftButton);
    QCOMPARE(spinner->Position(), 3); // stops at the maximum, no wrap
    QCOMPARE(buddy->text(), QString("3"));
    buddy->setFocus();
    QTest::keyClick(buddy, Qt::Key_Down);
    QCOMPARE(spinner->Position(), 2);
    QCOMPARE(buddy->text(), QString("2"));
    // A whole number within the range becomes the value.
    buddy->setText("1");
    // setText sends no key events, so the spinner has to follow the text of the box itself.
    QCOMPARE(spinner->Position(), 1);
}

// An edit is accepted or refused by the text it would leave in the box. With 0 to 27, typing 30
// first gives 3, which stays, and then 30, which is refused, so the box keeps 3.
void PlatformTest::upDownTypedText_data() {
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("start");
    QTest::addColumn<bool>("clearFirst"); // select everything and delete it before typing
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("value");
    QTest::newRow("30 in 0..27 keeps 3") << 27 << 0 << true << "30"
                                         << ""
                                         << "3" << 3;
    QTest::newRow("150 in 0..100 keeps 15") << 100 << 0 << true << "150"
                                            << ""
                                            << "15" << 15;
    QTest::newRow("emptied box is 0") << 100 << 15 << true << ""
                                      << ""
                                      << "" << 0;
    QTest::newRow("appended digit") << 100 << 1 << false << "5"
                                    << ""
                                    << "15" << 15;
    QTest::newRow("appended past range") << 27 << 5 << false << "0"
                                         << ""
                                         << "5" << 5;
    QTest::newRow("signs and letters refused") << 100 << 0 << true << "-a1 x"
                                               << ""
                                               << "1" << 1;
    QTest::newRow("maximum itself") << 27 << 0 << true << "27"
                                    << ""
                                    << "27" << 27;
    // The box is emptied first and the paste refused as a whole, so it stays empty and the value
    // is 0, not the former 4.
    QTest::newRow("paste out of range refused") << 27 << 4 << true << ""
                                                << "99"
                                                << "" << 0;
    QTest::newRow("paste within range") << 100 << 4 << true << ""
                                        << "42"
                                        << "42" << 42;
    // The paste would make 41a of the 4 in the box, so none of it goes in, not even the digit.
    QTest::newRow("paste of text refused") << 100 << 4 << false << ""
                                           << "1a"
                                           << "4" << 4;
}

void PlatformTest::upDownTypedText() {
    QFETCH(int, maximum);
    QFETCH(int, start);
    QFETCH(bool, clearFirst);
    QFETCH(QString, typed);
    QFETCH(QString, pasted);
    QFETCH(QString, shown);
    QFETCH(int, value);
    QWidget window;
    auto* buddy = new QLineEdit(&window);
    auto* spinner = new UpDown(&window);
    spinner->SetRange(0, maximum);
    spinner->SetBuddy(buddy);
    spinner->SetPosition(start);
    window.show();
    buddy->setFocus();
    // Puts the cursor behind the start value with nothing selected, so that 5 typed after 1 gives
    // 15.
    buddy->end(false);
    if (clearFirst) {
        buddy->selectAll();
        QTest::keyClick(buddy, Qt::Key_Backspace);
    }
    QTest::keyClicks(buddy, typed);
    if (!pasted.isEmpty())
        buddy->insert(pasted); // what a paste does
    // What the box shows is always the value used.
    QCOMPARE(buddy->text(), shown);
    QCOMPARE(spinner->Position(), value);
    // The arrows go on from there.
    QTest::keyClick(buddy, Qt::Key_Up);
    // At the maximum the arrow changes nothing, so 27 stays 27. From an emptied box it goes from 0
    // to 1, and the box shows a number again.
    QCOMPARE(spinner->Position(), std::min(value + 1, maximum));
    QCOMPARE(buddy->text(), QString::number(spinner->Position()));
}

void PlatformTest::enterPressesFocusedButton() {
    QWidget window;
    auto* edit = new QLineEdit(&window);
    auto* button = new QPushButton("Go", &window);
    button->move(0, 40);
    // Outside a dialog a QPushButton answers only to Space by default, so the Return and keypad
    // Enter clicks below depend on this call.
    LetEnterPressFocusedButtons(&window);
    int clicks = 0;
    connect(button, &QPushButton::clicked, [&] { ++clicks; });
    window.show();
    // Keyboard focus takes effect only in an active window, so the test waits for that before it
    // sets any.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Return);
    QTest::keyClick(button, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(button, Qt::Key_Space);
    QCOMPARE(clicks, 3);
    button->setEnabled(false);
    QTest::keyClick(button, Qt::Key_Return);
    button->setEnabled(true);
    // The button is enabled again before this, so a count still at 3 shows that the focus decides,
    // and also that the Return sent to the disabled button was ignored.
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return); // Enter in a box presses nothing
    QCOMPARE(clicks, 3);
}

// Makes a main function with the application object that the widgets need. The moc output is
// included below because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(PlatformTest)
#include "test_platform.moc"
