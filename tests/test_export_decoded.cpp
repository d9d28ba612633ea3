// Exports and copies of typed elements: every path (the loaded export on one thread, the
// command line's two-thread export of fixed-length records, the copy) writes the value the grid
// shows, numbers in their canonical form (JSON numbers in JSON Lines), text decoded from its
// code page, and a value that does not decode marked, left empty or stopping the export.
#include "records/model/CellCopy.h"
#include "ExportFixtures.h"
#include "records/model/RecordModel.h"
#include "ProgramRun.h"
#include "TestSupport.h"

#include <QDir>
#include <QProcess>
#include <QtTest>

using namespace lintavo;
using namespace lintavo::test;

// Builds small records of typed bytes, sends them through the one-thread writer, the two-thread
// streaming export, the program itself and the cell copy, and compares the results byte for byte.
// The table-driven cases feed one typed value at a time to both writers and the copy. Further
// cases stop an export at an undecodable value, in memory, streamed and through the program, and
// check what was already written. Expected copies do not vary with the export options, since only
// the writers receive them. The two metatype declarations let the option enums travel through
// QtTest data columns.
Q_DECLARE_METATYPE(lintavo::ExportFormat)
Q_DECLARE_METATYPE(lintavo::InvalidValues)

namespace {

// Three records of E (EBCDIC text) and V (packed, 7 digits, scale 2): 1234.50, all blanks,
// 0.01.
const QByteArray ThreeRecordsLayout =
    "[General]\r\nNumCols=2\r\n[ColNames]\r\nElCaption1=E\r\nElCaption2=V\r\n"
    "[ColStartingPoints]\r\nElStart1=1\r\nElStart2=3\r\n[ColNumChars]\r\nElNumChars1=2\r\n"
    "ElNumChars2=4\r\n[Records]\r\nFormat=fixed\r\nLength=6\r\nCodePage=037\r\n"
    "[ElementTypes]\r\nElement2=packed start=3 length=4 digits=7 scale=2\r\n";
// Six bytes a record: two EBCDIC letters, then a packed field of seven digits and a sign nibble.
// 0123450C is the digits 0123450 with a plus sign, so 1234.50 at scale 2, and 0000001C is 0.01.
// The late-block test cuts records out of this array by offset, so a change of length or order
// must be carried over there.
const QByteArray ThreeRecords =
    QByteArray::fromHex("C1C2" "0123450C" "C3C4" "40404040" "C5C6" "0000001C");

} // namespace

// QtTest runs the private slots as tests, and a slot whose name ends in _data fills the table for
// the slot of the same name without that ending. The pairs are tied by name only, so both must be
// renamed together.
class ExportDecodedTest : public QObject {
    Q_OBJECT
private slots:
    void decodedValues_data();
    void decodedValues();
    void failStopsAtTheRecord_data();
    void failStopsAtTheRecord();
    void failStopsAtTheRecordInALateBlockPiece();
    void commandLine_data();
    void commandLine();
    void failLeavesTheOutputFileAsItWas();
    void copyOfTypedCells();
    void plainTextKeepsItsBytes();
};

// Fills nine rows for a value that decodes (three formats times three invalid modes) and six for
// one that does not (three formats times mark and empty). Rows with the fail mode are absent for
// undecodable values because decodedValues expects complete output; the failStops tests cover that
// mode. The order of the streamed values in each row must match the order of the columns.
void ExportDecodedTest::decodedValues_data() {
    QTest::addColumn<ElementType>("type");
    QTest::addColumn<QByteArray>("bytes"); // in hex
    QTest::addColumn<bool>("trim");
    QTest::addColumn<ExportFormat>("format");
    QTest::addColumn<InvalidValues>("invalid");
    // These are the bytes expected in the output, so quoting and escaping are already part of them
    // and differ by format.
    QTest::addColumn<QByteArray>("field"); // as written
    // One expected copy serves all formats and modes of a value, because the copy takes neither.
    QTest::addColumn<QString>("copied");   // what a copy of the cell holds
    const auto csv = ExportFormat::Csv;
    const auto tsv = ExportFormat::Tsv;
    const auto json = ExportFormat::JsonLines;
    // A value that decodes: the same field whatever --invalid says.
    const auto valid = [&](const char* name, const ElementType& type, const QByteArray& hex,
                           const QByteArray& inCsv, const QByteArray& inTsv,
                           const QByteArray& inJson, const QString& copied, bool trim = false) {
        // The mode is part of the row name, so a failure shows whether a valid value was wrongly
        // treated according to the invalid mode.
        for (const InvalidValues invalid :
             {InvalidValues::Mark, InvalidValues::Empty, InvalidValues::Fail}) {
            const char* mode = invalid == InvalidValues::Mark    ? "mark"
                               : invalid == InvalidValues::Empty ? "empty"
                                                                 : "fail";
            QTest::addRow("%s, csv, %s", name, mode)
                << type << hex << trim << csv << invalid << inCsv << copied;
            QTest::addRow("%s, tsv, %s", name, mode)
                << type << hex << trim << tsv << invalid << inTsv << copied;
            QTest::addRow("%s, jsonl, %s", name, mode)
                << type << hex << trim << json << invalid << inJson << copied;
        }
    };
    // The last nibble D is the minus sign and the other seven are digits: 0123450 at scale 2
    // becomes -1234.50. The leading zero goes, the trailing zero of the scale stays.
    valid("packed, negative, scale 2", Packed(7, 2), "0123450D", "-1234.50", "-1234.50",
          "-1234.50", "-1234.50");
    // A negative scale multiplies: 123 at scale -2 is 123 times 100, written out in full as 12300
    // and not with an exponent.
    valid("packed, scale -2", Packed(3, -2), "123C", "12300", "12300", "12300", "12300");
    // The sign nibble D on a zero must not give -0.0, yet the one decimal place of the scale is
    // kept.
    valid("packed zero with a minus sign", Packed(3, 1), "000D", "0.0", "0.0", "0.0", "0.0");
    valid("packed, a value under one", Packed(5, 4), "00012C", "0.0012", "0.0012", "0.0012",
          "0.0012");
    // In an overpunched field the zone of the last byte carries the sign: F1 F2 D3 is the digits
    // 1, 2, 3 with D for minus, so -12.3 at scale 1.
    valid("zoned, trailing overpunch", ZonedOf(ZonedSign::TrailingOverpunch, 3, 1), "F1F2D3",
          "-12.3", "-12.3", "-12.3", "-12.3");
    valid("zoned, leading zeros dropped", ZonedOf(ZonedSign::TrailingOverpunch, 5, 0),
          "F0F0F0F4C2", "42", "42", "42", "42");
    // The sign has its own byte, 60 being the EBCDIC minus, so two digits take three bytes.
    valid("zoned, leading separate sign", ZonedOf(ZonedSign::LeadingSeparate, 2, 0), "60F1F2",
          "-12", "-12", "-12", "-12");
    valid("zoned, unsigned", ZonedOf(ZonedSign::Unsigned, 3, 0), "F0F0F7", "7", "7", "7", "7");
    valid("binary, signed", Binary(4), "FFFE", "-2", "-2", "-2", "-2");
    valid("binary, unsigned, scale 2", Binary(9, 2, false), "000004D2", "12.34", "12.34",
          "12.34", "12.34");
    // 0x3039 is 12345, five digits in an element declared with four. The value fits its two bytes,
    // so it counts as decoded even under the fail mode.
    valid("binary beyond its digits: a warning, the value kept", Binary(4), "3039", "12345",
          "12345", "12345", "12345");
    // The same 12345 as above with its lowest byte first, here in four bytes.
    valid("binary, little-endian", Binary(4, 0, true, ByteOrder::Little), "39300000", "12345",
          "12345", "12345", "12345");
    valid("IEEE float", Float(FloatForm::Ieee), "3FC00000", "1.5", "1.5", "1.5", "1.5");
    // The stored single is only the nearest one to 1.5e-07, so this row expects the short form and
    // not the long tail of digits the exact binary value has.
    valid("IEEE float with an exponent", Float(FloatForm::Ieee), "34210FB0", "1.5e-07",
          "1.5e-07", "1.5e-07", "1.5e-07");
    // JSON has no number for NaN or infinity, so JSON Lines holds them as strings while CSV and
    // TSV write the bare word.
    valid("IEEE NaN: a string in JSON", Float(FloatForm::Ieee), "7FF8000000000000", "NaN",
          "NaN", "\"NaN\"", "NaN");
    valid("IEEE infinity: a string in JSON", Float(FloatForm::Ieee), "FF800000", "-Infinity",
          "-Infinity", "\"-Infinity\"", "-Infinity");
    // The base is 16 here: C1 is a minus sign with exponent 1, and the fraction 0x18/0x100 is
    // 0.09375, which times 16 gives 1.5.
    valid("IBM float", Float(FloatForm::Ibm), "C1180000", "-1.5", "-1.5", "-1.5", "-1.5");
    // The UTF-16 big-endian characters are A, e acute, a double quote and a comma. CSV quotes the
    // field and doubles the inner quote, TSV writes it plain, and JSON escapes the quote with a
    // backslash.
    valid("national", OfKind(ElementKind::National), "004100E90022002C",
          "\"A\xc3\xa9\"\",\"", "A\xc3\xa9\",", "\"A\xc3\xa9\\\",\"", "A\u00e9\",");
    valid("hex", OfKind(ElementKind::Hex), "00FF1A", "00FF1A", "00FF1A", "\"00FF1A\"",
          "00FF1A");
    valid("EBCDIC text with a comma", TextIn(DefaultCodePage), "C16BC2", "\"A,B\"", "A,B",
          "\"A,B\"", "A,B");
    // EBCDIC 25 is a line feed. CSV can hold it inside quotes, TSV replaces it by a blank because
    // a raw one would end the record, and JSON escapes it; the copy keeps it.
    valid("EBCDIC text with a line feed", TextIn(DefaultCodePage), "C125C2", "\"A\nB\"", "A B",
          "\"A\\u000AB\"", "A\nB");
    valid("EBCDIC text, blanks kept", TextIn(DefaultCodePage), "C1C24040", "AB  ", "AB  ",
          "\"AB  \"", "AB  ");
    // Trimming is an export option, so the field loses its two blanks while the copied text still
    // has them.
    valid("EBCDIC text, trailing blanks trimmed", TextIn(DefaultCodePage), "C1C24040", "AB",
          "AB", "\"AB\"", "AB  ", true);
    // Byte AD is an opening bracket in code page 1047 but another character in 037, so the row
    // fails if the element's own code page is ignored.
    valid("text of another code page than the layout's", TextIn(1047), "AD", "[", "[",
          "\"[\"", "[");
    // 40 is the EBCDIC blank, but in a packed field it is the digits 4 and 0. With trimming on,
    // 40400C must still read 40400, so trimming may not touch the raw bytes of a number.
    valid("packed: a 0x40 byte is digits, never a blank trimmed", Packed(5, 0), "40400C",
          "40400", "40400", "40400", "40400", true);
    // Edited numbers go out as the number they read as; a copy holds the characters shown.
    valid("edited, CR negative", Edited("ZZ,ZZ9.99CR"), "40F16BF2F3F44BF5F0C3D9", "-1234.50",
          "-1234.50", "-1234.50", " 1,234.50CR");
    valid("edited, zero suppressed, trailing blank sign", Edited("ZZ9.99-"), "4040F04BF0F540",
          "0.05", "0.05", "0.05", "  0.05 ");
    // 36 nines before the point and two digits after it are more than a double or a 64-bit integer
    // can hold, so a conversion through either would change the digits.
    valid("edited, 38 digits exact", Edited("9(36).99"),
          QByteArray("F9").repeated(36) + "4BF9F1",
          QByteArray("9").repeated(36) + ".91", QByteArray("9").repeated(36) + ".91",
          QByteArray("9").repeated(36) + ".91", QString(36, QLatin1Char('9')) + ".91");

    // A value that does not decode.
    const auto invalid = [&](const char* name, const ElementType& type, const QByteArray& hex,
                             const QByteArray& mark, const QString& copied) {
        // Only a mark with a comma gets CSV quotes here, as in the zoned case below. The JSON rows
        // add quotes without escaping. Both suffice while the marks hold no double quote,
        // backslash or line break; a new case with one needs more than this.
        const QByteArray quoted =
            mark.contains(',') ? '"' + QByteArray(mark).replace('"', "\"\"") + '"' : mark;
        QTest::addRow("%s, csv, mark", name)
            << type << hex << false << csv << InvalidValues::Mark << quoted << copied;
        QTest::addRow("%s, tsv, mark", name)
            << type << hex << false << tsv << InvalidValues::Mark << mark << copied;
        QTest::addRow("%s, jsonl, mark", name)
            << type << hex << false << json << InvalidValues::Mark << '"' + mark + '"' << copied;
        // In the empty mode CSV and TSV write no bytes for the field, while JSON Lines writes null
        // so that the key keeps a value. The expected copy is still the mark.
        QTest::addRow("%s, csv, empty", name)
            << type << hex << false << csv << InvalidValues::Empty << QByteArray() << copied;
        QTest::addRow("%s, tsv, empty", name)
            << type << hex << false << tsv << InvalidValues::Empty << QByteArray() << copied;
        QTest::addRow("%s, jsonl, empty: null", name)
            << type << hex << false << json << InvalidValues::Empty << QByteArray("null")
            << copied;
    };
    invalid("packed, all blanks", Packed(7, 2), "40404040",
            "#INVALID[40 40 40 40: all blanks]", "#INVALID[40 40 40 40: all blanks]");
    invalid("packed, all zero bytes", Packed(7, 2), "00000000",
            "#INVALID[00 00 00 00: all 0x00 bytes]", "#INVALID[00 00 00 00: all 0x00 bytes]");
    // Positions in the reason count from 1, so byte 2 is the 40 between F1 and F2.
    invalid("zoned, a blank among the digits (a comma in the reason)",
            ZonedOf(ZonedSign::TrailingOverpunch, 3, 0), "F140F2",
            "#INVALID[F1 40 F2: byte 2 is 0x40, not a digit]",
            "#INVALID[F1 40 F2: byte 2 is 0x40, not a digit]");
    invalid("edited, a letter among the digits", Edited("ZZ9.99-"), "40F1C14BF5F060",
            "#INVALID[40 F1 C1 4B F5 F0 60: byte 3 is 'A' where the picture ZZ9.99- has a "
            "digit]",
            "#INVALID[40 F1 C1 4B F5 F0 60: byte 3 is 'A' where the picture ZZ9.99- has a "
            "digit]");
    // A 9 in a picture always shows a digit, so blanks there cannot be read as a suppressed zero.
    invalid("edited, all blanks where the picture has a 9", Edited("ZZ9"), "404040",
            "#INVALID[40 40 40: all blanks]", "#INVALID[40 40 40: all blanks]");
    invalid("float of three bytes", Float(FloatForm::Ieee), "3FC000",
            "#INVALID[3F C0 00: a floating-point number has 4 or 8 bytes, not 3]",
            "#INVALID[3F C0 00: a floating-point number has 4 or 8 bytes, not 3]");
}

// The loaded export, the command line's export and the copy write the same value.

void ExportDecodedTest::decodedValues() {
    QFETCH(ElementType, type);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, trim);
    QFETCH(ExportFormat, format);
    QFETCH(InvalidValues, invalid);
    QFETCH(QByteArray, field);
    QFETCH(QString, copied);
    const QByteArray value = QByteArray::fromHex(bytes);
    // The element length comes from the decoded bytes, not from the hex text, which is twice as
    // long.
    const Layout layout = TypedLayout(type, static_cast<int>(value.size()));
    const QByteArray record = QByteArray::fromHex("C1C2") + value;
    // Two equal records show that the value is also right after a first record, where a wrong
    // record length would shift the bytes.
    const QByteArray data = record + record;
    const ExportOptions options = Options(format, invalid, trim);
    const QByteArray expected = TwoRecords(format, field);

    const auto text = Indexed(data, layout.records);
    QCOMPARE(WrittenOnOneThread(*text, layout, options), expected);
    Workspace workspace;
    workspace.Write("data.dat", data);
    QCOMPARE(Streamed(workspace.Path("data.dat"), layout, options), expected);

    RecordModel model;
    model.SetColumnCount(2);
    model.SetRecords(text, layout, 2, true);
    // The range is first row, last row, first column, last column, both ends included: one record
    // with both its elements. The last argument asks for a caption line, which is left out here.
    const std::optional<CopiedCells> copy = CopyCells(model, {0, 0, 0, 1}, false);
    QVERIFY(copy);
    QCOMPARE(copy->text, "AB\t" + copied + "\n");
}

// The fields differ in what precedes the failing record: CSV and TSV have written a caption line,
// JSON Lines only the first record. The empty caption also drops the quoted name from the message.
void ExportDecodedTest::failStopsAtTheRecord_data() {
    QTest::addColumn<ExportFormat>("format");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QByteArray>("before"); // what is written before the record that fails
    QTest::addColumn<QString>("message");
    QTest::newRow("csv") << ExportFormat::Csv << "V" << QByteArray("E,V\r\nAB,1234.50\r\n")
                         << "Cannot export record 2: element 2 \"V\" does not decode (all "
                            "blanks; bytes 40 40 40 40).";
    QTest::newRow("jsonl") << ExportFormat::JsonLines << "V"
                           << QByteArray("{\"E\": \"AB\", \"V\": 1234.50}\n")
                           << "Cannot export record 2: element 2 \"V\" does not decode (all "
                              "blanks; bytes 40 40 40 40).";
    QTest::newRow("no caption") << ExportFormat::Tsv << "" << QByteArray("E\t\nAB\t1234.50\n")
                                << "Cannot export record 2: element 2 does not decode (all "
                                   "blanks; bytes 40 40 40 40).";
}

// --invalid=fail: the records before the value are written, then the error names the record

// (from 1), the element's number and its caption; the same on one thread and on two.

void ExportDecodedTest::failStopsAtTheRecord() {
    QFETCH(ExportFormat, format);
    QFETCH(QString, caption);
    QFETCH(QByteArray, before);
    QFETCH(QString, message);
    Layout layout = TypedLayout(Packed(7, 2), 4);
    layout.captions[1] = caption;
    const ExportOptions options = Options(format, InvalidValues::Fail);
    const auto text = Indexed(ThreeRecords, layout.records);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    try {
        WriteRecords(buffer, {*text, layout}, options);
        // Reached only if no exception came; QFAIL records the failure and leaves the test, so a
        // silent success cannot pass.
        QFAIL("no error");
    } catch (const InvalidValueError& error) {
        QCOMPARE(error.Text(), message);
        QCOMPARE(error.Record(), 2LL);
        QCOMPARE(error.Element(), 2);
    }
    // Checked after the exception: the output must end exactly behind record 1, with no part of
    // record 2, not even its valid first element AB.
    QCOMPARE(buffer.data(), before);

    Workspace workspace;
    workspace.Write("data.dat", ThreeRecords);
    // Sizes of 1 and 4 bytes are smaller than the 6-byte record, and the last is far larger than
    // the 18-byte input, so the result must not depend on how the chunk size relates to the record
    // length.
    for (const std::size_t chunk : {std::size_t{1}, std::size_t{4}, std::size_t{1} << 20}) {
        QBuffer streamed;
        streamed.open(QIODevice::WriteOnly);
        StreamSource source{workspace.Path("data.dat"), layout};
        source.chunkSize = chunk;
        source.format = layout.records;
        try {
            StreamRecords(streamed, source, options);
            QFAIL("no error");
        } catch (const InvalidValueError& error) {
            QCOMPARE(error.Text(), message);
        }
        QCOMPARE(streamed.data(), before);
    }
}

// The same in a file of many records, whose block is formatted in pieces by two threads: the
// first invalid value stops the export even when a later piece holds another, and every record
// before it is written once, in order.
void ExportDecodedTest::failStopsAtTheRecordInALateBlockPiece() {
    Layout layout = TypedLayout(Packed(7, 2), 4);
    const QByteArray good = ThreeRecords.left(6);
    const QByteArray bad = ThreeRecords.mid(6, 6);
    // The first bad value is in record 20001 and the second in record 25002. Were a later piece's
    // error reported first, the record number checked below would be 25002.
    const QByteArray data =
        good.repeated(20000) + bad + good.repeated(5000) + bad + ThreeRecords.right(6);
    const ExportOptions options = Options(ExportFormat::Csv, InvalidValues::Fail);
    const QByteArray before = "E,V\r\n" + QByteArray("AB,1234.50\r\n").repeated(20000);
    Workspace workspace;
    workspace.Write("data.dat", data);
    // The input is 150018 bytes, so one mebibyte exceeds it. 60000 bytes are exactly 10000
    // records, which puts record 20001 at a multiple of the chunk size, with both bad records
    // beyond two full chunks.
    for (const std::size_t chunk : {std::size_t{1} << 20, std::size_t{60000}}) {
        QBuffer streamed;
        streamed.open(QIODevice::WriteOnly);
        StreamSource source{workspace.Path("data.dat"), layout};
        source.chunkSize = chunk;
        source.format = layout.records;
        try {
            StreamRecords(streamed, source, options);
            QFAIL("no error");
        } catch (const InvalidValueError& error) {
            QCOMPARE(error.Record(), 20001LL);
            QCOMPARE(error.Element(), 2);
        }
        // The size is compared first because a number is readable on failure; the content, 240005
        // bytes when right, is then only checked for equality.
        QCOMPARE(streamed.data().size(), before.size());
        QVERIFY(streamed.data() == before);
    }
}

// Status 0 is a finished export, 1 an export stopped by a value and 2 a mistake in the arguments.
// With status 2 nothing, not even the caption line, may reach the output.
void ExportDecodedTest::commandLine_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QString>("err");
    const QStringList base{"export", "--layout", "own.ini"};
    QTest::newRow("mark by default")
        << base + QStringList{"data.dat"} << 0
        << QByteArray("E,V\r\nAB,1234.50\r\nCD,#INVALID[40 40 40 40: all blanks]\r\nEF,0.01\r\n")
        << "";
    // In one column a decoded number stands bare and a mark is a string, so a reader of the JSON
    // can tell them apart by type.
    QTest::newRow("mark, jsonl")
        << base + QStringList{"--invalid=mark", "--format=jsonl", "data.dat"} << 0
        << QByteArray("{\"E\": \"AB\", \"V\": 1234.50}\n"
                      "{\"E\": \"CD\", \"V\": \"#INVALID[40 40 40 40: all blanks]\"}\n"
                      "{\"E\": \"EF\", \"V\": 0.01}\n")
        << "";
    // Gives the option's value as a separate argument and in capitals, so both spellings must be
    // accepted alongside the form with an equals sign.
    QTest::newRow("empty") << base + QStringList{"--invalid", "EMPTY", "--no-header", "data.dat"}
                           << 0 << QByteArray("AB,1234.50\r\nCD,\r\nEF,0.01\r\n") << "";
    QTest::newRow("empty, jsonl: null")
        << base + QStringList{"--invalid=empty", "--format", "jsonl", "data.dat"} << 0
        << QByteArray("{\"E\": \"AB\", \"V\": 1234.50}\n{\"E\": \"CD\", \"V\": null}\n"
                      "{\"E\": \"EF\", \"V\": 0.01}\n")
        << "";
    // Output already written stays on standard output; the status and the error text are what tell
    // the caller that it is incomplete.
    QTest::newRow("fail: status 1, the records before it written")
        << base + QStringList{"--invalid=fail", "data.dat"} << 1
        << QByteArray("E,V\r\nAB,1234.50\r\n")
        << "lintavo: Cannot export record 2: element 2 \"V\" does not decode (all blanks; "
           "bytes 40 40 40 40).\n";
    QTest::newRow("an unknown word")
        << base + QStringList{"--invalid=skip", "data.dat"} << 2 << QByteArray()
        << "lintavo export: unknown --invalid \"skip\": mark, empty or fail\n"
           "Try 'lintavo export --help'.\n";
    // The option stands last, so there is no following argument to take as its value.
    QTest::newRow("no word") << base + QStringList{"data.dat", "--invalid"} << 2 << QByteArray()
                             << "lintavo export: --invalid needs a value\n"
                                "Try 'lintavo export --help'.\n";
}

// Standard output and the error text are compared in full and separately, so a message that strays
// into the exported data fails the test.
void ExportDecodedTest::commandLine() {
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QByteArray, out);
    QFETCH(QString, err);
    Workspace workspace;
    workspace.Write("own.ini", ThreeRecordsLayout);
    workspace.Write("data.dat", ThreeRecords);
    const ProgramRun run = RunProgram(workspace, arguments);
    QCOMPARE(run.status, status);
    QCOMPARE(run.out, out);
    QCOMPARE(run.err, err);
}

// An export to a file that stops at a value leaves no file, and an old file as it was.

void ExportDecodedTest::failLeavesTheOutputFileAsItWas() {
    // The first run aims at an existing file and the second at a new name; both stop at record 2,
    // after record 1 has been formatted.
    Workspace workspace;
    workspace.Write("own.ini", ThreeRecordsLayout);
    workspace.Write("data.dat", ThreeRecords);
    workspace.Write("old.csv", "old\r\n");
    ProgramRun run = RunProgram(workspace, {"export", "--layout", "own.ini", "--invalid=fail",
                                            "-o", "old.csv", "data.dat"});
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.startsWith("lintavo: Cannot export record 2: "), qPrintable(run.err));
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(workspace.Read("old.csv"), QByteArray("old\r\n"));
    run = RunProgram(workspace, {"export", "--layout", "own.ini", "--invalid=fail", "-o",
                                 "new.csv", "data.dat"});
    QCOMPARE(run.status, 1);
    // Hidden files are listed too, so a temporary file left behind by either run would show up, as
    // would new.csv. The expected names are in the sorted order that entryList gives by default.
    QCOMPARE(QDir(workspace.Path("")).entryList(QDir::Files | QDir::Hidden),
             QStringList({"data.dat", "old.csv", "own.ini"}));
}

// The command line's export on two threads, block by block, writes the bytes and counts the

// records that WriteRecords does on one thread.

// Copy of typed cells: each as the grid shows it, an invalid value as its mark; the captions

// and the HTML table alike.

void ExportDecodedTest::copyOfTypedCells() {
    // The captions go to the model separately, and the copy is asked for its caption line, so the
    // expected text starts with E and V.
    Layout layout = TypedLayout(Packed(7, 2), 4);
    const auto text = Indexed(ThreeRecords, layout.records);
    RecordModel model;
    model.SetColumnCount(2);
    model.SetCaption(0, "E");
    model.SetCaption(1, "V");
    model.SetRecords(text, layout, 2, true);
    const std::optional<CopiedCells> copy = CopyCells(model, {0, 2, 0, 1}, true);
    QVERIFY(copy);
    QCOMPARE(copy->text,
             QString("E\tV\nAB\t1234.50\nCD\t#INVALID[40 40 40 40: all blanks]\nEF\t0.01\n"));
    QVERIFY(copy->html.contains("<tr><td>CD</td><td>#INVALID[40 40 40 40: all blanks]</td></tr>"));
    // A row past the records copies nothing, never a mark (one cell: no line break either).
    model.SetDataRowCount(4);
    // The three records are rows 0 to 2, so row 3 exists only through the raised row count.
    // Copying both its cells gives the tab and the line break with nothing between them.
    QCOMPARE(CopyCells(model, {3, 3, 1, 1}, false)->text, QString());
    QCOMPARE(CopyCells(model, {3, 3, 0, 1}, false)->text, QString("\t\n"));
}

// Elements of plain text (the default code page) keep their bytes exactly, Latin-1 read where

// they are not UTF-8, beside typed ones.

void ExportDecodedTest::plainTextKeepsItsBytes() {
    // Elements are a start, counted from 1, and a length: four bytes of plain text, then two bytes
    // of packed digits, six in all. Only the second gets a type, so the first stays on the plain
    // text path.
    ElementLayout elements(StandardElements);
    elements[0] = {1, 4};
    elements[1] = {5, 2};
    Layout layout = Layout::Of(elements, 2, {"T", "P"});
    layout.records.kind = RecordFormatKind::Fixed;
    layout.records.length = 6;
    layout.types[1] = Packed(3, 0);
    // The byte E9 followed by a comma is not valid UTF-8, so it is read as Latin-1 e acute and
    // written as the two UTF-8 bytes C3 A9. The comma makes CSV quote the field, and 123D is -123.
    const QByteArray data = QByteArray("0 \xe9,") + QByteArray::fromHex("123D");
    const auto text = Indexed(data, layout.records);
    QCOMPARE(WrittenOnOneThread(*text, layout, Options(ExportFormat::Csv, InvalidValues::Mark)),
             QByteArray("T,P\r\n\"0 \xc3\xa9,\",-123\r\n"));
    QCOMPARE(WrittenOnOneThread(*text, layout,
                                Options(ExportFormat::JsonLines, InvalidValues::Mark)),
             QByteArray("{\"T\": \"0 \xc3\xa9,\", \"P\": -123}\n"));
}

// Whatever bytes a typed column holds, the fast writer writes what the full decoder gives, or

// leaves the field to it; the values most records hold it writes itself.

QTEST_MAIN(ExportDecodedTest)
#include "test_export_decoded.moc"
