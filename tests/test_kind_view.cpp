// The grid's view of record kinds without widgets: shown rows to file records and back, the
// record count label's text, a row's own kind's captions over a cell, and the record model
// showing every record with a Kind column or one kind alone, its search and its next invalid
// value naming the file's records.
#include "records/check/FieldCheck.h"
#include "store/IniFile.h"
#include "KindFixtures.h"
#include "records/framing/RecordFileLoading.h"
#include "records/kinds/RecordKindIndex.h"
#include "records/model/KindView.h"
#include "records/model/RecordModel.h"
#include "records/search/RecordSearch.h"
#include "store/Layout.h"
#include "TestSupport.h"

#include <QtTest>

using namespace lintavo;
using lintavo::test::ThreeKindsElements;
using lintavo::test::ThreeKindsSection;
using lintavo::test::Workspace;

namespace {

// A header, details and a trailer (tests/support/KindFixtures.h).
const QByteArray ThreeKindsLayout =
    ThreeKindsElements("ElWidth1=40\r\nElWidth3=90\r\n") + ThreeKindsSection();

// Records 1 to 7 of the file: a record of no kind (X) among the details; record 5 has an amount
// that does not decode.
const QByteArray ThreeKindsData = lintavo::test::ThreeKindsRecords;

Layout ReadLayoutText(const Workspace& workspace, const QByteArray& text) {
    workspace.Write("K.ini", text);
    IniFile file(workspace.Path("K.ini"), QStringLiteral("K.ini"));
    return ReadLayout(file);
}

struct Loaded {
    Workspace workspace;
    Layout layout = ReadLayoutText(workspace, ThreeKindsLayout);
    std::shared_ptr<const LoadedText> text = IndexRecordBytes(
        std::string_view(ThreeKindsData.constData(), std::size_t(ThreeKindsData.size())),
        layout.records, false);
    std::shared_ptr<const KindIndex> kinds =
        std::make_shared<const KindIndex>(IndexRecordKinds(*text, layout));
    RecordModel model;

    Loaded() {
        model.SetColumnCount(layout.GridColumns());
        for (int c = 0; c < model.columnCount(); ++c)
            model.SetCaption(c, layout.captions[c]);
        model.SetRecords(text, layout, layout.numCols, true);
    }
    QStringList Column(int column) const {
        QStringList cells;
        for (int row = 0; row < model.rowCount(); ++row)
            cells << model.DisplayText(row, column);
        return cells;
    }
    QStringList Captions() const {
        QStringList captions;
        for (int c = 0; c < model.columnCount(); ++c)
            captions << model.Caption(c);
        return captions;
    }
};

} // namespace

class KindViewTest : public QObject {
    Q_OBJECT
private slots:
    void rowsMapToRecordsAndBack_data();
    void rowsMapToRecordsAndBack();
    void countLabelGroupsDigits();
    void kindCaptionsOverACell_data();
    void kindCaptionsOverACell();
    void allRecordsWithKindColumn();
    void oneKindAlone();
    void searchInOneKindNamesRowsOfItsRecords();
    void invalidValueInOneKind();
};

void KindViewTest::rowsMapToRecordsAndBack_data() {
    QTest::addColumn<bool>("mapped");
    QTest::addColumn<long long>("row");
    QTest::addColumn<long long>("record");   // RecordOfRow (-1: none)
    QTest::addColumn<long long>("backward"); // RowOfRecord of `row` taken as a record
    QTest::newRow("no map: the row itself") << false << 5LL << 5LL << 5LL;
    QTest::newRow("first row") << true << 0LL << 1LL << -1LL;
    QTest::newRow("last row") << true << 2LL << 9LL << -1LL;
    QTest::newRow("past the rows") << true << 3LL << -1LL << -1LL;
    QTest::newRow("record 4 is row 1") << true << 4LL << -1LL << 1LL;
    QTest::newRow("record 9 is row 2") << true << 9LL << -1LL << 2LL;
    QTest::newRow("record 1 is row 0") << true << 1LL << 4LL << 0LL;
    QTest::newRow("below 0") << true << -1LL << -1LL << -1LL;
    QTest::newRow("past 32 bits") << true << (1LL << 33) << -1LL << -1LL;
}

void KindViewTest::rowsMapToRecordsAndBack() {
    QFETCH(bool, mapped);
    QFETCH(long long, row);
    QFETCH(long long, record);
    QFETCH(long long, backward);
    const std::vector<std::uint32_t> rows{1, 4, 9};
    const std::vector<std::uint32_t>* map = mapped ? &rows : nullptr;
    if (row >= 0) {
        const std::size_t got = RecordOfRow(map, static_cast<std::size_t>(row));
        QCOMPARE(got == static_cast<std::size_t>(-1) ? -1LL : static_cast<long long>(got), record);
    }
    QCOMPARE(RowOfRecord(map, row), backward);
}

void KindViewTest::countLabelGroupsDigits() {
    QCOMPARE(KindCountText(1204, 10'000'000, "PERSON"),
             QString("1,204 of 10,000,000 records: PERSON"));
    QCOMPARE(KindCountText(0, 3, "A%1"), QString("0 of 3 records: A%1"));
}

void KindViewTest::kindCaptionsOverACell_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("element"); // the cell's element, from 1
    QTest::addColumn<QStringList>("captions");
    QTest::newRow("DETAIL under Date") << 1 << 2 << QStringList{"Name (bytes 2\u201311)"};
    QTest::newRow("DETAIL under Total")
        << 1 << 6 << QStringList{"Name (bytes 2\u201311)", "Amount (bytes 12\u201318)"};
    QTest::newRow("its own element") << 1 << 1 << QStringList{"Type (bytes 1\u20131)"};
    QTest::newRow("HEADER under Amount: none") << 0 << 4 << QStringList{};
    QTest::newRow("no kind") << -1 << 2 << QStringList{};
    QTest::newRow("past the kinds") << 3 << 2 << QStringList{};
}

void KindViewTest::kindCaptionsOverACell() {
    QFETCH(int, kind);
    QFETCH(int, element);
    QFETCH(QStringList, captions);
    Workspace workspace;
    const Layout layout = ReadLayoutText(workspace, ThreeKindsLayout);
    QCOMPARE(KindCaptionsAt(layout, kind, layout.elements[std::size_t(element - 1)]), captions);
}

void KindViewTest::allRecordsWithKindColumn() {
    Loaded f;
    QCOMPARE(f.model.columnCount(), 6);
    f.model.ShowKinds(f.kinds, -1);
    QCOMPARE(f.model.columnCount(), 7);
    QCOMPARE(f.model.KindColumn(), 6);
    QCOMPARE(f.model.Caption(6), QString("Kind"));
    QCOMPARE(f.Column(6), (QStringList{"HEADER", "DETAIL", "(none)", "DETAIL", "DETAIL", "DETAIL",
                                       "TRAILER"}));
    QCOMPARE(f.model.CopyText(2, 6), QString("(none)"));
    // The elements keep their columns; a cell's text is its record's.
    QCOMPARE(f.model.ElementOfColumn(2), 3);
    QCOMPARE(f.model.ElementOfColumn(6), 0);
    QCOMPARE(f.model.CellText(3, 2), QString("BOB       "));
    QCOMPARE(f.model.RecordOf(3), 3LL);
    // Every record's layout keeps its kinds; back to all, the grid is as it was.
    QCOMPARE(f.model.RecordLayout().kinds.kinds.size(), std::size_t(3));
    f.model.ShowAllRecords();
    QCOMPARE(f.model.columnCount(), 6);
    QCOMPARE(f.model.KindColumn(), -1);
    QVERIFY(!f.model.Kinds());
}

void KindViewTest::oneKindAlone() {
    Loaded f;
    f.model.ShowKinds(f.kinds, 1); // DETAIL
    QCOMPARE(f.model.rowCount(), 4);
    QCOMPARE(f.Captions(), (QStringList{"Type", "Name", "Amount"}));
    QCOMPARE(f.model.KindColumn(), -1);
    QCOMPARE(f.Column(1), (QStringList{"ALICE     ", "BOB       ", "BOB       ", "CAROL     "}));
    QCOMPARE(f.model.RecordOf(0), 1LL);
    QCOMPARE(f.model.RecordOf(1), 3LL); // record 3 (of no kind) is passed by
    QCOMPARE(f.model.RecordOf(4), -1LL);
    QCOMPARE(f.model.RowOf(5), 3LL);
    QCOMPARE(f.model.RowOf(2), -1LL);
    QCOMPARE(f.model.ElementOfColumn(2), 4);
    QCOMPARE(f.model.KindOfRow(0), 1);
    QCOMPARE(f.model.CellValue(0, 2).status, ValueStatus::Valid);
    QCOMPARE(f.model.CellText(2, 2), QString("00A0034"));
    // The kind's layout is what search and export read; the kinds' element numbers are the
    // layout's, not the kind's: every record's layout keeps them.
    QCOMPARE(f.model.RecordLayout().CutColumns(), 3);
    QVERIFY(f.model.RecordLayout().kinds.Empty());
    QCOMPARE(f.model.AllRecordsLayout().kinds.kinds.size(), std::size_t(3));
    QCOMPARE(f.model.AllRecordsLayout().CutCaptions().size(), 6);
    // Another kind, then every record: the captions and rows come back.
    f.model.ShowKinds(f.kinds, 2);
    QCOMPARE(f.model.rowCount(), 1);
    QCOMPARE(f.Captions(), (QStringList{"Type", "Count", "Total"}));
    QCOMPARE(f.model.RecordOf(0), 6LL);
    f.model.ShowKinds(f.kinds, -1);
    QCOMPARE(f.model.rowCount(), 7);
    QCOMPARE(f.Captions(), (QStringList{"Type", "Date", "Name", "Amount", "Count", "Total", "Kind"}));
    // A new load drops the kinds.
    f.model.ShowKinds(f.kinds, 1);
    f.model.SetRecords(f.text, f.layout, f.layout.numCols, true);
    QCOMPARE(f.model.rowCount(), 7);
    QCOMPARE(f.Captions(), (QStringList{"Type", "Date", "Name", "Amount", "Count", "Total"}));
    QVERIFY(!f.model.RowMap());
}

void KindViewTest::searchInOneKindNamesRowsOfItsRecords() {
    Loaded f;
    f.model.ShowKinds(f.kinds, 1);
    const Layout shown = f.model.RecordLayout();
    const SearchSpace space{*f.text, shown};
    const auto find = [&](const QString& text, GridCell from, SearchDirection direction) {
        return FindCell(space, SearchPatterns(text), SearchOptions{}, from, direction, {},
                        f.model.RowMap());
    };
    // "BOB" is in rows 1 and 2 (records 4 and 5); "NOBODY" (record 3, of no kind) never.
    SearchResult r = find("BOB", {}, SearchDirection::Forward);
    QCOMPARE(r.cell.row, 1);
    QCOMPARE(r.cell.column, 1);
    QVERIFY(!r.wrapped);
    r = find("BOB", {1, 1}, SearchDirection::Forward);
    QCOMPARE(r.cell.row, 2);
    r = find("BOB", {2, 1}, SearchDirection::Forward);
    QCOMPARE(r.cell.row, 1);
    QVERIFY(r.wrapped);
    r = find("BOB", {1, 1}, SearchDirection::Backward);
    QCOMPARE(r.cell.row, 2);
    QVERIFY(r.wrapped);
    r = find("BOB", {}, SearchDirection::Backward);
    QCOMPARE(r.cell.row, 2);
    QVERIFY(!r.wrapped);
    // The one hit is found again from itself, last.
    r = find("CAROL", {3, 1}, SearchDirection::Forward);
    QCOMPARE(r.cell.row, 3);
    QVERIFY(r.wrapped);
    QVERIFY(!find("NOBODY", {}, SearchDirection::Forward).cell.IsValid());
    // Without the row list the same layout would find it in record 3.
    QCOMPARE(FindCell(space, SearchPatterns("NOBODY"), SearchOptions{}, {},
                      SearchDirection::Forward)
                 .cell.row,
             2);
}

void KindViewTest::invalidValueInOneKind() {
    Loaded f;
    f.model.ShowKinds(f.kinds, 1);
    const Layout shown = f.model.RecordLayout();
    InvalidValueHit hit =
        FindInvalidValue(*f.text, shown, {}, SearchDirection::Forward, {}, f.model.RowMap());
    QCOMPARE(hit.cell.row, 2); // record 5's Amount
    QCOMPARE(hit.cell.column, 2);
    QCOMPARE(f.model.RecordOf(hit.cell.row), 4LL);
    hit = FindInvalidValue(*f.text, shown, {2, 2}, SearchDirection::Forward, {}, f.model.RowMap());
    QVERIFY(!hit.cell.IsValid());
    hit = FindInvalidValue(*f.text, shown, {3, 0}, SearchDirection::Backward, {}, f.model.RowMap());
    QCOMPARE(hit.cell.row, 2);
    // The check of the kind's values counts its records by its columns; the first record with
    // an invalid value is the file's.
    FieldCheckOptions options;
    options.rows = f.model.RowMap();
    const FieldCheck check = CheckFieldValues(*f.text, shown, {}, options);
    QCOMPARE(check.records, std::size_t(4));
    QCOMPARE(check.elements.size(), std::size_t(3));
    QVERIFY(check.elements[2].checked);
    QCOMPARE(check.elements[2].Count(FieldFault::Invalid), std::uint64_t(1));
    QCOMPARE(check.elements[2].First(FieldFault::Invalid), 4LL);
    // Every record by the same columns would count the header's and the trailer's bytes too.
    const FieldCheck all = CheckFieldValues(*f.text, shown);
    QCOMPARE(all.records, std::size_t(7));
    QVERIFY(all.elements[2].Count(FieldFault::Invalid) > 1);
}

QTEST_MAIN(KindViewTest)
#include "test_kind_view.moc"
