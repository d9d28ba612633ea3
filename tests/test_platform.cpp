#include "ErrorReport.h"
#include "FileErrors.h"
#include "LineRule.h"
#include "MessageDialog.h"
#include "TestSupport.h"
#include "Text.h"
#include "TextFile.h"
#include "UpDown.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace lintavo;
using namespace lintavo::test;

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
    void writeLinesWithCrLf();
    void errorReportShowsTextAndGoesOn();
    void realMessageBoxButtons_data();
    void realMessageBoxButtons();
    void upDown();
};

void PlatformTest::splitLines_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QList<QByteArray>>("lines");
    using L = QList<QByteArray>;
    QTest::newRow("empty") << QByteArray() << L{};
    QTest::newRow("NUL first") << QByteArray("\0AB\r\n", 5) << L{};
    QTest::newRow("A CR LF CR LF B") << QByteArray("A\r\n\r\nB") << L{"A", "", "B"};
    QTest::newRow("final CR LF adds no line") << QByteArray("A\r\nB\r\n") << L{"A", "B"};
    QTest::newRow("LF CR is two line ends") << QByteArray("A\n\rB") << L{"A", "", "B"};
    QTest::newRow("CR only") << QByteArray("A\rB\rC\r") << L{"A", "B", "C"};
    QTest::newRow("lone LF") << QByteArray("\n") << L{""};
    QTest::newRow("only line breaks") << QByteArray("\r\n\n\r\r") << L{"", "", "", ""};
    QTest::newRow("no final line end") << QByteArray("ABC") << L{"ABC"};
    QTest::newRow("tab is a character") << QByteArray("a\tb") << L{"a\tb"};
    QTest::newRow("NUL inside ends the text")
        << QByteArray("one\r\ntwo\0three", 15) << L{"one", "two"};
    QTest::newRow("long with breaks past 16 bytes")
        << QByteArray("0123456789abcde\r\n0123456789abcdef\r0123456789\n")
        << L{"0123456789abcde", "0123456789abcdef", "0123456789"};
}

void PlatformTest::splitLines() {
    QFETCH(QByteArray, text);
    QFETCH(QList<QByteArray>, lines);
    QList<QByteArray> got;
    for (std::string_view line : SplitLines(ToView(text)))
        got.append(QByteArray(line.data(), qsizetype(line.size())));
    QCOMPARE(got, lines);
}

void PlatformTest::lineBreaksAcrossChunks() {
    // A CR at the end of one chunk and its LF at the start of the next are one line end.
    const QByteArray text = QByteArray(31, 'x') + "\r\n" + QByteArray(40, 'y') + "\r";
    for (std::size_t split = 1; split < std::size_t(text.size()); ++split) {
        std::vector<std::size_t> starts;
        auto sink = [&](std::size_t next) { starts.push_back(next); };
        const std::size_t stopped = ScanLineBreaks(text.constData(), 0, split, false, sink);
        ScanLineBreaks(text.constData(), stopped, std::size_t(text.size()), true, sink);
        QCOMPARE(starts, (std::vector<std::size_t>{33, 74}));
    }
}

void PlatformTest::trim() {
    QCOMPARE(Trim(QString::fromLatin1("\0 \t x y \r\n\x1f", 10)), QString("x y"));
    QCOMPARE(Trim("   "), QString());
    QCOMPARE(TrimBytes(" \tab \n"), std::string_view("ab"));
}

void PlatformTest::decodeBytes_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("ASCII") << QByteArray("abc") << QString("abc");
    QTest::newRow("valid UTF-8") << QByteArray("Gr\xc3\xbc\xc3\x9f") << QString::fromUtf8("Grüß");
    QTest::newRow("byte-order mark kept") << QByteArray("\xef\xbb\xbf"
                                                        "A")
                                          << (QString(QChar(0xfeff)) + "A");
    QTest::newRow("Latin-1") << QByteArray("Caf\xe9") << QString::fromLatin1("Caf\xe9");
    QTest::newRow("cut UTF-8 sequence") << QByteArray("A\xc3") << QString::fromLatin1("A\xc3");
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
    struct Case {
        QString path;
        QString reason;
    } cases[] = {
        {workspace.Path("missing.txt"), "No such file or directory."},
        {workspace.Path("folder"), "Is a directory."},
        {"/dev/null", "It is not a regular file."},
    };
    for (const Case& c : cases) {
        try {
            ReadWholeFile(c.path);
            QFAIL(qPrintable("no error for " + c.path));
        } catch (const Error& error) {
            QCOMPARE(error.Text(),
                     QStringLiteral("Cannot open file \"%1\". %2").arg(c.path, c.reason));
        }
    }
}

void PlatformTest::writeLinesWithCrLf() {
    Workspace workspace;
    WriteTextFileLines(workspace.Path("out.txt"), {"a", "", "b"});
    QCOMPARE(workspace.Read("out.txt"), QByteArray("a\r\n\r\nb\r\n"));
}

void PlatformTest::errorReportShowsTextAndGoesOn() {
    ScriptedDialogs dialogs;
    bool after = false;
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
    QCOMPARE(buddy->text(), QString("0"));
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
    // Typed whole numbers within the range become the value; anything else leaves it.
    buddy->setText("1");
    QCOMPARE(spinner->Position(), 1);
    buddy->setText("");
    QCOMPARE(spinner->Position(), 1);
    buddy->setText("9");
    QCOMPARE(spinner->Position(), 1);
    buddy->setText("x");
    QCOMPARE(spinner->Position(), 1);
    QCOMPARE(buddy->text(), QString("x")); // the text is what was typed
}

QTEST_MAIN(PlatformTest)
#include "test_platform.moc"
