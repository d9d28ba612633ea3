/*
 * Tests how records are cut into elements, how text files are loaded into lines, and how the
 * record model shows them. Loading tests take a fixture or write bytes to a Workspace file, load
 * it with LoadTextFile and compare the result with lines listed by hand or with the plain one-pass
 * split. LoadLimits steers a load: splitAt sets where two halves meet, maxLines caps the lines,
 * and availableMemory replaces the system's figure. The progress callback is the second handle,
 * used to cancel, to record calls and to make the file grow during the load. The test class holds
 * no data, so tests share no state through it.
 */
#include "grid/RecordGrid.h"
#include "platform/Error.h"
#include "platform/LineRule.h"
#include "records/cutting/RecordCutting.h"
#include "records/framing/LoadedText.h"
#include "records/model/RecordModel.h"
#include "TestSupport.h"
#include "platform/Text.h"

#include <QAbstractItemModelTester>
#include <QtTest>
#include <initializer_list>
#include <limits>
#include <random>
#include <sys/stat.h>
#include <thread>
#include <utility>

using namespace lintavo;
using namespace lintavo::test;

namespace {

// A byte string from a literal, NUL bytes included.
template <std::size_t N> QByteArray Bytes(const char (&literal)[N]) {
    // N counts the NUL that ends every literal, hence N - 1. A length taken up to the first NUL
    // would lose bytes: Bytes("a\r\nb\0c") has 6 bytes, not 4.
    return QByteArray(literal, qsizetype(N - 1));
}

// The same seed gives the same bytes on every platform, because the C++ standard fixes the output
// of std::mt19937 and plain modulo adds nothing that varies. The alphabet must not be empty, as
// its size is the divisor.
QByteArray RandomBytes(unsigned seed, qsizetype length, const QByteArray& alphabet) {
    std::mt19937 random(seed);
    QByteArray bytes;
    for (qsizetype i = 0; i < length; ++i)
        bytes.append(alphabet[qsizetype(random() % alphabet.size())]);
    return bytes;
}

// Copies each line, so the result stays valid after the LoadedText is gone and compares directly
// with a list of byte arrays.
QList<QByteArray> LinesOf(const LoadedText& text) {
    QList<QByteArray> lines;
    for (std::size_t i = 0; i < text.LineCount(); ++i)
        lines.append(QByteArray(text.Line(i).data(), qsizetype(text.Line(i).size())));
    return lines;
}

// The lines by the line rule, as the plain one-pass split gives them.
QList<QByteArray> ExpectedLines(const QByteArray& content) {
    QList<QByteArray> lines;
    for (const std::string_view line : SplitLines(ToView(content)))
        lines.append(QByteArray(line.data(), qsizetype(line.size())));
    return lines;
}

// Leaves the other limits at their defaults. The tests below use 0 or the file's size for a load
// on one thread, and a value in between for a load in two halves.
LoadLimits SplitAt(std::uint64_t splitAt) {
    LoadLimits limits;
    limits.splitAt = splitAt;
    return limits;
}

} // namespace

// Qt Test runs the private slots in the order declared here. A slot named like a test plus _data
// is not a test itself: it fills a table, and the test runs once for each row, so the two names
// must stay in step.
class ViewerTest : public QObject {
    Q_OBJECT
private slots:
    void extractElement_data();
    void extractElement();
    void splitRecordCutsUpToCount_data();
    void splitRecordCutsUpToCount();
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
    void twoHalvesMatchOneThread_data();
    void twoHalvesMatchOneThread();
    void seamChosenBySize_data();
    void seamChosenBySize();
    void lineLimitAcrossHalves_data();
    void lineLimitAcrossHalves();
    void splitLoadProgress_data();
    void splitLoadProgress();
    void refusedMemoryOnEitherThread_data();
    void refusedMemoryOnEitherThread();
    void growingFileAfterTwoHalves_data();
    void growingFileAfterTwoHalves();
};

// start counts bytes from 1, so start 4 and width 2 in ABCDEFG give DE. The part of the range that
// lies outside the line is left out, and if nothing remains the result is empty, not an error.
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
    // 2 + INT_MAX does not fit an int, nor does the sum in the next row, so the end of the range
    // cannot simply be computed as start + width in that type.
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

// The number of elements cut is the count held between 1 and 27: 0 and -3 still cut the first
// element, and 40 cuts 27.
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
    ElementLayout layout(StandardElements);
    // Element k is byte k of the line, so each expected text is a single character and a shifted
    // position shows at once.
    for (int k = 1; k <= StandardElements; ++k)
        layout[k - 1] = {k, 1};
    const std::string_view line = "abcdefghijklmnopqrstuvwxyz!";
    std::array<std::string_view, StandardElements> elements;
    // The marker shows which elements SplitRecord left alone: with count 2 the first two become a
    // and b, and the others must still read old.
    elements.fill("old");
    SplitRecord(line, count, layout, elements);
    for (int k = 1; k <= StandardElements; ++k)
        QCOMPARE(elements[k - 1], k <= cut ? line.substr(k - 1, 1) : std::string_view("old"));
}

// CR LF together is one line end, while a lone CR or a lone LF is one by itself, so LF CR leaves
// an empty line between. The text stops at the first NUL.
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
    // The literal is split after the mark because a hex escape takes in all hex digits that
    // follow: in one piece, the A to F of ABCDEFG would become part of \xbf.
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
    // A pair taken for two line ends would give a third, empty line. The CR is at offset
    // 33,554,431, so the first line has that many bytes, and the second has the 6,445,567 bytes
    // after the LF.
    QCOMPARE(text->LineCount(), std::size_t(2));
    QCOMPARE(text->Line(0).size(), std::size_t((32 << 20) - 1));
    QCOMPARE(text->Line(1).size(), std::size_t(40'000'000 - (32 << 20) - 1));
    workspace.Write("breaks.txt", QByteArray(100000, '\n'));
    // Each break ends one empty line, and the last break opens no further line.
    QCOMPARE(LoadTextFile(workspace.Path("breaks.txt"))->LineCount(), std::size_t(100000));
}

void ViewerTest::loadErrors() {
    Workspace workspace;
    QDir().mkpath(workspace.Path("folder"));
    // A named pipe without a writer: a plain blocking open for reading would wait here for ever,
    // so the load has to turn the file down without waiting.
    QCOMPARE(::mkfifo(QFile::encodeName(workspace.Path("pipe")).constData(), 0600), 0);
    // Each path comes with its message, where %1 stands for that path. /proc/self/mem can be
    // opened, but reading it from address 0 fails, which tests the read error apart from the open
    // errors.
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

// The file has 6 bytes and the first report already has done equal to total, so the callback
// returns false at its first call. A cancelled load gives a null result without an error, and the
// callback is not called again.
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
    // Attached before any change, so that the tester also watches the signals of each later change
    // to the model and reports a breach as a test failure.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model.rowCount(), 19);
    QCOMPARE(model.columnCount(), 7);
    model.SetColumnCount(3);
    model.SetCaption(0, "One");
    ElementLayout layout(StandardElements);
    // Elements may overlap: the third one covers the same bytes that the first two are cut from.
    layout[0] = {1, 3};
    layout[1] = {4, 2};
    layout[2] = {1, 10};
    model.SetRecords(LoadTextFile(workspace.Path("data.txt")), layout, 3, true);
    QCOMPARE(model.rowCount(), 4);
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QString("One"));
    // Row 1 is KLMNOPQRST. Start 4 and width 2 take its bytes 4 and 5, N and O.
    QCOMPARE(model.data(model.index(1, 1)).toString(), QString("NO"));
    QCOMPARE(model.data(model.index(2, 2)).toString(), QString::fromUtf8("été"));        // UTF-8
    // ff fe is not valid UTF-8, so each byte is shown as one Latin-1 character.
    QCOMPARE(model.data(model.index(3, 0)).toString(), QString::fromLatin1("\xff\xfe")); // bytes
    // The width counts bytes, not characters: the first three bytes are the two of é and the one
    // of t.
    QCOMPARE(model.data(model.index(2, 0)).toString(), QString::fromUtf8("ét"));
    QVERIFY(!(model.flags(model.index(0, 0)) & Qt::ItemIsEditable));
    model.SetRecords(LoadTextFile(workspace.Path("data.txt")), layout, 1, true);
    QCOMPARE(model.data(model.index(0, 1)).toString(), QString()); // beyond NumberOfColumns
    model.SetDataRowCount(19);
    model.ClearCells();
    QCOMPARE(model.data(model.index(0, 0)).toString(), QString());
    // The model keeps at least one column, so 0 gives 1.
    model.SetColumnCount(0);
    QCOMPARE(model.columnCount(), 1);
    // A huge cell shows its first 32768 bytes; the cell itself is whole.
    workspace.Write("long.txt", QByteArray(1'000'000, 'x') + "\r\n");
    layout[0] = {1, INT_MAX};
    model.SetRecords(LoadTextFile(workspace.Path("long.txt")), layout, 1, true);
    QCOMPARE(model.data(model.index(0, 0)).toString().size(), 32768);
    QCOMPARE(model.CellText(0, 0).size(), 1'000'000);
}

// A limit of 3 still accepts exactly 3 lines. A final break does not make a fourth, but the empty
// line between the LF and the CR in the LF CR row does: a, b, empty, c.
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
        // Reaching this point means the load was accepted, which must not happen for the rows with
        // too many lines.
        QVERIFY(!tooMany);
        QCOMPARE(text->LineCount(), std::size_t(3));
    } catch (const Error& error) {
        QVERIFY2(tooMany, qPrintable(error.Text()));
        QCOMPARE(error.Text(), QString("\"%1\" has more lines than the grid can show.")
                                   .arg(workspace.Path("data.txt")));
    }
    // The grid shows every line a file can have.
    QCOMPARE(std::uint64_t(RecordGrid::MaxDataRows), LoadedText::MaxLines);
}

void ViewerTest::memoryShortageIsReportedBeforeTaking() {
    Workspace workspace;
    // 8001 bytes in 4001 lines: one long line, then 4000 empty ones, so the index needs much more
    // room than the size of the file suggests.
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
    // The function reads the variable by reference, so raising it below lifts the limit without
    // setting a new function.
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
    // In mode 1 Linux grants requests without regard to the memory there is, so the expected
    // bad_alloc would not come. If the setting cannot be read, the test runs all the same.
    if (overcommit.open(QIODevice::ReadOnly) && overcommit.readAll().trimmed() == "1")
        QSKIP("this system grants every request (overcommit_memory 1)");
    // Far more than the machine has: refused when asked, not later by the OOM killer.
    QVERIFY_THROWS_EXCEPTION(std::bad_alloc, HugeBuffer(std::size_t{1} << 46));
    HugeBuffer small(4096);
    // This asks for 64 TiB. A refused Resize has to keep the old capacity.
    QVERIFY_THROWS_EXCEPTION(std::bad_alloc, small.Resize(std::size_t{1} << 46));
    QCOMPARE(small.Capacity(), std::size_t(4096)); // unchanged
}

void ViewerTest::readsToTheEnd() {
    // Files under /proc report the size 0: their content is read all the same.
    const auto text = LoadTextFile("/proc/self/status");
    // A loader that stopped at the reported size of 0 would find no lines here.
    QVERIFY(text->LineCount() > 5);
    QVERIFY(text->Line(0).substr(0, 5) == "Name:");
}

void ViewerTest::longUtf8CellStaysUtf8() {
    Workspace workspace;
    // 20,000 two-byte characters after one byte: the 32 KiB shown end inside a character.
    const QByteArray cell = "a" + QByteArray("\xc3\xa9").repeated(20000);
    workspace.Write("data.txt", cell + "\r\n");
    RecordModel model;
    ElementLayout layout(StandardElements);
    layout[0] = {1, INT_MAX};
    model.SetRecords(LoadTextFile(workspace.Path("data.txt")), layout, 1, true);
    const QString shown = model.data(model.index(0, 0)).toString();
    // The cell has 40,001 bytes. Of the first 32,768, one is the a and 32,766 make 16,383 whole
    // characters; the last is half a character and is dropped. Left in, it would make the bytes
    // invalid UTF-8, which the model shows byte by byte, as modelPassesTester checks with ff fe.
    QCOMPARE(shown, "a" + QString(16383, QChar(0xe9)));
    // The shortening affects only what is shown: the cell's text keeps all 20,001 characters.
    QCOMPARE(model.CellText(0, 0).size(), 20001);
}

void ViewerTest::twoHalvesMatchOneThread_data() {
    QTest::addColumn<QByteArray>("content");
    const QStringList fixtures = QDir(FixturePath(QString())).entryList(QDir::Files);
    // A wrong fixture folder would otherwise only mean fewer rows, and the test would pass without
    // them.
    QVERIFY(!fixtures.isEmpty());
    for (const QString& fixture : fixtures)
        QTest::newRow(qPrintable(fixture)) << Fixture(fixture);
    QTest::newRow("CR LF") << Bytes("A\r\nB");
    QTest::newRow("two CR LF") << Bytes("\r\n\r\n");
    QTest::newRow("LF CR") << Bytes("A\n\rB");
    QTest::newRow("CR last") << Bytes("x\r");
    QTest::newRow("CR first") << Bytes("\rx");
    QTest::newRow("CR CR LF LF") << Bytes("\r\r\n\n");
    QTest::newRow("NUL before the line ends") << Bytes("ab\0cd\r\nef");
    QTest::newRow("NUL after a CR LF") << Bytes("a\r\nb\0c");
    // The text ends at the NUL, so the CR is a line end of its own and the LF behind it does not
    // count.
    QTest::newRow("NUL between CR and LF") << Bytes("a\r\0\nb");
    QTest::newRow("LF only") << Bytes("\n\n\n");
    // With only three or four different bytes, CR, LF and NUL often stand side by side. The row
    // name carries the seed, so a failing row can be found and repeated.
    for (unsigned seed = 1; seed <= 4; ++seed)
        QTest::addRow("random a, CR, LF #%u", seed) << RandomBytes(seed, 40, Bytes("a\r\n"));
    for (unsigned seed = 1; seed <= 4; ++seed)
        QTest::addRow("random a, CR, LF, NUL #%u", seed) << RandomBytes(seed, 40, Bytes("a\r\n\0"));
}

// The lines and the text must not depend on where the halves meet. The CR LF row has 4 bytes and
// is loaded with splitAt 0 to 4; at 2 the CR ends the first half and the LF starts the second, and
// the two must still be one line end.
void ViewerTest::twoHalvesMatchOneThread() {
    QFETCH(QByteArray, content);
    Workspace workspace;
    workspace.Write("data.txt", content);
    const QList<QByteArray> expected = ExpectedLines(content);
    // A view into content, which must stay unchanged while the loop runs.
    const std::string_view expectedText = TextBeforeNul(ToView(content));
    // Cut at every byte; 0 and the file's size read it on one thread.
    for (qsizetype splitAt = 0; splitAt <= content.size(); ++splitAt) {
        const auto text = LoadTextFile(workspace.Path("data.txt"), {}, SplitAt(splitAt));
        QVERIFY(text);
        const QList<QByteArray> got = LinesOf(*text);
        QVERIFY2(got == expected, qPrintable(QString("cut at %1: %2 lines, %3 expected")
                                                 .arg(splitAt)
                                                 .arg(got.size())
                                                 .arg(expected.size())));
        QVERIFY2(text->Text() == expectedText, qPrintable(QString("cut at %1").arg(splitAt)));
    }
}

void ViewerTest::seamChosenBySize_data() {
    // A 5 MiB file is read in two halves that meet at 2 MiB.
    constexpr qsizetype Size = 5 << 20;
    // The rows place their bytes relative to this value, so it has to follow the loader's own
    // choice. If that choice changed, the rows could still pass but would no longer test the seam.
    constexpr qsizetype Seam = 2 << 20;
    auto file = [](std::initializer_list<std::pair<qsizetype, char>> bytes) {
        QByteArray content(Size, 'x');
        for (const auto& [at, byte] : bytes)
            content[at] = byte;
        return content;
    };
    QTest::addColumn<QByteArray>("content");
    // The pair gives 2 lines. LF CR at the same place gives 3, with an empty one in the middle.
    QTest::newRow("CR LF across the seam") << file({{Seam - 1, '\r'}, {Seam, '\n'}});
    QTest::newRow("lone CR before the seam") << file({{Seam - 1, '\r'}});
    QTest::newRow("LF CR across the seam") << file({{Seam - 1, '\n'}, {Seam, '\r'}});
    QTest::newRow("CR LF just before the seam") << file({{Seam - 2, '\r'}, {Seam - 1, '\n'}});
    // The text ends at offset 100, so the line end found in the second half must not count.
    QTest::newRow("NUL in the first half") << file({{100, '\0'}, {Seam + 5, '\n'}});
    // The second line is the 100 bytes from the seam up to the NUL.
    QTest::newRow("NUL in the second half") << file({{Seam - 1, '\r'}, {Seam + 100, '\0'}});
    QTest::newRow("NUL at the seam after a CR") << file({{Seam - 1, '\r'}, {Seam, '\0'}});
    // 5 MiB is exactly 524,288 lines of 10 bytes. The seam falls inside a line, since 2,097,152
    // bytes are 209,715 whole lines and 2 bytes more.
    QByteArray shortLines = QByteArray("123456789\n").repeated(Size / 10);
    QTest::newRow("short lines") << shortLines;
}

void ViewerTest::seamChosenBySize() {
    QFETCH(QByteArray, content);
    Workspace workspace;
    workspace.Write("data.txt", content);
    // No limits are passed, so the loader itself decides on two halves and where they meet.
    const auto text = LoadTextFile(workspace.Path("data.txt"));
    QVERIFY(text);
    QCOMPARE(LinesOf(*text), ExpectedLines(content));
    QVERIFY(text->Text() == TextBeforeNul(ToView(content)));
}

void ViewerTest::lineLimitAcrossHalves_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<qulonglong>("maxLines");
    QTest::addColumn<bool>("tooMany");
    QTest::newRow("3 lines") << Bytes("a\nb\nc") << 3ull << false;
    QTest::newRow("3 lines, final CR LF") << Bytes("a\r\nb\r\nc\r\n") << 3ull << false;
    QTest::newRow("4 lines") << Bytes("a\nb\nc\nd") << 3ull << true;
    QTest::newRow("4 lines, final break") << Bytes("a\nb\nc\nd\r\n") << 3ull << true;
    QTest::newRow("a lone CR makes 4") << Bytes("a\nb\nc\rd") << 3ull << true;
    QTest::newRow("CR LF at the end makes no 4th") << Bytes("a\nb\nc\r\n") << 3ull << false;
    QTest::newRow("empty lines past the limit") << Bytes("a\n\n\n\n\n") << 3ull << true;
    // Cut at 3, the second half holds five line ends, above the limit, yet the NUL in the first
    // half ends the text after one line. The limit therefore cannot be judged from the second half
    // alone.
    QTest::newRow("lines past the limit after a NUL") << Bytes("a\n\0\n\n\n\n\n") << 3ull << false;
    QTest::newRow("NUL after the third line") << Bytes("a\nb\nc\0\n\n\n") << 3ull << false;
    // A limit of 0 accepts only a text without lines: ab already is one line, while the NUL in the
    // next row leaves none.
    QTest::newRow("limit 0, one line") << Bytes("ab") << 0ull << true;
    QTest::newRow("limit 0, NUL first") << Bytes("\0a\nb") << 0ull << false;
    // Long texts are cut at a few places only.
    QTest::newRow("a million lines")
        << QByteArray("a\n") + QByteArray(1'000'000, '\n') << 3ull << true;
    QTest::newRow("a million lines after a NUL")
        << Bytes("a\n\0") + QByteArray(1'000'000, '\n') << 3ull << false;
}

void ViewerTest::lineLimitAcrossHalves() {
    QFETCH(QByteArray, content);
    QFETCH(qulonglong, maxLines);
    QFETCH(bool, tooMany);
    Workspace workspace;
    workspace.Write("data.txt", content);
    const QString message =
        QString("\"%1\" has more lines than the grid can show.").arg(workspace.Path("data.txt"));
    // Cuts at 0 and at the file's size are left out, because they load on one thread. Each cut is
    // a full load, so contents above 100 bytes get only the first bytes, the middle and the last
    // byte.
    QList<qsizetype> cuts;
    if (content.size() <= 100) {
        for (qsizetype at = 1; at < content.size(); ++at)
            cuts.append(at);
    } else {
        cuts = {1, 2, 3, content.size() / 2, content.size() - 1};
    }
    for (const qsizetype splitAt : cuts) {
        LoadLimits limits = SplitAt(splitAt);
        limits.maxLines = maxLines;
        const QString where = QString("cut at %1").arg(splitAt);
        try {
            const auto text = LoadTextFile(workspace.Path("data.txt"), {}, limits);
            QVERIFY2(!tooMany, qPrintable(where));
            QVERIFY2(text && text->LineCount() <= maxLines, qPrintable(where));
            QVERIFY2(LinesOf(*text) == ExpectedLines(content), qPrintable(where));
        } catch (const Error& error) {
            QVERIFY2(tooMany, qPrintable(where + ": " + error.Text()));
            QCOMPARE(error.Text(), message);
        }
    }
}

void ViewerTest::splitLoadProgress_data() {
    QTest::addColumn<qulonglong>("splitAt");
    QTest::addColumn<int>("cancelAt"); // the call that cancels; 0: none
    // The file is a CR LF b CR LF c CR LF, 9 bytes. Cut 1 parts a from its CR, cut 4 parts b from
    // its CR, and cut 8 parts the last CR from its LF.
    QTest::newRow("kept, cut after the first byte") << 1ull << 0;
    QTest::newRow("kept, cut in the middle") << 4ull << 0;
    QTest::newRow("kept, cut before the last byte") << 8ull << 0;
    QTest::newRow("cancelled, cut after the first byte") << 1ull << 1;
    QTest::newRow("cancelled, cut in the middle") << 4ull << 1;
    QTest::newRow("cancelled, cut before the last byte") << 8ull << 1;
}

void ViewerTest::splitLoadProgress() {
    QFETCH(qulonglong, splitAt);
    QFETCH(int, cancelAt);
    Workspace workspace;
    workspace.Write("data.txt", "a\r\nb\r\nc\r\n");
    struct Call {
        std::thread::id thread;
        std::uint64_t done;
        std::uint64_t total;
    };
    // No lock guards this list: it relies on the callback running on the caller's thread, which is
    // checked below.
    QList<Call> calls;
    const auto text = LoadTextFile(
        workspace.Path("data.txt"),
        [&](std::uint64_t done, std::uint64_t total) {
            calls.append({std::this_thread::get_id(), done, total});
            // The size is at least 1 here, so a cancelAt of 0 never cancels, and 1 stops the load
            // at its first call.
            return calls.size() != cancelAt;
        },
        SplitAt(splitAt));
    if (cancelAt != 0) {
        QVERIFY(!text);
        // No call may follow the one that cancelled.
        QCOMPARE(calls.size(), qsizetype(cancelAt));
    } else {
        QVERIFY(text);
        QCOMPARE(LinesOf(*text), (QList<QByteArray>{"a", "b", "c"}));
    }
    // At least the caller's own first chunk is reported, always on the caller's thread.
    QVERIFY(!calls.isEmpty());
    // done may stay the same or grow from call to call, but it must not fall or pass the total of
    // 9 bytes.
    std::uint64_t previous = 0;
    for (const Call& call : calls) {
        QVERIFY(call.thread == std::this_thread::get_id());
        QCOMPARE(call.total, std::uint64_t(9));
        QVERIFY(call.done >= previous && call.done <= call.total);
        previous = call.done;
    }
    QVERIFY(calls.first().done >= splitAt); // the caller's half is read when it is reported
}

void ViewerTest::refusedMemoryOnEitherThread_data() {
    QTest::addColumn<bool>("refuseOnHelper");
    QTest::newRow("refused to the helper thread") << true;
    QTest::newRow("refused to the caller's thread") << false;
}

// A shortage on either thread must reach the caller as the same Error. An exception that left a
// std::thread's function would end the program, so one raised on the helper has to be carried over
// to the calling thread.
void ViewerTest::refusedMemoryOnEitherThread() {
    QFETCH(bool, refuseOnHelper);
    Workspace workspace;
    // Empty lines on both sides: each half's index outgrows what was set aside for it.
    workspace.Write("data.txt", QByteArray(100'000, '\n'));
    LoadLimits limits = SplitAt(50'000);
    const std::thread::id caller = std::this_thread::get_id();
    // Counts the caller's requests only. When the caller is to be refused, its first request sees
    // 0 and is granted, and the second sees 1 and is refused. The function below is called from
    // both threads, so anything added to it must bear that.
    std::atomic<int> callerRequests = 0;
    limits.availableMemory = [&] {
        const bool onCaller = std::this_thread::get_id() == caller;
        // The first request, for the bytes and the expected indexes, is always granted.
        const bool refused = onCaller ? !refuseOnHelper && callerRequests++ > 0 : refuseOnHelper;
        // 0 is too little for any request that needs bytes, and the maximum never runs short.
        return refused ? std::uint64_t(0) : std::numeric_limits<std::uint64_t>::max();
    };
    try {
        LoadTextFile(workspace.Path("data.txt"), {}, limits);
        QFAIL("the load should be refused");
    } catch (const Error& error) {
        QCOMPARE(
            error.Text(),
            QString("There is not enough memory to load \"%1\".").arg(workspace.Path("data.txt")));
    }
}

void ViewerTest::growingFileAfterTwoHalves_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("appended"); // while the load reports its progress
    QTest::addColumn<qulonglong>("splitAt");
    // The expected lines are those of both parts joined: here a, bc and d, as the added c
    // continues the unfinished line b.
    QTest::newRow("one thread") << Bytes("a\r\nb") << Bytes("c\r\nd") << 0ull;
    QTest::newRow("two halves") << Bytes("a\r\nb\r\nc") << Bytes("\r\nd") << 3ull;
    // The CR is the last byte at the time of opening and its LF comes later. They are still one
    // line end, so the lines are ab and cd with no empty one between them.
    QTest::newRow("CR LF across the reported end") << Bytes("ab\r") << Bytes("\ncd") << 1ull;
    QTest::newRow("lone CR at the reported end") << Bytes("ab\r") << Bytes("cd") << 2ull;
    // The NUL in the added bytes ends the text, so the lines are ab and cde.
    QTest::newRow("NUL in what was added") << Bytes("ab\r\ncd") << Bytes("e\0f\n") << 4ull;
}

void ViewerTest::growingFileAfterTwoHalves() {
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, appended);
    QFETCH(qulonglong, splitAt);
    Workspace workspace;
    workspace.Write("data.txt", content);
    bool grown = false;
    const auto text = LoadTextFile(
        workspace.Path("data.txt"),
        [&](std::uint64_t, std::uint64_t) {
            if (!grown) {
                // The QFile is closed at the end of this block, which writes out its buffer, so
                // the added bytes are in the file before the load goes on. grown keeps later calls
                // from appending again.
                QFile file(workspace.Path("data.txt"));
                grown = file.open(QIODevice::Append) && file.write(appended) == appended.size();
            }
            return true;
        },
        SplitAt(splitAt));
    // Checked first, so that a failed append is not mistaken for a loader that missed the new
    // bytes.
    QVERIFY(grown);
    QVERIFY(text);
    QCOMPARE(LinesOf(*text), ExpectedLines(content + appended));
}

QTEST_GUILESS_MAIN(ViewerTest)
#include "test_viewer.moc"
