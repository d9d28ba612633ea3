// Records that end inside a typed element or before it: one table of elements, each run through
// every path that reads a value (the grid's cell, its tooltip and copy, Find, Check Field Values,
// Next Invalid Value, the export on one thread and the command line's two-thread export). A
// value the record holds in part is invalid ("holds 2 of its 4 bytes"), never read from the
// bytes that are there; one wholly past the record's end is absent, as an occurrence past its
// count; text is shown as far as it goes.
#include "records/model/CellDescription.h"
#include "records/values/ElementDecoding.h"
#include "ExportFixtures.h"
#include "records/check/FieldCheck.h"
#include "records/cutting/OdoCutting.h"
#include "ProgramRun.h"
#include "records/check/KindCheckReport.h"
#include "records/kinds/RecordKindMatch.h"
#include "records/model/RecordModel.h"
#include "records/search/RecordSearch.h"
#include "TestSupport.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace lintavo;
using namespace lintavo::test;

namespace {

// The element under test in code page 037 after 2 bytes of text ("AB").
struct ShortCase {
    ElementType type;
    QByteArray whole; // a valid value's bytes
    QString shown;    // what the grid shows for them
};

QByteArray Ab() {
    return QByteArray::fromHex("C1C2"); // "AB" in 037
}

ElementType National() {
    return OfKind(ElementKind::National);
}

} // namespace

class ShortRecordsTest : public QObject {
    Q_OBJECT
private slots:
    void typedElementHeldInPart_data();
    void typedElementHeldInPart();
    void typedElementPastTheEnd_data() { typedElementHeldInPart_data(); }
    void typedElementPastTheEnd();
    void textIsShownAsFarAsItGoes();
    void kindKeyHeldInPartSelectsNoKind();
    void occursCountHeldInPartIsNoCount();
    void trailerSumHeldInPartIsNoSum();
    void commandLineExportOfShortRdwRecords();

private:
    // The records: one whole value, then the last record `held` bytes of it.
    static QByteArray File(const QByteArray& whole, int held) {
        return Ab() + whole + Ab() + whole.left(held);
    }
};

void ShortRecordsTest::typedElementHeldInPart_data() {
    QTest::addColumn<ElementType>("type");
    QTest::addColumn<QByteArray>("whole");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("held");
    // Each value's first bytes read as another value of the same type: the fault shown.
    QTest::newRow("binary, 2 of 4 bytes (00 01 read as 1)")
        << Binary(9) << QByteArray::fromHex("00010000") << "65536" << 2;
    QTest::newRow("binary little-endian, 1 of 2 bytes")
        << Binary(4, 0, true, ByteOrder::Little) << QByteArray::fromHex("0501") << "261" << 1;
    QTest::newRow("zoned, 2 of 4 bytes (F5 F6 read as 56)")
        << ZonedOf(ZonedSign::Unsigned, 4, 0) << QByteArray::fromHex("F5F6F7F8") << "5678" << 2;
    QTest::newRow("zoned trailing sign, 3 of 4 bytes")
        << ZonedOf(ZonedSign::TrailingOverpunch, 4, 2) << QByteArray::fromHex("F1F2F3D4")
        << "-12.34" << 3;
    QTest::newRow("packed, 2 of 3 bytes")
        << Packed(5, 0) << QByteArray::fromHex("12345C") << "12345" << 2;
    QTest::newRow("float IEEE, 4 of 8 bytes")
        << Float(FloatForm::Ieee) << QByteArray::fromHex("4012666666666666") << "4.5999999999999996"
        << 4;
    QTest::newRow("float IBM, 2 of 4 bytes")
        << Float(FloatForm::Ibm) << QByteArray::fromHex("41100000") << "1" << 2;
    QTest::newRow("edited ZZ9.99, 3 of 6 bytes (\"  1\" read as 1)")
        << Edited("ZZ9.99") << QByteArray::fromHex("4040F14BF5F0") << "  1.50" << 3;
    QTest::newRow("national, 2 of 4 bytes")
        << National() << QByteArray::fromHex("00410042") << "AB" << 2;
}

void ShortRecordsTest::typedElementHeldInPart() {
    QFETCH(ElementType, type);
    QFETCH(QByteArray, whole);
    QFETCH(QString, shown);
    QFETCH(int, held);
    const int width = static_cast<int>(whole.size());
    const Layout layout = TypedLayout(type, width);
    const QByteArray bytes = File(whole, held);
    const auto text = Indexed(bytes, layout.records);
    QCOMPARE(text->LineCount(), std::size_t{2});
    const QString reason = QStringLiteral("holds %1 of its %2 bytes").arg(held).arg(width);

    // The grid: the whole value, then the mark with its bytes; tooltip and copy say why.
    RecordModel model;
    model.SetRecords(text, layout, 2, true);
    QCOMPARE(model.DisplayText(0, 1), shown);
    CellLook look;
    const QString mark = model.DisplayText(1, 1, &look);
    QCOMPARE(look.status, ValueStatus::Invalid);
    QCOMPARE(mark, InvalidMarkText(
                       {bytes.constData() + bytes.size() - held, static_cast<std::size_t>(held)}));
    QCOMPARE(QString::fromStdString(model.CellValue(1, 1).reason), reason);
    QVERIFY2(DescribeCell(model, 1, 1).contains("Invalid: " + reason),
             qPrintable(DescribeCell(model, 1, 1)));
    QVERIFY(model.CopyText(1, 1).startsWith("#INVALID["));
    QVERIFY(model.CopyText(1, 1).endsWith(": " + reason + "]"));
    QVERIFY(!model.Absent(1, 1));

    // Check Field Values and Next Invalid Value.
    const FieldCheck check = CheckFieldValues(*text, layout);
    QCOMPARE(check.elements[1].Count(FieldFault::Invalid), std::uint64_t{1});
    QCOMPARE(check.elements[1].First(FieldFault::Invalid), 1LL);
    const InvalidValueHit next = FindInvalidValue(*text, layout, {}, SearchDirection::Forward);
    QCOMPARE(next.cell.row, 1);
    QCOMPARE(next.cell.column, 1);

    // Find: the mark is found where the grid shows it, and the value's first bytes are not
    // found as the number they would read as.
    const SearchSpace space{*text, layout};
    const SearchResult found =
        FindCell(space, SearchPatterns(QStringLiteral("\u2717")), {}, {}, SearchDirection::Forward);
    QCOMPARE(found.cell.row, 1);
    QCOMPARE(found.cell.column, 1);

    // The export, its fast path (every column typed) and the command line's: marked with the
    // reason, left empty, or stopping at record 2.
    for (const auto& [format, start] :
         {std::pair{ExportFormat::Csv, QByteArray("AB,")},
          std::pair{ExportFormat::JsonLines, QByteArray("{\"E\": \"AB\", \"V\": ")}}) {
        const ExportOptions mark = Options(format, InvalidValues::Mark);
        const QByteArray written = WrittenOnOneThread(*text, layout, mark);
        const QByteArray last = written.split('\n').at(format == ExportFormat::Csv ? 2 : 1);
        QVERIFY2(last.startsWith(start + (format == ExportFormat::Csv ? "" : "\"") + "#INVALID["),
                 written.constData());
        QVERIFY2(last.contains(": " + reason.toUtf8() + "]"), written.constData());
        QTemporaryDir dir;
        const QString path = dir.filePath("records.dat");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        QCOMPARE(Streamed(path, layout, mark), written);
        Layout onlyTyped = layout;
        ExportOptions fast = mark;
        fast.firstColumn = 1; // the typed column alone: its fast writer writes the first record
        QCOMPARE(Streamed(path, onlyTyped, fast), WrittenOnOneThread(*text, onlyTyped, fast));
        QVERIFY(WrittenOnOneThread(*text, onlyTyped, fast).contains(reason.toUtf8()));
    }
    const ExportOptions empty = Options(ExportFormat::JsonLines, InvalidValues::Empty);
    QVERIFY(WrittenOnOneThread(*text, layout, empty).endsWith("{\"E\": \"AB\", \"V\": null}\n"));
    try {
        WrittenOnOneThread(*text, layout, Options(ExportFormat::Csv, InvalidValues::Fail));
        QFAIL("the export did not stop at the value held in part");
    } catch (const InvalidValueError& error) {
        QCOMPARE(error.Record(), 2LL);
        QCOMPARE(error.Element(), 2);
    }
}

void ShortRecordsTest::typedElementPastTheEnd() {
    QFETCH(ElementType, type);
    QFETCH(QByteArray, whole);
    const int width = static_cast<int>(whole.size());
    const Layout layout = TypedLayout(type, width);
    const auto text = Indexed(File(whole, 0), layout.records);
    QCOMPARE(text->LineCount(), std::size_t{2});

    RecordModel model;
    model.SetRecords(text, layout, 2, true);
    CellLook look;
    QCOMPARE(model.DisplayText(1, 1, &look), QString());
    QCOMPARE(look.status, ValueStatus::Valid);
    QCOMPARE(model.CopyText(1, 1), QString());
    QVERIFY(model.Absent(1, 1));
    const QString tooltip = DescribeCell(model, 1, 1);
    QVERIFY2(tooltip.contains("past the record's end") && !tooltip.contains("Invalid"),
             qPrintable(tooltip));

    const FieldCheck check = CheckFieldValues(*text, layout);
    QCOMPARE(check.elements[1].Count(FieldFault::Invalid), std::uint64_t{0});
    QVERIFY(!FindInvalidValue(*text, layout, {}, SearchDirection::Forward).cell.IsValid());
    const SearchSpace space{*text, layout};
    QVERIFY(
        !FindCell(space, SearchPatterns(QStringLiteral("\u2717")), {}, {}, SearchDirection::Forward)
             .cell.IsValid());

    // Empty in CSV, null in JSON Lines; --invalid=fail does not stop.
    QVERIFY(WrittenOnOneThread(*text, layout, Options(ExportFormat::Csv, InvalidValues::Fail))
                .endsWith("\r\nAB,\r\n"));
    QVERIFY(WrittenOnOneThread(*text, layout, Options(ExportFormat::JsonLines, InvalidValues::Mark))
                .endsWith("{\"E\": \"AB\", \"V\": null}\n"));
}

void ShortRecordsTest::textIsShownAsFarAsItGoes() {
    const Layout layout = TypedLayout(TextIn(37), 4);
    const auto text = Indexed(File(QByteArray::fromHex("C3C4C5C6"), 2), layout.records);
    RecordModel model;
    model.SetRecords(text, layout, 2, true);
    CellLook look;
    QCOMPARE(model.DisplayText(1, 1, &look), QStringLiteral("CD"));
    QCOMPARE(look.status, ValueStatus::Valid);
    QCOMPARE(CheckFieldValues(*text, layout).elements[1].Count(FieldFault::Invalid),
             std::uint64_t{0});
    QVERIFY(WrittenOnOneThread(*text, layout, Options(ExportFormat::Csv, InvalidValues::Fail))
                .endsWith("\r\nAB,CD\r\n"));
}

void ShortRecordsTest::kindKeyHeldInPartSelectsNoKind() {
    // A zoned key of 2 digits: F0 F1 is kind ONE, F0 F0 kind ZERO; a record that holds only the
    // key's first byte F0 must not read as the key 0.
    Layout layout = TypedLayout(TextIn(37), 2);
    layout.types[0] = ZonedOf(ZonedSign::Unsigned, 2, 0);
    RecordKinds& kinds = layout.kinds;
    kinds.key = {KeyPart{1, 0, 0}};
    for (const char* number : {"1", "0"}) {
        RecordKind kind;
        kind.name = number[0] == '1' ? QStringLiteral("ONE") : QStringLiteral("ZERO");
        kind.values = {KeyValue{KeyValuePart{KeyValueText{KeyValueForm::Bare, number}, {}}}};
        kinds.kinds.push_back(kind);
    }
    const KindMatcher matcher(layout);
    QVERIFY2(matcher.Problems().isEmpty(), qPrintable(matcher.Problems().join('\n')));
    for (const auto& [hex, kind] : {std::pair{"F0F1", 0}, std::pair{"F0F0", 1},
                                    std::pair{"F0", UnknownKind}, std::pair{"", UnknownKind}}) {
        const QByteArray record = QByteArray::fromHex(hex);
        QCOMPARE(matcher.KindOf({record.constData(), static_cast<std::size_t>(record.size())}),
                 kind);
    }
}

void ShortRecordsTest::occursCountHeldInPartIsNoCount() {
    // A 2-byte binary count, then up to 3 occurrences of 1 byte: a record of one byte holds
    // half the count, which must not be read as count 0.
    ElementLayout elements(StandardElements);
    elements[0] = {1, 2};
    elements[1] = {3, 1};
    elements[2] = {4, 1};
    elements[3] = {5, 1};
    Layout layout = Layout::Of(elements, 4, {"N", "O1", "O2", "O3"});
    layout.types[0] = Binary(4);
    layout.odoTables = {OdoTable{1, 2, 4, 1, 0, 3}};
    OdoCut cut;
    CutOdoRecord(std::string_view("\x00", 1), layout, cut);
    QCOMPARE(cut.badCountElement, 0);
    QVERIFY2(QString::fromStdString(cut.reason).contains("holds 1 of its 2 bytes"),
             cut.reason.c_str());
    CutOdoRecord(std::string_view("\x00\x01X", 3), layout, cut);
    QVERIFY(cut.Valid());
    QCOMPARE(cut.absent, (std::vector<char>{0, 0, 1, 1}));
}

void ShortRecordsTest::trailerSumHeldInPartIsNoSum() {
    // Details of 4-digit amounts and a trailer whose 4-digit sum the record holds 3 digits of:
    // "004" must not be read as the sum 4 of the details, 1 + 3. An amount past its detail
    // record's end is absent.
    ElementLayout elements(StandardElements);
    elements[0] = {1, 1};
    elements[1] = {2, 4};
    elements[2] = {2, 4};
    Layout layout = Layout::Of(elements, 3, {"TYPE", "AMOUNT", "SUM"});
    layout.types[1] = ZonedOf(ZonedSign::Unsigned, 4, 0);
    layout.types[2] = ZonedOf(ZonedSign::Unsigned, 4, 0);
    RecordKinds& kinds = layout.kinds;
    kinds.key = {KeyPart{1, 0, 0}};
    RecordKind detail;
    detail.name = QStringLiteral("D");
    detail.values = {KeyValue{KeyValuePart{KeyValueText{KeyValueForm::Quoted, "D"}, {}}}};
    detail.elements = {1, 2};
    RecordKind trailer;
    trailer.name = QStringLiteral("T");
    trailer.values = {KeyValue{KeyValuePart{KeyValueText{KeyValueForm::Quoted, "T"}, {}}}};
    trailer.elements = {1, 3};
    trailer.sumElement = 3;
    trailer.sumKind = QStringLiteral("D");
    trailer.sumOf = 2;
    kinds.kinds = {detail, trailer};
    for (const auto& [file, passed] :
         {std::pair{"D0001\nD0003\nT0004\n", true}, std::pair{"D0001\nD0003\nT004\n", false},
          // A detail that ends before its amount adds nothing, as the grid shows nothing.
          std::pair{"D0001\nD\nD0003\nT0004\n", true}}) {
        const auto text = Indexed(file, layout.records);
        const KindCheck check = CheckRecordKinds(*text, layout);
        QVERIFY2(check.Passed() == passed, qPrintable(FormatKindCheck(check, layout)));
        if (!passed)
            QVERIFY2(check.failures.join('\n').contains("holds 3 of its 4 bytes"),
                     qPrintable(check.failures.join('\n')));
    }
}

// The command line's export of RDW records shorter than the layout: the value the second
// record holds in part is marked with the reason, and --invalid=fail stops there.
void ShortRecordsTest::commandLineExportOfShortRdwRecords() {
    Workspace workspace;
    workspace.Write("own.ini", "[General]\r\nNumCols=3\r\n[ColNames]\r\nElCaption1=E\r\n"
                               "ElCaption2=V\r\nElCaption3=T\r\n[ColStartingPoints]\r\n"
                               "ElStart1=1\r\nElStart2=3\r\nElStart3=7\r\n[ColNumChars]\r\n"
                               "ElNumChars1=2\r\nElNumChars2=4\r\nElNumChars3=4\r\n"
                               "[Records]\r\nFormat=rdw\r\n[ElementTypes]\r\n"
                               "Element2=binary start=3 length=4 digits=9 scale=0 signed=yes "
                               "order=big\r\n");
    workspace.Write("data.rdw", QByteArray::fromHex("000E0000") + "AB" +
                                    QByteArray::fromHex("00010000") + "WXYZ" +
                                    QByteArray::fromHex("00080000") + "AB" +
                                    QByteArray::fromHex("0001"));
    ProgramRun run = RunProgram(workspace, {"export", "--layout", "own.ini", "data.rdw"});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, QByteArray("E,V,T\r\nAB,65536,WXYZ\r\n"
                                 "AB,#INVALID[00 01: holds 2 of its 4 bytes],\r\n"));
    run = RunProgram(workspace, {"export", "--layout", "own.ini", "--format", "jsonl", "data.rdw"});
    // Text past the record's end stays empty text, as it always was.
    QVERIFY2(run.out.endsWith("{\"E\": \"AB\", \"V\": \"#INVALID[00 01: holds 2 of its 4 "
                              "bytes]\", \"T\": \"\"}\n"),
             run.out.constData());
    run = RunProgram(workspace, {"export", "--layout", "own.ini", "--invalid=fail", "data.rdw"});
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.startsWith("lintavo: Cannot export record 2: ") &&
                 run.err.contains("holds 2 of its 4 bytes"),
             qPrintable(run.err));
}

QTEST_MAIN(ShortRecordsTest)
#include "test_short_records.moc"
