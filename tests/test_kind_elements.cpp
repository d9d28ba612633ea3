// A layout with record kinds judges each record by its own kind's elements only: the rule and
// its table (KindElements), and the record model, Check Field Values, the next invalid value,
// Find, Export and `lintavo export` over every record of a small EBCDIC file of a header,
// details and a trailer where two values are planted bad. A record of no kind keeps every
// element.
#include "records/check/FieldCheck.h"
#include "records/cutting/KindElements.h"
#include "records/framing/RecordFileLoading.h"
#include "records/kinds/RecordKindIndex.h"
#include "records/model/CellCopy.h"
#include "records/model/CellDescription.h"
#include "records/model/RecordModel.h"
#include "records/output/MappedExport.h"
#include "records/output/RecordExport.h"
#include "records/search/RecordSearch.h"
#include "store/IniFile.h"
#include "store/Layout.h"
#include "KindFixtures.h"
#include "ProgramRun.h"
#include "TestSupport.h"

#include <QBuffer>
#include <QtTest>

using namespace lintavo;
using lintavo::test::ProgramRun;
using lintavo::test::RunProgram;
using lintavo::test::Workspace;

namespace {

// 12-byte EBCDIC records, kinds by the first byte: HEADER (1 Type, 2 RunDate zoned 8),
// DETAIL (1, 3 Name text 4, 4 Balance packed 7.2, 5 Count zoned 3), TRAILER (1, 6 Total
// packed 11.2). Every element lies over other kinds' bytes, where it would not decode.
const QByteArray EbcdicLayout =
    "[General]\r\nNumCols=6\r\n"
    "[ColNames]\r\nElCaption1=Type\r\nElCaption2=RunDate\r\nElCaption3=Name\r\n"
    "ElCaption4=Balance\r\nElCaption5=Count\r\nElCaption6=Total\r\n"
    "[ColStartingPoints]\r\nElStart1=1\r\nElStart2=2\r\nElStart3=2\r\nElStart4=6\r\n"
    "ElStart5=10\r\nElStart6=2\r\n"
    "[ColNumChars]\r\nElNumChars1=1\r\nElNumChars2=8\r\nElNumChars3=4\r\nElNumChars4=4\r\n"
    "ElNumChars5=3\r\nElNumChars6=6\r\n"
    "[Records]\r\nFormat=fixed\r\nLength=12\r\nCodePage=037\r\n"
    "[ElementTypes]\r\nElement2=zoned start=2 length=8 digits=8 sign=unsigned\r\n"
    "Element4=packed start=6 length=4 digits=7 scale=2\r\n"
    "Element5=zoned start=10 length=3 digits=3 sign=unsigned\r\n"
    "Element6=packed start=2 length=6 digits=11 scale=2\r\n"
    "[RecordKinds]\r\nKey=1\r\nKinds=3\r\n"
    "Kind1=HEADER\r\nKind1Values='H'\r\nKind1Elements=1-2\r\n"
    "Kind2=DETAIL\r\nKind2Values='D'\r\nKind2Elements=1,3-5\r\n"
    "Kind3=TRAILER\r\nKind3Values='T'\r\nKind3Elements=1,6\r\n";

// Records 1 to 6: record 4's Balance is all blanks, record 5's Count holds a '*'.
const QByteArray EbcdicRecords = QByteArray::fromHex(
    "C8" "F2F0F2F6F1F2F1F8" "404040"     // H 20261218
    "C4" "C1D3C9C3" "0001234C" "F0F0F5" // D ALIC 12.34 5
    "C4" "C2D6C240" "0000100C" "F0F1F0" // D BOB 1.00 10
    "C4" "C3C1D9D6" "40404040" "F0F0F1" // D CARO (blanks) 1
    "C4" "C4C1D540" "0000500C" "F05CF0" // D DAN 5.00 (0*0)
    "E3" "00000001834C" "4040404040");  // T 18.34

// A record of no kind (X), judged by every element.
const QByteArray NoKindRecord = QByteArray::fromHex("E7" "F1F2F3F4F5F6F7F8" "F1F2F3");

Layout ReadLayoutText(const Workspace& workspace, const QByteArray& text) {
    workspace.Write("K.ini", text);
    IniFile file(workspace.Path("K.ini"), QStringLiteral("K.ini"));
    return ReadLayout(file);
}

struct Loaded {
    explicit Loaded(const QByteArray& data = EbcdicRecords, const QByteArray& ini = EbcdicLayout)
        : bytes(data) {
        layout = ReadLayoutText(workspace, ini);
        text = IndexRecordBytes(std::string_view(bytes.constData(), std::size_t(bytes.size())),
                                layout.records, false);
        kinds = std::make_shared<const KindIndex>(IndexRecordKinds(*text, layout));
        held = KindElements(layout.kinds, layout.CutColumns(), &kinds->kindOf);
        model.SetColumnCount(layout.GridColumns());
        for (int c = 0; c < model.columnCount(); ++c)
            model.SetCaption(c, layout.captions[c]);
        model.SetRecords(text, layout, layout.numCols, true);
        model.ShowKinds(kinds, -1);
    }
    QStringList Row(int row) const {
        QStringList cells;
        for (int c = 0; c < model.columnCount(); ++c)
            cells << model.DisplayText(row, c).trimmed();
        return cells;
    }
    QByteArray Export(ExportOptions options, bool twoThreads = false) const {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        options.kinds = &held;
        const ExportSource source{*text, layout};
        if (twoThreads)
            WriteRecordsOnTwoThreads(out, source, options, 16);
        else
            WriteRecords(out, source, options);
        return out.data();
    }

    Workspace workspace;
    QByteArray bytes;
    Layout layout;
    std::shared_ptr<const LoadedText> text;
    std::shared_ptr<const KindIndex> kinds;
    KindElements held;
    RecordModel model;
};

} // namespace

class KindElementsTest : public QObject {
    Q_OBJECT
private slots:
    void elementOfKind_data();
    void elementOfKind();
    void tableLooksUpEachRecordsKind();
    void modelShowsForeignCellsEmpty();
    void fieldCheckCountsEachElementOverItsKinds_data();
    void fieldCheckCountsEachElementOverItsKinds();
    void nextInvalidValueSkipsForeignCells();
    void findSkipsForeignCells();
    void exportLeavesForeignCellsEmpty_data();
    void exportLeavesForeignCellsEmpty();
    void failNamesTheLayoutsElementNumber();
    void commandLine_data();
    void commandLine();
};

void KindElementsTest::elementOfKind_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("element");
    QTest::addColumn<bool>("held");
    QTest::newRow("header's own") << 0 << 2 << true;
    QTest::newRow("detail's, not the header's") << 0 << 3 << false;
    QTest::newRow("key shared by all") << 2 << 1 << true;
    QTest::newRow("trailer's own") << 2 << 6 << true;
    QTest::newRow("header's, not the trailer's") << 2 << 2 << false;
    QTest::newRow("a kind naming no elements has all") << 3 << 5 << true;
    QTest::newRow("no kind has all") << -1 << 4 << true;
    QTest::newRow("an index past the kinds is no kind") << 9 << 4 << true;
}

void KindElementsTest::elementOfKind() {
    QFETCH(int, kind);
    QFETCH(int, element);
    QFETCH(bool, held);
    Workspace workspace;
    RecordKinds kinds = ReadLayoutText(workspace, EbcdicLayout).kinds;
    RecordKind any; // no elements of its own
    any.name = QStringLiteral("ANY");
    kinds.kinds.push_back(any);
    QCOMPARE(ElementOfKind(kinds, kind, element), held);
    // The table tells the same.
    const std::vector<std::uint8_t> kindOf{static_cast<std::uint8_t>(
        kind >= 0 && kind < static_cast<int>(kinds.kinds.size()) ? kind + 1 : 0)};
    const KindElements table(kinds, 6, &kindOf);
    QCOMPARE(table.Holds(0, element - 1), held);
    QVERIFY(KindsLeaveOutElements(kinds, 6));
}

void KindElementsTest::tableLooksUpEachRecordsKind() {
    Loaded f(EbcdicRecords + NoKindRecord);
    QCOMPARE(f.kinds->KindOfRow(6), -1);
    QVERIFY(f.held.Restricts());
    QCOMPARE(f.held.HeldOf(6), nullptr);           // no kind: every element
    QCOMPARE(f.held.HeldOf(0)[1], std::uint8_t(1)); // the header's RunDate
    QCOMPARE(f.held.HeldOf(0)[2], std::uint8_t(0));
    QVERIFY(f.held.Holds(99, 3)); // past the records: held
    // Kinds that all name every element leave nothing out: no table is needed.
    RecordKinds all = f.layout.kinds;
    for (RecordKind& kind : all.kinds)
        kind.elements.clear();
    QVERIFY(!KindsLeaveOutElements(all, 6));
    QVERIFY(!KindElements(all, 6, &f.kinds->kindOf).Restricts());
}

void KindElementsTest::modelShowsForeignCellsEmpty() {
    Loaded f(EbcdicRecords + NoKindRecord);
    QCOMPARE(f.Row(0), (QStringList{"H", "20261218", "", "", "", "", "HEADER"}));
    QCOMPARE(f.Row(1), (QStringList{"D", "", "ALIC", "12.34", "5", "", "DETAIL"}));
    QCOMPARE(f.Row(5), (QStringList{"T", "", "", "", "", "18.34", "TRAILER"}));
    // A record of no kind shows every element.
    QVERIFY(!f.model.DisplayText(6, 1).isEmpty() && !f.model.DisplayText(6, 5).isEmpty());
    // Plain, never invalid; copied and read by screen readers empty.
    CellLook look;
    look.status = ValueStatus::Invalid;
    QCOMPARE(f.model.DisplayText(1, 1, &look), QString());
    QCOMPARE(look.status, ValueStatus::Valid);
    QCOMPARE(f.model.CellValue(1, 1).status, ValueStatus::Valid);
    QVERIFY(f.model.OutOfKind(1, 1));
    QVERIFY(!f.model.OutOfKind(1, 2));
    QVERIFY(!f.model.OutOfKind(6, 1));
    QCOMPARE(f.model.CopyText(1, 1), QString());
    QCOMPARE(f.model.data(f.model.index(1, 1), Qt::AccessibleTextRole).toString(), QString());
    QCOMPARE(CopyCells(f.model, {0, 1, 0, 6}, false)->text.toStdString(),
             std::string("H\t20261218\t\t\t\t\tHEADER\nD\t\tALIC\t12.34\t5\t\tDETAIL\n"));
    // The tooltip says why the cell is empty, with the element's number as the layout's.
    const QString tip = DescribeCell(f.model, 1, 1);
    QVERIFY2(tip.startsWith("RunDate (element 2)\nRecord 2: not an element of DETAIL records\n"),
             qPrintable(tip));
    QVERIFY2(tip.contains("Kind: DETAIL; here its Name (bytes 2\u20135)"), qPrintable(tip));
    QVERIFY(!tip.contains("Invalid"));
    // One kind shown alone: every cell is its own.
    f.model.ShowKinds(f.kinds, 1);
    QVERIFY(!f.model.OutOfKind(0, 1));
    QVERIFY(!f.model.RecordKindElements().Restricts());
}

void KindElementsTest::fieldCheckCountsEachElementOverItsKinds_data() {
    QTest::addColumn<bool>("noKindRecord");
    QTest::newRow("the kinds' records") << false;
    QTest::newRow("with a record of no kind") << true;
}

void KindElementsTest::fieldCheckCountsEachElementOverItsKinds() {
    QFETCH(bool, noKindRecord);
    Loaded f(noKindRecord ? EbcdicRecords + NoKindRecord : EbcdicRecords);
    // Both the one-thread and the two-thread ways.
    for (const std::size_t split : {std::size_t(0), std::size_t(3)}) {
        FieldCheckOptions options;
        options.kinds = &f.held;
        options.splitAt = split;
        const FieldCheck check = CheckFieldValues(*f.text, f.layout, {}, options);
        QCOMPARE(check.Total(FieldFault::Warning), std::uint64_t(0));
        // The record of no kind is judged by every element: its Balance bytes F5 F6 F7 F8 too.
        QCOMPARE(check.elements[3].Count(FieldFault::Invalid), std::uint64_t(noKindRecord ? 2 : 1));
        QCOMPARE(check.elements[3].First(FieldFault::Invalid), 3LL);
        QCOMPARE(check.elements[3].Count(FieldFault::AllBlanks), std::uint64_t(1));
        QCOMPARE(check.elements[4].Count(FieldFault::Invalid), std::uint64_t(1));
        QCOMPARE(check.elements[4].First(FieldFault::Invalid), 4LL);
        QCOMPARE(check.elements[1].Count(FieldFault::Invalid), std::uint64_t(0));
        if (!noKindRecord) {
            QCOMPARE(check.Total(FieldFault::Invalid), std::uint64_t(2));
        } else {
            // And its Total over its digits.
            QCOMPARE(check.elements[5].Count(FieldFault::Invalid), std::uint64_t(1));
            QCOMPARE(check.elements[5].First(FieldFault::Invalid), 6LL);
        }
    }
    // Without the kinds every element is judged over every record.
    QVERIFY(CheckFieldValues(*f.text, f.layout).Total(FieldFault::Invalid) > 10);
}

void KindElementsTest::nextInvalidValueSkipsForeignCells() {
    Loaded f;
    const auto step = [&](GridCell from, SearchDirection direction) {
        return FindInvalidValue(*f.text, f.layout, from, direction, {}, nullptr, &f.held).cell;
    };
    QCOMPARE(step({}, SearchDirection::Forward), (GridCell{3, 3}));
    QCOMPARE(step({3, 3}, SearchDirection::Forward), (GridCell{4, 4}));
    QVERIFY(!step({4, 4}, SearchDirection::Forward).IsValid());
    QCOMPARE(step({}, SearchDirection::Backward), (GridCell{4, 4}));
    QCOMPARE(step({4, 4}, SearchDirection::Backward), (GridCell{3, 3}));
    QVERIFY(!step({3, 3}, SearchDirection::Backward).IsValid());
    // Without the kinds the detail's Balance over the header's date stops first.
    QCOMPARE(FindInvalidValue(*f.text, f.layout, {}, SearchDirection::Forward).cell,
             (GridCell{0, 3}));
}

void KindElementsTest::findSkipsForeignCells() {
    // Cells shown decoded, searched record by record: the header's bytes F2 F0 F2 F6 read as
    // "2026" under the detail's Name too.
    {
        Loaded f;
        const SearchSpace space{*f.text, f.layout, &f.held};
        const SearchResult r = FindCell(space, SearchPatterns("2026"), SearchOptions{}, {0, 1},
                                        SearchDirection::Forward);
        QCOMPARE(r.cell, (GridCell{0, 1}));
        QVERIFY(r.wrapped);
        const SearchSpace all{*f.text, f.layout};
        QCOMPARE(FindCell(all, SearchPatterns("2026"), SearchOptions{}, {0, 1},
                          SearchDirection::Forward)
                     .cell,
                 (GridCell{0, 2}));
    }
    // Plain text found in the loaded bytes: the header's Date lies over the details' names.
    Workspace workspace;
    const Layout layout = ReadLayoutText(
        workspace, lintavo::test::ThreeKindsElements() + lintavo::test::ThreeKindsSection());
    const QByteArray data = lintavo::test::ThreeKindsRecords;
    const auto text = IndexRecordBytes(std::string_view(data.constData(), std::size_t(data.size())),
                                       layout.records, false);
    const KindIndex index = IndexRecordKinds(*text, layout);
    const KindElements held(layout.kinds, layout.CutColumns(), &index.kindOf);
    const SearchSpace space{*text, layout, &held};
    for (const SearchDirection direction : {SearchDirection::Forward, SearchDirection::Backward}) {
        const SearchResult r =
            FindCell(space, SearchPatterns("CAROL"), SearchOptions{}, {}, direction);
        QCOMPARE(r.cell, (GridCell{5, 2})); // its Name, never the header's Date
    }
    SearchOptions inDate;
    inDate.column = 1;
    QVERIFY(!FindCell(space, SearchPatterns("BOB"), inDate, {}, SearchDirection::Forward)
                 .cell.IsValid());
    // Record 3 is of no kind: its Date is searched.
    QCOMPARE(FindCell(space, SearchPatterns("NOBODY"), inDate, {}, SearchDirection::Forward).cell,
             (GridCell{2, 1}));
}

void KindElementsTest::exportLeavesForeignCellsEmpty_data() {
    QTest::addColumn<ExportFormat>("format");
    QTest::addColumn<bool>("twoThreads");
    QTest::addColumn<QByteArray>("expected");
    const QByteArray csv = "Type,RunDate,Name,Balance,Count,Total\r\n"
                           "H,20261218,,,,\r\n"
                           "D,,ALIC,12.34,5,\r\n"
                           "D,,BOB,1.00,10,\r\n"
                           "D,,CARO,#INVALID[40 40 40 40: all blanks],1,\r\n";
    QTest::newRow("csv") << ExportFormat::Csv << false << csv;
    QTest::newRow("csv, two threads") << ExportFormat::Csv << true << csv;
    const QByteArray json = "{\"Type\": \"H\", \"RunDate\": 20261218, \"Name\": null, "
                            "\"Balance\": null, \"Count\": null, \"Total\": null}\n"
                            "{\"Type\": \"D\", \"RunDate\": null, \"Name\": \"ALIC\", "
                            "\"Balance\": 12.34, \"Count\": 5, \"Total\": null}\n";
    QTest::newRow("json lines") << ExportFormat::JsonLines << false << json;
    QTest::newRow("json lines, two threads") << ExportFormat::JsonLines << true << json;
}

void KindElementsTest::exportLeavesForeignCellsEmpty() {
    QFETCH(ExportFormat, format);
    QFETCH(bool, twoThreads);
    QFETCH(QByteArray, expected);
    Loaded f;
    ExportOptions options;
    options.format = format;
    options.trim = true;
    const QByteArray out = f.Export(options, twoThreads);
    QVERIFY2(out.startsWith(expected), out.constData());
    // The trailer's Total is written, not the header's RunDate over its bytes.
    QVERIFY2(out.endsWith(format == ExportFormat::Csv ? "T,,,,,18.34\r\n"
                                                      : "\"Total\": 18.34}\n"),
             out.constData());
}

void KindElementsTest::failNamesTheLayoutsElementNumber() {
    Loaded f;
    ExportOptions options;
    options.invalid = InvalidValues::Fail;
    // Every record: the Count of record 5 is element 5 of the layout.
    try {
        f.Export(options);
        QFAIL("no error");
    } catch (const InvalidValueError& error) {
        QCOMPARE(error.Record(), 4LL);
        QCOMPARE(error.Element(), 4);
    }
    // The details alone, their Balance the kind's third column: still element 4.
    std::vector<int> numbers;
    const Layout detail = KindLayout(f.layout, 1, &numbers);
    options.rows = &f.kinds->rows[1];
    options.elementNumbers = numbers;
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    try {
        WriteRecords(out, {*f.text, detail}, options);
        QFAIL("no error");
    } catch (const InvalidValueError& error) {
        QCOMPARE(error.Element(), 4);
        QVERIFY2(error.Text().contains("element 4 \"Balance\""), qPrintable(error.Text()));
    }
}

void KindElementsTest::commandLine_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QString>("err");
    QTest::newRow("every record, foreign cells empty")
        << QStringList{"export", "--layout", "K.ini", "--format", "tsv", "--trim", "data.dat"} << 0
        << QByteArray("Type\tRunDate\tName\tBalance\tCount\tTotal\n"
                      "H\t20261218\t\t\t\t\n"
                      "D\t\tALIC\t12.34\t5\t\n"
                      "D\t\tBOB\t1.00\t10\t\n"
                      "D\t\tCARO\t#INVALID[40 40 40 40: all blanks]\t1\t\n"
                      "D\t\tDAN\t5.00\t#INVALID[F0 5C F0: byte 2 is 0x5C, not a digit]\t\n"
                      "T\t\t\t\t\t18.34\n")
        << QString();
    QTest::newRow("fail names the layout's element")
        << QStringList{"export", "--layout", "K.ini", "--kind", "DETAIL", "--invalid=fail",
                       "data.dat"}
        << 1 << QByteArray("Type,Name,Balance,Count\r\nD,ALIC,12.34,5\r\nD,BOB ,1.00,10\r\n")
        << QString("lintavo: Cannot export record 4: element 4 \"Balance\" does not decode (all "
                   "blanks; bytes 40 40 40 40).\n");
}

void KindElementsTest::commandLine() {
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QByteArray, out);
    QFETCH(QString, err);
    Workspace workspace;
    workspace.Write("K.ini", EbcdicLayout);
    workspace.Write("data.dat", EbcdicRecords);
    const ProgramRun run = RunProgram(workspace, arguments);
    QCOMPARE(run.err, err);
    QCOMPARE(run.status, status);
    if (status == 0)
        QCOMPARE(run.out, out);
    else
        QVERIFY2(run.out.startsWith(out), run.out.constData());
}

QTEST_MAIN(KindElementsTest)
#include "test_kind_elements.moc"
