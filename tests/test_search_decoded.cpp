// Finding text in cells shown decoded: EBCDIC text, packed, zoned and binary numbers, and the
// marks of values that do not decode, each found by the text the grid shows for it.
#include "records/framing/LoadedText.h"
#include "records/framing/RecordFileLoading.h"
#include "records/search/RecordSearch.h"
#include "records/search/ShownCellSearch.h"

#include <QRandomGenerator>
#include <QtTest>

#include <limits>

using namespace lintavo;

// Runs FindCell over layouts with typed elements or an EBCDIC code page, where a text is looked
// for in the decoded value and not in the stored bytes. EbcdicLayout describes the fixed-length
// fixture, Load indexes bytes straight from memory, and CellText writes a cell as "row,column" for
// comparison. SearchesDecodedCells tells whether a layout and its options call for decoding or for
// the plain byte scan, and is checked on both sides of that choice. A random test then holds the
// two-thread search against the one-thread search. Declaring GridCell as a metatype lets the data
// tables hold it.
Q_DECLARE_METATYPE(lintavo::GridCell)

namespace {

// 17-byte records in code page 037, no breaks: Name text (1-8), Amount packed 7 digits scale 2
// (9-12), Qty zoned 3 digits with a trailing sign (13-15), Code binary 2 bytes signed (16-17).
// Shown:
//   SMITH     -1234.50          42    1
//   Jones     1.00              -100  -2
//   smithers  ✗ 40 40 40 40     7     1234
//   ¢ ALPHA   99999.99          123   13365   (the bytes 34 35 are "45" in ASCII)
const QByteArray Records = QByteArray::fromHex("E2D4C9E3C8404040" "0123450D" "F0F4C2" "0001"
                                               "D1969585A2404040" "0000100C" "F1F0D0" "FFFE"
                                               "A29489A3888599A2" "40404040" "F0F0F7" "04D2"
                                               "4A40C1D3D7C8C140" "9999999F" "F1F2F3" "3435");

// The element lengths 8 + 4 + 3 + 2 add up to the record length of 17. Entries of `types` go with
// the elements of the same index; the first is left as it is and stays text in the layout's code
// page.
Layout EbcdicLayout() {
    ElementLayout elements(StandardElements);
    elements[0] = {1, 8};
    elements[1] = {9, 4};
    elements[2] = {13, 3};
    elements[3] = {16, 2};
    Layout layout = Layout::Of(elements, 4);
    layout.records.kind = RecordFormatKind::Fixed;
    layout.records.length = 17;
    layout.codePage = 37;
    layout.types[1].kind = ElementKind::Packed;
    // Seven digits and a sign, half a byte each, fill the four bytes. With scale 2, 01 23 45 0D
    // reads as the digits 0123450 and the negative sign D: -1234.50.
    layout.types[1].digits = 7;
    layout.types[1].scale = 2;
    layout.types[2].kind = ElementKind::Zoned;
    // One digit per byte, with the sign in the upper half of the last byte: F1 F0 D0 is 1, 0, 0
    // and negative, so -100.
    layout.types[2].digits = 3;
    layout.types[3].kind = ElementKind::Binary;
    layout.types[3].digits = 4;
    return layout;
}

// The same record format has to be used here and in the search, so callers pass one layout to
// both.
std::shared_ptr<const LoadedText> Load(const QByteArray& bytes, const Layout& layout) {
    return IndexRecordBytes(std::string_view(bytes.constData(), std::size_t(bytes.size())),
                            layout.records, false);
}

QString CellText(GridCell cell) {
    return QString("%1,%2").arg(cell.row).arg(cell.column);
}

} // namespace

// Two of the tests are driven by tables from the _data slots; the other two build small layouts of
// their own to check where decoded and plain cells meet.
class SearchDecodedTest : public QObject {
    Q_OBJECT
private slots:
    void findsShownText_data();
    void findsShownText();
    void plainCellsBesideTypedOnes();
    void plainLayoutsKeepTheByteScan();
    void twoThreadsFindWhatOneFinds_data();
    void twoThreadsFindWhatOneFinds();
};

// Same columns as a plain search needs: `column` -1 means all elements, an invalid `from` no
// current cell, an invalid `found` no match. Expected cells refer to the table of shown values
// above the fixture.
void SearchDecodedTest::findsShownText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<bool>("wholeField");
    QTest::addColumn<int>("column");
    QTest::addColumn<GridCell>("from");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<GridCell>("found");
    QTest::addColumn<bool>("wrapped");
    const GridCell none{};
    // EBCDIC text.
    QTest::newRow("text, case off") << "smith" << false << false << -1 << none << true
                                    << GridCell{0, 0} << false;
    // With case kept, "SMITH" in row 0 is passed over and "smithers" in row 2 is the first match.
    QTest::newRow("text, case kept") << "smith" << true << false << -1 << none << true
                                     << GridCell{2, 0} << false;
    QTest::newRow("text, whole field, case kept")
        << "SMITH" << true << true << -1 << none << true << GridCell{0, 0} << false;
    // "smithers" contains the text but is not equal to it, so the search goes round to its own
    // start cell.
    QTest::newRow("whole field, the only match found again after wrapping")
        << "smith" << false << true << -1 << GridCell{0, 0} << true << GridCell{0, 0} << true;
    QTest::newRow("forward wraps to the start")
        << "smith" << false << false << -1 << GridCell{3, 0} << true << GridCell{0, 0} << true;
    QTest::newRow("backward wraps to the end")
        << "jones" << false << false << -1 << GridCell{0, 0} << false << GridCell{1, 0} << true;
    QTest::newRow("a character of the code page")
        << QString::fromUtf8("\xc2\xa2") << true << false << -1 << none << true << GridCell{3, 0}
        << false;
    // The cell is 4A 40 C1 D3 D7 C8 C1 40. The blank at the end, 40 in this code page, is removed,
    // while the one after the cent sign belongs to the text.
    QTest::newRow("whole field, blanks of the code page removed")
        << QString::fromUtf8("\xc2\xa2 alpha") << false << true << -1 << none << true
        << GridCell{3, 0} << false;
    // E2 D4 are the stored bytes of "SM". Read as Latin-1 they would be this text, but the cell
    // shows letters, so there is no match.
    QTest::newRow("raw bytes of the text are not searched")
        << QString::fromLatin1("\xe2\xd4") << true << false << -1 << none << true << none
        << false;
    // Numbers: their canonical text.
    QTest::newRow("packed, canonical text")
        << "-1234.50" << true << false << -1 << none << true << GridCell{0, 1} << false;
    QTest::newRow("packed, part of the shown text")
        << "1234.5" << true << false << -1 << none << true << GridCell{0, 1} << false;
    QTest::newRow("packed, whole field is the shown text")
        << "-1234.50" << true << true << -1 << none << true << GridCell{0, 1} << false;
    QTest::newRow("packed, whole field is not part of it")
        << "1234.5" << true << true << -1 << none << true << none << false;
    // "1.00" in the same row comes earlier but does not match, although its packed digits are
    // 0000100: the decimal point is part of the searched text.
    QTest::newRow("zoned negative") << "100" << true << false << -1 << none << true
                                    << GridCell{1, 2} << false;
    // The two cells have nothing in common as bytes, one packed and one binary (04 D2); they match
    // because both show the digits 1234.
    QTest::newRow("next after the packed one: a binary number")
        << "1234" << true << false << -1 << GridCell{0, 1} << true << GridCell{2, 3} << false;
    QTest::newRow("backward from the end") << "1234" << true << false << -1 << none << false
                                           << GridCell{2, 3} << false;
    QTest::newRow("backward, a minus sign")
        << "-" << true << false << -1 << none << false << GridCell{1, 3} << false;
    // The last record's 34 35 is the number 13365, 0x3435, which has no 45 in it.
    QTest::newRow("binary bytes that read 45 in ASCII are not 45")
        << "45" << true << false << 3 << none << true << none << false;
    // In: one element.
    QTest::newRow("all elements") << "2" << true << false << -1 << none << true << GridCell{0, 1}
                                  << false;
    QTest::newRow("In: the zoned element")
        << "2" << true << false << 2 << none << true << GridCell{0, 2} << false;
    QTest::newRow("In: the binary element")
        << "2" << true << false << 3 << none << true << GridCell{1, 3} << false;
    // The number is in the record, but in another element than the one searched.
    QTest::newRow("In: the text element, a number's text is not there")
        << "1234" << true << false << 0 << none << true << none << false;
    // A value that does not decode: the mark the grid shows.
    QTest::newRow("the invalid mark") << QString::fromUtf8("\xe2\x9c\x97") << true << false << -1
                                      << none << true << GridCell{2, 1} << false;
    QTest::newRow("the invalid mark, whole field")
        << QString::fromUtf8("\xe2\x9c\x97 40 40 40 40") << true << true << -1 << none << true
        << GridCell{2, 1} << false;
    QTest::newRow("not found") << "zebra" << false << false << -1 << GridCell{1, 1} << true
                               << none << false;
}

void SearchDecodedTest::findsShownText() {
    QFETCH(QString, text);
    QFETCH(bool, matchCase);
    QFETCH(bool, wholeField);
    QFETCH(int, column);
    QFETCH(GridCell, from);
    QFETCH(bool, forward);
    QFETCH(GridCell, found);
    QFETCH(bool, wrapped);
    const Layout layout = EbcdicLayout();
    const auto loaded = Load(Records, layout);
    QCOMPARE(loaded->LineCount(), std::size_t(4));
    SearchOptions options;
    options.matchCase = matchCase;
    options.wholeField = wholeField;
    options.column = column;
    // Makes sure that the case goes through the decoding search; otherwise the results below would
    // say nothing about it.
    QVERIFY(SearchesDecodedCells(layout, options));
    // One thread, and two threads meeting after each record.
    for (const std::size_t split : {std::numeric_limits<std::size_t>::max(), std::size_t(17)}) {
        // 17 bytes is the length of one record, so the halves meet on a record border here. The
        // random test below covers other places.
        options.splitBytes = split;
        const SearchResult result =
            FindCell({*loaded, layout}, SearchPatterns(text), options, from,
                     forward ? SearchDirection::Forward : SearchDirection::Backward);
        QCOMPARE(CellText(result.cell), CellText(found));
        QCOMPARE(result.wrapped, wrapped);
        QVERIFY(!result.cancelled);
    }
}

// In a layout of the default code page, a text element keeps the plain rule (UTF-8, else
// Latin-1) beside a packed one.
void SearchDecodedTest::plainCellsBesideTypedOnes() {
    ElementLayout elements(StandardElements);
    elements[0] = {1, 6};
    elements[1] = {7, 3};
    Layout layout = Layout::Of(elements, 2);
    // Nine bytes of data, then a line feed that is not counted in the length: 6 for the text and 3
    // for the packed number.
    layout.records.kind = RecordFormatKind::FixedLf;
    layout.records.length = 9;
    layout.types[1].kind = ElementKind::Packed;
    layout.types[1].scale = 2;
    // The same word in two encodings, filled with blanks to six bytes each. The numbers are 12345
    // positive and 00123 negative, shown with scale 2 as 123.45 and -1.23.
    const QByteArray bytes = QByteArray("Caf\xc3\xa9 ") + QByteArray::fromHex("12345C") + "\n" +
                             QByteArray("Caf\xe9  ") + QByteArray::fromHex("00123D") + "\n";
    const auto loaded = Load(bytes, layout);
    const SearchSpace space{*loaded, layout};
    const auto find = [&](const QString& text, int column = -1) {
        SearchOptions options;
        options.column = column;
        // Starts at the packed cell of row 0, so the name in row 1 is met before the one in row 0.
        // A match in the start cell itself is still found, at the end of the round.
        return CellText(FindCell(space, SearchPatterns(text), options, GridCell{0, 1},
                                 SearchDirection::Forward)
                            .cell);
    };
    QCOMPARE(find(QString::fromUtf8("caf\xc3\xa9")), QString("1,0")); // the Latin-1 cell
    QCOMPARE(find("123.45"), QString("0,1"));
    QCOMPARE(find("-1.23"), QString("1,1"));
    // 12 is the first byte of the packed 12 34 5C. A scan over raw bytes would find it; the shown
    // text 123.45 does not contain that character.
    QCOMPARE(find("\x12"), QString("-1,-1")); // the packed bytes are not text
    // Only the text element: the byte scan, as in any plain layout.
    SearchOptions textOnly;
    textOnly.column = 0;
    // The answer depends on the options as well as the layout: with the search limited to the text
    // element, the packed one beside it no longer calls for decoding.
    QVERIFY(!SearchesDecodedCells(layout, textOnly));
    QCOMPARE(find("caf", 0), QString("1,0"));
}

void SearchDecodedTest::plainLayoutsKeepTheByteScan() {
    ElementLayout elements(StandardElements);
    elements[0] = {1, 4};
    Layout layout = Layout::Of(elements, 1);
    QVERIFY(!SearchesDecodedCells(layout, SearchOptions{}));
    layout.types[0].codePage = 500; // one element in an EBCDIC page
    QVERIFY(SearchesDecodedCells(layout, SearchOptions{}));
    // Put back first, so that the next check rests on the layout's page alone. An element left at
    // DefaultCodePage still counts as decoded once the layout has an EBCDIC page.
    layout.types[0].codePage = DefaultCodePage;
    layout.codePage = 1047; // the whole layout
    QVERIFY(SearchesDecodedCells(layout, SearchOptions{}));
}

void SearchDecodedTest::twoThreadsFindWhatOneFinds_data() {
    QTest::addColumn<int>("seed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<bool>("wholeField");
    QTest::addColumn<int>("column");
    QTest::newRow("text, case folded") << 1 << "smith" << false << false << -1;
    QTest::newRow("number") << 2 << "-1234.50" << true << false << -1;
    QTest::newRow("digits") << 3 << "12" << true << false << -1;
    QTest::newRow("whole field") << 4 << "42" << true << true << -1;
    QTest::newRow("one element") << 5 << "1" << true << false << 3;
    QTest::newRow("invalid mark") << 6 << QString::fromUtf8("\xe2\x9c\x97") << true << false
                                  << -1;
    QTest::newRow("not there") << 7 << "zebra" << false << false << -1;
}

// Searched in two halves on two threads, the search finds the cell one thread finds, wherever
// the halves meet, from any cell, in either direction.
void SearchDecodedTest::twoThreadsFindWhatOneFinds() {
    QFETCH(int, seed);
    QFETCH(QString, text);
    QFETCH(bool, matchCase);
    QFETCH(bool, wholeField);
    QFETCH(int, column);
    // The seed fixes records, split sizes and start cells, so each run repeats the same trials.
    QRandomGenerator random(static_cast<quint32>(seed));
    // Records drawn from the fixture's, so that matches are sparse and dense in places.
    QByteArray content;
    for (int record = 0; record < 300; ++record)
        content += Records.mid(17 * random.bounded(4), 17);
    const Layout layout = EbcdicLayout();
    const auto loaded = Load(content, layout);
    const SearchSpace space{*loaded, layout};
    const std::vector<SearchPattern> patterns = SearchPatterns(text);
    SearchOptions one;
    one.matchCase = matchCase;
    one.wholeField = wholeField;
    one.column = column;
    // The largest value keeps this search on one thread; its results are the reference.
    one.splitBytes = std::numeric_limits<std::size_t>::max();
    for (int trial = 0; trial < 40; ++trial) {
        SearchOptions two = one;
        // Between 1 and the content size, and mostly not a multiple of 17, so the requested split
        // often falls inside a record or a number.
        two.splitBytes = 1 + random.bounded(static_cast<quint32>(content.size()));
        // The first trial starts from no cell; later ones take one of the 300 rows and 4 elements,
        // matching or not.
        const GridCell from = trial == 0
                                  ? GridCell{}
                                  : GridCell{static_cast<int>(random.bounded(300)),
                                             static_cast<int>(random.bounded(4))};
        for (const SearchDirection direction :
             {SearchDirection::Forward, SearchDirection::Backward}) {
            const SearchResult expected = FindCell(space, patterns, one, from, direction);
            const SearchResult got = FindCell(space, patterns, two, from, direction);
            QCOMPARE(CellText(got.cell), CellText(expected.cell));
            // The flag has to agree too: a half that finds a cell behind the start must still
            // report that the search went round.
            QCOMPARE(got.wrapped, expected.wrapped);
            QVERIFY(!got.cancelled);
        }
    }
}

// No GUI application is needed. The .moc include supplies the meta-object code for the Q_OBJECT
// class defined in this source file.
QTEST_GUILESS_MAIN(SearchDecodedTest)
#include "test_search_decoded.moc"
