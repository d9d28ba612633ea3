// Finding text in loaded records, the record-length check, and the other pure parts of
// finding one's way in a file.
#include "records/framing/LoadedText.h"
#include "records/search/RecordSearch.h"
#include "TestSupport.h"
#include "platform/Text.h"

#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>
#include <limits>

using namespace lintavo;
using namespace lintavo::test;

// Checks FindBytes, SearchPatterns and FindCell against results worked out by hand, then FindCell
// against itself on random content. A cell search writes bytes to a file in a Workspace, loads it,
// pairs it with a Layout in a SearchSpace and asks FindCell for the next match from a start cell.
// The last test measures the two-thread search by the one-thread search, and a search limited to
// some rows by StepToKind, which repeats the one-thread search. The tests share constants and
// helpers but no changing state, so their order does not matter. GridCell is declared as a
// metatype so that data tables can carry it to QFETCH.
Q_DECLARE_METATYPE(lintavo::GridCell)

namespace {

// Three records of three fields: bytes 1-5, 6-10 and 11-14.
const QByteArray Records = "alpha BETA gamma\r\n"
                           "Caf\xc3\xa9 cr\xc3\xa8me ok\r\n"
                           "ABCDEFGHIJKLMN\r\n"
                           "  id  TOTALend\r\n";

// Positions start at 1 and the second number is a length, so {6, 5} covers bytes 6-10. The cuts
// ignore word borders: the second cell of the first record is " BETA" with its blank, and
// "TOTALend" is split into " TOTA" and "Lend". The expected cells in findCell_data depend on these
// cuts.
ElementLayout ThreeFields() {
    ElementLayout layout(StandardElements);
    layout[0] = {1, 5};
    layout[1] = {6, 5};
    layout[2] = {11, 6};
    return layout;
}

// The next matching cell among the records `kind` (ascending), found by stepping from match to
// match through every record: what a search over the kind's rows must find. `from` is a row of
// the kind's (invalid: from the start, without going round).
SearchResult StepToKind(const SearchSpace& space, const std::vector<SearchPattern>& patterns,
                        const SearchOptions& options, const std::vector<std::uint32_t>& kind,
                        GridCell from, SearchDirection direction) {
    // `from.row` counts within the kind, but the search below runs over the rows of the file, so
    // the row is translated first: with kind {2, 5, 9}, row 1 becomes file row 5. The column means
    // the same in both.
    GridCell at = from.IsValid() ? GridCell{static_cast<int>(kind[std::size_t(from.row)]),
                                            from.column}
                                 : GridCell{};
    bool wrapped = false;
    // The first match reached, whether or not it is of the kind; meeting it again means a full
    // round is done.
    GridCell first;
    while (true) {
        const SearchResult step = FindCell(space, patterns, options, at, direction);
        // Three ways to end with nothing: no cell matches; the steps are back at the first match,
        // so no match lies in the kind; or the search began from nothing and has now gone round.
        // Without the second test, a valid start and matches wholly outside the kind would loop
        // forever.
        if (!step.cell.IsValid() || step.cell == first || (!from.IsValid() && step.wrapped))
            return {};
        // Set after the comparison above. Set before it, the first match would equal itself and
        // end the search at once.
        if (!first.IsValid())
            first = step.cell;
        // The wrap may happen on a step that lands outside the kind, so it is kept for later
        // steps. With kind {2, 5, 9}, going from file row 9 round to row 1 and then to row 2
        // counts as wrapped, though the last step alone did not wrap.
        wrapped = wrapped || step.wrapped;
        // Needs `kind` in ascending order. The result is the first entry not below the row, which
        // can be a larger one or the end, hence both checks below: in {2, 5, 9}, row 5 gives index
        // 1, while row 6 stops at 9 and is no hit.
        const auto in = std::lower_bound(kind.begin(), kind.end(),
                                         static_cast<std::uint32_t>(step.cell.row));
        if (in != kind.end() && *in == static_cast<std::uint32_t>(step.cell.row)) {
            SearchResult result;
            // Translated back: the row returned is the index within the kind, as a search over the
            // kind's rows reports it.
            result.cell = {static_cast<int>(in - kind.begin()), step.cell.column};
            result.wrapped = wrapped;
            return result;
        }
        // Outside the kind, so the next step starts at this match. FindCell comes back to its
        // start cell last, so the steps move on.
        at = step.cell;
    }
}

} // namespace

// Qt Test calls a slot ending in _data first and then runs the slot of the same name once for each
// row of the table; the slots without a table run once.
class SearchTest : public QObject {
    Q_OBJECT
private slots:
    void findBytes_data();
    void findBytes();
    void findCell_data();
    void findCell();
    void latin1File();
    void eachFormOnlyInCellsShownThatWay_data();
    void eachFormOnlyInCellsShownThatWay();
    void cancelledSearch();
    void twoThreadsFindWhatOneFinds_data();
    void twoThreadsFindWhatOneFinds();
};

// `at` is a byte offset into the text, with -1 for no match. Text and pattern are raw bytes here,
// with no notion of cells or encodings.
void SearchTest::findBytes_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("pattern");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<int>("at");
    QTest::newRow("plain") << QByteArray("xxabcxx") << QByteArray("abc") << true << 2;
    QTest::newRow("case kept") << QByteArray("xxABCxx") << QByteArray("abc") << true << -1;
    QTest::newRow("case folded") << QByteArray("xxABCxx") << QByteArray("abc") << false << 2;
    // The text is É, t, é in UTF-8. At offset 0 the bytes C3 89 74 would match C3 A9 54 only if É
    // were folded to é; at offset 3 the bytes C3 A9 do match, but the text ends before the T.
    QTest::newRow("folding only ASCII")
        << QByteArray("\xc3\x89t\xc3\xa9") << QByteArray("\xc3\xa9T") << false << -1;
    QTest::newRow("digits without letters") << QByteArray("a12b") << QByteArray("12") << false << 1;
    // The match ends on the last byte, so a scan that stops one position early would miss it.
    QTest::newRow("at the very end") << QByteArray("abcdEF") << QByteArray("ef") << false << 4;
    QTest::newRow("longer than the text") << QByteArray("ab") << QByteArray("abc") << false << -1;
    // The attempt at offset 0 reads "aaa" and fails on its third byte. The scan has to resume at
    // offset 1, not after the bytes already compared, to find "aab".
    QTest::newRow("repeats") << QByteArray("aaab") << QByteArray("AAB") << false << 1;
}

void SearchTest::findBytes() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, pattern);
    QFETCH(bool, matchCase);
    QFETCH(int, at);
    const std::size_t found = FindBytes(ToView(text), ToView(pattern), matchCase);
    // npos is the largest std::size_t, so it is mapped to -1 by a test of its own instead of by
    // the cast to int.
    QCOMPARE(found == std::string_view::npos ? -1 : int(found), at);
}

// A `column` of -1 searches all fields. An invalid `from` means there is no current cell, and an
// invalid `found` means no match is expected. `wrapped` is expected only where the search passed
// the end, or the start when going backward.
void SearchTest::findCell_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<bool>("wholeField");
    QTest::addColumn<int>("column");
    QTest::addColumn<GridCell>("from");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<GridCell>("found");
    QTest::addColumn<bool>("wrapped");
    const GridCell none{};
    QTest::newRow("first match from the start")
        << "ta" << false << false << -1 << none << true << GridCell{0, 1} << false;
    QTest::newRow("case folded") << "beta" << false << false << -1 << none << true << GridCell{0, 1}
                                 << false;
    QTest::newRow("case kept") << "beta" << true << false << -1 << none << true << none << false;
    // The record does contain "a BE", at bytes 5-8, but the first field ends at byte 5. A match
    // has to lie within one cell.
    QTest::newRow("across a field boundary does not count")
        << "a BE" << false << false << -1 << none << true << none << false;
    // E is byte 5 and F byte 6, so the border runs through the text. The next case, "FGH", starts
    // at byte 6 and is found.
    QTest::newRow("across fields in the letters row")
        << "EFG" << true << false << -1 << none << true << none << false;
    QTest::newRow("within one field")
        << "FGH" << true << false << -1 << none << true << GridCell{2, 1} << false;
    // The two bytes of è are bytes 9 and 10, the last of the second field, so the character is
    // whole in its cell.
    QTest::newRow("UTF-8 text") << QString::fromUtf8("cr\xc3\xa8") << true << false << -1 << none
                                << true << GridCell{1, 1} << false;
    QTest::newRow("one field only")
        << "a" << false << false << 2 << none << true << GridCell{0, 2} << false;
    // The cell holds "  id "; blanks on both sides are left out of a whole-field comparison.
    QTest::newRow("whole field with padding blanks")
        << "id" << false << true << -1 << none << true << GridCell{3, 0} << false;
    // Without its blank the cell is "TOTA", and "TOT" is just a part of it.
    QTest::newRow("whole field is not part of it")
        << "TOT" << false << true << -1 << none << true << none << false;
    QTest::newRow("next after the current cell")
        << "a" << false << false << -1 << GridCell{0, 0} << true << GridCell{0, 1} << false;
    QTest::newRow("next goes to later rows")
        << "a" << false << false << -1 << GridCell{0, 2} << true << GridCell{1, 0} << false;
    QTest::newRow("wraps to the start")
        << "alpha" << false << false << -1 << GridCell{2, 0} << true << GridCell{0, 0} << true;
    // The start cell itself is examined last, after all the others, and counts as reached by
    // wrapping.
    QTest::newRow("the only match found again after wrapping")
        << "alpha" << false << false << -1 << GridCell{0, 0} << true << GridCell{0, 0} << true;
    QTest::newRow("previous") << "a" << false << false << -1 << GridCell{1, 0} << false
                              << GridCell{0, 2} << false;
    QTest::newRow("previous in the same row")
        << "a" << false << false << -1 << GridCell{0, 2} << false << GridCell{0, 1} << false;
    QTest::newRow("previous wraps to the end")
        << "TOTA" << false << false << -1 << GridCell{0, 0} << false << GridCell{3, 1} << true;
    // With no current cell, a backward search begins behind the last cell, so a match there is not
    // a wrapped one.
    QTest::newRow("previous from nothing starts at the end")
        << "a" << false << false << -1 << none << false << GridCell{3, 1} << false;
    // A start column may be beyond the three columns of the layout. Forward, nothing is left in
    // row 0, so the next candidate is row 1, although columns 1 and 2 of row 0 match too.
    QTest::newRow("from a column past the cut ones")
        << "a" << false << false << -1 << GridCell{0, 30} << true << GridCell{1, 0} << false;
    // Backward from the same kind of start, the cells of the start row itself are still ahead: "me
    // ok" and " crè" have no a, "Café" has one.
    QTest::newRow("back from a column past the cut ones")
        << "a" << false << false << -1 << GridCell{1, 30} << false << GridCell{1, 0} << false;
    // The search goes all the way round, yet `wrapped` stays false when nothing is found.
    QTest::newRow("not found") << "zebra" << false << false << -1 << GridCell{1, 1} << true << none
                               << false;
}

void SearchTest::findCell() {
    QFETCH(QString, text);
    QFETCH(bool, matchCase);
    QFETCH(bool, wholeField);
    QFETCH(int, column);
    QFETCH(GridCell, from);
    QFETCH(bool, forward);
    QFETCH(GridCell, found);
    QFETCH(bool, wrapped);
    Workspace workspace;
    workspace.Write("data.txt", Records);
    const auto loaded = LoadTextFile(workspace.Path("data.txt"));
    const ElementLayout layout = ThreeFields();
    const Layout shape = Layout::Of(layout, 3);
    const SearchSpace space{*loaded, shape};
    SearchOptions options;
    options.matchCase = matchCase;
    options.wholeField = wholeField;
    options.column = column;
    const SearchResult result =
        FindCell(space, SearchPatterns(text), options, from,
                 forward ? SearchDirection::Forward : SearchDirection::Backward);
    // Compared as text, so that a failure prints both cells as row and column.
    QCOMPARE(QString("%1,%2").arg(result.cell.row).arg(result.cell.column),
             QString("%1,%2").arg(found.row).arg(found.column));
    QCOMPARE(result.wrapped, wrapped);
    QVERIFY(!result.cancelled);
}

void SearchTest::latin1File() {
    // A file that is not UTF-8: "café" is found as its Latin-1 bytes too.
    Workspace workspace;
    workspace.Write("data.txt", "xxxxxxxxxx\r\nCaf\xe9 au lait\r\n");
    const auto loaded = LoadTextFile(workspace.Path("data.txt"));
    ElementLayout layout(StandardElements);
    // Four bytes hold "Café" in Latin-1, where é is the single byte E9.
    layout[0] = {1, 4};
    const Layout shape = Layout::Of(layout, 1);
    const SearchSpace space{*loaded, shape};
    const std::vector<SearchPattern> patterns = SearchPatterns(QString::fromUtf8("caf\xc3\xa9"));
    // One pattern for the UTF-8 bytes and one for the Latin-1 bytes. The text is lower case and
    // the file has a capital C, so the match also relies on SearchOptions ignoring case unless
    // told otherwise.
    QCOMPARE(patterns.size(), std::size_t(2));
    const SearchResult result =
        FindCell(space, patterns, SearchOptions{}, {}, SearchDirection::Forward);
    QCOMPARE(result.cell, (GridCell{1, 0}));
    // ASCII text has one form only.
    QCOMPARE(SearchPatterns("cafe").size(), std::size_t(1));
}

void SearchTest::eachFormOnlyInCellsShownThatWay_data() {
    // A cell is shown as UTF-8 when its bytes are valid UTF-8, else one character per byte
    // (Latin-1). Two columns: bytes 1-8 and 9-30.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<bool>("wholeField");
    QTest::addColumn<GridCell>("found");
    const GridCell none{};
    const QByteArray utf8Cafe = "Caf\xc3\xa9\n";                    // Café in UTF-8
    const QByteArray cyrillic = "\xd0\xbf\xd0\xb5\xd1\x80\n";          // пер in UTF-8
    // The row as a whole is not valid UTF-8, but its second cell is when taken alone. The choice
    // of form is made for each cell, not for the row.
    const QByteArray mixed = "Caf\xe9    r\xc3\xa9sum\xc3\xa9\n";      // Latin-1, then UTF-8
    const QString copyright = QString::fromUtf8("\xc2\xa9");          // Latin-1 A9
    const QString eAcute = QString::fromUtf8("\xc3\xa9");             // Latin-1 E9
    const QString aTildeCopyright = QString::fromUtf8("\xc3\x83\xc2\xa9"); // Latin-1 C3 A9
    // Found nowhere: the bytes are there, but not the characters shown.
    QTest::newRow("copyright sign not inside a UTF-8 e acute")
        << utf8Cafe << copyright << true << false << none;
    QTest::newRow("micro sign not inside a Cyrillic e")
        << cyrillic << QString::fromUtf8("\xc2\xb5") << true << false << none;
    // In Latin-1 the text is the bytes 46 C3 A9. With F folded to f they stand in the cell, which
    // nevertheless shows "Café".
    QTest::newRow("case off: Latin-1 form not inside UTF-8")
        << utf8Cafe << QString("F") + aTildeCopyright << false << false << none;
    QTest::newRow("whole field: Latin-1 form not as a UTF-8 cell")
        << QByteArray("  \xc3\xa9  \n") << aTildeCopyright << true << true << none;
    QTest::newRow("whole field, case off: Latin-1 form not as a UTF-8 cell")
        << QByteArray("  \xc3\xa9  \n") << aTildeCopyright << false << true << none;
    // The byte FF is never valid in UTF-8, so the cell is shown as Latin-1, "Ã©ÿ". The UTF-8 bytes
    // of é are in it, but no é is shown.
    QTest::newRow("UTF-8 form not inside a Latin-1 cell")
        << QByteArray("\xc3\xa9\xff\n") << eAcute << true << false << none;
    QTest::newRow("mixed row: copyright sign in neither cell")
        << mixed << copyright << true << false << none;
    // Found: each form in the cells shown its way.
    QTest::newRow("rows of false hits, then a Latin-1 cell")
        << (utf8Cafe + utf8Cafe + "\xa9 2024\n") << copyright << true << false << GridCell{2, 0};
    QTest::newRow("Latin-1 cell, case kept")
        << QByteArray("Caf\xe9\n") << QString("Caf") + eAcute << true << false << GridCell{0, 0};
    QTest::newRow("Latin-1 cell, case off")
        << QByteArray("Caf\xe9\n") << QString("CAF") + eAcute << false << false << GridCell{0, 0};
    QTest::newRow("Latin-1 cell, whole field, case off")
        << QByteArray("  Caf\xe9 \n") << QString("cAf") + eAcute << false << true << GridCell{0, 0};
    // The same bytes C3 A9 as in the rejected cases above, but the FF behind them turns the cell
    // to Latin-1, where they do show "Ã©".
    QTest::newRow("Latin-1 cell holding the bytes of a UTF-8 e acute")
        << QByteArray("x\xc3\xa9\xff\n") << aTildeCopyright << true << false << GridCell{0, 0};
    QTest::newRow("UTF-8 cell") << utf8Cafe << eAcute << true << false << GridCell{0, 0};
    QTest::newRow("UTF-8 cell, case off")
        << utf8Cafe << QString("CAF") + eAcute << false << false << GridCell{0, 0};
    QTest::newRow("UTF-8 cell, whole field")
        << QByteArray("        r\xc3\xa9sum\xc3\xa9  \n") << QString::fromUtf8("r\xc3\xa9sum\xc3\xa9")
        << true << true << GridCell{0, 1};
    QTest::newRow("Cyrillic cell") << cyrillic << QString::fromUtf8("\xd0\xb5") << true << false
                                   << GridCell{0, 0};
    QTest::newRow("mixed row: Latin-1 cell")
        << mixed << QString("af") + eAcute << true << false << GridCell{0, 0};
    QTest::newRow("mixed row: UTF-8 cell")
        << mixed << QString("SUM") + eAcute << false << false << GridCell{0, 1};
}

void SearchTest::eachFormOnlyInCellsShownThatWay() {
    QFETCH(QByteArray, content);
    QFETCH(QString, text);
    QFETCH(bool, matchCase);
    QFETCH(bool, wholeField);
    QFETCH(GridCell, found);
    Workspace workspace;
    workspace.Write("data.txt", content);
    const auto loaded = LoadTextFile(workspace.Path("data.txt"));
    ElementLayout layout(StandardElements);
    layout[0] = {1, 8};
    layout[1] = {9, 22};
    const Layout shape = Layout::Of(layout, 2);
    const SearchSpace space{*loaded, shape};
    SearchOptions options;
    options.matchCase = matchCase;
    options.wholeField = wholeField;
    // At most one cell matches in each case, so both directions have to give the same answer.
    for (const SearchDirection direction : {SearchDirection::Forward, SearchDirection::Backward}) {
        const SearchResult result = FindCell(space, SearchPatterns(text), options, {}, direction);
        QCOMPARE(QString("%1,%2").arg(result.cell.row).arg(result.cell.column),
                 QString("%1,%2").arg(found.row).arg(found.column));
    }
}

void SearchTest::cancelledSearch() {
    Workspace workspace;
    QByteArray content;
    // Twenty characters and a two-byte break, two million times, make 44 MB: enough work for a
    // progress report to come before a search for missing text is over.
    for (int i = 0; i < 2'000'000; ++i)
        content += "0123456789abcdefghij\r\n";
    workspace.Write("big.txt", content);
    const auto loaded = LoadTextFile(workspace.Path("big.txt"));
    ElementLayout layout(StandardElements);
    layout[0] = {1, 20};
    const Layout shape = Layout::Of(layout, 1);
    const SearchSpace space{*loaded, shape};
    // Cancelled at the first report, in either direction.
    for (const SearchDirection direction : {SearchDirection::Forward, SearchDirection::Backward}) {
        // Returning false from the callback asks the search to stop. A count of 0 would mean that
        // no report was made, and 2 that the search went on after the refusal.
        int calls = 0;
        const SearchResult result = FindCell(space, SearchPatterns("not there"), SearchOptions{},
                                             {1000, 0}, direction, [&](double) {
                                                 ++calls;
                                                 return false;
                                             });
        QVERIFY(result.cancelled);
        QVERIFY(!result.cell.IsValid());
        QCOMPARE(calls, 1);
    }
}

void SearchTest::twoThreadsFindWhatOneFinds_data() {
    QTest::addColumn<int>("seed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<bool>("wholeField");
    QTest::addColumn<int>("column");
    QTest::newRow("rare text") << 1 << "xyz" << true << false << -1;
    QTest::newRow("rare text, case folded") << 2 << "XyZ" << false << false << -1;
    QTest::newRow("common text") << 3 << "a" << true << false << -1;
    QTest::newRow("one column") << 4 << "b" << false << false << 1;
    QTest::newRow("whole field") << 5 << "ab" << false << true << -1;
    QTest::newRow("not there") << 6 << "qqq" << true << false << -1;
    // The random content holds é both as C3 A9 and as E9, so each of the two patterns has cells to
    // match.
    QTest::newRow("non-ASCII") << 7 << "\u00e9" << true << false << -1;
}

// Searched in two halves on two threads, a search finds the cell one thread finds, wherever the
// halves meet, from any cell, in either direction.
void SearchTest::twoThreadsFindWhatOneFinds() {
    QFETCH(int, seed);
    QFETCH(QString, text);
    QFETCH(bool, matchCase);
    QFETCH(bool, wholeField);
    QFETCH(int, column);
    // The fixed seed makes the content and start cells the same on each run, so a failure can be
    // repeated. Adding or moving a draw changes all values drawn after it.
    QRandomGenerator random(static_cast<quint32>(seed));
    static const QByteArray pieces[] = {"a", "b", " ", "ab", "xyz", "XYZ", "\xc3\xa9", "\xe9", "qq"};
    static const QByteArray breaks[] = {"\r\n", "\n", "\r"};
    QByteArray content;
    for (int line = 0; line < 400; ++line) {
        // From 0 to 4 pieces, so about one line in five is empty.
        const int length = static_cast<int>(random.bounded(5));
        for (int i = 0; i < length; ++i)
            content += pieces[random.bounded(int(std::size(pieces)))];
        content += breaks[random.bounded(3)];
    }
    Workspace workspace;
    workspace.Write("data.txt", content);
    const auto loaded = LoadTextFile(workspace.Path("data.txt"));
    ElementLayout layout(StandardElements);
    // Narrow columns that can cut a character in two: after "ab", the bytes of a UTF-8 é fall into
    // different cells, C3 at byte 3 and A9 at byte 4, and neither cell is valid UTF-8 any more.
    layout[0] = {1, 3};
    layout[1] = {4, 4};
    layout[2] = {8, 30};
    const Layout shape = Layout::Of(layout, 3);
    const SearchSpace space{*loaded, shape};
    const std::vector<SearchPattern> patterns = SearchPatterns(text);
    SearchOptions one;
    one.matchCase = matchCase;
    one.wholeField = wholeField;
    one.column = column;
    // The largest value keeps the search on one thread, which makes it the reference.
    one.splitBytes = std::numeric_limits<std::size_t>::max();
    // Taken from the loaded file and not assumed to be 400: a line ended by "\r" and followed by
    // an empty one ended by "\n" gives the same bytes as a single "\r\n".
    const int rows = static_cast<int>(loaded->LineCount());
    // One kind's records: about two in five.
    std::vector<std::uint32_t> kind;
    for (int r = 0; r < rows; ++r)
        if (random.bounded(5) < 2)
            kind.push_back(static_cast<std::uint32_t>(r));
    for (int trial = 0; trial < 60; ++trial) {
        SearchOptions two = one;
        // From 1 up to the size of the content, so the meeting point of the halves can fall in the
        // middle of a line, a break or a character.
        two.splitBytes = 1 + random.bounded(static_cast<quint32>(content.size()));
        // The first trial starts from no cell, the others from a random one, which need not match
        // the text.
        const GridCell from = trial == 0 ? GridCell{}
                                         : GridCell{static_cast<int>(random.bounded(rows)),
                                                    static_cast<int>(random.bounded(3))};
        for (const SearchDirection direction :
             {SearchDirection::Forward, SearchDirection::Backward}) {
            const SearchResult expected = FindCell(space, patterns, one, from, direction);
            const SearchResult got = FindCell(space, patterns, two, from, direction);
            QCOMPARE(got.cell, expected.cell);
            QCOMPARE(got.wrapped, expected.wrapped);
            QVERIFY(!got.cancelled);
            // Over the kind's rows, on two threads: what stepping through every record finds.
            const GridCell kindFrom =
                trial == 0 ? GridCell{}
                           : GridCell{static_cast<int>(random.bounded(int(kind.size()))),
                                      from.column};
            // The row of `kindFrom` is an index into `kind`, not a row of the file, and so is the
            // row of the result. The empty braces stand for no progress callback.
            const SearchResult inKind = FindCell(space, patterns, two, kindFrom, direction, {},
                                                 &kind);
            const SearchResult stepped =
                StepToKind(space, patterns, one, kind, kindFrom, direction);
            QCOMPARE(inKind.cell, stepped.cell);
            // StepToKind returns a blank result when it finds nothing, whatever wraps it saw, so
            // its flag is worth comparing only beside a cell.
            if (stepped.cell.IsValid())
                QCOMPARE(inKind.wrapped, stepped.wrapped);
        }
    }
}

// Runs the tests without a GUI application. The .moc include after it is needed because the
// Q_OBJECT class is defined in a source file, not a header.
QTEST_GUILESS_MAIN(SearchTest)
#include "test_search.moc"
