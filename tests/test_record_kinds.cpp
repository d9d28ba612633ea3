// Kinds of record: the layout file's [RecordKinds] section read back as written and its bad
// values told; a record's kind by its key (text, hex, numbers by their value, ranges, the other
// kind); the records of each kind listed on two threads as on one; and the check of the kinds
// (counts, unknown keys, the order rule, a trailer's count and sum).
#include "cli/KindCommands.h"
#include "store/IniFile.h"
#include "KindFixtures.h"
#include "store/Layout.h"
#include "ProgramRun.h"
#include "records/check/KindCheckReport.h"
#include "records/framing/RecordFileLoading.h"
#include "records/kinds/RecordKindIndex.h"
#include "records/kinds/RecordKindMatch.h"
#include "TestSupport.h"

#include <QtTest>

using namespace lintavo;
using lintavo::test::ProgramRun;
using lintavo::test::RunProgram;
using lintavo::test::ThreeKindsElements;
using lintavo::test::ThreeKindsSection;
using lintavo::test::Workspace;

namespace {

// Writes `text` as K.ini in the workspace and reads it back through an IniFile, so the tests go
// through the real file reader. A second call in the same workspace uses the same file name. The
// name K.ini given to the IniFile matters too: badValuesLeftOutAndTold expects each problem to
// begin with "K.ini, ".
Layout ReadLayoutText(const Workspace& workspace, const QByteArray& text) {
    workspace.Write("K.ini", text);
    IniFile file(workspace.Path("K.ini"), QStringLiteral("K.ini"));
    return ReadLayout(file);
}

// Records of a header, details and a trailer (tests/support/KindFixtures.h); the detail's
// value plain, the trailer's in hex; the trailer's count and sum checks; the order rule.
const QByteArray ThreeKindsLayout =
    ThreeKindsElements() +
    ThreeKindsSection("D", "X'54'",
                      "Kind3CountElement=5\r\nKind3CountKind=DETAIL\r\n"
                      "Kind3SumElement=6\r\nKind3SumOf=4\r\nKind3SumKind=DETAIL\r\n"
                      "First=HEADER\r\nLast=TRAILER\r\n");

// Five records whose trailer agrees with the details by default: the count field 00003 is the
// three D records, and 000001234 is 100 + 34 + 1100, shown as 12.34 at two decimals. Tests pass
// another trailer to break one of the two fields. It has to stay the last of the five, since
// expected messages name it as record 5.
QByteArray ThreeKindsData(const QByteArray& trailer = "T00003000001234") {
    return "H20261216\n"
           "DALICE     0000100\n"
           "DBOB       0000034\n"
           "DCAROL     0001100\n" +
           trailer + "\n";
}

// The view is built from the array's size, so an empty array gives a file of no records rather
// than a fault. It points into `bytes` itself; the callers hold the array in a local for as long
// as they use the result.
std::shared_ptr<const LoadedText> TextOf(const QByteArray& bytes, const Layout& layout) {
    return IndexRecordBytes(std::string_view(bytes.constData(), std::size_t(bytes.size())),
                            layout.records, false);
}

} // namespace

// QtTest runs each private slot as a test, and calls a slot with a `_data` partner once for each
// row the partner adds. Each test function makes its own Workspace, so no files carry over from
// one row to the next.
class RecordKindsTest : public QObject {
    Q_OBJECT
private slots:
    void sectionReadBackAsWritten();
    void badValuesLeftOutAndTold_data();
    void badValuesLeftOutAndTold();
    void valueWords_data();
    void valueWords();
    void kindOfRecord_data();
    void kindOfRecord();
    void keyOfSeveralParts();
    void valuesAndKeysThatCannotBeUsed();
    void rowsOnTwoThreadsAsOnOne();
    void kindLayoutTakesTheKindsElements();
    void check_data();
    void check();
    void exportCommand_data();
    void exportCommand();
    void splitCommand();
    void checkCommand();
};

void RecordKindsTest::sectionReadBackAsWritten() {
    Workspace workspace;
    const Layout read = ReadLayoutText(workspace, ThreeKindsLayout);
    QCOMPARE(read.problems, QStringList());
    QCOMPARE(read.kinds.Names(), (QStringList{"HEADER", "DETAIL", "TRAILER"}));
    // Elements are numbered from 1 over the whole layout: DETAIL takes 1 (Type), 3 (Name) and 4
    // (Amount), and leaves out the header's and the trailer's fields.
    QCOMPARE(read.kinds.kinds[1].elements, (std::vector<int>{1, 3, 4}));
    QCOMPARE(read.kinds.kinds[2].countKinds, QStringList{"DETAIL"});
    // `sumOf` is a layout element number too, so Amount is 4 here although it is third in DETAIL's
    // own list.
    QCOMPARE(read.kinds.kinds[2].sumOf, 4);
    QCOMPARE(read.kinds.first, QString("HEADER"));

    // Written by the one writer of our sections and read back the same.
    workspace.Write("W.ini", ThreeKindsLayout.left(ThreeKindsLayout.indexOf("[ElementTypes]")));
    {
        // W.ini so far holds only the text before [ElementTypes], so what the layout says from
        // there on must come from WriteLayoutFormats. The inner block ends this IniFile before the
        // file is opened again for reading.
        IniFile file(workspace.Path("W.ini"), "W.ini");
        WriteLayoutFormats(file, read);
        file.UpdateFile();
    }
    IniFile again(workspace.Path("W.ini"), "W.ini");
    const Layout back = ReadLayout(again);
    QVERIFY2(back.problems.isEmpty(), qPrintable(back.problems.join("\n")));
    // Comparing the kinds as a whole covers the names, values, elements, trailer checks and order
    // rule in one step; the text checks below fix how some of them are spelled.
    QVERIFY(back.kinds == read.kinds);
    // A hex value stays hex when written, though X'54' is the letter T in ASCII: the way a value
    // was given belongs to it.
    QVERIFY(workspace.Read("W.ini").contains("Kind3Values=X'54'\r\n"));
    // A value in quotes from end to end keeps them.
    QVERIFY(workspace.Read("W.ini").contains("Kind1Values='H'\r\n"));
    QVERIFY(workspace.Read("W.ini").contains("Kind2Elements=1,3,4\r\n"));
}

void RecordKindsTest::badValuesLeftOutAndTold_data() {
    QTest::addColumn<QByteArray>("section");
    // A kind with a fatal problem is missing from this list, so the kinds after it move up: in the
    // first row B is the second kind of the file but the only one read.
    QTest::addColumn<QStringList>("kinds");    // the kinds read
    QTest::addColumn<QStringList>("problems"); // a fragment of each problem, in order

    QTest::newRow("a quote not closed")
        << QByteArray("Key=1\r\nKinds=2\r\nKind1=A\r\nKind1Values='A\r\nKind2=B\r\nKind2Values=B\r\n")
        << QStringList{"B"} << QStringList{"[RecordKinds] Kind1Values: a quote is not closed"};
    // Each kind lacks a different half: the first has values and no name, the second a name and no
    // values. Both are dropped, each with its own problem.
    QTest::newRow("no name, no values")
        << QByteArray("Key=1\r\nKinds=2\r\nKind1Values=A\r\nKind2=B\r\n")
        << QStringList{} << QStringList{"Kind1: the kind has no name", "Kind2Values: the kind has no values"};
    // One bad entry gives two problems: the element is refused, and as it was the only part, no
    // key is left and so no kind either.
    QTest::newRow("a key element past the last")
        << QByteArray("Key=40\r\nKinds=1\r\nKind1=A\r\nKind1Values=A\r\n")
        << QStringList{} << QStringList{"Key: element 40 is past the last element, 27", "there is no key"};
    // The slash separates parts, so A/1 needs a key such as 1+2; with a key of one part the kind
    // is dropped.
    QTest::newRow("values of two parts for a key of one")
        << QByteArray("Key=1\r\nKinds=1\r\nKind1=A\r\nKind1Values=A/1\r\n")
        << QStringList{} << QStringList{"the values have 2 parts, the key 1"};
    // A kind that claims OTHER second is still kept. The unknown name in First is told before the
    // one in Kind2CountKind, although First is written last: the expected list follows the
    // reader's order, not the file's.
    QTest::newRow("OTHER twice, a trailer's kind unknown, the order's kind unknown")
        << QByteArray("Key=1:1\r\nKinds=2\r\nKind1=A\r\nKind1Values=OTHER\r\nKind2=B\r\n"
                      "Kind2Values=B, OTHER\r\nKind2CountElement=2\r\nKind2CountKind=C\r\nFirst=Z\r\n")
        << QStringList{"A", "B"}
        << QStringList{"Kind2Values: another kind is OTHER already", "First: there is no kind named \"Z\"",
                       "Kind2CountKind: there is no kind named \"C\""};
    // A bad element list costs only the list, and kind A stays. Kind names are compared without
    // regard to case, so "a" repeats "A" and the later kind is dropped.
    QTest::newRow("a name twice, a bad element list, a bad number of kinds")
        << QByteArray("Key=1\r\nKinds=2\r\nKind1=A\r\nKind1Values=A\r\nKind1Elements=3-1\r\n"
                      "Kind2=a\r\nKind2Values=B\r\n")
        << QStringList{"A"}
        << QStringList{"Kind1Elements: \"3-1\" is no element number", "Kind2: a kind named \"a\" comes before"};
    // The kind stays but its sum check goes: the loop at the end of the test accepts a set
    // `sumElement` only together with a `sumOf` above 0.
    QTest::newRow("a sum without its element")
        << QByteArray("Key=1\r\nKinds=1\r\nKind1=A\r\nKind1Values=A\r\nKind1SumElement=2\r\nKind1SumKind=A\r\n")
        << QStringList{"A"} << QStringList{"Kind1SumOf: missing"};
    // 251 is the first number past the limit of 250.
    QTest::newRow("too many kinds")
        << QByteArray("Key=1\r\nKinds=251\r\n") << QStringList{}
        << QStringList{"Kinds: \"251\" is no number of kinds from 0 to 250"};
}

void RecordKindsTest::badValuesLeftOutAndTold() {
    QFETCH(QByteArray, section);
    QFETCH(QStringList, kinds);
    QFETCH(QStringList, problems);
    Workspace workspace;
    const Layout read = ReadLayoutText(workspace, "[General]\r\nNumCols=3\r\n[RecordKinds]\r\n" + section);
    QCOMPARE(read.kinds.Names(), kinds);
    // The sizes are compared first because QCOMPARE leaves the function on failure; the loop below
    // can then index both lists with one counter.
    QCOMPARE(read.problems.size(), problems.size());
    for (qsizetype i = 0; i < problems.size(); ++i)
        QVERIFY2(read.problems[i].contains(problems[i]) && read.problems[i].startsWith("K.ini, "),
                 qPrintable(read.problems[i]));
    // The kinds a trailer check points to stay consistent.
    for (const RecordKind& kind : read.kinds.kinds) {
        // A check is either absent (element 0) or complete. With a count element set, at least one
        // kind must be named, and each of them must still be found among the kinds that were kept.
        QVERIFY(kind.countElement == 0 ||
                (!kind.countKinds.isEmpty() &&
                 std::all_of(kind.countKinds.begin(), kind.countKinds.end(),
                             [&](const QString& name) { return read.kinds.Find(name) >= 0; })));
        QVERIFY(kind.sumElement == 0 || (read.kinds.Find(kind.sumKind) >= 0 && kind.sumOf > 0));
    }
}

void RecordKindsTest::valueWords_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("written"); // FormatKindValues of what was read; "!" + problem
    // Each value keeps the form it was given in, bare, quoted or hex; only the hex digits change,
    // to capitals.
    QTest::newRow("bare, quoted, hex") << "H, 'a b', X'c8f1'" << "H, 'a b', X'C8F1'";
    // Either quote mark may enclose a value, but it is written with single ones, so a single quote
    // inside has to be doubled. A comma inside quotes does not end the value.
    QTest::newRow("a quote doubled, a comma inside") << "'it''s', \"x,y\"" << "'it''s', 'x,y'";
    // THRU, THROUGH and OTHER are read in any mix of capitals shown here and written in one form.
    // OTHER is no value: it sets the `other` flag, which FormatKindValues takes separately.
    QTest::newRow("ranges and OTHER") << "1 THRU 9, 'A' through 'C', other" << "1 THRU 9, 'A' THRU 'C', OTHER";
    // A range belongs to one part of a value, so 'P'/2 THRU 3 means P in the first part and 2 to 3
    // in the second.
    QTest::newRow("parts of a value") << "'P'/1, 'P'/2 THRU 3" << "'P'/1, 'P'/2 THRU 3";
    // C8F is three hex digits, one and a half bytes.
    QTest::newRow("odd hex") << "X'C8F'" << "!no whole number of bytes";
    QTest::newRow("not hex") << "X'GG'" << "!no hex digit";
    QTest::newRow("two words") << "A B" << "!\"B\" follows a value without a comma";
    QTest::newRow("a value missing") << "A,,B" << "!a value is missing";
    QTest::newRow("THRU with nothing after") << "1 THRU" << "!follows a value";
    // All the values of a list need the same number of parts: A/1 has two and B one.
    QTest::newRow("parts differ") << "A/1, B" << "!different numbers of parts";
}

void RecordKindsTest::valueWords() {
    QFETCH(QString, text);
    QFETCH(QString, written);
    const ParsedKindValues parsed = ParseKindValues(text);
    // A leading "!" marks a row that must fail; the rest of the text is looked for in the problem.
    // On a problem no values at all are handed back, not even those before the bad one.
    if (written.startsWith('!')) {
        QVERIFY2(parsed.problem.contains(written.mid(1)), qPrintable(parsed.problem));
        QVERIFY(parsed.values.empty());
        return;
    }
    QCOMPARE(parsed.problem, QString());
    QCOMPARE(FormatKindValues(parsed.values, parsed.other), written);
    // The written form must be a fixed point: read again, it gives the same values and the same
    // `other` flag, so saving a layout does not change its kinds.
    const ParsedKindValues again = ParseKindValues(written);
    QVERIFY(again.values == parsed.values && again.other == parsed.other);
}

void RecordKindsTest::kindOfRecord_data() {
    QTest::addColumn<QString>("codePage");
    QTest::addColumn<QString>("keyType"); // the key element's type entry, text when empty
    QTest::addColumn<int>("keyLength");
    QTest::addColumn<QString>("values");  // kind A's
    QTest::addColumn<bool>("withOther");  // kind B is OTHER
    QTest::addColumn<QByteArray>("record");
    // The kind's index in the layout, which is also what KindMatcher::KindOf returns; -1 when no
    // value matches and no kind is OTHER.
    QTest::addColumn<int>("kind"); // 0 A, 1 B, -1 none

    QTest::newRow("quoted text") << "" << "" << 1 << "'H'" << false << QByteArray("Hxyz") << 0;
    QTest::newRow("bare text") << "" << "" << 1 << "H" << false << QByteArray("Hxyz") << 0;
    QTest::newRow("other text, no other kind") << "" << "" << 1 << "'H'" << false << QByteArray("Dxyz") << -1;
    QTest::newRow("other text, the other kind") << "" << "" << 1 << "'H'" << true << QByteArray("Dxyz") << 1;
    // In code page 037 H is the byte C8 and a blank is 40. The quoted value is text, so it is
    // compared in the layout's code page; the next row shows that the ASCII byte 48 does not
    // match.
    QTest::newRow("text in 037") << "037" << "" << 1 << "'H'" << false << QByteArray("\xC8\x40") << 0;
    QTest::newRow("ASCII H is not H in 037") << "037" << "" << 1 << "'H'" << false << QByteArray("H") << -1;
    QTest::newRow("hex") << "" << "" << 1 << "X'C8'" << false << QByteArray("\xC8z") << 0;
    // The value HD is padded with blanks to the key's three bytes. It then equals "HD " at the
    // start of this record but not "HDR" in the next row.
    QTest::newRow("short text padded with blanks") << "" << "" << 3 << "'HD'" << false << QByteArray("HD x") << 0;
    QTest::newRow("padded, not a prefix") << "" << "" << 3 << "'HD'" << false << QByteArray("HDRx") << -1;
    QTest::newRow("short text padded in 037") << "037" << "" << 2 << "'H'" << false << QByteArray("\xC8\x40") << 0;
    // A packed byte holds a digit and a sign: C is plus, D minus and F unsigned. 1C and 1F are
    // therefore both the number 1, while 1D is -1 and needs a value of its own.
    QTest::newRow("packed 1C is 1") << "037" << "packed start=1 length=1 digits=1" << 1 << "1" << false << QByteArray("\x1C") << 0;
    QTest::newRow("packed 1F is 1") << "037" << "packed start=1 length=1 digits=1" << 1 << "1" << false << QByteArray("\x1F") << 0;
    QTest::newRow("packed 1D is -1, not 1") << "037" << "packed start=1 length=1 digits=1" << 1 << "1" << false << QByteArray("\x1D") << -1;
    QTest::newRow("packed -1") << "037" << "packed start=1 length=1 digits=1" << 1 << "-1" << false << QByteArray("\x1D") << 0;
    // A1 has no digit in its first half, so the key has no number to compare and the record goes
    // to the OTHER kind.
    QTest::newRow("packed that does not decode") << "037" << "packed start=1 length=1 digits=1" << 1 << "1" << true << QByteArray("\xA1") << 1;
    // A hex value compares bytes even on a packed key: 1C and 1F are equal as numbers and differ
    // here.
    QTest::newRow("hex on a packed key, bytes") << "037" << "packed start=1 length=1 digits=1" << 1 << "X'1F'" << false << QByteArray("\x1C") << -1;
    // 01 0C unpacks to the digits 010 with a plus sign, which is 10 and lies between 5 and 15. In
    // the next row 02 0C is 20 and lies past the range; 01 0D further on is -10.
    QTest::newRow("packed in a range") << "" << "packed start=1 length=2 digits=3" << 2 << "5 THRU 15" << false << QByteArray("\x01\x0C") << 0;
    QTest::newRow("packed past a range") << "" << "packed start=1 length=2 digits=3" << 2 << "5 THRU 15" << false << QByteArray("\x02\x0C") << -1;
    QTest::newRow("negative range") << "" << "packed start=1 length=2 digits=3" << 2 << "-15 THRU -5" << false << QByteArray("\x01\x0D") << 0;
    QTest::newRow("zoned 037 07 is 7") << "037" << "zoned start=1 length=2 digits=2 sign=unsigned" << 2 << "7" << false << QByteArray("\xF0\xF7") << 0;
    // With two decimals the digits 150 are 1.50, equal to the value 1.5 although the two are
    // written differently.
    QTest::newRow("decimals at the key's scale") << "" << "zoned start=1 length=3 digits=3 scale=2 sign=unsigned" << 3 << "1.5" << false << QByteArray("150") << 0;
    QTest::newRow("text range") << "" << "" << 1 << "'A' THRU 'C'" << false << QByteArray("B") << 0;
    QTest::newRow("past a text range") << "" << "" << 1 << "'A' THRU \"C\"" << false << QByteArray("D") << -1;
    // Without a type the key is text, so the value 1 becomes "1 " and does not equal "01".
    QTest::newRow("a bare number on a text key is text") << "" << "" << 2 << "1" << false << QByteArray("01") << -1;
    // The record ends inside the key. That is no error: the value does not match and the OTHER
    // kind takes it.
    QTest::newRow("the key cut short") << "" << "" << 2 << "'HD'" << true << QByteArray("H") << 1;
    // The answer is the index of the kind, not of the value: C stands third in the list and the
    // result is still 0.
    QTest::newRow("the first of several values") << "" << "" << 1 << "A, B, C" << false << QByteArray("C") << 0;
}

void RecordKindsTest::kindOfRecord() {
    QFETCH(QString, codePage);
    QFETCH(QString, keyType);
    QFETCH(int, keyLength);
    QFETCH(QString, values);
    QFETCH(bool, withOther);
    QFETCH(QByteArray, record);
    QFETCH(int, kind);
    Workspace workspace;
    // Element 1 is the key and element 2 starts right after it: a key of 3 bytes puts ElStart2 at
    // 4.
    QByteArray text = "[General]\r\nNumCols=2\r\n[ColStartingPoints]\r\nElStart1=1\r\nElStart2=" +
                      QByteArray::number(keyLength + 1) + "\r\n[ColNumChars]\r\nElNumChars1=" +
                      QByteArray::number(keyLength) + "\r\nElNumChars2=5\r\n";
    // The sections for code page and type are added only when the row gives one, so the other rows
    // run on the layout's defaults.
    if (!codePage.isEmpty())
        text += "[Records]\r\nFormat=lines\r\nCodePage=" + codePage.toLatin1() + "\r\n";
    if (!keyType.isEmpty())
        text += "[ElementTypes]\r\nElement1=" + keyType.toLatin1() + "\r\n";
    text += "[RecordKinds]\r\nKey=1\r\nKinds=" + QByteArray(withOther ? "2" : "1") +
            "\r\nKind1=A\r\nKind1Values=" + values.toUtf8() + "\r\n";
    if (withOther)
        text += "Kind2=B\r\nKind2Values=OTHER\r\n";
    const Layout layout = ReadLayoutText(workspace, text);
    // Checked before any matching, so that a slip in a row's layout text shows its own message
    // instead of a wrong kind.
    QVERIFY2(layout.problems.isEmpty(), qPrintable(layout.problems.join("\n")));
    const KindMatcher matcher(layout);
    QCOMPARE(matcher.Problems(), QStringList());
    const std::string_view bytes(record.constData(), std::size_t(record.size()));
    QCOMPARE(matcher.KindOf(bytes), kind);
    // A classifier remembers keys: asked twice, and after another key, it answers the same.
    KindClassifier classifier(matcher);
    QCOMPARE(classifier.KindOf(bytes), kind);
    // Six bytes are longer than the longest key in the rows (3), so this asks about a complete key
    // different from the row's own before the first is asked again.
    classifier.KindOf("zzzzzz");
    QCOMPARE(classifier.KindOf(bytes), kind);
}

void RecordKindsTest::keyOfSeveralParts() {
    Workspace workspace;
    // Company, person and address records: a record type in byte 1 and a packed sequence in
    // byte 2; an address kind with a key of its own.
    const Layout layout = ReadLayoutText(
        workspace,
        "[General]\r\nNumCols=2\r\n[ColStartingPoints]\r\nElStart1=1\r\nElStart2=2\r\n"
        "[ColNumChars]\r\nElNumChars1=1\r\nElNumChars2=1\r\n[Records]\r\nFormat=lines\r\nCodePage=037\r\n"
        "[ElementTypes]\r\nElement2=packed start=2 length=1 digits=1\r\n"
        "[RecordKinds]\r\nKey=1+2\r\nKinds=3\r\nKind1=COMPANY\r\nKind1Values='C'/1\r\n"
        "Kind2=PERSON\r\nKind2Values='C'/2 THRU 9, 'P'/OTHER_IS_TEXT\r\n"
        "Kind3=ADDRESS\r\nKind3Key=3:2\r\nKind3Values='AD'\r\n");
    // "OTHER_IS_TEXT" is no number of the packed key: that value alone is left out.
    const KindMatcher matcher(layout);
    // The bad number is told by the matcher, which knows the type of each key part. The rest of
    // PERSON's values go on working, as the checks below show.
    QCOMPARE(matcher.Problems().size(), 1);
    QVERIFY2(matcher.Problems()[0].contains("PERSON"), qPrintable(matcher.Problems()[0]));
    // In 037 C3 is C and D7 is P. 1C is 1 and picks COMPANY; 3F is 3, within 2 THRU 9, and picks
    // PERSON. The literals are passed without a length, so none of them may contain a zero byte.
    QCOMPARE(matcher.KindOf("\xC3\x1C"), 0);
    QCOMPARE(matcher.KindOf("\xC3\x3F"), 1);
    // P was named only in the value left out, so no kind takes this record, and there is no OTHER
    // kind to catch it.
    QCOMPARE(matcher.KindOf("\xD7\x1C"), -1);
    // The shared key reads D and 1, which no kind has. ADDRESS looks at its own key instead, bytes
    // 3 and 4, where C1 C4 is AD.
    QCOMPARE(matcher.KindOf("\xC4\x1C\xC1\xC4"), 2);
    // The key bytes cover the keys of all the kinds: 1 and 2 from the shared key, 3 and 4 from
    // ADDRESS's own.
    QCOMPARE(QByteArray::fromStdString(matcher.KeyBytes("\xC3\x1C\xC1\xC4")), QByteArray("\xC3\x1C\xC1\xC4"));
}

void RecordKindsTest::valuesAndKeysThatCannotBeUsed() {
    Workspace workspace;
    // Ends inside [RecordKinds], so each case below only appends its own entries. Element 1 is a
    // zoned digit, which makes Key=1 a key of numbers.
    const char* head = "[General]\r\nNumCols=1\r\n[ColStartingPoints]\r\nElStart1=1\r\n"
                       "[ColNumChars]\r\nElNumChars1=1\r\n[ElementTypes]\r\n"
                       "Element1=zoned start=1 length=1 digits=1 sign=unsigned\r\n[RecordKinds]\r\n";
    // A range that runs backwards selects nothing: said, and only that value left out.
    const Layout ranges = ReadLayoutText(
        workspace, QByteArray(head) + "Key=1\r\nKinds=2\r\nKind1=LOW\r\nKind1Values=9 THRU 1, 5\r\n"
                                      "Kind2=TEXT\r\nKind2Key=1:1\r\nKind2Values='C' THRU 'A', 'X'\r\n");
    // The layout itself reads without a problem: a range that runs backwards is told only once a
    // matcher is built from it.
    QVERIFY2(ranges.problems.isEmpty(), qPrintable(ranges.problems.join("\n")));
    const KindMatcher matcher(ranges);
    // One from each kind: 9 THRU 1 compares numbers, and 'C' THRU 'A' compares text, as
    // Kind2Key=1:1 names the same byte by start and length instead of by the typed element.
    QCOMPARE(matcher.Problems().size(), 2);
    for (const QString& problem : matcher.Problems())
        QVERIFY2(problem.contains("backwards"), qPrintable(problem));
    QCOMPARE(matcher.KindOf("5"), 0);
    // 3 lies between 1 and 9, so this would match if the ends of the range were swapped instead of
    // the range being left out.
    QCOMPARE(matcher.KindOf("3"), -1);
    QCOMPARE(matcher.KindOf("X"), 1);
    // A key part longer than any key would be (its values are padded to its length): refused
    // when the layout is read, not allocated.
    const Layout huge = ReadLayoutText(
        workspace, QByteArray(head) + "Key=1:2000000000\r\nKinds=1\r\nKind1=A\r\nKind1Values='A'\r\n");
    QVERIFY2(huge.problems.join("\n").contains("at most 65536 bytes"), qPrintable(huge.problems.join("\n")));
    QVERIFY(huge.kinds.kinds.empty());
}

void RecordKindsTest::rowsOnTwoThreadsAsOnOne() {
    Workspace workspace;
    const Layout layout = ReadLayoutText(workspace, ThreeKindsLayout);
    // Enough records for two threads, the kinds mixed unevenly, some of no kind.
    QByteArray data = "H20261216\n";
    const int records = 300000;
    // The loop adds 299,998 records between the header and the trailer. The test for 7 comes
    // first, so record 21 is of no kind though 3 divides it too; a Q matches no value.
    for (int i = 1; i < records - 1; ++i)
        data += (i % 7 == 0 ? "Qnothing\n" : i % 3 == 0 ? "T00001000000000\n" : "DNAME      0000100\n");
    data += "T00001000000000\n";
    const auto text = TextOf(data, layout);
    const KindIndex two = IndexRecordKinds(*text, layout);
    // The same records with `splitAt` set to their full number, for the run on one thread that the
    // other is compared with.
    const KindIndex one = IndexRecordKinds(*text, layout, {}, {.splitAt = std::size_t(records)});
    QVERIFY(!two.cancelled);
    // Comparing the lists also compares their order, so the parts found by two threads must be
    // joined in the order of the file.
    QVERIFY(two.rows == one.rows);
    QVERIFY(two.unknown == one.unknown);
    QVERIFY(two.kindOf == one.kindOf);
    QCOMPARE(two.rows[0], std::vector<std::uint32_t>{0});
    std::size_t total = two.unknown.size();
    for (const auto& rows : two.rows) {
        total += rows.size();
        QVERIFY(std::is_sorted(rows.begin(), rows.end()));
    }
    // With the records of no kind added, the lists hold as many rows as the file has records, so
    // none was lost or listed twice where the work was divided.
    QCOMPARE(total, std::size_t(records));
    // Rows count from 0 with the header as row 0, so row 7 is the loop's i = 7, a Q record.
    QCOMPARE(two.KindOfRow(7), UnknownKind);
    QCOMPARE(two.KindOfRow(std::size_t(records - 1)), 2);
    // Cancelled: said so.
    const KindIndex stopped = IndexRecordKinds(*text, layout, [](double) { return false; });
    QVERIFY(stopped.cancelled);
}

void RecordKindsTest::kindLayoutTakesTheKindsElements() {
    Workspace workspace;
    const Layout layout = ReadLayoutText(workspace, ThreeKindsLayout);
    std::vector<int> numbers;
    const Layout detail = KindLayout(layout, 1, &numbers);
    // `numbers` receives the layout's element number for each element of the smaller layout, so a
    // caller can get from the third column back to element 4.
    QCOMPARE(numbers, (std::vector<int>{1, 3, 4}));
    QCOMPARE(detail.CutCaptions(), (QStringList{"Type", "Name", "Amount"}));
    // Taking out elements does not move the others: Amount still starts at byte 12, after the type
    // in byte 1 and the name in bytes 2 to 11. Its type moves along with it, as the next check
    // shows.
    QCOMPARE(detail.elements[2].start, 12);
    QCOMPARE(detail.types[2].kind, ElementKind::Zoned);
    // A kind of -1 gives the layout with all six elements.
    QCOMPARE(KindLayout(layout, -1).CutColumns(), 6);
}

void RecordKindsTest::check_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QStringList>("failures"); // a fragment of each, in order
    QTest::newRow("all right") << ThreeKindsData() << QStringList{};
    QTest::newRow("a wrong count")
        << ThreeKindsData("T00002000001234")
        << QStringList{"TRAILER record 5: Count says 2, DETAIL records counted 3."};
    QTest::newRow("a wrong sum")
        << ThreeKindsData("T00003000001235")
        << QStringList{"TRAILER record 5: Total says 12.35, the sum of Amount over 3 DETAIL records is 12.34."};
    // Only the count fails. The total is a field of its own, still decodes to 12.34 and agrees
    // with the details.
    QTest::newRow("a count that does not decode")
        << ThreeKindsData("T000x3000001234") << QStringList{"TRAILER record 5: Count does not decode"};
    // The stray record breaks two rules, the known keys and the trailer at the end. The trailer's
    // count and sum still agree, as no detail was added.
    QTest::newRow("no trailer last, a key of no kind")
        << QByteArray(ThreeKindsData() + "Zstray\n")
        << QStringList{"1 record is of no kind: record 6.", "The last record (6) is of no kind, not TRAILER."};
    // Putting a header in BOB's place spoils three checks: two details are left, they add up to
    // 100 + 1100 = 12.00, and there is a second header.
    QTest::newRow("two headers")
        << QByteArray(ThreeKindsData()).replace("DBOB       0000034", "H20261217")
        << QStringList{"TRAILER record 5: Count says 3, DETAIL records counted 2.",
                       "Total says 12.34, the sum of Amount over 2 DETAIL records is 12.00.",
                       "There are 2 HEADER records; one is expected."};
    QTest::newRow("one detail, counted wrong")
        << QByteArray("H20261216\nDALICE     0000100\nT00002000000100\n")
        << QStringList{"TRAILER record 3: Count says 2, DETAIL records counted 1."};
    // A file without records has no header first and no trailer last.
    QTest::newRow("an empty file")
        << QByteArray()
        << QStringList{"The file holds no records; a HEADER record is expected first.",
                       "The file holds no records; a TRAILER record is expected last."};
}

void RecordKindsTest::check() {
    QFETCH(QByteArray, data);
    QFETCH(QStringList, failures);
    Workspace workspace;
    const Layout layout = ReadLayoutText(workspace, ThreeKindsLayout);
    const auto text = TextOf(data, layout);
    const KindCheck check = CheckRecordKinds(*text, layout);
    // The number of failures is fixed first, so one that no fragment mentions fails the test too.
    QCOMPARE(check.failures.size(), failures.size());
    QStringList sorted = check.failures;
    // Each fragment is looked for in all the failures, whatever its place among them.
    for (qsizetype i = 0; i < failures.size(); ++i)
        QVERIFY2(std::any_of(sorted.begin(), sorted.end(),
                             [&](const QString& f) { return f.contains(failures[i]); }),
                 qPrintable(check.failures.join('\n')));
    QCOMPARE(check.Passed(), failures.isEmpty());
    // Counts the checks the layout asks for, not those that could be made, so it is 4 even for the
    // empty file.
    QCOMPARE(check.declared, 4); // first, last, count, sum
    const QString shown = FormatKindCheck(check, layout);
    QVERIFY2(shown.contains(data.isEmpty() ? "  HEADER: 0\n" : "  HEADER: 1\n") || shown.contains("  HEADER: 2\n"),
             qPrintable(shown));
    // Each check said with its outcome; the summary last.
    const QRegularExpression summary(
        failures.isEmpty()
            ? "\nAll 4 checks passed \\(count, sum, first and last\\); no hash total check is declared.\n$"
            : "\n\\d of \\d checks failed \\(count, sum, first and last\\)(; 2 could not be made)?; no hash "
              "total check is declared.\n$");
    QVERIFY2(shown.contains(summary), qPrintable(shown));
    QCOMPARE(shown.count("\nFailed: "), failures.size());
    if (data.contains("Zstray"))
        QVERIFY2(shown.contains("key 'Z' (X'5A'): 1 record, record 6"), qPrintable(shown));
}

namespace {

// The three-kind fixture as file type T, its data in data.txt.
void WriteTypeT(const Workspace& workspace, const QByteArray& data) {
    // FileTypes.txt names the type T that the commands are given with --type, and T.ini is its
    // layout.
    workspace.Write("FileTypes.txt", "T\r\n");
    workspace.WriteLayout("T.ini", ThreeKindsLayout);
    workspace.Write("data.txt", data);
}

} // namespace

void RecordKindsTest::exportCommand_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QString>("err"); // the start of standard error
    // The kind is found in small letters too. The names keep their trailing blanks, and amounts
    // are written with their decimals: 0000034 becomes 0.34.
    QTest::newRow("the details, their own elements")
        << QStringList{"export", "--type", "T", "--kind", "detail", "data.txt"} << 0
        << QByteArray("Type,Name,Amount\r\nD,ALICE     ,1.00\r\nD,BOB       ,0.34\r\nD,CAROL     ,11.00\r\n")
        << QString();
    // The option's value may also follow an equals sign. Numbers lose their leading zeros and
    // stand without quotes, and lines end in LF where the CSV rows end in CR LF.
    QTest::newRow("the trailer as JSON Lines")
        << QStringList{"export", "--type", "T", "--kind=TRAILER", "--format", "jsonl", "data.txt"} << 0
        << QByteArray("{\"Type\": \"T\", \"Count\": 3, \"Total\": 12.34}\n") << QString();
    QTest::newRow("the header, no captions")
        << QStringList{"export", "--type", "T", "--kind", "HEADER", "--no-header", "data.txt"} << 0
        << QByteArray("H,20261216\r\n") << QString();
    // Mistakes in the arguments give status 2 and leave standard output empty; this message lists
    // the kinds there are.
    QTest::newRow("a kind the layout lacks")
        << QStringList{"export", "--type", "T", "--kind", "PERSON", "data.txt"} << 2 << QByteArray()
        << "lintavo export: there is no kind \"PERSON\": HEADER, DETAIL, TRAILER\n";
    QTest::newRow("--split to standard output")
        << QStringList{"export", "--type", "T", "--split", "data.txt"} << 2 << QByteArray()
        << "lintavo export: --split needs --output OUT";
    QTest::newRow("--kind with --split")
        << QStringList{"export", "--type", "T", "--split", "--kind", "HEADER", "-o", "x.csv", "data.txt"}
        << 2 << QByteArray() << "lintavo export: --kind and --split cannot go together";
}

void RecordKindsTest::exportCommand() {
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QByteArray, out);
    QFETCH(QString, err);
    Workspace workspace;
    WriteTypeT(workspace, ThreeKindsData());
    const ProgramRun run = RunProgram(workspace, arguments);
    QVERIFY2(run.status == status, qPrintable(QString("status %1: %2").arg(run.status).arg(run.err)));
    QCOMPARE(run.out, out);
    // Only the start is compared, so text after the message does not matter, and an empty `err`
    // sets no condition.
    QVERIFY2(run.err.startsWith(err), qPrintable(run.err));
}

void RecordKindsTest::splitCommand() {
    Workspace workspace;
    WriteTypeT(workspace, ThreeKindsData() + "Zstray\n");
    workspace.Write("out.TRAILER.csv", "old\r\n");
    const ProgramRun run =
        RunProgram(workspace, {"export", "--type", "T", "--split", "-o", "out.csv", "data.txt"});
    // A record of no kind does not make the split fail: the status stays 0 and the record is told
    // on standard error, checked below.
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QCOMPARE(workspace.Read("out.HEADER.csv"), QByteArray("Type,Date\r\nH,20261216\r\n"));
    // The captions and three details make four line ends.
    QCOMPARE(workspace.Read("out.DETAIL.csv").count("\r\n"), 4);
    // The file held "old" before the run, so this shows that it is replaced and not added to.
    QCOMPARE(workspace.Read("out.TRAILER.csv"), QByteArray("Type,Count,Total\r\nT,3,12.34\r\n"));
    QCOMPARE(run.err, QString("lintavo: 1 record of no kind was not written: record 6.\n"));
    // The kind goes before the extension, as in out.HEADER.csv. Here the only dot belongs to the
    // directory and counts as no extension, so the kind goes at the end; the slash in its name
    // becomes an underscore and cannot lead into another directory.
    QCOMPARE(SplitOutputPath("dir.v/out", "A/B"), QString("dir.v/out.A_B"));
}

void RecordKindsTest::checkCommand() {
    Workspace workspace;
    WriteTypeT(workspace, ThreeKindsData());
    ProgramRun run = RunProgram(workspace, {"check-kinds", "--type", "T", "data.txt"});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QVERIFY2(run.Out().startsWith("5 records\n  HEADER: 1\n  DETAIL: 3\n  TRAILER: 1\n  of no kind: 0\n"),
             run.out.constData());
    QVERIFY2(run.Out().contains("Passed: TRAILER record 5: Count says 3, DETAIL records counted 3.\n"),
             run.out.constData());
    QVERIFY(run.Out().endsWith("All 4 checks passed (count, sum, first and last); no hash total check is declared.\n"));
    // The trailer's count is wrong: said, and the status is 1.
    workspace.Write("data.txt", ThreeKindsData("T00004000001234"));
    run = RunProgram(workspace, {"check-kinds", "--type", "T", "data.txt"});
    // Status 1 means that the file was read and a check failed; status 2, below, is for a command
    // without a file to check.
    QCOMPARE(run.status, 1);
    QVERIFY2(run.Out().contains("Failed: TRAILER record 5: Count says 4, DETAIL records counted 3.\n"),
             run.out.constData());
    run = RunProgram(workspace, {"check-kinds", "--type", "T"});
    QCOMPARE(run.status, 2);
}

// Builds a main without a GUI application. The .moc file included after it is needed because a
// class with Q_OBJECT is defined in this source file rather than in a header.
QTEST_GUILESS_MAIN(RecordKindsTest)
#include "test_record_kinds.moc"
