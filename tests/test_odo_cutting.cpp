// Records with an OCCURS ... DEPENDING ON table, cut by the one rule: a table of records (count
// at m, at n, inside, outside m..n, not a number) cut both ways (later elements moving with the
// count, or staying at n occurrences), two tables one after the other, and the layout file's
// section of our own read back as written.
#include "records/check/FieldCheck.h"
#include "records/cutting/OdoCutting.h"
#include "records/cutting/RecordCutting.h"
#include "records/framing/RecordFileLoading.h"
#include "records/kinds/RecordKindIndex.h"
#include "records/model/CellDescription.h"
#include "records/model/RecordModel.h"
#include "records/output/RecordFormatter.h"
#include "records/search/RecordSearch.h"
#include "store/IniFile.h"
#include "store/Layout.h"
#include "TestSupport.h"

#include <QtTest>

using namespace lintavo;

namespace {

// ID (2 bytes), N (the count, one zoned digit), A(1) to A(3) (2 bytes each: OCCURS min TO 3
// DEPENDING ON N), TAIL (3 bytes).
Layout TableLayout(int min, bool atMax) {
    ElementLayout elements{{1, 2}, {3, 1}, {4, 2}, {6, 2}, {8, 2}, {10, 3}};
    Layout layout = Layout::Of(elements, 6, {"ID", "N", "A(1)", "A(2)", "A(3)", "TAIL"});
    layout.types[1].kind = ElementKind::Zoned;
    layout.types[1].sign = ZonedSign::Unsigned;
    layout.types[1].digits = 1;
    layout.odoTables = {OdoTable{2, 3, 5, 2, min, 3}};
    layout.odoAtMax = atMax;
    return layout;
}

// The cells joined with '|', an absent one as '-', and the reason of an invalid record after
// " / ".
QString Cut(const QByteArray& record, const Layout& layout) {
    OdoCut cut;
    const std::string_view line(record.constData(), static_cast<std::size_t>(record.size()));
    CutOdoRecord(line, layout, cut);
    QStringList cells;
    for (std::size_t k = 0; k < cut.spans.size(); ++k) {
        const std::string_view bytes = ExtractElement(line, cut.spans[k].start, cut.spans[k].width);
        cells << (cut.absent[k] ? QStringLiteral("-")
                                : QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size())));
    }
    QString text = cells.join(QLatin1Char('|'));
    if (!cut.Valid())
        text += QStringLiteral(" / element %1: %2")
                    .arg(cut.badCountElement + 1)
                    .arg(QString::fromStdString(cut.reason));
    return text;
}

} // namespace

class OdoCuttingTest : public QObject {
    Q_OBJECT
private slots:
    void records_data();
    void records();
    void twoTables();
    void layoutSection();
    void exported_data();
    void exported();
    void checkedWhereTheCountPutsThem_data();
    void checkedWhereTheCountPutsThem();
    void foundWhereTheCountPutsThem();
    void shownWhereTheCountPutsThem();
    void kindLayoutNumbersItsTables();
    void elementsBeforeTheTableStayByTheirBytes();
};

void OdoCuttingTest::records_data() {
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<int>("min");
    QTest::addColumn<bool>("atMax");
    QTest::addColumn<QString>("cells");
    // Later offsets move with the count.
    QTest::newRow("shift, n") << QByteArray("ID3aabbccXYZ") << 1 << false << "ID|3|aa|bb|cc|XYZ";
    QTest::newRow("shift, inside") << QByteArray("ID2aabbXYZ") << 1 << false << "ID|2|aa|bb|-|XYZ";
    QTest::newRow("shift, m") << QByteArray("ID1aaXYZ") << 1 << false << "ID|1|aa|-|-|XYZ";
    QTest::newRow("shift, m = 0") << QByteArray("ID0XYZ") << 0 << false << "ID|0|-|-|-|XYZ";
    QTest::newRow("shift, below m: invalid, nothing placed after the count")
        << QByteArray("ID0XYZ") << 1 << false << "ID|0|-|-|-|- / element 2: count 0 is outside 1 to 3";
    QTest::newRow("shift, above n") << QByteArray("ID4aabbccddXYZ") << 1 << false
                                    << "ID|4|-|-|-|- / element 2: count 4 is outside 1 to 3";
    QTest::newRow("shift, not a number")
        << QByteArray("IDxaabbccXYZ") << 1 << false
        << "ID|x|-|-|-|- / element 2: the count of OCCURS 1 TO 3 does not read as a whole "
           "number: byte 1 is 0x78, not a digit";
    QTest::newRow("shift, a short record: the tail as far as it goes")
        << QByteArray("ID1aaXY") << 1 << false << "ID|1|aa|-|-|XY";
    // --odo=max: every table at n occurrences, past the count absent.
    QTest::newRow("max, n") << QByteArray("ID3aabbccXYZ") << 1 << true << "ID|3|aa|bb|cc|XYZ";
    QTest::newRow("max, m") << QByteArray("ID1aa    XYZ") << 1 << true << "ID|1|aa|-|-|XYZ";
    QTest::newRow("max, m = 0") << QByteArray("ID0      XYZ") << 0 << true << "ID|0|-|-|-|XYZ";
    QTest::newRow("max, above n: invalid, the table shown whole")
        << QByteArray("ID9aabbccXYZ") << 1 << true
        << "ID|9|aa|bb|cc|XYZ / element 2: count 9 is outside 1 to 3";
}

void OdoCuttingTest::records() {
    QFETCH(QByteArray, record);
    QFETCH(int, min);
    QFETCH(bool, atMax);
    QFETCH(QString, cells);
    QCOMPARE(Cut(record, TableLayout(min, atMax)), cells);
}

// The second table's count lies after the first table: it moves with the first count.
void OdoCuttingTest::twoTables() {
    ElementLayout elements{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}};
    Layout layout = Layout::Of(elements, 8);
    for (const int k : {0, 3}) {
        layout.types[static_cast<std::size_t>(k)].kind = ElementKind::Zoned;
        layout.types[static_cast<std::size_t>(k)].sign = ZonedSign::Unsigned;
    }
    // N1, B(1) B(2), N2, C(1) C(2) C(3), END.
    layout.odoTables = {OdoTable{1, 2, 3, 1, 0, 2}, OdoTable{4, 5, 7, 1, 0, 3}};
    QCOMPARE(Cut("1b1cE", layout), QStringLiteral("1|b|-|1|c|-|-|E"));
    QCOMPARE(Cut("1b2cdE", layout), QStringLiteral("1|b|-|2|c|d|-|E"));
    QCOMPARE(Cut("2bb0E", layout), QStringLiteral("2|b|b|0|-|-|-|E"));
    // The second count lies past the record's end: the record is invalid there.
    QVERIFY(Cut("0", layout).startsWith("0|-|-||-|-|-|- / element 4: the count of OCCURS 0 TO 3 "
                                        "does not read"));
    // The first count used, the second out of range: the tooltip tells each absent cell why.
    const QByteArray data = "1b9cdeE\n";
    const auto text = IndexRecordBytes(std::string_view(data.constData(), std::size_t(data.size())),
                                       layout.records, false);
    RecordModel model;
    model.SetColumnCount(8);
    model.SetRecords(text, layout, 8, true);
    QVERIFY2(DescribeCell(model, 0, 2).contains("Record 1: past its table's count"),
             qPrintable(DescribeCell(model, 0, 2)));
    for (const int column : {4, 7})
        QVERIFY2(DescribeCell(model, 0, column)
                     .contains("Record 1: no place here, as the count in element 4 cannot be used"),
                 qPrintable(DescribeCell(model, 0, column)));
}

// [OccursDependingOn] as WriteLayoutFormats writes it, read back; an entry that cannot be read
// leaves every table out, said in the problems.
void OdoCuttingTest::layoutSection() {
    test::Workspace workspace;
    Layout layout = TableLayout(1, true);
    {
        IniFile file(workspace.Path("odo.ini"), "odo.ini");
        for (int k = 1; k <= 6; ++k) {
            file.WriteInteger("ColStartingPoints", QStringLiteral("ElStart%1").arg(k), layout.elements[k - 1].start);
            file.WriteInteger("ColNumChars", QStringLiteral("ElNumChars%1").arg(k), layout.elements[k - 1].width);
        }
        file.WriteInteger("General", "NumCols", 6);
        WriteLayoutFormats(file, layout);
        file.UpdateFile();
    }
    const QByteArray written = workspace.Read("odo.ini");
    QVERIFY(written.contains("[OccursDependingOn]\r\nMode=max\r\nTable1=count=2 first=3 last=5 size=2 min=1 max=3\r\n"));
    IniFile file(workspace.Path("odo.ini"), "odo.ini");
    const Layout read = ReadLayout(file);
    QCOMPARE(read.problems, QStringList());
    QCOMPARE(read.odoTables, layout.odoTables);
    QVERIFY(read.odoAtMax);

    file.WriteString("OccursDependingOn", "Table1", "count=4 first=3 last=5 size=2 min=1 max=3");
    file.WriteString("OccursDependingOn", "Mode", "sometimes");
    file.UpdateFile();
    IniFile again(workspace.Path("odo.ini"), "odo.ini");
    const Layout bad = ReadLayout(again);
    QVERIFY(bad.odoTables.empty());
    QCOMPARE(bad.problems.size(), 2);
    QVERIFY(bad.problems.join('\n').contains("[OccursDependingOn] Mode: unknown value \"sometimes\""));
    QVERIFY(bad.problems.join('\n').contains("[OccursDependingOn] Table1: the count (element 4) stands before the table; the tables are left out"));
}

Q_DECLARE_METATYPE(lintavo::ExportFormat)
Q_DECLARE_METATYPE(lintavo::InvalidValues)

// The export cuts each record by the same rule: an absent occurrence is an empty field (null in
// JSON Lines), a count outside m..n an invalid value at the count, by --invalid.
void OdoCuttingTest::exported_data() {
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<bool>("atMax");
    QTest::addColumn<ExportFormat>("format");
    QTest::addColumn<InvalidValues>("invalid");
    QTest::addColumn<QByteArray>("line"); // "fail 2": stops at column 2 (from 1)
    const auto csv = ExportFormat::Csv;
    const auto json = ExportFormat::JsonLines;
    const auto mark = InvalidValues::Mark;
    QTest::newRow("csv, shift, m") << QByteArray("ID1aaXYZ") << false << csv << mark
                                   << QByteArray("ID,1,aa,,,XYZ\r\n");
    QTest::newRow("csv, max, m") << QByteArray("ID1aa    XYZ") << true << csv << mark
                                 << QByteArray("ID,1,aa,,,XYZ\r\n");
    QTest::newRow("jsonl, shift, inside") << QByteArray("ID2aabbXYZ") << false << json << mark
        << QByteArray("{\"ID\": \"ID\", \"N\": 2, \"A(1)\": \"aa\", \"A(2)\": \"bb\", "
                      "\"A(3)\": null, \"TAIL\": \"XYZ\"}\n");
    QTest::newRow("csv, shift, above n, marked") << QByteArray("ID4aabbccddXYZ") << false << csv << mark
        << QByteArray("ID,#INVALID[34: count 4 is outside 1 to 3],,,,\r\n");
    QTest::newRow("jsonl, shift, above n, empty") << QByteArray("ID4aabbccddXYZ") << false << json
        << InvalidValues::Empty
        << QByteArray("{\"ID\": \"ID\", \"N\": null, \"A(1)\": null, \"A(2)\": null, "
                      "\"A(3)\": null, \"TAIL\": null}\n");
    QTest::newRow("csv, max, above n, fail") << QByteArray("ID9aabbccXYZ") << true << csv
                                             << InvalidValues::Fail << QByteArray("fail 2");
}

void OdoCuttingTest::exported() {
    QFETCH(QByteArray, record);
    QFETCH(bool, atMax);
    QFETCH(ExportFormat, format);
    QFETCH(InvalidValues, invalid);
    QFETCH(QByteArray, line);
    ExportOptions options;
    options.format = format;
    options.header = false;
    options.invalid = invalid;
    const Layout layout = TableLayout(1, atMax);
    const RecordFormatter formatter(layout, options);
    std::string out;
    FormatScratch scratch;
    const std::string_view view(record.constData(), static_cast<std::size_t>(record.size()));
    const int failed = formatter.AppendRecord(out, view, scratch);
    if (line.startsWith("fail ")) {
        QCOMPARE(failed + 1, line.mid(5).toInt());
        QCOMPARE(formatter.Failure(view, 0, failed).what(),
                 "Cannot export record 1: element 2 \"N\" does not decode (count 9 is outside 1 "
                 "to 3; bytes 39).");
        return;
    }
    QCOMPARE(failed, -1);
    QCOMPARE(QByteArray::fromStdString(out), line);
}


void OdoCuttingTest::checkedWhereTheCountPutsThem_data() {
    QTest::addColumn<std::size_t>("splitAt");
    QTest::newRow("one thread") << std::size_t{0};
    QTest::newRow("two threads, split after the second record") << std::size_t{2};
}

// Check Field Values and Next Invalid Value read each value where its record's count puts it:
// occurrences past the count are not judged, TAIL is read after the occurrences there are, and
// a count outside m..n is an invalid value of the count element.
void OdoCuttingTest::checkedWhereTheCountPutsThem() {
    QFETCH(std::size_t, splitAt);
    Layout layout = TableLayout(1, false);
    for (std::size_t k : {2, 3, 4, 5}) {
        layout.types[k].kind = ElementKind::Zoned;
        layout.types[k].sign = ZonedSign::Unsigned;
        layout.types[k].digits = k == 5 ? 3 : 2;
    }
    // At the layout's places the first record's TAIL would be "3" and short: invalid.
    const QByteArray data = "ID21122123\n"
                            "ID3112233456\n"
                            "ID4\n"
                            "ID1xx789\n";
    const auto text = IndexRecordBytes(std::string_view(data.constData(), std::size_t(data.size())),
                                       layout.records, false);
    QCOMPARE(text->LineCount(), std::size_t{4});
    FieldCheckOptions options;
    options.splitAt = splitAt;
    const FieldCheck check = CheckFieldValues(*text, layout, {}, options);
    QList<quint64> invalid;
    QList<long long> first;
    for (const FieldValueCounts& element : check.elements) {
        invalid << element.Count(FieldFault::Invalid);
        first << element.First(FieldFault::Invalid);
    }
    QCOMPARE(invalid, (QList<quint64>{0, 1, 1, 0, 0, 0}));
    QCOMPARE(first, (QList<long long>{-1, 2, 3, -1, -1, -1}));
    InvalidValueHit hit = FindInvalidValue(*text, layout, GridCell{}, SearchDirection::Forward);
    QCOMPARE(hit.cell, (GridCell{2, 1}));
    hit = FindInvalidValue(*text, layout, hit.cell, SearchDirection::Forward);
    QCOMPARE(hit.cell, (GridCell{3, 2}));
    hit = FindInvalidValue(*text, layout, GridCell{}, SearchDirection::Backward);
    QCOMPARE(hit.cell, (GridCell{3, 2}));
}

// Find looks in each cell where its record's count puts it: TAIL "123" of a record of two
// occurrences is found in TAIL, and the bytes a third occurrence would hold are in no cell.
void OdoCuttingTest::foundWhereTheCountPutsThem() {
    const Layout layout = TableLayout(1, false);
    const QByteArray data = "ID21122123\n"
                            "ID3112233123\n";
    const auto text = IndexRecordBytes(std::string_view(data.constData(), std::size_t(data.size())),
                                       layout.records, false);
    const SearchSpace space{*text, layout};
    const SearchOptions options;
    SearchResult found = FindCell(space, SearchPatterns("123"), options, GridCell{},
                                  SearchDirection::Forward);
    QCOMPARE(found.cell, (GridCell{0, 5}));
    found = FindCell(space, SearchPatterns("123"), options, found.cell, SearchDirection::Forward);
    QCOMPARE(found.cell, (GridCell{1, 5}));
    // "12" at bytes 8-9 of the first record: A(3)'s place at the maximum, but A(3) is absent.
    SearchOptions inA3;
    inA3.column = 4;
    found = FindCell(space, SearchPatterns("12"), inA3, GridCell{}, SearchDirection::Forward);
    QVERIFY(!found.cell.IsValid());
    // Whole-field "22" is A(2) in both records.
    SearchOptions whole;
    whole.wholeField = true;
    found = FindCell(space, SearchPatterns("22"), whole, GridCell{0, 0}, SearchDirection::Forward);
    QCOMPARE(found.cell, (GridCell{0, 3}));
}

// The grid's cells: an occurrence past the count is empty (no cell, no mark), TAIL is shown
// from where the count puts it, and a count outside m..n is shown, copied and described as an
// invalid value with the reason.
void OdoCuttingTest::shownWhereTheCountPutsThem() {
    Layout layout = TableLayout(1, false);
    const QByteArray data = "ID21122123\n"
                            "ID4aabbccddXYZ\n";
    const auto text = IndexRecordBytes(std::string_view(data.constData(), std::size_t(data.size())),
                                       layout.records, false);
    RecordModel model;
    model.SetColumnCount(6);
    model.SetRecords(text, layout, 6, true);
    QStringList first;
    for (int c = 0; c < 6; ++c)
        first << model.DisplayText(0, c);
    QCOMPARE(first, (QStringList{"ID", "2", "11", "22", "", "123"}));
    QCOMPARE(model.CopyText(0, 4), QString());
    QCOMPARE(model.CellValue(0, 5).status, ValueStatus::Valid);
    // The second record's count: invalid, whatever the digit reads as.
    CellLook look;
    QCOMPARE(model.DisplayText(1, 1, &look), InvalidMarkText("4"));
    QCOMPARE(look.status, ValueStatus::Invalid);
    const DecodedValue count = model.CellValue(1, 1);
    QCOMPARE(count.status, ValueStatus::Invalid);
    QVERIFY2(QString::fromStdString(count.reason).contains("outside 1 to 3"), count.reason.c_str());
    QVERIFY2(model.CopyText(1, 1).startsWith("#INVALID[34: count 4 is outside"),
             qPrintable(model.CopyText(1, 1)));
    QCOMPARE(model.DisplayText(1, 5), QString()); // nothing after a bad count has a place
    // The tooltip says why a cell has no bytes.
    QVERIFY2(DescribeCell(model, 0, 4).contains("Record 1: past its table's count, not in this "
                                                "record"),
             qPrintable(DescribeCell(model, 0, 4)));
    QVERIFY2(DescribeCell(model, 1, 5).contains("Record 2: no place here, as the count in "
                                                "element 2 cannot be used"),
             qPrintable(DescribeCell(model, 1, 5)));
    QVERIFY(DescribeCell(model, 0, 3).contains("Record 1, bytes 6"));
    // The first record again after the second: its own cut, not the one kept.
    QCOMPARE(model.DisplayText(0, 5), QString("123"));
    // The layout the grid's checks are given holds the tables.
    QCOMPARE(model.RecordLayout().odoTables.size(), std::size_t{1});
}

// A kind's layout numbers the tables as its own columns: a kind of N, A(1) to A(3) and TAIL
// cuts its records by the count as the whole layout does; a kind without the count or with a
// part of the occurrences has no table to cut by.
void OdoCuttingTest::kindLayoutNumbersItsTables() {
    Layout layout = TableLayout(1, false);
    layout.kinds.kinds.resize(3);
    layout.kinds.kinds[0].elements = {2, 3, 4, 5, 6};
    layout.kinds.kinds[1].elements = {1, 3, 6};
    layout.kinds.kinds[2].elements = {2, 3, 4, 6};
    const Layout table = KindLayout(layout, 0);
    QCOMPARE(table.odoTables, (std::vector<OdoTable>{{1, 2, 4, 2, 1, 3}}));
    QCOMPARE(Cut("ID21122123", table), QString("2|11|22|-|123"));
    QVERIFY(KindLayout(layout, 1).odoTables.empty());
    QVERIFY(KindLayout(layout, 2).odoTables.empty());
    // Every element (a kind of none named): the tables as they are.
    layout.kinds.kinds[0].elements.clear();
    QCOMPARE(KindLayout(layout, 0).odoTables, layout.odoTables);
}

// An element numbered after the table but lying before it (a REDEFINES alternative of ID, as
// the copybook reader numbers them after the shown elements) is neither moved by the count nor
// left out when the count cannot be used.
void OdoCuttingTest::elementsBeforeTheTableStayByTheirBytes() {
    Layout layout = TableLayout(1, false);
    layout.elements.push_back({1, 2});
    layout.types.push_back(ElementType{});
    layout.captions.append("ID-AGAIN");
    layout.numCols = 7;
    QCOMPARE(Cut("ID2aabbXYZ", layout), QString("ID|2|aa|bb|-|XYZ|ID"));
    QCOMPARE(Cut("ID4aabbccddXYZ", layout),
             QString("ID|4|-|-|-|-|ID / element 2: count 4 is outside 1 to 3"));
    layout.odoAtMax = true;
    QCOMPARE(Cut("ID2aabb--XYZ", layout), QString("ID|2|aa|bb|-|XYZ|ID"));
}

QTEST_MAIN(OdoCuttingTest)
#include "test_odo_cutting.moc"
