// Writing records as CSV, TSV and JSON Lines, the export and sql commands of the program, and
// the statements that read record files with other engines.
#include "platform/FileErrors.h"
#include "records/cutting/RecordCutting.h"
#include "records/framing/LoadedText.h"
#include "records/output/RecordExport.h"
#include "records/output/SqlStatement.h"
#include "records/output/StreamedExport.h"
#include "ProgramRun.h"
#include "TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace lintavo;
using namespace lintavo::test;

// QTest keeps the data columns as QVariant values, so addColumn and QFETCH need these types known
// to the meta-type system. The macro specialises a template and has to stand at global scope, with
// the full names.
Q_DECLARE_METATYPE(lintavo::ExportFormat)
Q_DECLARE_METATYPE(lintavo::SqlDialect)

namespace {

// Three elements of four bytes each: bytes 1-4, 5-8 and 9-12.
ElementLayout ThreeFields() {
    // Only the first three elements get a place here. Positions count bytes from 1, as the
    // expected outputs show: "abcdefghijkl" is cut into "abcd", "efgh" and "ijkl".
    ElementLayout layout(StandardElements);
    layout[0] = {1, 4};
    layout[1] = {5, 4};
    layout[2] = {9, 4};
    return layout;
}

// The file's records exported with three columns and the given captions.
QByteArray Exported(const QByteArray& data, const ExportOptions& options,
                    const QStringList& captions = {"A", "B", "C"}, int columns = 3) {
    // The data goes through a real file and LoadTextFile, so the line breaks, the encoding and the
    // end of the text are worked out by the same code the loaded export relies on, not by the
    // test.
    Workspace workspace;
    workspace.Write("data.txt", data);
    const auto text = LoadTextFile(workspace.Path("data.txt"));
    const ElementLayout layout = ThreeFields();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // No progress callback is passed, so false is not expected. Should it come, the word returned
    // differs from the expected outputs and the comparison in the calling test shows it.
    if (!WriteRecords(buffer, {*text, Layout::Of(layout, columns, captions)}, options))
        return "cancelled";
    return buffer.data();
}

// The defaults give a header and untouched blanks. `trim` here concerns trailing blanks; the tests
// that also cut leading ones set trimLeading on the returned options themselves.
ExportOptions Options(ExportFormat format, bool header = true, bool trim = false) {
    ExportOptions options;
    options.format = format;
    options.header = header;
    options.trim = trim;
    return options;
}

} // namespace

class ExportTest : public QObject {
    Q_OBJECT
private slots:
    void formats_data();
    void formats();
    void captionsAreQuotedAsFields_data();
    void captionsAreQuotedAsFields();
    void rowRanges_data();
    void rowRanges();
    void columnsAndBlanks_data();
    void columnsAndBlanks();
    void oddRecordsAreCounted();
    void streamedIsTheLoadedExport_data();
    void streamedIsTheLoadedExport();
    void streamedExportFailsWhole();
    void uniqueKeys_data();
    void uniqueKeys();
    void placeholdersInCaptionsStayAsTyped_data();
    void placeholdersInCaptionsStayAsTyped();
    void parseFormat_data();
    void parseFormat();
    void cancelledExportLeavesNoFile_data();
    void cancelledExportLeavesNoFile();
    void fullDiskKeepsTheOldFile();
    void uncreatableFileSaysWhy();
    void sparkStatement_data();
    void sparkStatement();
    void quoteIdentifier_data();
    void quoteIdentifier();
    void duckDbStatementNamesItsView();
    void commands_data();
    void commands();
    void exportToAFile();
    void fullStandardOutput_data();
    void fullStandardOutput();
    void namedPipeIsWrittenInPlace();
    void outputThatIsNoFile_data();
    void outputThatIsNoFile();
    void unknownTypeWithoutCatalogue();
    void consoleCommandsNeedNoPlatform();
};

// Each row gives raw file bytes and the exact bytes expected back. The data is cut at bytes 4, 8
// and 12, so a row can be checked by counting: "0012 ab x   " is "0012", " ab " and "x   ".
void ExportTest::formats_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<ExportFormat>("format");
    QTest::addColumn<bool>("header");
    QTest::addColumn<bool>("trim");
    QTest::addColumn<QByteArray>("expected");
    const auto csv = ExportFormat::Csv;
    const auto tsv = ExportFormat::Tsv;
    const auto json = ExportFormat::JsonLines;

    // The first line ends in CR LF and the second in LF alone, yet both come out with CR LF: the
    // CSV line end does not depend on the input's.
    QTest::newRow("csv: zeros and blanks kept, CR LF")
        << QByteArray("0012 ab x   \r\n0000        \n") << csv << true << false
        << QByteArray("A,B,C\r\n0012, ab ,x   \r\n0000,    ,    \r\n");
    QTest::newRow("csv: no header") << QByteArray("0012 ab x   \r\n") << csv << false << false
                                    << QByteArray("0012, ab ,x   \r\n");
    // Only fields that need it are quoted: "a,b " and "c,d," hold a comma, while 1234 between them
    // stays bare.
    QTest::newRow("csv: comma quoted") << QByteArray("a,b 1234c,d,\r\n") << csv << false << false
                                       << QByteArray("\"a,b \",1234,\"c,d,\"\r\n");
    // The middle field is four quotes. Each is doubled, which makes eight, and the enclosing pair
    // brings it to ten.
    QTest::newRow("csv: quote doubled")
        << QByteArray("a\"b\"\"\"\"\"x\"yz\r\n") << csv << false << false
        << QByteArray("\"a\"\"b\"\"\",\"\"\"\"\"\"\"\"\"\",\"x\"\"yz\"\r\n");
    QTest::newRow("csv: tab and semicolon as they are")
        << QByteArray("a\tb;c;d 'e'\r\n") << csv << false << false
        << QByteArray("a\tb;,c;d ,'e'\r\n");
    // An empty line is a record as well and gives three empty fields. A line that ends inside an
    // element gives the part that is there, so "abcdef" becomes abcd, ef and an empty field.
    QTest::newRow("csv: short and empty lines")
        << QByteArray("abcdef\r\n\r\nab\r\n") << csv << false << false
        << QByteArray("abcd,ef,\r\n,,\r\nab,,\r\n");
    QTest::newRow("csv: trim trailing blanks only")
        << QByteArray("  a b   c   \r\n") << csv << false << true << QByteArray("  a,b,c\r\n");
    // Trimming takes blanks (0x20) off the end and stops at the first other character. "a\t  "
    // keeps its tab, which counts as content here.
    QTest::newRow("csv: trim keeps tabs")
        << QByteArray("a\t  b   x\t  \r\n") << csv << false << true << QByteArray("a\t,b,x\t\r\n");

    QTest::newRow("tsv: plain") << QByteArray("0012 ab x   \r\n") << tsv << true << false
                                << QByteArray("A\tB\tC\n0012\t ab \tx   \n");
    // TSV has no quoting, so a tab in the data would look like a column boundary. Each one becomes
    // a single blank, which keeps the field's width: the second field, three tabs and a c, comes
    // out as three blanks and a c. The comma and the quote pass unchanged.
    QTest::newRow("tsv: tab becomes a blank") << QByteArray("a\tb\t\t\t\tc,\"d\r\n") << tsv << false
                                              << false << QByteArray("a b \t   c\t,\"d\n");
    QTest::newRow("tsv: trim") << QByteArray("ab  cd  ef  \n") << tsv << false << true
                               << QByteArray("ab\tcd\tef\n");

    // The header flag is set on purpose: JSON Lines carries the captions as keys in each object,
    // and no header line may appear.
    QTest::newRow("json: one object per line, no header")
        << QByteArray("0012 ab x   \r\n") << json << true << false
        << QByteArray("{\"A\": \"0012\", \"B\": \" ab \", \"C\": \"x   \"}\n");
    QTest::newRow("json: quote, backslash, controls")
        << QByteArray("\"a\\b\t\x01\x1f\x7f,/'\r\n") << json << false << false
        << QByteArray("{\"A\": \"\\\"a\\\\b\", \"B\": \"\\u0009\\u0001\\u001F\x7f\", "
                      "\"C\": \",/'\"}\n");
    QTest::newRow("json: trim") << QByteArray("a   b   c  d\r\n") << json << false << true
                                << QByteArray("{\"A\": \"a\", \"B\": \"b\", \"C\": \"c  d\"}\n");

    // Each field is written as the grid shows it: UTF-8 where its bytes are, Latin-1 otherwise.
    QTest::newRow("utf-8 kept") << QByteArray("\xc3\xa9\xc3\xa9\xe2\x82\xac!abcd\r\n") << csv
                                << false << false
                                << QByteArray("\xc3\xa9\xc3\xa9,\xe2\x82\xac!,abcd\r\n");
    // Fields are cut by bytes before any conversion. E9 followed by the end of its field is not
    // valid UTF-8, so the field is read as Latin-1 and written as the two bytes C3 A9.
    QTest::newRow("latin-1 converted") << QByteArray("Caf\xe9na\xefvOK\r\n") << csv << false
                                       << false << QByteArray("Caf\xc3\xa9,na\xc3\xafv,OK\r\n");
    // The decision falls per field, not per line: the first and last fields are valid UTF-8 and
    // are copied, while the four E9 bytes between them are converted one by one. Deciding for the
    // whole line would encode the valid fields twice.
    QTest::newRow("each field on its own")
        << QByteArray("\xc3\xa9\xc3\xa9\xe9\xe9\xe9\xe9x\xc3\xa9\r\n") << tsv << false << false
        << QByteArray("\xc3\xa9\xc3\xa9\t\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\tx\xc3\xa9\n");
    // The boundary after byte 4 splits the two bytes of one character. Neither half is valid UTF-8
    // alone, so both are read as Latin-1: C3 becomes C3 83 and A9 becomes C2 A9. No byte is
    // dropped and the output stays valid UTF-8.
    QTest::newRow("character cut by a field boundary")
        << QByteArray("abc\xc3\xa9xyz\r\n") << json << false << false
        << QByteArray("{\"A\": \"abc\xc3\x83\", \"B\": \"\xc2\xa9xyz\", \"C\": \"\"}\n");
    // 85 is a control character in Latin-1 but lies above 0x1F, so it is converted to C2 85 and
    // not escaped, unlike the 01 beside it.
    QTest::newRow("latin-1 control escaped in json")
        << QByteArray("\x85\x01\xff \r\n") << json << false << false
        << QByteArray("{\"A\": \"\xc2\x85\\u0001\xc3\xbf \", \"B\": \"\", \"C\": \"\"}\n");
    // The mark counts as three ordinary bytes of the first element, leaving room for the "a" only.
    // The literals are split after \xbf because a hex escape would otherwise run on into the
    // letters a to f that follow.
    QTest::newRow("byte-order mark kept") << QByteArray("\xef\xbb\xbf"
                                                        "abcdefgh\r\n")
                                          << csv << false << false
                                          << QByteArray("\xef\xbb\xbf"
                                                        "a,bcde,fgh\r\n");
}

void ExportTest::formats() {
    QFETCH(QByteArray, data);
    QFETCH(ExportFormat, format);
    QFETCH(bool, header);
    QFETCH(bool, trim);
    QFETCH(QByteArray, expected);
    QCOMPARE(Exported(data, Options(format, header, trim)), expected);
}

// The record is the same in all rows, twelve letters in three fields of four; what varies is the
// captions, the number of columns and the format. CSV and TSV treat captions as they treat data,
// while JSON Lines also has to make them distinct, since they become keys.
void ExportTest::captionsAreQuotedAsFields_data() {
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<int>("columns");
    QTest::addColumn<ExportFormat>("format");
    QTest::addColumn<QByteArray>("expected");
    const QByteArray data = "abcdefghijkl\r\n";
    QTest::newRow("csv") << QStringList{"Name, first", "say \"hi\"", "two\r\nlines"} << 3
                         << ExportFormat::Csv
                         << "\"Name, first\",\"say \"\"hi\"\"\",\"two\r\nlines\"\r\n" +
                                QByteArray("abcd,efgh,ijkl\r\n");
    QTest::newRow("csv: UTF-8 caption")
        << QStringList{"Pr\u00e9nom", "B", "C"} << 3 << ExportFormat::Csv
        << QByteArray("Pr\xc3\xa9nom,B,C\r\nabcd,efgh,ijkl\r\n");
    // Besides the tab, LF and CR are replaced by a blank too, since a break inside a caption would
    // split the header line.
    QTest::newRow("tsv") << QStringList{"a\tb", "c\nd", "e\rf"} << 3 << ExportFormat::Tsv
                         << QByteArray("a b\tc d\te f\nabcd\tefgh\tijkl\n");
    QTest::newRow("fewer columns than the layout")
        << QStringList{"A", "B", "C"} << 2 << ExportFormat::Csv
        << QByteArray("A,B\r\nabcd,efgh\r\n");
    // A layout without columns still gives one object for each record, so the number of lines
    // keeps matching the number of records.
    QTest::newRow("no columns") << QStringList{} << 0 << ExportFormat::JsonLines
                                << QByteArray("{}\n");
    // The second "?" gets a number because a repeated key would lose a value in many JSON readers.
    // The empty caption is named after its position, counted from 1.
    QTest::newRow("json: repeated and empty captions as keys")
        << QStringList{"?", "", "?"} << 3 << ExportFormat::JsonLines
        << QByteArray("{\"?\": \"abcd\", \"Element 2\": \"efgh\", \"? (2)\": \"ijkl\"}\n");
    QTest::newRow("json: keys escaped")
        << QStringList{"a\"b", "c\\d", "e\tf"} << 3 << ExportFormat::JsonLines
        << QByteArray("{\"a\\\"b\": \"abcd\", \"c\\\\d\": \"efgh\", "
                      "\"e\\u0009f\": \"ijkl\"}\n");
    // The caption list may be shorter than the columns; the columns without one behave as if the
    // caption were empty and get names by position.
    QTest::newRow("missing captions are empty")
        << QStringList{"A"} << 3 << ExportFormat::JsonLines
        << QByteArray("{\"A\": \"abcd\", \"Element 2\": \"efgh\", \"Element 3\": \"ijkl\"}\n");
    // Forty columns are asked for and 27 are written. The header is A and 26 commas. The record
    // has two commas between its three fields and 24 more, 26 again, so header and record agree on
    // 27 fields.
    QTest::newRow("columns clamped to 27")
        << QStringList{"A"} << 40 << ExportFormat::Csv
        << "A" + QByteArray(26, ',') + "\r\nabcd,efgh,ijkl" + QByteArray(24, ',') + "\r\n";
}

void ExportTest::captionsAreQuotedAsFields() {
    QFETCH(QStringList, captions);
    QFETCH(int, columns);
    QFETCH(ExportFormat, format);
    QFETCH(QByteArray, expected);
    QCOMPARE(Exported("abcdefghijkl\r\n", Options(format), captions, columns), expected);
}

// Rows count from 0 and both ends are included, so 1 to 1 is a single record. A last row of -1
// means up to the end.
void ExportTest::rowRanges_data() {
    QTest::addColumn<long long>("first");
    QTest::addColumn<long long>("last");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("all") << 0LL << -1LL << QByteArray("A,B,C\r\nr0,,\r\nr1,,\r\nr2,,\r\nr3,,\r\n");
    QTest::newRow("one") << 1LL << 1LL << QByteArray("A,B,C\r\nr1,,\r\n");
    QTest::newRow("from the third to the end")
        << 2LL << -1LL << QByteArray("A,B,C\r\nr2,,\r\nr3,,\r\n");
    QTest::newRow("last past the end") << 2LL << 100LL << QByteArray("A,B,C\r\nr2,,\r\nr3,,\r\n");
    // A first row below 0 counts as 0, so -5 to 0 gives the first record alone.
    QTest::newRow("negative first") << -5LL << 0LL << QByteArray("A,B,C\r\nr0,,\r\n");
    // With no record in the range the header is still written, here and in the empty range below.
    QTest::newRow("first past the end") << 4LL << -1LL << QByteArray("A,B,C\r\n");
    QTest::newRow("empty range") << 3LL << 2LL << QByteArray("A,B,C\r\n");
}

void ExportTest::rowRanges() {
    QFETCH(long long, first);
    QFETCH(long long, last);
    QFETCH(QByteArray, expected);
    ExportOptions options = Options(ExportFormat::Csv);
    options.firstRow = first;
    options.lastRow = last;
    // The four records are separated by CR LF, LF and a lone CR, so the row numbers also prove
    // that each of the three forms ends a record, and that CR LF ends only one.
    QCOMPARE(Exported("r0\r\nr1\nr2\rr3\r\n", options), expected);
}

// Columns count from 0 with both ends included, and -1 as the last stands for the layout's last
// column, in the same way as the rows do.
void ExportTest::columnsAndBlanks_data() {
    QTest::addColumn<ExportFormat>("format");
    QTest::addColumn<int>("firstColumn");
    QTest::addColumn<int>("lastColumn");
    QTest::addColumn<bool>("leading");
    QTest::addColumn<QByteArray>("expected");
    // Fields " 12 ", "ab  " and "  7 ".
    QTest::newRow("middle column, csv") << ExportFormat::Csv << 1 << 1 << false
                                        << QByteArray("B\r\nab\r\n");
    QTest::newRow("last two, trailing blanks")
        << ExportFormat::Tsv << 1 << -1 << false << QByteArray("B\tC\nab\t  7\n");
    QTest::newRow("both blanks") << ExportFormat::Csv << 0 << -1 << true
                                 << QByteArray("A,B,C\r\n12,ab,7\r\n");
    // Only the third column is written, yet its key is "A (2)": keys are made distinct over the
    // whole layout before the columns are picked. A column thus has the same key in whatever
    // selection it is exported.
    QTest::newRow("json keys of the whole layout")
        << ExportFormat::JsonLines << 2 << 2 << true << QByteArray("{\"A (2)\": \"7\"}\n");
    // Column 3 lies past the last one, index 2. The selection is empty and the record becomes an
    // empty object.
    QTest::newRow("no column left") << ExportFormat::JsonLines << 3 << -1 << false
                                    << QByteArray("{}\n");
}

void ExportTest::columnsAndBlanks() {
    QFETCH(ExportFormat, format);
    QFETCH(int, firstColumn);
    QFETCH(int, lastColumn);
    QFETCH(bool, leading);
    QFETCH(QByteArray, expected);
    // Trailing blanks are cut in each row of this test; `leading` adds the other side. "  7 "
    // therefore gives "  7" with the flag off and "7" with it on.
    ExportOptions options = Options(format, true, true);
    options.firstColumn = firstColumn;
    options.lastColumn = lastColumn;
    options.trimLeading = leading;
    // JSON Lines gets a repeated caption so that the numbering of keys can be seen; the other
    // formats repeat captions unchanged and use distinct ones.
    const QStringList captions = format == ExportFormat::JsonLines
                                     ? QStringList{"A", "B", "A"}
                                     : QStringList{"A", "B", "C"};
    QCOMPARE(Exported(" 12 ab    7 \r\n", options, captions), expected);
}

void ExportTest::oddRecordsAreCounted() {
    Workspace workspace;
    workspace.Write("data.txt", "aaaabbbbcccc\nshort\naaaabbbbccccdd\r\naaaabbbbcccc\n");
    const auto text = LoadTextFile(workspace.Path("data.txt"));
    const ElementLayout layout = ThreeFields();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ExportOptions options = Options(ExportFormat::Csv);
    // The records are 12, 5, 14 and 12 bytes long without their breaks. The export starts at the
    // second, so three are written and the 5 and the 14 differ from the record length: records 3,
    // odd 2. Counting from the start of the file would give 4 records, and counting a CR or LF as
    // content would make the last one odd as well.
    options.recordLength = 12;
    options.firstRow = 1;
    ExportTally tally;
    QVERIFY(WriteRecords(buffer, {*text, Layout::Of(layout, 3, {"A", "B", "C"})}, options, {}, &tally));
    QCOMPARE(tally.records, 3LL);
    QCOMPARE(tally.odd, 2LL);
}

// The small chunks place boundaries inside line breaks, characters and fields; with chunks of 1
// byte each CR LF is split. The chunk of 1 << 20 bytes, on the other hand, takes the 300 short
// lines whole.
void ExportTest::streamedIsTheLoadedExport_data() {
    QTest::addColumn<ExportFormat>("format");
    QTest::addColumn<bool>("header");
    QTest::addColumn<int>("trim"); // 0 none, 1 trailing, 2 both
    QTest::addColumn<long long>("firstRow");
    QTest::addColumn<long long>("lastRow");
    QTest::addColumn<int>("chunkSize");
    QTest::addColumn<int>("seed");
    QTest::addColumn<bool>("shortLines"); // many lines a chunk: formatted on two threads
    const ExportFormat formats[] = {ExportFormat::Csv, ExportFormat::Tsv, ExportFormat::JsonLines};
    const char* names[] = {"csv", "tsv", "jsonl"};
    // Each row gets its own seed, counted up in the order of the rows. The seed also decides which
    // rows get a NUL, so inserting or removing a row changes the data of all rows after it.
    int seed = 1;
    for (int f = 0; f < 3; ++f) {
        for (const int chunk : {1, 2, 3, 7, 64, 1 << 20}) {
            QTest::addRow("%s, chunks of %d", names[f], chunk)
                << formats[f] << true << 0 << 0LL << -1LL << chunk << seed++ << false;
        }
        QTest::addRow("%s, trimmed, no header", names[f])
            << formats[f] << false << 1 << 0LL << -1LL << 5 << seed++ << false;
        QTest::addRow("%s, both blanks trimmed", names[f])
            << formats[f] << true << 2 << 0LL << -1LL << 13 << seed++ << false;
        QTest::addRow("%s, rows 3 to 40", names[f])
            << formats[f] << true << 0 << 3LL << 40LL << 11 << seed++ << false;
        // Here the data has 30000 very short lines, so that a 64 KB chunk holds thousands of
        // records. The row after it starts at record 5000, so skipping rows has to work with this
        // data too.
        QTest::addRow("%s, two threads", names[f])
            << formats[f] << true << 1 << 0LL << -1LL << 65536 << seed++ << true;
        QTest::addRow("%s, two threads, rows from 5000", names[f])
            << formats[f] << true << 0 << 5000LL << -1LL << 65536 << seed++ << true;
    }
}

// Streamed from the file, chunk by chunk and on two threads, the export is byte for byte the
// export of the loaded file: every line break form, a break split between chunks, Latin-1 and
// UTF-8, a NUL that ends the text, a last line with or without a break.
void ExportTest::streamedIsTheLoadedExport() {
    QFETCH(ExportFormat, format);
    QFETCH(bool, header);
    QFETCH(int, trim);
    QFETCH(long long, firstRow);
    QFETCH(long long, lastRow);
    QFETCH(int, chunkSize);
    QFETCH(int, seed);
    QFETCH(bool, shortLines);
    // The generator is seeded from the row, so a failing row produces the same bytes on the next
    // run.
    QRandomGenerator random(static_cast<quint32>(seed));
    // The first three pieces are the line breaks, and the index ranges below depend on that order:
    // content is drawn from index 3 on, line ends from 0 to 2. A new piece of content has to go
    // after them.
    static const QByteArray pieces[] = {"\r\n", "\n",   "\r",     " ",   "  ",    "a",    "1234",
                                        "\xc3\xa9", "\xe9", "\"x\",", "\t",   "\\",    "Zz9 "};
    QByteArray data;
    const int lines = shortLines ? 30000 : 300;
    for (int line = 0; line < lines; ++line) {
        const int length = static_cast<int>(random.bounded(shortLines ? 4 : 12));
        for (int i = 0; i < length; ++i)
            data += pieces[random.bounded(3, int(std::size(pieces)))];
        // A line ended by CR and followed by an empty line ended by LF joins into one CR LF. The
        // number of records can thus be lower than `lines`, which is why the test compares the two
        // exports with each other and not with a count.
        data += pieces[random.bounded(3)];
    }
    if (random.bounded(2))
        data += "last line without a break";
    // The length is passed because the literal starts with a NUL and would otherwise be read as
    // empty; NUL, "tail", CR and LF make 7 bytes. Every fourth seed gets one, at a random place,
    // so the text may end inside a line or between two chunks.
    if (seed % 4 == 0) // the text ends at its first NUL
        data.insert(static_cast<int>(random.bounded(data.size())), QByteArray("\0tail\r\n", 7));
    Workspace workspace;
    workspace.Write("data.txt", data);
    ExportOptions options = Options(format, header, trim > 0);
    // The trim column is folded into two flags: 1 sets trailing only, 2 sets both, 0 neither.
    options.trimLeading = trim == 2;
    options.firstRow = firstRow;
    options.lastRow = lastRow;
    // The random lines vary in length, so with a record length of 6 the tally of odd records has
    // something to count in both exports.
    options.recordLength = 6;
    const ElementLayout layout = ThreeFields();
    // The repeated caption makes the streamed JSON Lines export number its keys as the loaded one
    // does.
    const QStringList captions{"A", "B", "A"};

    const auto text = LoadTextFile(workspace.Path("data.txt"));
    // The loaded export serves as the reference. Its own output is pinned byte by byte in
    // `formats` and the tests after it, so agreement here carries those checks over to the
    // streamed path.
    QBuffer loaded;
    loaded.open(QIODevice::WriteOnly);
    ExportTally loadedTally;
    QVERIFY(WriteRecords(loaded, {*text, Layout::Of(layout, 3, captions)}, options, {}, &loadedTally));

    const Layout shape = Layout::Of(layout, 3, captions);
    StreamSource source{workspace.Path("data.txt"), shape};
    source.chunkSize = static_cast<std::size_t>(chunkSize);
    QBuffer streamed;
    streamed.open(QIODevice::WriteOnly);
    ExportTally streamedTally;
    QVERIFY(StreamRecords(streamed, source, options, {}, &streamedTally));
    // The sizes are compared first, since two different numbers tell more than a failed comparison
    // of the data. The bytes are compared as a plain condition, which keeps up to 30000 lines out
    // of the test log.
    QCOMPARE(streamed.data().size(), loaded.data().size());
    QVERIFY(streamed.data() == loaded.data());
    QCOMPARE(streamedTally.records, loadedTally.records);
    QCOMPARE(streamedTally.odd, loadedTally.odd);
}

// A streamed export to a file that fails part way (the disk full) or is cancelled leaves the old
// file whole and nothing else behind.
void ExportTest::streamedExportFailsWhole() {
    // The input is 1000 records of 14 bytes. The twelve bytes of fields alone make 12000 bytes of
    // output, so the limit of 4000 is reached well after writing has begun.
    Workspace workspace;
    QByteArray data;
    for (int i = 0; i < 1000; ++i)
        data += "0123456789ab\r\n";
    workspace.Write("data.txt", data);
    workspace.Write("out.csv", "old content\r\n");
    const ElementLayout layout = ThreeFields();
    const Layout shape = Layout::Of(layout, 3, {"A", "B", "C"});
    StreamSource source{workspace.Path("data.txt"), shape};
    source.chunkSize = 1000;
    const QString path = workspace.Path("out.csv");
    QString said;
    {
        // The limit lives in a block of its own, so that it has ended before the second export and
        // the later reads of the workspace. EFBIG in the expected message is the reason the system
        // gives for passing a file size limit.
        FileSizeLimit limit(4000);
        try {
            StreamToFile(path, source, {});
        } catch (const Error& error) {
            // If nothing is thrown, `said` stays empty and the comparison below fails, so a
            // missing error is noticed as well as a wrong one.
            said = error.Text();
        }
    }
    QCOMPARE(said, CannotCreateFileError(path, SystemReason(EFBIG)).Text());
    int calls = 0;
    // The callback answers true, true, false. A count of exactly 3 shows both that progress was
    // reported often enough to reach the third call and that no further call followed the refusal.
    QVERIFY(!StreamToFile(path, source, {}, [&](double) { return ++calls < 3; }));
    QCOMPARE(calls, 3);
    QCOMPARE(workspace.Read("out.csv"), QByteArray("old content\r\n"));
    // The listing has to hold exactly these two names, so a temporary file left by either of the
    // two failed exports would show.
    QCOMPARE(QDir(workspace.Path("")).entryList(QDir::Files, QDir::Name),
             (QStringList{"data.txt", "out.csv"}));
}

// The keys must be distinct, keep captions as typed wherever possible and stay in the order of the
// captions. Numbering starts with " (2)" at the first repeat.
void ExportTest::uniqueKeys_data() {
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<bool>("caseFolded"); // names differing in letter case count as one
    QTest::newRow("none") << QStringList{} << QStringList{} << false;
    QTest::newRow("distinct") << QStringList{"A", "B"} << QStringList{"A", "B"} << false;
    QTest::newRow("repeats numbered")
        << QStringList{"A", "B", "A", "A"} << QStringList{"A", "B", "A (2)", "A (3)"} << false;
    // The second "A" cannot become "A (2)", because a later caption already bears that name, and
    // goes on to "A (3)". The captions as typed thus have to be known before any number is given
    // out; numbering from left to right alone would rename the third.
    QTest::newRow("a numbered caption keeps its name")
        << QStringList{"A", "A", "A (2)"} << QStringList{"A", "A (3)", "A (2)"} << false;
    // A caption of blanks counts as empty. The number in the replacement is the position, so the
    // third caption becomes "Element 3" though it is only the second empty one.
    QTest::newRow("empty and blank")
        << QStringList{"", "x", "  "} << QStringList{"Element 1", "x", "Element 3"} << false;
    // The name made up for the empty second caption is itself taken by the first, so it gets
    // numbered like any repeat.
    QTest::newRow("empty beside its own name")
        << QStringList{"Element 2", ""} << QStringList{"Element 2", "Element 2 (2)"} << false;
    QTest::newRow("letter case differs") << QStringList{"a", "A"} << QStringList{"a", "A"} << false;
    QTest::newRow("letter case folded")
        << QStringList{"a", "A", "B"} << QStringList{"a", "A (2)", "B"} << true;
    // With case ignored, "id" repeats "Id", and "id (2)" would in turn equal "ID (2)"; the first
    // free name is "id (3)". The caption keeps its own letter case in front of the number.
    QTest::newRow("letter case folded, numbered caption")
        << QStringList{"Id", "ID (2)", "id"} << QStringList{"Id", "ID (2)", "id (3)"} << true;
}

void ExportTest::uniqueKeys() {
    QFETCH(QStringList, captions);
    QFETCH(QStringList, keys);
    QFETCH(bool, caseFolded);
    // The second call leaves out the argument, so the default, which tells letter cases apart, is
    // tested together with the function.
    if (caseFolded)
        QCOMPARE(UniqueKeys(captions, Qt::CaseInsensitive), keys);
    else
        QCOMPARE(UniqueKeys(captions), keys);
}

// The format is stored as an int so that -1 can stand for no result. Names match in any letter
// case. "json" is refused: the output is one object per line, not one JSON document.
void ExportTest::parseFormat_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("format"); // -1: none
    QTest::newRow("csv") << "csv" << int(ExportFormat::Csv);
    QTest::newRow("TSV") << "TSV" << int(ExportFormat::Tsv);
    QTest::newRow("jsonl") << "jsonl" << int(ExportFormat::JsonLines);
    QTest::newRow("jsonlines") << "jsonlines" << int(ExportFormat::JsonLines);
    QTest::newRow("json") << "json" << -1;
    QTest::newRow("empty") << "" << -1;
}

void ExportTest::parseFormat() {
    QFETCH(QString, name);
    QFETCH(int, format);
    const std::optional<ExportFormat> parsed = ParseExportFormat(name);
    QCOMPARE(parsed ? int(*parsed) : -1, format);
}

// A positive cancelAtCall names the progress call that answers false. -1 cancels at the last
// report, the one with 1.0, when the records have been written but the export may still be
// refused.
void ExportTest::cancelledExportLeavesNoFile_data() {
    QTest::addColumn<bool>("existing");
    QTest::addColumn<int>("cancelAtCall");
    QTest::newRow("new file, cancelled part way") << false << 1;
    QTest::newRow("new file, cancelled at the end") << false << -1;
    QTest::newRow("existing file, cancelled part way") << true << 2;
    QTest::newRow("existing file, cancelled at the end") << true << -1;
}

void ExportTest::cancelledExportLeavesNoFile() {
    QFETCH(bool, existing);
    QFETCH(int, cancelAtCall);
    Workspace workspace;
    // About 40 MB, so that progress is reported part way.
    QByteArray data;
    // 78 characters and CR LF make 80 bytes, and 500000 of them make 40,000,000. Making the data
    // much smaller could leave no report before the final one, and the rows that cancel part way
    // would then not test that.
    const QByteArray record = QByteArray(78, 'x') + "\r\n";
    data.reserve(record.size() * 500000);
    for (int i = 0; i < 500000; ++i)
        data += record;
    workspace.Write("data.txt", data);
    if (existing)
        workspace.Write("out.csv", "old content\r\n");
    const auto text = LoadTextFile(workspace.Path("data.txt"));
    const ElementLayout layout = ThreeFields();
    QList<double> reported;
    const bool finished =
        ExportToFile(workspace.Path("out.csv"), {*text, Layout::Of(layout, 3, {"A"})}, {}, [&](double done) {
            reported << done;
            // At 1.0 the answer is false only for the rows with -1. Before that it is false when
            // the number of reports so far equals cancelAtCall, which a size cannot do for -1, so
            // those rows run on to the end.
            if (done == 1.0)
                return cancelAtCall != -1;
            return reported.size() != cancelAtCall;
        });
    QVERIFY(!finished);
    if (cancelAtCall == -1) {
        QVERIFY(reported.size() > 2); // part way, then once at the end
        QCOMPARE(reported.last(), 1.0);
    } else {
        // Reporting has to stop at the refusal: a further call would make the list longer than
        // cancelAtCall.
        QCOMPARE(reported.size(), cancelAtCall);
    }
    // Progress lies above 0 and at most at 1, and grows strictly, so no value is reported twice.
    // The 1.0 in particular arrives once.
    for (qsizetype i = 0; i < reported.size(); ++i) {
        QVERIFY(reported[i] > 0 && reported[i] <= 1);
        QVERIFY(i == 0 || reported[i] > reported[i - 1]);
    }
    // Even when the refusal comes with the report of 1.0, the target must not have been created or
    // replaced. The final step that puts the output in place therefore has to come after that
    // report was accepted.
    QCOMPARE(QFileInfo::exists(workspace.Path("out.csv")), existing);
    if (existing)
        QCOMPARE(workspace.Read("out.csv"), QByteArray("old content\r\n"));
    // Nothing else is left in the folder.
    const QStringList expectedFiles =
        existing ? QStringList{"data.txt", "out.csv"} : QStringList{"data.txt"};
    QCOMPARE(QDir(workspace.Path("")).entryList(QDir::Files, QDir::Name), expectedFiles);
}

// The same promise as in streamedExportFailsWhole, for the export of a text already loaded. The
// text is loaded before the limit is set, and only the export runs under it.
void ExportTest::fullDiskKeepsTheOldFile() {
    Workspace workspace;
    QByteArray data;
    for (int i = 0; i < 1000; ++i)
        data += "0123456789ab\r\n";
    workspace.Write("data.txt", data);
    workspace.Write("out.csv", "old content\r\n");
    const auto text = LoadTextFile(workspace.Path("data.txt"));
    const ElementLayout layout = ThreeFields();
    const QString path = workspace.Path("out.csv");
    QString said;
    {
        FileSizeLimit limit(4000);
        try {
            ExportToFile(path, {*text, Layout::Of(layout, 3, {"A", "B", "C"})}, {});
        } catch (const Error& error) {
            said = error.Text();
        }
    }
    // The message is built with the program's own helper, so the test checks which file and which
    // reason are named without fixing the wording.
    QCOMPARE(said, CannotCreateFileError(path, SystemReason(EFBIG)).Text());
    QCOMPARE(workspace.Read("out.csv"), QByteArray("old content\r\n"));
    QCOMPARE(QDir(workspace.Path("")).entryList(QDir::Files, QDir::Name),
             (QStringList{"data.txt", "out.csv"}));
}

void ExportTest::uncreatableFileSaysWhy() {
    Workspace workspace;
    workspace.Write("data.txt", "abc\r\n");
    const auto text = LoadTextFile(workspace.Path("data.txt"));
    const ElementLayout layout = ThreeFields();
    // The folder is missing, not the file. The expected reason is ENOENT, and the last check of
    // the test shows that the export did not create the folder on the way.
    const QString path = workspace.Path("missing/out.csv");
    QString said;
    try {
        ExportToFile(path, {*text, Layout::Of(layout, 3, {"A", "B", "C"})}, {});
    } catch (const Error& error) {
        said = error.Text();
    }
    QCOMPARE(said, CannotCreateFileError(path, SystemReason(ENOENT)).Text());
    QVERIFY(!QFileInfo::exists(workspace.Path("missing")));
}

void ExportTest::placeholdersInCaptionsStayAsTyped_data() {
    // Captions that look like QString::arg() markers: the JSON Lines keys and the SQL column
    // names keep them as typed, repeats numbered " (2)" on.
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QStringList>("keys");     // JSON Lines: repeats in the same letter case
    QTest::addColumn<QStringList>("sqlNames"); // SQL: repeats in any letter case
    QTest::newRow("%1 repeated") << QStringList{"a%1", "a%1", "b"}
                                 << QStringList{"a%1", "a%1 (2)", "b"}
                                 << QStringList{"a%1", "a%1 (2)", "b"};
    QTest::newRow("%2 repeated") << QStringList{"Rate %2", "Rate %2", "Rate %2"}
                                 << QStringList{"Rate %2", "Rate %2 (2)", "Rate %2 (3)"}
                                 << QStringList{"Rate %2", "Rate %2 (2)", "Rate %2 (3)"};
    QTest::newRow("%L1 repeated, %1%2")
        << QStringList{"%L1", "%1%2", "%L1"} << QStringList{"%L1", "%1%2", "%L1 (2)"}
        << QStringList{"%L1", "%1%2", "%L1 (2)"};
    // The JSON Lines keys tell L from l and keep both, while SQL column names are compared without
    // regard to case, so the second needs a number there.
    QTest::newRow("%L1 and %l1: one SQL name") << QStringList{"%L1", "%l1", "x"}
                                               << QStringList{"%L1", "%l1", "x"}
                                               << QStringList{"%L1", "%l1 (2)", "x"};
    QTest::newRow("%99 and a lone %") << QStringList{"%99", "%", "%99"}
                                      << QStringList{"%99", "%", "%99 (2)"}
                                      << QStringList{"%99", "%", "%99 (2)"};
}

void ExportTest::placeholdersInCaptionsStayAsTyped() {
    QFETCH(QStringList, captions);
    QFETCH(QStringList, keys);
    QFETCH(QStringList, sqlNames);
    // The expected line is put together by plain concatenation. Building it with QString::arg()
    // would expand the very markers the captions contain.
    QByteArray json = "{";
    for (int c = 0; c < 3; ++c)
        json += (c ? ", \"" : "\"") + keys[c].toUtf8() + "\": \"" +
                QByteArray("abcdefghijkl").mid(4 * c, 4) + '"';
    json += "}\n";
    QCOMPARE(Exported("abcdefghijkl\r\n", Options(ExportFormat::JsonLines), captions), json);

    SqlSource source;
    source.table = "v";
    source.path = "*.txt";
    source.layout = Layout::Of(ThreeFields(), 3, captions);
    QString spark = "CREATE OR REPLACE TEMPORARY VIEW `v` AS\nSELECT";
    for (int c = 0; c < 3; ++c)
        spark += QString(c ? ",\n    substring(value, " : "\n    substring(value, ") +
                 QString::number(1 + 4 * c) + ", 4) AS `" + sqlNames[c] + '`';
    spark += "\nFROM text.`*.txt`;\n";
    QCOMPARE(SqlStatement(SqlDialect::Spark, source), spark);
    const QString duckDb = SqlStatement(SqlDialect::DuckDb, source);
    // For DuckDB only the column names are looked for, each with its closing quote. The quote
    // matters: without it "a%1" would also be found inside "a%1 (2)".
    for (const QString& name : sqlNames)
        QVERIFY2(duckDb.contains(") AS \"" + name + "\""), qPrintable(duckDb));
}

void ExportTest::sparkStatement_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("path");
    // The list is flat: {1, 4, 5, 6} describes two elements, one from 1 with width 4 and one from
    // 5 with width 6. Its length must be even, as half of it becomes the column count.
    QTest::addColumn<QList<int>>("spans"); // start and width of each element
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QString>("expected");
    QTest::newRow("elements") << "recs"
                              << "/data/*.txt" << QList<int>{1, 4, 5, 6, 20, 1}
                              << QStringList{"Id", "Name", "Flag"}
                              << "CREATE OR REPLACE TEMPORARY VIEW `recs` AS\n"
                                 "SELECT\n"
                                 "    substring(value, 1, 4) AS `Id`,\n"
                                 "    substring(value, 5, 6) AS `Name`,\n"
                                 "    substring(value, 20, 1) AS `Flag`\n"
                                 "FROM text.`/data/*.txt`;\n";
    // Starts of 0 and -3 are moved to 1 with their widths kept. Widths of 0 and -1 give an empty
    // string, so the column stays in the view. Of the names, "A" repeats "a" once case is ignored,
    // and the blank caption takes its position, 5.
    QTest::newRow("starts clamped, no width, names made unique")
        << "recs"
        << "*.txt" << QList<int>{0, 4, 5, 0, -3, 2, 9, -1, 30, 5}
        << QStringList{"A`b", "", "a", "A", " "}
        << "CREATE OR REPLACE TEMPORARY VIEW `recs` AS\n"
           "SELECT\n"
           "    substring(value, 1, 4) AS `A``b`,\n"
           "    '' AS `Element 2`,\n"
           "    substring(value, 1, 2) AS `a`,\n"
           "    '' AS `A (2)`,\n"
           "    substring(value, 30, 5) AS `Element 5`\n"
           "FROM text.`*.txt`;\n";
    // Spark puts both the view's name and the path in backticks, so a backtick in either is
    // doubled. The apostrophe in the path has no meaning between backticks and stays single.
    QTest::newRow("quotes in the view's name and the path")
        << "my`view"
        << "/d/we`ird/it's.txt" << QList<int>{1, 1} << QStringList{"?"}
        << "CREATE OR REPLACE TEMPORARY VIEW `my``view` AS\n"
           "SELECT\n"
           "    substring(value, 1, 1) AS `?`\n"
           "FROM text.`/d/we``ird/it's.txt`;\n";
    // A SELECT needs at least one expression, so a layout without elements selects the whole line,
    // which Spark's text source calls `value`.
    QTest::newRow("no elements") << "v"
                                 << "*.txt" << QList<int>{} << QStringList{}
                                 << "CREATE OR REPLACE TEMPORARY VIEW `v` AS\n"
                                    "SELECT\n"
                                    "    value\n"
                                    "FROM text.`*.txt`;\n";
}

void ExportTest::sparkStatement() {
    QFETCH(QString, table);
    QFETCH(QString, path);
    QFETCH(QList<int>, spans);
    QFETCH(QStringList, captions);
    QFETCH(QString, expected);
    SqlSource source;
    source.table = table;
    source.path = path;
    ElementLayout elements(StandardElements);
    const int columns = int(spans.size() / 2);
    // Positions are stored as the row gives them, out of range or not, so that the correction is
    // left to the code under test.
    for (int c = 0; c < columns; ++c)
        elements[static_cast<std::size_t>(c)] = {spans[2 * c], spans[2 * c + 1]};
    source.layout = Layout::Of(elements, columns, captions);
    QCOMPARE(SqlStatement(SqlDialect::Spark, source), expected);
}

// Only the dialect's own quote character is doubled. The other one is ordinary text, as the rows
// with both characters show.
void ExportTest::quoteIdentifier_data() {
    QTest::addColumn<SqlDialect>("dialect");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("quoted");
    QTest::newRow("duckdb") << SqlDialect::DuckDb << "Name"
                            << "\"Name\"";
    QTest::newRow("duckdb: double quote doubled") << SqlDialect::DuckDb << "say \"hi\" `x`"
                                                  << "\"say \"\"hi\"\" `x`\"";
    QTest::newRow("spark") << SqlDialect::Spark << "Name"
                           << "`Name`";
    QTest::newRow("spark: backtick doubled") << SqlDialect::Spark << "a`b \"c\""
                                             << "`a``b \"c\"`";
    QTest::newRow("empty") << SqlDialect::DuckDb << ""
                           << "\"\"";
}

void ExportTest::quoteIdentifier() {
    QFETCH(SqlDialect, dialect);
    QFETCH(QString, name);
    QFETCH(QString, quoted);
    QCOMPARE(QuoteIdentifier(dialect, name), quoted);
}

void ExportTest::duckDbStatementNamesItsView() {
    // What DuckDB reads of it is checked by DuckDB itself (tests/duckdb).
    SqlSource source;
    source.table = "my \"view\"";
    source.path = "/d/it's/*.txt";
    ElementLayout elements(StandardElements);
    // The first element covers bytes 1 to 3. DuckDB is made to cut by bytes through the hex form,
    // in which a byte is two digits: start 2 * (1 - 1) + 1 = 1 and length 2 * 3 = 6, the substr
    // looked for below.
    elements[0] = {1, 3};
    elements[1] = {4, 0};
    source.layout = Layout::Of(elements, 2, {"A\"b", "a\"B"});
    const QString statement = SqlStatement(SqlDialect::DuckDb, source);
    QVERIFY2(statement.startsWith("CREATE OR REPLACE VIEW \"my \"\"view\"\"\" AS\n"),
             qPrintable(statement));
    // The path stands in a string literal here, so its apostrophe is doubled, while the view's
    // name above doubles the double quote.
    QVERIFY2(statement.contains("FROM read_text('/d/it''s/*.txt')"), qPrintable(statement));
    QVERIFY2(statement.contains("unhex(substr(hex(line), 1, 6))"), qPrintable(statement));
    // The captions are equal once case is ignored, so the second is numbered, and the quote inside
    // each is doubled afterwards. The second element has no width and becomes an empty string.
    QVERIFY2(statement.contains(") AS \"A\"\"b\",\n    '' AS \"a\"\"B (2)\"\n"),
             qPrintable(statement));
}

namespace {

// Three elements of four bytes, as the catalogue's type "T" gives them.
const QByteArray TypeLayoutFile =
    "[General]\r\nNumCols=3\r\n[ColNames]\r\nElCaption1=One\r\nElCaption2=Two, too\r\n"
    "ElCaption3=One\r\n[ColStartingPoints]\r\nElStart1=1\r\nElStart2=5\r\nElStart3=9\r\n"
    "[ColNumChars]\r\nElNumChars1=4\r\nElNumChars2=4\r\nElNumChars3=4\r\n";
// Two elements, named with --layout; the captions are the defaults.
const QByteArray OwnLayoutFile =
    "[General]\r\nNumCols=2\r\n[ColStartingPoints]\r\nElStart1=3\r\n"
    "ElStart2=0\r\n[ColNumChars]\r\nElNumChars1=2\r\nElNumChars2=1\r\n";
// The first line is two blanks longer than the three elements, and those blanks do not appear in
// any export. The second line mixes encodings: its first element holds a Latin-1 E9, the other two
// hold UTF-8.
const QByteArray CommandData = "0012ab  \"x\",  \r\nCaf\xe9 \xc3\xa9t\xc3\xa9\r\n";

void WriteCommandFiles(const Workspace& workspace) {
    // The catalogue lists T with blanks around it and the commands below ask for "T", so names
    // from the file must be compared without the blanks.
    workspace.Write("FileTypes.txt", "Other\r\n  T \r\n");
    workspace.WriteLayout("T.ini", TypeLayoutFile);
    workspace.Write("own.ini", OwnLayoutFile);
    workspace.Write("data.txt", CommandData);
}

} // namespace

// Paths depend on the temporary workspace, so the expected errors hold %1 where `commands` inserts
// the folder. An expected error ending in "$" has to match as a whole; others only as a beginning,
// which lets a row pin the part it is about.
void ExportTest::commands_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("out"); // exactly, or its start when it ends with "..."
    QTest::addColumn<QString>("err");    // what standard error holds
    // The third field of the first record is \"x\", with its comma: both quotes are doubled and
    // the whole is enclosed. The repeated caption "One" stays as it is, because CSV headers are
    // not made unique.
    const QByteArray csv = "One,\"Two, too\",One\r\n0012,ab  ,\"\"\"x\"\",\"\r\n"
                           "Caf\xc3\xa9, \xc3\xa9t,\xc3\xa9\r\n";
    QTest::newRow("csv") << QStringList{"export", "--type", "T", "data.txt"} << 0 << csv << "";
    QTest::newRow("options after the file")
        << QStringList{"export", "data.txt", "--type=T", "--format=csv"} << 0 << csv << "";
    QTest::newRow("tsv, no header, trimmed")
        << QStringList{"export", "--type",      "T",      "--format",
                       "tsv",    "--no-header", "--trim", "data.txt"}
        << 0 << QByteArray("0012\tab\t\"x\",\nCaf\xc3\xa9\t \xc3\xa9t\t\xc3\xa9\n") << "";
    QTest::newRow("tsv, both blanks trimmed")
        << QStringList{"export", "--type", "T", "--format", "tsv", "--no-header", "--trim=both",
                       "data.txt"}
        << 0 << QByteArray("0012\tab\t\"x\",\nCaf\xc3\xa9\t\xc3\xa9t\t\xc3\xa9\n") << "";
    QTest::newRow("jsonl") << QStringList{"export", "--type", "T", "--format", "JSONL", "data.txt"}
                           << 0
                           << QByteArray("{\"One\": \"0012\", \"Two, too\": \"ab  \", \"One (2)\": "
                                         "\"\\\"x\\\",\"}\n{\"One\": \"Caf\xc3\xa9\", \"Two, "
                                         "too\": \" \xc3\xa9t\", \"One (2)\": \"\xc3\xa9\"}\n")
                           << "";
    // The layout takes bytes 3 to 4 and then, its start of 0 counting as 1, the first byte alone:
    // "12" and "0" of the first record. The layout names no captions, so both columns are headed
    // "?".
    QTest::newRow("--layout") << QStringList{"export", "--layout", "own.ini", "data.txt"} << 0
                              << QByteArray("?,?\r\n12,0\r\nf\xc3\xa9,C\r\n") << "";
    // With a layout file given, the type need not be in the catalogue; the same command without
    // --layout would be a usage error.
    QTest::newRow("--layout names a type of its own")
        << QStringList{"export", "--type", "Elsewhere", "--layout", "own.ini", "data.txt"} << 0
        << QByteArray("?,?\r\n12,0\r\nf\xc3\xa9,C\r\n") << "";
    QTest::newRow("help") << QStringList{"export", "--help"} << 0
                          << QByteArray("Usage: lintavo export ...") << "";
    QTest::newRow("version") << QStringList{"sql", "--version"} << 0
                             << QByteArray("lintavo " LINTAVO_VERSION "\n") << "";
    QTest::newRow("sql duckdb") << QStringList{"sql", "--type", "T", "--dialect", "duckdb"} << 0
                                << QByteArray("CREATE OR REPLACE VIEW \"T\" AS\n...") << "";
    QTest::newRow("sql spark")
        << QStringList{"sql",     "--layout", "own.ini", "--dialect", "spark",
                       "--table", "v",        "--path",  "in/*.dat"}
        << 0
        << QByteArray("CREATE OR REPLACE TEMPORARY VIEW `v` AS\nSELECT\n"
                      "    substring(value, 3, 2) AS `?`,\n"
                      "    substring(value, 1, 1) AS `? (2)`\nFROM text.`in/*.dat`;\n")
        << "";
    // This row succeeds, so its last column is not an error text: with status 0 `commands` looks
    // for it inside standard output. It shows the default files, *.txt, and the start of the
    // output shows the view named after the type.
    QTest::newRow("sql spark, default view and files")
        << QStringList{"sql", "--type", "T", "--dialect", "Spark"} << 0
        << QByteArray("CREATE OR REPLACE TEMPORARY VIEW `T` AS\n...") << "FROM text.`*.txt`";

    // Bad usage: exit status 2, the reason and the usage on standard error.
    const QByteArray none;
    QTest::newRow("unknown option")
        << QStringList{"export", "--colour", "data.txt"} << 2 << none
        << "lintavo export: unknown option \"--colour\"\nTry 'lintavo export --help'.\n$";
    QTest::newRow("an option of the other command")
        << QStringList{"export", "--type", "T", "--dialect", "spark", "data.txt"} << 2 << none
        << "lintavo export: unknown option \"--dialect\"";
    QTest::newRow("flag with a value")
        << QStringList{"export", "--type", "T", "--no-header=yes", "data.txt"} << 2 << none
        << "lintavo export: --no-header takes no value";
    QTest::newRow("unknown trim")
        << QStringList{"export", "--type", "T", "--trim=yes", "data.txt"} << 2 << none
        << "lintavo export: unknown --trim \"yes\": trailing or both\n"
           "Try 'lintavo export --help'.\n$";
    QTest::newRow("missing value") << QStringList{"export", "data.txt", "--type"} << 2 << none
                                   << "lintavo export: --type needs a value";
    QTest::newRow("missing file") << QStringList{"export", "--type", "T"} << 2 << none
                                  << "lintavo export: the file to export is missing";
    QTest::newRow("two files")
        << QStringList{"export", "--type", "T", "data.txt", "own.ini"} << 2 << none
        << "lintavo export: one file at a time (\"own.ini\" is one too many)";
    QTest::newRow("missing type") << QStringList{"export", "data.txt"} << 2 << none
                                  << "lintavo export: the file type is missing";
    QTest::newRow("type not in the catalogue")
        << QStringList{"export", "--type", "Nope", "data.txt"} << 2 << none
        << "lintavo export: \"Nope\" is not a file type of %1/FileTypes.txt. Known types: "
           "\"Other\", \"T\". A layout file can also be named with --layout FILE.ini.\n"
           "Try 'lintavo export --help'.\n$";
    // "othre" is close to "Other" though two letters are swapped and the case differs. In the row
    // "type not in the catalogue" nothing is close enough to "Nope", and the message goes on
    // without a suggestion.
    QTest::newRow("nearest type suggested")
        << QStringList{"sql", "--type", "othre", "--dialect", "spark"} << 2 << none
        << "lintavo sql: \"othre\" is not a file type of %1/FileTypes.txt. Known types: "
           "\"Other\", \"T\". Did you mean \"Other\"? A layout file";
    // The argument is compared exactly as typed, while the catalogue's names lose their blanks. "
    // T " is therefore unknown, and the suggestion names the right spelling.
    QTest::newRow("type compared trimmed only")
        << QStringList{"export", "--type", " T ", "data.txt"} << 2 << none
        << "lintavo export: \" T \" is not a file type of %1/FileTypes.txt. Known types: "
           "\"Other\", \"T\". Did you mean \"T\"?";
    QTest::newRow("bad format") << QStringList{"export",   "--type", "T",
                                               "--format", "xml",    "data.txt"}
                                << 2 << none
                                << "lintavo export: unknown format \"xml\": csv, tsv or jsonl";
    QTest::newRow("sql without dialect")
        << QStringList{"sql", "--type", "T"} << 2 << none << "lintavo sql: the dialect is missing";
    QTest::newRow("sql bad dialect")
        << QStringList{"sql", "--type", "T", "--dialect", "oracle"} << 2 << none
        << "lintavo sql: unknown dialect \"oracle\": duckdb or spark";
    QTest::newRow("sql with a file")
        << QStringList{"sql", "--type", "T", "--dialect", "spark", "data.txt"} << 2 << none
        << "lintavo sql: unexpected argument \"data.txt\"";
    QTest::newRow("sql option on export")
        << QStringList{"sql", "--type", "T", "--dialect", "spark", "--trim"} << 2 << none
        << "lintavo sql: unknown option \"--trim\"";

    // A file that cannot be read or written: exit status 1, the file and the reason.
    QTest::newRow("missing data file")
        << QStringList{"export", "--type", "T", "gone.txt"} << 1 << none
        << "lintavo: Cannot open file \"%1/gone.txt\". No such file or directory.\n";
    // Only the beginning is expected here, up to the file's name, so the reason given for a folder
    // may differ without failing the row.
    QTest::newRow("data file is a folder") << QStringList{"export", "--type", "T", "."} << 1 << none
                                           << "lintavo: Cannot open file \"%1\".";
    QTest::newRow("missing layout file")
        << QStringList{"export", "--layout", "gone.ini", "data.txt"} << 1 << none
        << "lintavo: Cannot open file \"%1/gone.ini\". No such file or directory.\n";
    QTest::newRow("output in a missing folder")
        << QStringList{"export", "--type", "T", "-o", "no/out.csv", "data.txt"} << 1 << none
        << "lintavo: Cannot create file \"%1/no/out.csv\". No such file or directory.\n";
}

void ExportTest::commands() {
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QByteArray, out);
    QFETCH(QString, err);
    Workspace workspace;
    WriteCommandFiles(workspace);
    const ProgramRun run = RunProgram(workspace, arguments);
    // The status is checked first and, if it is wrong, shown with the program's own error text,
    // which usually names the cause.
    QVERIFY2(run.status == status,
             qPrintable(QString("status %1: %2").arg(run.status).arg(run.err)));
    if (out.endsWith("..."))
        QVERIFY2(run.out.startsWith(out.chopped(3)), run.out.constData());
    else
        QCOMPARE(run.out, out);
    const QString folder = QDir(workspace.Path("")).absolutePath();
    // QString::arg() prints a warning when the text has no marker, so it is called only for rows
    // that name the folder.
    if (err.contains("%1"))
        err = err.arg(folder);
    if (err.isEmpty())
        QCOMPARE(run.err, QString());
    else if (status == 0)
        QVERIFY2(QString::fromUtf8(run.out).contains(err), run.out.constData());
    else if (err.endsWith("$")) // all of it
        QCOMPARE(run.err, err.chopped(1));
    else
        QVERIFY2(run.err.startsWith(err), qPrintable(run.err));
    // A usage mistake points to the help; it does not print it.
    if (status == 2)
        QVERIFY2(!run.err.contains("Usage:"), qPrintable(run.err));
}

void ExportTest::exportToAFile() {
    Workspace workspace;
    WriteCommandFiles(workspace);
    // The older content has to be gone afterwards: the output starts with the first record and
    // holds exactly two lines, one per record of the data.
    workspace.Write("out.jsonl", "old\n");
    ProgramRun run = RunProgram(
        workspace, {"export", "--type", "T", "--format", "jsonl", "-o", "out.jsonl", "data.txt"});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(run.err, QString());
    QVERIFY(workspace.Read("out.jsonl").startsWith("{\"One\": \"0012\", "));
    QCOMPARE(workspace.Read("out.jsonl").count('\n'), 2);

    // A failed export leaves the file as it was.
    workspace.Write("out.csv", "old\r\n");
    // Both ways to fail are tried against an existing file: a data file that cannot be opened
    // (status 1) and a mistake in the arguments (status 2). Neither may touch the output, so it
    // must not be opened for writing before both are settled.
    run = RunProgram(workspace, {"export", "--type", "T", "--output=out.csv", "gone.txt"});
    QCOMPARE(run.status, 1);
    QCOMPARE(workspace.Read("out.csv"), QByteArray("old\r\n"));
    run = RunProgram(workspace, {"export", "--type", "Nope", "--output=out.csv", "data.txt"});
    QCOMPARE(run.status, 2);
    QCOMPARE(workspace.Read("out.csv"), QByteArray("old\r\n"));
}

void ExportTest::fullStandardOutput_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("export") << QStringList{"export", "--type", "T", "data.txt"};
    QTest::newRow("sql") << QStringList{"sql", "--type", "T", "--dialect", "duckdb"};
    QTest::newRow("export help") << QStringList{"export", "--help"};
    QTest::newRow("sql version") << QStringList{"sql", "--version"};
    QTest::newRow("program help") << QStringList{"--help"};
}

// Every command checks its writes: output that cannot be written is a failure, never success.
void ExportTest::fullStandardOutput() {
    QFETCH(QStringList, arguments);
    Workspace workspace;
    WriteCommandFiles(workspace);
    // QProcess is used directly because standard output has to go to a device and not back to the
    // test.
    QProcess program;
    program.setWorkingDirectory(workspace.Path(""));
    // On Linux each write to /dev/full fails with ENOSPC. Short texts such as the version may stay
    // in a buffer until it is flushed, so the program sees the failure only if it checks the flush
    // as well as the writes.
    program.setStandardOutputFile("/dev/full");
    program.start(LINTAVO_PROGRAM, arguments);
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitCode(), 1);
    QCOMPARE(QString::fromUtf8(program.readAllStandardError()),
             "lintavo: Cannot write to standard output. " + SystemReason(ENOSPC) + "\n");
}

// A named pipe named by -o is written as it stands, for the reader at its other end; it is not
// replaced by a file.
void ExportTest::namedPipeIsWrittenInPlace() {
    Workspace workspace;
    WriteCommandFiles(workspace);
    const QByteArray pipe = QFile::encodeName(workspace.Path("out"));
    // Read and write permission for the owner is enough, as the program runs as the same user.
    QCOMPARE(::mkfifo(pipe.constData(), 0600), 0);
    // The reader is there first (without waiting for a writer), so the export can open it.
    const int reader = ::open(pipe.constData(), O_RDONLY | O_NONBLOCK);
    // With the reader open, the program's own opening of the pipe for writing does not block. The
    // descriptor also keeps the pipe's content alive between the program's end and the read below.
    QVERIFY(reader >= 0);
    // Nobody reads while the program runs, which works because the output of two short records
    // fits the pipe's buffer. Much larger data would block the program here.
    const ProgramRun run = RunProgram(workspace, {"export", "--type", "T", "-o", "out", "data.txt"});
    QByteArray received(4096, '\0');
    // One read is enough for so little output. The descriptor does not block, so an empty pipe
    // gives 0 or -1 at once and fails the check of `got` instead of hanging the test.
    const ssize_t got = ::read(reader, received.data(), static_cast<std::size_t>(received.size()));
    ::close(reader);
    QCOMPARE(run.status, 0);
    QCOMPARE(run.err, QString());
    QVERIFY(got > 0);
    // The buffer was filled with NULs to its full size; it is cut to what arrived only after `got`
    // is known to be positive.
    received.truncate(got);
    QVERIFY2(received.startsWith("One,\"Two, too\",One\r\n0012,"), received.constData());
    struct stat info {};
    QCOMPARE(::stat(pipe.constData(), &info), 0);
    // Had the export written a new file and renamed it over the target, the path would now be a
    // regular file and the reader would have received nothing.
    QVERIFY(S_ISFIFO(info.st_mode));
}

void ExportTest::outputThatIsNoFile_data() {
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("err");
    QTest::newRow("the data file itself")
        << "data.txt"
        << "lintavo: Cannot create file \"%1/data.txt\". It is the file being exported, and "
           "data files are never written.\n";
    // The path leads through a folder and back, so comparing the two names as text would miss that
    // they are the same file. The message shows the path tidied up.
    QTest::newRow("the data file by another name")
        << "./sub/../data.txt"
        << "lintavo: Cannot create file \"%1/data.txt\". It is the file being exported";
    QTest::newRow("a folder") << "sub"
                              << "lintavo: Cannot create file \"%1/sub\". It is not a regular "
                                 "file.\n";
}

void ExportTest::outputThatIsNoFile() {
    QFETCH(QString, output);
    QFETCH(QString, err);
    Workspace workspace;
    WriteCommandFiles(workspace);
    // The folder serves two rows: it is the target in one, and in the other it makes
    // "./sub/../data.txt" a path the system can follow.
    QVERIFY(QDir(workspace.Path("")).mkpath("sub"));
    const ProgramRun run =
        RunProgram(workspace, {"export", "--type", "T", "-o", output, "data.txt"});
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.startsWith(err.arg(QDir(workspace.Path("")).absolutePath())),
             qPrintable(run.err));
    // Status and message alone would not show whether the refusal came in time; the data must
    // still be there byte for byte, and the folder must still be a folder.
    QCOMPARE(workspace.Read("data.txt"), CommandData);
    QVERIFY(QFileInfo(workspace.Path("sub")).isDir());
}

// No catalogue file is written here. The result is still a usage mistake with status 2, but the
// message names the folder searched and the --layout option in place of a list of known types.
void ExportTest::unknownTypeWithoutCatalogue() {
    Workspace workspace;
    workspace.Write("data.txt", CommandData);
    const ProgramRun run = RunProgram(workspace, {"export", "--type", "T", "data.txt"});
    QCOMPARE(run.status, 2);
    QCOMPARE(run.err, QString("lintavo export: \"T\" is not a file type: there is no "
                              "FileTypes.txt in %1. A layout file can also be named with --layout "
                              "FILE.ini.\nTry 'lintavo export --help'.\n")
                          .arg(QDir(workspace.Path("")).absolutePath()));
}

// The console commands make no GUI: they run where no platform plugin can be loaded at all.
void ExportTest::consoleCommandsNeedNoPlatform() {
    Workspace workspace;
    WriteCommandFiles(workspace);
    for (const QStringList& arguments :
         {QStringList{"export", "--help"}, QStringList{"export", "--type", "T", "data.txt"},
          QStringList{"sql", "--type", "T", "--dialect", "spark"}}) {
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // A program that creates a QGuiApplication with a platform plugin that cannot be found is
        // aborted by Qt. Removing DISPLAY as well keeps the test from depending on the desktop it
        // runs on.
        environment.insert("QT_QPA_PLATFORM", "does-not-exist");
        environment.remove("DISPLAY");
        program.setProcessEnvironment(environment);
        program.setWorkingDirectory(workspace.Path(""));
        program.start(LINTAVO_PROGRAM, arguments);
        QVERIFY(program.waitForFinished(60000));
        // An abort counts as a crash, for which exitCode() is not meaningful, so the way the
        // program ended is checked before its code.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QVERIFY(!program.readAllStandardOutput().isEmpty());
        // Standard error has to be empty, so even a warning about the missing platform fails the
        // test.
        QCOMPARE(program.readAllStandardError(), QByteArray());
    }
}

// Runs the tests under a QCoreApplication, so this test program needs no display of its own
// either.
QTEST_GUILESS_MAIN(ExportTest)
#include "test_export.moc"
