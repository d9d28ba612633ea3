#include "Error.h"
#include "LoadedText.h"
#include "RecordCutting.h"
#include "RecordGrid.h"
#include "RecordModel.h"
#include "TestSupport.h"
#include "Text.h"

#include <QAbstractItemModelTester>
#include <QtTest>
#include <limits>
#include <sys/stat.h>

using namespace lintavo;
using namespace lintavo::test;

class ViewerTest : public QObject {
    Q_OBJECT
private slots:
    void extractElement_data();
    void extractElement();
    void splitRecordCutsUpToCount_data();
    void splitRecordCutsUpToCount();
    void defaultLayout();
    void loadedLines_data();
    void loadedLines();
    void oneLongLineAndManyBreaks();
    void loadErrors();
    void cancelledLoad();
    void modelPassesTester();
    void lineLimit_data();
    void lineLimit();
    void memoryShortageIsReportedBeforeTaking();
    void refusedMemoryIsSeenAtTheRequest();
    void readsToTheEnd();
    void longUtf8CellStaysUtf8();
};

void ViewerTest::extractElement_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("width");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("first three") << QByteArray("ABCDEFG") << 1 << 3 << QByteArray("ABC");
    QTest::newRow("middle two") << QByteArray("ABCDEFG") << 4 << 2 << QByteArray("DE");
    QTest::newRow("reaches past the end") << QByteArray("ABCD") << 4 << 2 << QByteArray("D");
    QTest::newRow("starts past the end") << QByteArray("AB") << 4 << 2 << QByteArray();
    QTest::newRow("empty line") << QByteArray() << 1 << 5 << QByteArray();
    QTest::newRow("start 0 counts as 1") << QByteArray("ABCD") << 0 << 2 << QByteArray("AB");
    QTest::newRow("negative start counts as 1")
        << QByteArray("ABCD") << -7 << 3 << QByteArray("ABC");
    QTest::newRow("width 0") << QByteArray("ABCD") << 1 << 0 << QByteArray();
    QTest::newRow("negative width") << QByteArray("ABCD") << 2 << -1 << QByteArray();
    QTest::newRow("huge width") << QByteArray("ABCD") << 2 << INT_MAX << QByteArray("BCD");
    QTest::newRow("huge start") << QByteArray("ABCD") << INT_MAX << INT_MAX << QByteArray();
    QTest::newRow("last byte") << QByteArray("ABCD") << 4 << 1 << QByteArray("D");
}

void ViewerTest::extractElement() {
    QFETCH(QByteArray, line);
    QFETCH(int, start);
    QFETCH(int, width);
    QFETCH(QByteArray, expected);
    const std::string_view got = ExtractElement(ToView(line), start, width);
    QCOMPARE(QByteArray(got.data(), qsizetype(got.size())), expected);
}

void ViewerTest::splitRecordCutsUpToCount_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("cut"); // elements that get a new text
    QTest::newRow("count 0 still cuts element 1") << 0 << 1;
    QTest::newRow("negative count") << -3 << 1;
    QTest::newRow("count 2") << 2 << 2;
    QTest::newRow("count 27") << 27 << 27;
    QTest::newRow("count above 27") << 40 << 27;
}

void ViewerTest::splitRecordCutsUpToCount() {
    QFETCH(int, count);
    QFETCH(int, cut);
    ElementLayout layout{};
    for (int k = 1; k <= MaxElements; ++k)
        layout[k - 1] = {k, 1};
    const std::string_view line = "abcdefghijklmnopqrstuvwxyz!";
    std::array<std::string_view, MaxElements> elements;
    elements.fill("old");
    SplitRecord(line, count, layout, elements);
    for (int k = 1; k <= MaxElements; ++k)
        QCOMPARE(elements[k - 1], k <= cut ? line.substr(k - 1, 1) : std::string_view("old"));
}

void ViewerTest::defaultLayout() {
    Workspace workspace;
    const ElementLayout layout = ReadElementLayout(QStringLiteral("Missing"));
    QCOMPARE(layout[0].start, 10);
    QCOMPARE(layout[0].width, 10);
    QCOMPARE(layout[2].start, 30);
    QCOMPARE(layout[26].start, 270);
    workspace.WriteLayout("Some.ini", "[ColNumChars]\r\nElNumChars2=4\r\n[ColStartingPoints]\r\n"
                                      "ElStart2=x\r\nElStart3=$10\r\n");
    const ElementLayout some = ReadElementLayout(QStringLiteral("Some"));
    QCOMPARE(some[1].width, 4);
    QCOMPARE(some[1].start, 20); // not an integer: the default
    QCOMPARE(some[2].start, 16);
}

void ViewerTest::loadedLines_data() {
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QList<QByteArray>>("lines");
    using L = QList<QByteArray>;
    QTest::newRow("empty") << "empty.txt" << L{};
    QTest::newRow("NUL first") << "nul_first.txt" << L{};
    QTest::newRow("A CR LF CR LF B") << "a_crlf_crlf_b.txt" << L{"A", "", "B"};
    QTest::newRow("LF CR") << "lf_cr.txt" << L{"A", "", "B"};
    QTest::newRow("CR only") << "cr_only.txt" << L{"A", "B", "C"};
    QTest::newRow("no final line end") << "no_final_break.txt" << L{"ABCDEFG", "ABCD", "AB"};
    QTest::newRow("byte-order mark kept") << "bom.txt"
                                          << L{"\xef\xbb\xbf"
                                               "ABCDEFG",
                                               "HIJ"};
    QTest::newRow("NUL inside") << "nul_inside.txt" << L{"one", "two"};
}

void ViewerTest::loadedLines() {
    QFETCH(QString, fixture);
    QFETCH(QList<QByteArray>, lines);
    const auto text = LoadTextFile(FixturePath(fixture));
    QVERIFY(text);
    QList<QByteArray> got;
    for (std::size_t i = 0; i < text->LineCount(); ++i)
        got.append(QByteArray(text->Line(i).data(), qsizetype(text->Line(i).size())));
    QCOMPARE(got, lines);
}

void ViewerTest::oneLongLineAndManyBreaks() {
    Workspace workspace;
    // Line breaks straddling the 32 MiB chunks of the reader, and one 40 MB line.
    QByteArray content(40'000'000, 'x');
    content[(32 << 20) - 1] = '\r';
    content[32 << 20] = '\n';
    workspace.Write("big.txt", content);
    const auto text = LoadTextFile(workspace.Path("big.txt"));
    QCOMPARE(text->LineCount(), std::size_t(2));
    QCOMPARE(text->Line(0).size(), std::size_t((32 << 20) - 1));
    QCOMPARE(text->Line(1).size(), std::size_t(40'000'000 - (32 << 20) - 1));
    workspace.Write("breaks.txt", QByteArray(100000, '\n'));
    QCOMPARE(LoadTextFile(workspace.Path("breaks.txt"))->LineCount(), std::size_t(100000));
}

void ViewerTest::loadErrors() {
    Workspace workspace;
    QDir().mkpath(workspace.Path("folder"));
    QCOMPARE(::mkfifo(QFile::encodeName(workspace.Path("pipe")).constData(), 0600), 0);
    const QString cases[][2] = {
        {workspace.Path("missing.txt"), "Cannot open file \"%1\". No such file or directory."},
        {workspace.Path("folder"), "Cannot open file \"%1\". Is a directory."},
        {"/dev/zero", "Cannot open file \"%1\". It is not a regular file."},
        {workspace.Path("pipe"), "Cannot open file \"%1\". It is not a regular file."},
        {"/proc/self/mem", "Cannot read file \"%1\". Input/output error."},
    };
    for (const auto& c : cases) {
        try {
            LoadTextFile(c[0]);
            QFAIL("no error");
        } catch (const Error& error) {
            QCOMPARE(error.Text(), c[1].arg(c[0]));
        }
    }
}

void ViewerTest::cancelledLoad() {
    Workspace workspace;
    workspace.Write("data.txt", "a\r\nb\r\n");
    int calls = 0;
    const auto text =
        LoadTextFile(workspace.Path("data.txt"), [&](std::uint64_t done, std::uint64_t total) {
            ++calls;
            return done < total;
        });
    QVERIFY(!text);
    QCOMPARE(calls, 1);
}

void ViewerTest::modelPassesTester() {
    Workspace workspace;
    workspace.Write("data.txt", "ABCDEFGHIJ\r\nKLMNOPQRST\r\n\xc3\xa9t\xc3\xa9\r\n\xff\xfe\r\n");
    RecordModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model.rowCount(), 19);
    QCOMPARE(model.columnCount(), 7);
    model.SetColumnCount(3);
    model.SetCaption(0, "One");
    ElementLayout layout{};
    layout[0] = {1, 3};
    layout[1] = {4, 2};
    layout[2] = {1, 10};
    model.SetRecords(LoadTextFile(workspace.Path("data.txt")), layout, 3, true);
    QCOMPARE(model.rowCount(), 4);
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QString("One"));
    QCOMPARE(model.data(model.index(1, 1)).toString(), QString("NO"));
    QCOMPARE(model.data(model.index(2, 2)).toString(), QString::fromUtf8("été"));        // UTF-8
    QCOMPARE(model.data(model.index(3, 0)).toString(), QString::fromLatin1("\xff\xfe")); // bytes
    QCOMPARE(model.data(model.index(2, 0)).toString(), QString::fromUtf8("ét"));
    QVERIFY(!(model.flags(model.index(0, 0)) & Qt::ItemIsEditable));
    model.SetRecords(LoadTextFile(workspace.Path("data.txt")), layout, 1, true);
    QCOMPARE(model.data(model.index(0, 1)).toString(), QString()); // beyond NumberOfColumns
    model.SetDataRowCount(19);
    model.ClearCells();
    QCOMPARE(model.data(model.index(0, 0)).toString(), QString());
    model.SetColumnCount(0);
    QCOMPARE(model.columnCount(), 1);
    // A huge cell shows its first 32768 bytes; the cell itself is whole.
    workspace.Write("long.txt", QByteArray(1'000'000, 'x') + "\r\n");
    layout[0] = {1, INT_MAX};
    model.SetRecords(LoadTextFile(workspace.Path("long.txt")), layout, 1, true);
    QCOMPARE(model.data(model.index(0, 0)).toString().size(), 32768);
    QCOMPARE(model.CellText(0, 0).size(), 1'000'000);
}

void ViewerTest::lineLimit_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("tooMany"); // with a limit of 3 lines
    QTest::newRow("3 lines, final break") << QByteArray("a\r\nb\r\nc\r\n") << false;
    QTest::newRow("3 lines, no final break") << QByteArray("a\nb\nc") << false;
    QTest::newRow("3 empty lines") << QByteArray("\r\n\r\n\r\n") << false;
    QTest::newRow("4 lines") << QByteArray("a\nb\nc\nd") << true;
    QTest::newRow("4 lines, final break") << QByteArray("a\nb\nc\nd\n") << true;
    QTest::newRow("LF CR makes 4") << QByteArray("a\nb\n\rc") << true;
    QTest::newRow("a million lines") << QByteArray(1'000'000, '\n') << true;
}

void ViewerTest::lineLimit() {
    QFETCH(QByteArray, content);
    QFETCH(bool, tooMany);
    Workspace workspace;
    workspace.Write("data.txt", content);
    LoadLimits limits;
    limits.maxLines = 3;
    try {
        const auto text = LoadTextFile(workspace.Path("data.txt"), {}, limits);
        QVERIFY(!tooMany);
        QCOMPARE(text->LineCount(), std::size_t(3));
    } catch (const Error& error) {
        QVERIFY2(tooMany, qPrintable(error.Text()));
        QCOMPARE(error.Text(), QString("\"%1\" has more lines than the grid can show.")
                                   .arg(workspace.Path("data.txt")));
    }
    // The grid's own limit: rows of 24 pixels and a grid line, summed in an int.
    QCOMPARE(MaxGridRows(25), 85'899'345);
    QCOMPARE(MaxGridRows(24), 89'478'485);
    QCOMPARE(RecordGrid::MaxDataRows, MaxGridRows(RecordGrid::RowPitch));
    QCOMPARE(RecordGrid::RowPitch, 25);
}

void ViewerTest::memoryShortageIsReportedBeforeTaking() {
    Workspace workspace;
    workspace.Write("data.txt", QByteArray(4000, 'x') + "\n" + QByteArray(4000, '\n'));
    const QString message =
        QString("There is not enough memory to load \"%1\".").arg(workspace.Path("data.txt"));
    // Less than the file itself: refused before anything is read.
    int progressCalls = 0;
    LoadLimits limits;
    limits.availableMemory = [] { return std::uint64_t(3000); };
    try {
        LoadTextFile(
            workspace.Path("data.txt"),
            [&](std::uint64_t, std::uint64_t) { return ++progressCalls > 0; }, limits);
        QFAIL("the load should be refused");
    } catch (const Error& error) {
        QCOMPARE(error.Text(), message);
    }
    QCOMPARE(progressCalls, 0);
    // Enough for the file and the expected index, not for the index the lines need.
    std::uint64_t available = 19000;
    limits.availableMemory = [&] { return available; };
    QVERIFY_THROWS_EXCEPTION(Error, LoadTextFile(workspace.Path("data.txt"), {}, limits));
    available = 1'000'000;
    QCOMPARE(LoadTextFile(workspace.Path("data.txt"), {}, limits)->LineCount(), std::size_t(4001));
    // What the system reports is a real figure.
    QVERIFY(SystemAvailableMemory() > 0);
    QVERIFY(SystemAvailableMemory() < std::numeric_limits<std::uint64_t>::max());
}

void ViewerTest::refusedMemoryIsSeenAtTheRequest() {
    QFile overcommit("/proc/sys/vm/overcommit_memory");
    if (overcommit.open(QIODevice::ReadOnly) && overcommit.readAll().trimmed() == "1")
        QSKIP("this system grants every request (overcommit_memory 1)");
    // Far more than the machine has: refused when asked, not later by the OOM killer.
    QVERIFY_THROWS_EXCEPTION(std::bad_alloc, HugeBuffer(std::size_t{1} << 46));
    HugeBuffer small(4096);
    QVERIFY_THROWS_EXCEPTION(std::bad_alloc, small.Resize(std::size_t{1} << 46));
    QCOMPARE(small.Capacity(), std::size_t(4096)); // unchanged
}

void ViewerTest::readsToTheEnd() {
    // Files under /proc report the size 0: their content is read all the same.
    const auto text = LoadTextFile("/proc/self/status");
    QVERIFY(text->LineCount() > 5);
    QVERIFY(text->Line(0).substr(0, 5) == "Name:");
}

void ViewerTest::longUtf8CellStaysUtf8() {
    Workspace workspace;
    // 20,000 two-byte characters after one byte: the 32 KiB shown end inside a character.
    const QByteArray cell = "a" + QByteArray("\xc3\xa9").repeated(20000);
    workspace.Write("data.txt", cell + "\r\n");
    RecordModel model;
    ElementLayout layout{};
    layout[0] = {1, INT_MAX};
    model.SetRecords(LoadTextFile(workspace.Path("data.txt")), layout, 1, true);
    const QString shown = model.data(model.index(0, 0)).toString();
    QCOMPARE(shown, "a" + QString(16383, QChar(0xe9)));
    QCOMPARE(model.CellText(0, 0).size(), 20001);
}

QTEST_GUILESS_MAIN(ViewerTest)
#include "test_viewer.moc"
