/*
 * Checks how COBOL copybooks are read into record elements, saved in layout files and written out
 * again from a layout, and the two console commands that do this. Most tests make a small copybook
 * with Fixed, read it with Read and compare the plain texts that Describe and Problems return. The
 * tests that save write through one IniFile and read through a second one, so only what reached
 * the disk counts. The command tests look at the status, the output, the messages and the files,
 * and their later steps build on the files that earlier steps left.
 */
#include "cli/ConsoleCommands.h"
#include "cli/CopybookCommands.h"
#include "records/cutting/OdoCutting.h"
#include "records/cutting/RecordCutting.h"
#include "store/Catalogue.h"
#include "store/copybook/CopybookExport.h"
#include "store/copybook/CopybookLayout.h"
#include "store/copybook/CopybookSave.h"
#include "store/ElementTypeText.h"
#include "store/IniFile.h"
#include "store/LayoutLocation.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QtTest>

using namespace lintavo;

namespace {

// LINTAVO_FIXTURES has to be defined by the build as a string literal, because it is joined with
// "/copybooks" at compile time.
const QString Fixtures = QStringLiteral(LINTAVO_FIXTURES "/copybooks");

// A copybook in fixed form from lines written from column 8; a line starting with '*', '/' or
// '-' puts that character in column 7.
QString Fixed(const QStringList& lines) {
    QString text;
    for (const QString& line : lines) {
        // Six blanks put the marker itself in column 7, where fixed form has its indicator. Other
        // lines get seven blanks, so "05 A PIC X." starts in column 8 with a blank indicator.
        if (line.startsWith(QLatin1Char('*')) || line.startsWith(QLatin1Char('/')) ||
            line.startsWith(QLatin1Char('-')))
            text += QStringLiteral("      ") + line + QLatin1Char('\n');
        else
            text += QStringLiteral("       ") + line + QLatin1Char('\n');
    }
    return text;
}

// "CAPTION start length kind[ digits scale]" for every element, joined by "; ".
QString Describe(const std::vector<CopybookElement>& elements) {
    // Each kind adds only the details that matter to it, so a text element is just "A 1 5 text".
    // Signedness of packed and binary numbers is not shown: S9(4) and 9(4) with COMP-3 read the
    // same here, and a test that cares has to compare the type itself.
    QStringList parts;
    for (const CopybookElement& e : elements) {
        QString part = QStringLiteral("%1 %2 %3 %4")
                           .arg(e.caption)
                           .arg(e.start)
                           .arg(e.length)
                           .arg(ElementKindWord(e.type.kind));
        // The sign word or byte order comes before the digits and scale, as in "B 6 5 zoned
        // unsigned 5 2". The expected texts depend on this order.
        if (e.type.kind == ElementKind::Zoned)
            part += QLatin1Char(' ') + ZonedSignWord(e.type.sign);
        if (e.type.kind == ElementKind::Binary)
            part += e.type.order == ByteOrder::Big ? QStringLiteral(" big") : QStringLiteral(" little");
        if (e.type.kind == ElementKind::Float)
            part += e.type.floatForm == FloatForm::Ibm ? QStringLiteral(" ibm") : QStringLiteral(" ieee");
        if (e.type.kind == ElementKind::Zoned || e.type.kind == ElementKind::Packed ||
            e.type.kind == ElementKind::Binary)
            part += QStringLiteral(" %1 %2").arg(e.type.digits).arg(e.type.scale);
        // The picture comes first, then the digits and the scale that were worked out from it.
        if (e.type.kind == ElementKind::Edited)
            part += QStringLiteral(" %1 %2 %3")
                        .arg(QString::fromStdString(e.type.picture))
                        .arg(e.type.digits)
                        .arg(e.type.scale);
        parts << part;
    }
    return parts.join(QStringLiteral("; "));
}

// Returns either the notes or the real problems as "line: text", never a mixture. An empty list
// for false therefore means that nothing was wrong, even when the reader had remarks to make.
QStringList Problems(const std::vector<CopybookProblem>& problems, bool notes) {
    QStringList out;
    for (const CopybookProblem& p : problems)
        if (p.isNote == notes)
            out << QStringLiteral("%1: %2").arg(p.line).arg(p.text);
    return out;
}

// The text comes from memory; inline.cpy only gives it a path, and COPY members are looked for in
// the fixtures folder. Problems come back through the parameter, so the caller has to look there
// as well as at the layout. An empty record name leaves the choice of record to the reader, which
// takes the first.
CopybookLayout Read(const QString& text, std::vector<CopybookProblem>& problems,
                    bool odoAtMax = false, const QString& record = {}) {
    CopybookOptions options;
    options.odoAtMax = odoAtMax;
    options.record = record;
    return ReadCopybookText(text, Fixtures + QStringLiteral("/inline.cpy"), {Fixtures}, options,
                            problems);
}

} // namespace

class CopybookTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the first test. Qt derives per-application locations, such as those of
    // QStandardPaths, from this name.
    void initTestCase() { QCoreApplication::setApplicationName(QStringLiteral("lintavo")); }
    void layouts_data();
    void layouts();
    void errors_data();
    void errors();
    void notes();
    void odoPerRecord();
    void syncSlackListed();
    void fixtureMatchesCompiler();
    void words_data();
    void words();
    void exportOverlaps();
    void exportNamesTheCodePage();
    void roundTrip();
    void manyElementsWritten();
    void commands();
    void exportCommand();
};

// The expected text is in the form of Describe, with starts counted from 1. Without SYNC, each
// start is the one before plus its length, which makes a new row easy to work out by hand.
void CopybookTest::layouts_data() {
    QTest::addColumn<QString>("copybook");
    QTest::addColumn<bool>("odoAtMax");
    QTest::addColumn<QString>("expected");

    // Neither V nor S takes a byte: 9(3)V9(2) is 5 bytes with scale 2, and S9(4) is 4 bytes with
    // the sign carried in the last digit.
    QTest::newRow("display items")
        << Fixed({"01 R.", "05 A PIC X(5).", "05 B PIC 9(3)V9(2).", "05 C PIC S9(4).",
                  "05 D PIC AA."})
        << false
        << "A 1 5 text; B 6 5 zoned unsigned 5 2; C 11 4 zoned trailing 4 0; D 15 2 text";
    // The optional words and long spellings must give the same elements as the short ones.
    // S9(5)V99 packed has 7 digits and a sign, 8 half bytes, so 4 bytes.
    QTest::newRow("long forms")
        << Fixed({"01 R.", "05 A PICTURE IS S9(5)V99 USAGE IS COMPUTATIONAL-3.",
                  "05 B PIC IS 9(4) USAGE COMPUTATIONAL.", "05 C USAGE IS COMPUTATIONAL-1.",
                  "05 D PIC S9(3) PACKED-DECIMAL."})
        << false << "A 1 4 packed 7 2; B 5 2 binary big 4 0; C 7 4 float ibm; D 11 2 packed 3 0";
    // A packed number takes half its digits, rounded down, plus one byte: 5 digits and 4 digits
    // both need 3 bytes, 7 need 4 and 18 need 10.
    QTest::newRow("packed odd and even digits")
        << Fixed({"01 R.", "05 A PIC S9(5) COMP-3.", "05 B PIC 9(4) COMP-3.",
                  "05 C PIC S9(6)V9 COMP-3.", "05 D PIC S9(18) COMP-3."})
        << false << "A 1 3 packed 5 0; B 4 3 packed 4 0; C 7 4 packed 7 1; D 11 10 packed 18 0";
    // The size goes by the digits: 4 fit in 2 bytes, 5 and 9 take 4, and 18 take 8. COMP-5 is read
    // as big-endian here like the other binary usages.
    QTest::newRow("binary sizes and orders")
        << Fixed({"01 R.", "05 A PIC S9(4) COMP.", "05 B PIC 9(5) BINARY.",
                  "05 C PIC S9(18) COMP-4.", "05 D PIC S9(9) COMP-5.", "05 E COMP-2."})
        << false
        << "A 1 2 binary big 4 0; B 3 4 binary big 5 0; C 7 8 binary big 18 0; "
           "D 15 4 binary big 9 0; E 19 8 float ibm";
    // A P takes no byte and only moves the point. In 9(3)PP the scale is -2, so a stored 123 means
    // 12300; in VPP99 it is 4, so a stored 12 means 0.0012.
    QTest::newRow("P scaling")
        << Fixed({"01 R.", "05 A PIC 9(3)PP.", "05 B PIC VPP99.", "05 C PIC SPP9 COMP-3."})
        << false << "A 1 3 zoned unsigned 3 -2; B 4 2 zoned unsigned 2 4; C 6 1 packed 1 3";
    // SEPARATE adds a byte for the sign, so S9(3) takes 4 bytes, while LEADING alone keeps it at
    // 3. The group's clause reaches C but leaves D alone, since D has no sign to place.
    QTest::newRow("sign clauses, on the item and from the group")
        << Fixed({"01 R.", "05 A PIC S9(3) SIGN IS LEADING SEPARATE CHARACTER.",
                  "05 B PIC S9(3) LEADING.", "05 G SIGN TRAILING SEPARATE.",
                  "10 C PIC S9(2).", "10 D PIC 9(2)."})
        << false
        << "A 1 4 zoned leading-separate 3 0; B 5 3 zoned leading 3 0; "
           "C 8 3 zoned trailing-separate 2 0; D 11 2 zoned unsigned 2 0";
    // C comes after the group, so it is text again: the usage must not leak past the last child.
    QTest::newRow("usage of the group applies to its children")
        << Fixed({"01 R.", "05 G USAGE COMP-3.", "10 A PIC S9(3).", "10 B PIC S9(4).",
                  "05 C PIC X."})
        << false << "A 1 2 packed 3 0; B 3 3 packed 4 0; C 6 1 text";
    // The length counts the characters printed, so V and P add nothing, while the digits count
    // number positions only. "$$,$$9.99DB" takes 11 bytes but holds 6 digits, because the first
    // currency sign stands for none. XXBXX has no number in it, and ZZPP is not read as one, so
    // both become text.
    QTest::newRow("edited pictures are edited numbers, the picture kept as written")
        << Fixed({"01 R.", "05 A PIC ZZ9.99-.", "05 B PIC 9(8).9(2).", "05 C PIC +ZZ9.",
                  "05 D PIC 9(5)CR.", "05 E PIC $$,$$9.99DB.", "05 F PIC XXBXX.",
                  "05 G PIC ***,**9V99.", "05 H PIC ZZPP."})
        << false
        << "A 1 7 edited ZZ9.99- 5 2; B 8 11 edited 9(8).9(2) 10 2; C 19 4 edited +ZZ9 3 0; "
           "D 23 7 edited 9(5)CR 5 0; E 30 11 edited $$,$$9.99DB 6 2; F 41 5 text; "
           "G 46 9 edited ***,**9V99 8 2; H 55 2 text";
    // Each N or G position takes two bytes, so N(4) is 8 bytes long and G(3) is 6.
    QTest::newRow("national and DBCS")
        << Fixed({"01 R.", "05 A PIC N(4).", "05 B PIC N(2) USAGE NATIONAL.", "05 C PIC G(3)."})
        << false << "A 1 8 national; B 9 4 national; C 13 6 hex";
    QTest::newRow("occurs flattened")
        << Fixed({"01 R.", "05 AMOUNT PIC 9(3) OCCURS 3 TIMES.", "05 T PIC X."})
        << false << "AMOUNT(1) 1 3 zoned unsigned 3 0; AMOUNT(2) 4 3 zoned unsigned 3 0; "
                    "AMOUNT(3) 7 3 zoned unsigned 3 0; T 10 1 text";
    // One ROW takes 1 + 2 x 2 = 5 bytes, so the second one starts at byte 6. The elements come in
    // record order, row by row, with the outer subscript first.
    QTest::newRow("nested occurs")
        << Fixed({"01 R.", "05 ROW OCCURS 2.", "10 KEY-X PIC X.", "10 CELL PIC X(2) OCCURS 2.",
                  "05 T PIC X."})
        << false
        << "KEY-X(1) 1 1 text; CELL(1,1) 2 2 text; CELL(1,2) 4 2 text; KEY-X(2) 6 1 text; "
           "CELL(2,1) 7 2 text; CELL(2,2) 9 2 text; T 11 1 text";
    // At the maximum the table holds all three places of 2 bytes, so T stays at byte 8 whatever N
    // says.
    QTest::newRow("occurs depending on, at the maximum")
        << Fixed({"01 R.", "05 N PIC 9.", "05 V PIC X(2) OCCURS 1 TO 3 TIMES DEPENDING ON N.",
                  "05 T PIC X."})
        << true << "N 1 1 zoned unsigned 1 0; V(1) 2 2 text; V(2) 4 2 text; V(3) 6 2 text; T 8 1 text";
    // B and G lie over the bytes of A. They are left out and do not move the position, so C
    // follows A at byte 5.
    QTest::newRow("redefines hides the redefining items")
        << Fixed({"01 R.", "05 A PIC X(4).", "05 B REDEFINES A PIC 9(4).", "05 G REDEFINES A.",
                  "10 G1 PIC XX.", "10 G2 PIC XX.", "05 C PIC X."})
        << false << "A 1 4 text; C 5 1 text";
    // An item with SYNC moves up to a multiple of its own size, counted from the record's start. D
    // would begin at offset 7 and moves to 8, so it starts at byte 9; E goes from offset 12 to 16,
    // and H from 26 to 28. F has no SYNC and follows at once.
    QTest::newRow("sync slack from the 01 level")
        << Fixed({"01 R.", "05 A PIC X.", "05 B PIC S9(4) COMP SYNC.", "05 C PIC X(3).",
                  "05 D PIC S9(9) COMP SYNCHRONIZED.", "05 E COMP-2 SYNC.",
                  "05 F PIC S9(4) COMP.", "05 H COMP-1 SYNC."})
        << false
        << "A 1 1 text; B 3 2 binary big 4 0; C 5 3 text; D 9 4 binary big 9 0; "
           "E 17 8 float ibm; F 25 2 binary big 4 0; H 29 4 float ibm";
    // Y and X take 5 bytes, but each occurrence is filled up to 8 so that Y is aligned in the next
    // one too. The filling also follows the last occurrence, which puts Z at byte 17 instead of
    // 14.
    QTest::newRow("sync in every occurrence")
        << Fixed({"01 R.", "05 T OCCURS 2.", "10 Y PIC S9(9) COMP SYNC.", "10 X PIC X.",
                  "05 Z PIC X."})
        << false << "Y(1) 1 4 binary big 9 0; X(1) 5 1 text; Y(2) 9 4 binary big 9 0; "
                    "X(2) 13 1 text; Z 17 1 text";
    // A name used twice is told apart by its group's name. FILLER is not qualified even when it
    // repeats, and an item without a name is called FILLER too.
    QTest::newRow("filler and repeated names")
        << Fixed({"01 R.", "05 COMPANY.", "10 ADDRESS PIC X(3).", "05 PERSON.",
                  "10 ADDRESS PIC X(2).", "05 FILLER PIC X.", "05 PIC X(2)."})
        << false << "COMPANY.ADDRESS 1 3 text; PERSON.ADDRESS 4 2 text; FILLER 6 1 text; "
                    "FILLER 7 2 text";
    // A period ends an entry only where it is a separator: those inside the quoted texts and the
    // one in 1.5 must not.
    QTest::newRow("periods inside values")
        << Fixed({"01 R.", "05 A PIC X(5) VALUE 'A. B'.", "05 B PIC 9V9 VALUE 1.5.",
                  "05 C PIC X VALUE \".\".", "05 D PIC X(3) VALUE SPACES."})
        << false << "A 1 5 text; B 6 2 zoned unsigned 2 1; C 8 1 text; D 9 3 text";
    // Written out by hand, because Fixed cannot fill columns 1 to 6. The last line has 25
    // characters and 47 blanks, 72 in all, so IGNORED9 begins in column 73 and must not be read.
    // The literal runs to the end of its line and goes on after the quote on the next.
    QTest::newRow("continued literal, comments, sequence and identification areas")
        << QString("000100 01 R.\n"
                          "000200* a comment 05 NOT-READ PIC X.\n"
                          "000300/\n"
                          "000400     05 A PIC X(80) VALUE 'THE FIRST PART OF A LONG TEXT\n"
                          "000500-    ' AND ITS END'.\n"
                          "000600     05 B PIC X(2)." +
                          QString(47, QLatin1Char(' ')) + "IGNORED9\n")
        << false << "A 1 80 text; B 81 2 text";
    // The same member is copied twice with different replacements. Only the first turns 9(5) into
    // X(6), so the two ZIP items differ in both length and kind, which shows that one COPY does
    // not affect the next.
    QTest::newRow("copy replacing")
        << Fixed({"01 R.", "05 HOME.",
                  "COPY ADDR REPLACING ==:PFX:== BY ==HOME== ==9(5)== BY ==X(6)==.",
                  "05 WORK.", "COPY 'ADDR' REPLACING ==:PFX:== BY ==WORK==."})
        << false << "HOME-STREET 1 20 text; HOME-ZIP 21 6 text; WORK-STREET 27 20 text; "
                    "WORK-ZIP 47 5 zoned unsigned 5 0";
    // Level 77 starts an item of its own, so it ends the 01 record instead of adding three bytes
    // to it.
    QTest::newRow("77 levels and several records: the first")
        << Fixed({"01 FIRST-R.", "05 A PIC X.", "77 SECOND-R PIC X(3)."})
        << false << "A 1 1 text";
    // An 01 level with a picture has no children, so the record itself becomes the one element.
    QTest::newRow("an elementary 01 level")
        << Fixed({"01 WHOLE PIC X(80)."}) << false << "WHOLE 1 80 text";
}

void CopybookTest::layouts() {
    QFETCH(QString, copybook);
    QFETCH(bool, odoAtMax);
    QFETCH(QString, expected);
    std::vector<CopybookProblem> problems;
    const CopybookLayout layout = Read(copybook, problems, odoAtMax);
    QCOMPARE(Problems(problems, false), QStringList());
    QCOMPARE(Describe(layout.elements), expected);
    // The record may be longer than its last element, because slack and hidden items count in its
    // length but are not in the list. Hence the comparison is "at least" and not "equal".
    int end = 0;
    for (const CopybookElement& e : layout.elements)
        end = std::max(end, e.start + e.length - 1);
    QVERIFY(layout.recordLength >= end);
}

// Each row names the line a problem has to be reported on, counted from 1, and a part of its text.
void CopybookTest::errors_data() {
    QTest::addColumn<QString>("copybook");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("says");

    QTest::newRow("unknown clause")
        << Fixed({"01 R.", "05 A PIC X.", "05 B PIC X FOO.", "05 C PIC X."}) << 3
        << "unknown clause \"FOO\"";
    QTest::newRow("repeat of nothing")
        << Fixed({"01 R.", "05 A PIC 9(0)."}) << 2 << "a repeat is a count from 1";
    QTest::newRow("not a picture symbol")
        << Fixed({"01 R.", "05 A PIC X.", "05 B PIC 9K9."}) << 3 << "'K' is no PICTURE symbol";
    QTest::newRow("literal never closed")
        << Fixed({"01 R.", "05 A PIC X(3) VALUE 'ABC.", "05 B PIC X."}) << 2
        << "the literal is not closed";
    // Fixed puts the hyphen in column 7, which makes this a continuation line, but the entry
    // before it has no literal left open.
    QTest::newRow("continuation of nothing")
        << Fixed({"01 R.", "05 A PIC X.", "-    'X'."}) << 3 << "continues nothing";
    QTest::newRow("no picture")
        << Fixed({"01 R.", "05 A PIC X.", "05 B."}) << 3 << "B has no PICTURE";
    // Written without Fixed, which would move the X to column 8, where it is no indicator.
    QTest::newRow("unknown indicator")
        << QStringLiteral("       01 R.\n      X05 A PIC X.\n") << 2
        << "unknown indicator 'X' in column 7";
    // The count has to be read before the table it governs, and N comes after V. The message
    // offers the way out with the number from this table, 5.
    QTest::newRow("depending on a name that is no earlier item")
        << Fixed({"01 R.", "05 V PIC X OCCURS 1 TO 5 DEPENDING ON N.", "05 N PIC 9."}) << 2
        << "N is no earlier elementary item outside a table; --odo=max takes 5 occurrences";
    QTest::newRow("copy member copying itself")
        << Fixed({"01 R.", "05 A PIC X.", "COPY SELF."}) << 2 << "member \"SELF\" copies itself";
    QTest::newRow("copy member missing")
        << Fixed({"01 R.", "05 A PIC X.", "COPY NOSUCH."}) << 3 << "member \"NOSUCH\"";
    QTest::newRow("redefines of nothing")
        << Fixed({"01 R.", "05 A PIC X.", "05 B REDEFINES Q PIC X."}) << 3
        << "B REDEFINES Q, which is not an earlier item";
    QTest::newRow("no period at the end")
        << Fixed({"01 R.", "05 A PIC X"}) << 2 << "does not end with a period";
    QTest::newRow("period cut off at column 73")
        << Fixed({"01 R.", QStringLiteral("05 A PIC X(10) VALUE 'ABCDEFGHIJ'").leftJustified(65) + ".",
                  "05 B PIC X."})
        << 3 << "unknown clause \"05\"";
    // Level 7 ends the item at level 10, but under G the items are at level 10 and G itself is at
    // 5, so it belongs to neither.
    QTest::newRow("level matching no enclosing level")
        << Fixed({"01 R.", "05 G.", "10 A PIC X.", "07 B PIC X."}) << 4
        << "level 7 matches no level";
    QTest::newRow("binary of 19 digits")
        << Fixed({"01 R.", "05 A PIC 9(19) COMP."}) << 2 << "at most 18 digits";
    QTest::newRow("USAGE unknown")
        << Fixed({"01 R.", "05 A PIC 9 USAGE IS COMP-9."}) << 2 << "unknown USAGE \"COMP-9\"";
    QTest::newRow("X with a packed usage")
        << Fixed({"01 R.", "05 A PIC X(3) COMP-3."}) << 2 << "does not go with USAGE COMP-3";
    QTest::newRow("SIGN on an unsigned number")
        << Fixed({"01 R.", "05 A PIC 9(3) SIGN LEADING."}) << 2 << "SIGN is for signed";
    QTest::newRow("not an entry")
        << Fixed({"WORKING-STORAGE SECTION.", "01 R.", "05 A PIC X."}) << 1
        << "\"WORKING-STORAGE\" is not a level number";
}

void CopybookTest::errors() {
    QFETCH(QString, copybook);
    QFETCH(int, line);
    QFETCH(QString, says);
    std::vector<CopybookProblem> problems;
    // The layout is not looked at; these rows are about the messages alone.
    Read(copybook, problems);
    const QStringList found = Problems(problems, false);
    const QString prefix = QStringLiteral("%1: ").arg(line);
    // One message has to have both the line and the text. Others may stand beside it, since one
    // mistake can lead to further ones.
    const bool hit = std::any_of(found.begin(), found.end(), [&](const QString& p) {
        return p.startsWith(prefix) && p.contains(says);
    });
    // The messages found are printed, because QVERIFY would only say that none of them matched.
    if (!hit)
        qWarning() << found;
    QVERIFY(hit);
}

// OCCURS ... DEPENDING ON read per record: the table is described over the elements, saved in
// the layout file and cut by each record's count.
void CopybookTest::odoPerRecord() {
    std::vector<CopybookProblem> problems;
    const CopybookLayout layout =
        Read(Fixed({"01 R.", "05 ID PIC X(2).", "05 N PIC 9.",
                    "05 T OCCURS 0 TO 3 DEPENDING ON N.", "10 A PIC X.", "10 B PIC 9.",
                    "05 TAIL PIC X(3)."}),
             problems, false);
    QCOMPARE(Problems(problems, false), QStringList());
    QVERIFY(Problems(problems, true).join('\n').contains(
        "T OCCURS 0 TO 3 DEPENDING ON N: each record's count is read from N, later items move "
        "with it"));
    // The elements are ID, N, then A and B three times, then TAIL. So the count is element 2, the
    // table runs from element 3 to 8 in steps of 2, and it occurs 0 to 3 times.
    QCOMPARE(layout.odoTables, (std::vector<OdoTable>{{2, 3, 8, 2, 0, 3}}));
    QVERIFY(!layout.odoAtMax);

    test::Workspace workspace;
    FullLayout full;
    full.records.kind = RecordFormatKind::Rdw;
    full.elements = layout.elements;
    full.odoTables = layout.odoTables;
    {
        // The block ends the life of the writing object before a second one opens the file, so the
        // tables compared afterwards come from the disk.
        IniFile file(workspace.Path("odo.ini"), "odo.ini");
        WriteFullLayout(file, full);
        file.UpdateFile();
    }
    IniFile file(workspace.Path("odo.ini"), "odo.ini");
    const Layout read = ReadLayout(file);
    QCOMPARE(read.problems, QStringList());
    QCOMPARE(read.odoTables, layout.odoTables);
    OdoCut cut;
    // N is 1, so a single occurrence, "x5", follows. TAIL then starts at byte 6, whereas it would
    // be at byte 10 with all three.
    const std::string_view record = "ID1x5END";
    CutOdoRecord(record, read, cut);
    QVERIFY(cut.Valid());
    QStringList cells;
    for (std::size_t k = 0; k < cut.spans.size(); ++k) {
        const std::string_view bytes = ExtractElement(record, cut.spans[k].start, cut.spans[k].width);
        // An absent element is shown as a hyphen, which tells it from an element that is there but
        // empty.
        cells << (cut.absent[k] ? QStringLiteral("-") : QString::fromLatin1(bytes.data(), bytes.size()));
    }
    // The record is cut into nine cells even though only five have bytes: the absent places stay
    // in the list, so the columns do not shift from one record to the next.
    QCOMPARE(cells.join('|'), QStringLiteral("ID|1|x|5|-|-|-|-|END"));

    // A REDEFINES inside the table: its items are hidden and numbered after every shown one, so
    // the table ends at its last shown element.
    std::vector<CopybookProblem> redefined;
    const CopybookLayout inner =
        Read(Fixed({"01 R.", "05 ID PIC X(2).", "05 N PIC 9.",
                    "05 T OCCURS 0 TO 3 DEPENDING ON N.", "10 A PIC X.", "10 B REDEFINES A PIC 9.",
                    "05 TAIL PIC X(3)."}),
             redefined, false);
    QCOMPARE(Problems(redefined, false), QStringList());
    // Only A is shown in each occurrence, so the step is 1 and the table ends at element 5.
    // Counting the hidden B as well would make it run into TAIL, which is element 6.
    QCOMPARE(inner.odoTables, (std::vector<OdoTable>{{2, 3, 5, 1, 0, 3}}));
    QCOMPARE(inner.elements.size(), std::size_t(6));

    // Several 01 levels read as kinds: a table is taken at its maximum, its count not applied
    // (another kind's bytes would be read as the count), and the count is looked for in its
    // own record only.
    std::vector<CopybookProblem> kinds;
    CopybookOptions every;
    every.everyRecord = true;
    const CopybookLayout several = ReadCopybookText(
        Fixed({"01 A-REC.", "05 K PIC X.", "88 IS-A VALUE 'A'.", "05 N PIC 9.",
               "01 B-REC.", "05 K PIC X.", "88 IS-B VALUE 'B'.",
               "05 V PIC X OCCURS 1 TO 4 DEPENDING ON N.", "05 TAIL PIC X."}),
        Fixtures + QStringLiteral("/inline.cpy"), {Fixtures}, every, kinds);
    // With no table described, a reader of these records cannot apply N of one kind to the other.
    // B-REC has no N of its own, and that counts as no problem here, only as a note.
    QVERIFY(several.odoTables.empty());
    QCOMPARE(Problems(kinds, false), QStringList());
    QVERIFY2(Problems(kinds, true).join('\n').contains(
                 "V OCCURS 1 TO 4 DEPENDING ON N: taken 4 times, later items where 4 put them; "
                 "with --kinds each record's count is not applied"),
             qPrintable(Problems(kinds, true).join('\n')));
}

// What the reader chose is said as a note, not as a problem.
void CopybookTest::notes() {
    std::vector<CopybookProblem> problems;
    const CopybookLayout layout =
        Read(Fixed({"01 FIRST-R.", "05 N PIC 9.", "05 V PIC X OCCURS 1 TO 4 DEPENDING ON N.",
                    "05 E PIC ZZ9 BLANK WHEN ZERO.", "05 P PIC ZZPP.", "01 SECOND-R.",
                    "05 B PIC X(3)."}),
             problems, true);
    QCOMPARE(Problems(problems, false), QStringList());
    const QString notes = Problems(problems, true).join(QLatin1Char('\n'));
    QVERIFY(notes.contains("2 records (01 levels): FIRST-R, SECOND-R; the first, FIRST-R"));
    QVERIFY(notes.contains("taken 4 times, later items where 4 put them; occurrences past each "
                           "record's count are absent"));
    // The table is described even when the maximum is taken: the count is element 1, and V(1) to
    // V(4) are elements 2 to 5. The flag odoAtMax, checked next, is what separates this case from
    // tables that shorten the record.
    QCOMPARE(layout.odoTables, (std::vector<OdoTable>{{1, 2, 5, 1, 1, 4}}));
    QVERIFY(layout.odoAtMax);
    // An edited picture is read as an edited number; one with P (not read so) stays text.
    QVERIFY(!notes.contains("ZZ9"));
    // A clause the reader does not apply is said, with its item.
    QVERIFY2(notes.contains("E: BLANK WHEN ZERO is not applied"), qPrintable(notes));
    QVERIFY(notes.contains("the edited picture ZZPP is read as text (PICTURE ZZPP: 'P' is not "
                           "read in an edited number)"));
    QCOMPARE(layout.recordName, QStringLiteral("FIRST-R"));

    std::vector<CopybookProblem> second;
    // The record is found without regard to case. Since it was asked for by name, there is no note
    // about the other 01 levels.
    const CopybookLayout other = Read(Fixed({"01 FIRST-R.", "05 A PIC X.", "01 SECOND-R.",
                                             "05 B PIC X(3)."}),
                                      second, false, QStringLiteral("second-r"));
    QCOMPARE(Describe(other.elements), QStringLiteral("B 1 3 text"));
    QVERIFY(Problems(second, true).isEmpty());

    std::vector<CopybookProblem> missing;
    // An unknown record name is a real problem, not a note: it must not quietly fall back to the
    // first record.
    Read(Fixed({"01 FIRST-R.", "05 A PIC X."}), missing, false, QStringLiteral("OTHER"));
    QCOMPARE(Problems(missing, false).size(), 1);
    QVERIFY(Problems(missing, false).front().contains("no 01 level is named OTHER"));
}

// The list shows the slack bytes and the hidden items, which are no elements.
void CopybookTest::syncSlackListed() {
    std::vector<CopybookProblem> problems;
    // B has 4 bytes and is aligned to offset 4, so bytes 2 to 4 are slack and B is 5 to 8. C and
    // its children lie over B, and D follows at 9, which makes 9 bytes and three elements.
    const CopybookLayout layout =
        Read(Fixed({"01 R.", "05 A PIC X.", "05 B PIC S9(9) COMP SYNC.", "05 C REDEFINES B.",
                    "10 C1 PIC XX.", "10 C2 PIC XX.", "05 D PIC X.", "88 D-YES VALUE 'Y'."}),
             problems);
    QCOMPARE(Problems(problems, false), QStringList());
    const QString list = FormatCopybookList(layout);
    const QStringList lines = list.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.value(0), QStringLiteral("Record R: 9 bytes, 3 elements"));
    QVERIFY(lines.value(1).startsWith("LEVEL  NAME"));
    // Finds a list line by its name, with the blanks between the columns reduced to one so that
    // column widths do not matter. The name is normally the second word, after the level; the
    // slack line has no level and is matched at its start. Without a match the text is empty and
    // the comparison fails.
    const auto row = [&](const QString& name) {
        for (const QString& l : lines) {
            const QString s = l.simplified();
            if (s.startsWith(name + QLatin1Char(' ')) || s.section(QLatin1Char(' '), 1, 1) == name)
                return s;
        }
        return QString();
    };
    // The numbers are first byte, last byte and length, here 2, 4 and 3. The first 26 characters
    // end after the item that caused the slack, so anything after it is not compared.
    QCOMPARE(row("(slack bytes)").left(26), QStringLiteral("(slack bytes) 2 4 3 SYNC B"));
    QCOMPARE(row("B"), QStringLiteral("05 B 5 8 4 binary big signed 9 0"));
    QCOMPARE(row("C"), QStringLiteral("05 C 5 8 4 group REDEFINES B: hidden, not an element"));
    QCOMPARE(row("C1"), QStringLiteral("10 C1 5 6 2 text hidden"));
    QCOMPARE(row("D-YES"), QStringLiteral("88 D-YES condition of D: VALUE \"Y\""));
    QCOMPARE(Describe(layout.elements),
             QStringLiteral("A 1 1 text; B 5 4 binary big 9 0; D 9 1 text"));
}

// The offsets of the order fixture as GnuCOBOL gives them (a program printing the address of
// each item less the record's, and LENGTH OF the record: 185).
void CopybookTest::fixtureMatchesCompiler() {
    std::vector<CopybookProblem> problems;
    const CopybookLayout layout =
        ReadCopybook(Fixtures + "/ORDER.cpy", {}, CopybookOptions{}, problems);
    QCOMPARE(Problems(problems, false), QStringList());
    QCOMPARE(layout.recordLength, 185);
    QCOMPARE(layout.recordName, QStringLiteral("ORDER-RECORD"));
    // Starts are counted from 1, so they are the printed offsets plus one. Only some of the items
    // are listed; the last one, NATIVE-COUNT, takes bytes 182 to 185 and so ends exactly with the
    // record.
    const std::pair<const char*, std::pair<int, int>> compiler[] = {
        {"ORDER-ID", {1, 8}},       {"ORDER-YEAR", {9, 4}},      {"CUSTOMER-NAME", {17, 30}},
        {"AMOUNT", {47, 5}},        {"ORDR-QTY", {52, 2}},       {"RATE", {54, 8}},
        {"HOME-STREET", {62, 20}},  {"HOME-ZIP", {82, 5}},       {"ITEM-CODE(2)", {103, 6}},
        {"ITEM-TAX(3)", {129, 6}},  {"STATUS-CODE", {135, 1}},   {"NOTE-TEXT", {136, 12}},
        {"SCALED-COUNT", {148, 3}}, {"SMALL-RATE", {151, 2}},    {"TOTAL-SHOWN", {153, 10}},
        {"NATIONAL-NAME", {163, 8}}, {"BIG-COUNT", {174, 8}},    {"NATIVE-COUNT", {182, 4}}};
    for (const auto& [name, span] : compiler) {
        const auto e = std::find_if(layout.elements.begin(), layout.elements.end(),
                                    [&](const CopybookElement& x) { return x.caption == name; });
        // Has to come before the next line reads through the iterator, and it names the item that
        // was not found.
        QVERIFY2(e != layout.elements.end(), name);
        QCOMPARE(std::pair(e->start, e->length), span);
    }
}

void CopybookTest::words_data() {
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QStringList>("words");
    // A run of characters that a COBOL word cannot hold becomes one hyphen, and hyphens at either
    // end are dropped: "Amount(2,3)" gives AMOUNT-2-3.
    QTest::newRow("blanks and signs")
        << QStringList{"Customer name", "  --a__b--", "Amount(2,3)", "Prix €"}
        << QStringList{"CUSTOMER-NAME", "A-B", "AMOUNT-2-3", "PRIX"};
    // A caption that is a reserved word gets -FLD. "FILLER x" is only partly one, and as FILLER-X
    // it can stand as it is.
    QTest::newRow("reserved words")
        << QStringList{"date", "Value", "FILLER x"}
        << QStringList{"DATE-FLD", "VALUE-FLD", "FILLER-X"};
    // A word needs a letter, so 123 gets one in front. A caption with nothing usable in it becomes
    // FIELD, and the second of these gets a number.
    QTest::newRow("no letter, nothing")
        << QStringList{"123", "", "%%"} << QStringList{"F-123", "FIELD", "FIELD-2"};
    // Cut at 30 characters the first word would end in a hyphen, which is dropped, leaving 29. The
    // second caption gives the same word, so it is shortened to 28 characters to make room for
    // "-2".
    QTest::newRow("at most 30 characters, unique")
        << QStringList{"a very long caption that goes on and on", "a very long caption that goes on",
                       "Name", "NAME", "name"}
        << QStringList{"A-VERY-LONG-CAPTION-THAT-GOES", "A-VERY-LONG-CAPTION-THAT-GOE-2",
                       "NAME", "NAME-2", "NAME-3"};
}

void CopybookTest::words() {
    QFETCH(QStringList, captions);
    QFETCH(QStringList, words);
    // The set lives across the whole row, since the numbers depend on the words already given out.
    // The order of the captions therefore matters.
    QSet<QString> taken;
    QStringList made;
    for (const QString& caption : captions)
        made << MakeCobolWord(caption, taken);
    QCOMPARE(made, words);
    for (const QString& word : made)
        QVERIFY(word.size() <= 30 && !word.startsWith('-') && !word.endsWith('-'));
}

namespace {

// The default type is a plain text element, so the overlap tests need to give only a position and
// a length.
CopybookElement MakeElement(const QString& caption, int start, int length, ElementType type = {}) {
    return {caption, start, length, type};
}

// The exported copybook read back, its list rows.
CopybookLayout Reimport(const QString& text, std::vector<CopybookProblem>& problems) {
    // No folder is given for COPY members, so the exported text has to be complete in itself.
    return ReadCopybookText(text, QStringLiteral("exported.cpy"), {}, CopybookOptions{},
                            problems);
}

} // namespace

// Gaps become FILLER, an element inside another a REDEFINES, a partial overlap is refused.
void CopybookTest::exportOverlaps() {
    FullLayout layout;
    layout.records.kind = RecordFormatKind::Fixed;
    layout.records.length = 20;
    // Whole covers bytes 3 to 10, with the next two elements inside it, and Last covers 12 and 13.
    // Bytes 1 to 2, 11 and 14 to 20 belong to nothing and have to come back as FILLER.
    layout.elements = {MakeElement("Whole", 3, 8), MakeElement("Same start", 3, 4),
                       MakeElement("Inside", 6, 2), MakeElement("Last", 12, 2)};
    const ExportedCopybook out = ExportCopybook("My type", layout);
    QCOMPARE(out.problems, QStringList());
    QVERIFY(out.text.contains("REDEFINES WHOLE"));
    QVERIFY(out.text.contains("      * caption: Same start\n"));
    QVERIFY(out.notes.join('\n').contains("2 element(s) lie inside others"));
    // The reader ignores what stands after column 72, so a longer line would lose its end, perhaps
    // with its period, when read back.
    for (const QString& line : out.text.split('\n'))
        QVERIFY2(line.size() <= 72, qPrintable(line));
    std::vector<CopybookProblem> problems;
    const CopybookLayout back = Reimport(out.text, problems);
    QCOMPARE(Problems(problems, false), QStringList());
    QCOMPARE(back.recordName, QStringLiteral("MY-TYPE"));
    QCOMPARE(back.recordLength, 20);
    // The two inner elements are missing here because a REDEFINES is hidden on import. "Last"
    // comes back as LAST-FLD, since the bare word is reserved.
    QCOMPARE(Describe(back.elements),
             QStringLiteral("FILLER 1 2 text; WHOLE 3 8 text; FILLER 11 1 text; LAST-FLD 12 2 text; "
                            "FILLER 14 7 text"));
    // Hidden items are kept in the rows, though not in the elements, so their position can still
    // be checked.
    const auto hidden = std::find_if(back.rows.begin(), back.rows.end(),
                                     [](const CopybookRow& r) { return r.name == "INSIDE"; });
    QVERIFY(hidden != back.rows.end());
    QCOMPARE(hidden->start, 6);
    QVERIFY(hidden->hidden);

    // Bytes 9 to 12 share 9 and 10 with Whole and go past its end, so neither lies inside the
    // other and REDEFINES cannot describe them.
    layout.elements.push_back(MakeElement("Across", 9, 4));
    const ExportedCopybook refused = ExportCopybook("My type", layout);
    QCOMPARE(refused.problems.size(), 1);
    QVERIFY(refused.problems.front().contains("element 5 (Across, bytes 9 to 12) overlaps part"));
    // A refusal gives no text at all, so there is no partial copybook that might be saved by
    // mistake.
    QVERIFY(refused.text.isEmpty());
}

// The import command the comments give reads the layout's code page back, the default page too.
void CopybookTest::exportNamesTheCodePage() {
    FullLayout layout;
    layout.elements = {MakeElement("A", 1, 2)};
    QVERIFY(ExportCopybook("T", layout).text.contains(
        "      * read back with: lintavo import-copybook FILE.cpy\n"
        "      *   --format lines --encoding default\n"));
    layout.codePage = 500;
    QVERIFY(ExportCopybook("T", layout).text.contains("*   --format lines --encoding 500\n"));
}

// import, save, read, export, import again: every element where it was, of the same type.
void CopybookTest::roundTrip() {
    test::Workspace workspace;
    std::vector<CopybookProblem> problems;
    CopybookOptions options;
    const CopybookLayout first = ReadCopybook(Fixtures + "/ORDER.cpy", {}, options, problems);
    QCOMPARE(Problems(problems, false), QStringList());
    // Slack bytes too: gaps come back as FILLER.
    std::vector<CopybookProblem> syncProblems;
    // The slack takes bytes 2 to 4 and B starts at 5. C takes 5 bytes, four digits and a separate
    // sign, so D and E follow without alignment at 14 and 16.
    const CopybookLayout synced =
        Read(Fixed({"01 S.", "05 A PIC X.", "05 B PIC S9(9) COMP SYNC.", "05 C PIC S9V9(3) "
                    "SIGN TRAILING SEPARATE.", "05 D PIC S9(4) COMP-5.", "05 E PIC 9(7)V99 "
                    "COMP-3."}),
             syncProblems);
    QCOMPARE(Problems(syncProblems, false), QStringList());

    // Both rounds use the same file name, so the second one writes its 5 elements over the larger
    // layout of the first. Anything left over from that would show in the comparisons below.
    for (const CopybookLayout* original : {&first, &synced}) {
        FullLayout full;
        full.records.kind = RecordFormatKind::Fixed;
        full.records.length = original->recordLength;
        full.codePage = 37;
        full.elements = original->elements;
        IniFile file(workspace.Path("round.ini"), "round.ini");
        WriteFullLayout(file, full);
        file.UpdateFile();
        // A second object reads the file, so a key that was set in memory but never written would
        // be missed here.
        IniFile again(workspace.Path("round.ini"), "round.ini");
        const FullLayout read = ReadFullLayout(again);
        QCOMPARE(read.problems, QStringList());
        QCOMPARE(read.records, full.records);
        QCOMPARE(read.codePage, 37);
        const ExportedCopybook exported = ExportCopybook(original->recordName, read);
        QCOMPARE(exported.problems, QStringList());
        QVERIFY(exported.text.contains("      *   --format fixed --encoding 037\n"));
        std::vector<CopybookProblem> backProblems;
        const CopybookLayout back = Reimport(exported.text, backProblems);
        QCOMPARE(Problems(backProblems, false), QStringList());
        QCOMPARE(back.recordLength, original->recordLength);
        // The export fills gaps with FILLER, and these come back as elements the original never
        // had. They are dropped, but a FILLER stays when the original has one at the same start.
        std::vector<CopybookElement> kept;
        for (const CopybookElement& e : back.elements)
            if (e.caption != QLatin1String("FILLER") ||
                std::any_of(original->elements.begin(), original->elements.end(),
                            [&](const CopybookElement& o) {
                                return o.start == e.start && o.caption == "FILLER";
                            }))
                kept.push_back(e);
        // The loop below pairs elements by index, so the numbers must agree before it runs.
        QCOMPARE(kept.size(), original->elements.size());
        for (std::size_t i = 0; i < kept.size(); ++i) {
            const CopybookElement& a = original->elements[i];
            const CopybookElement& b = kept[i];
            // Captions are not compared, because the export has to change some of them: a
            // subscripted name such as ITEM-PRICE(2) is no COBOL word.
            QCOMPARE(b.start, a.start);
            QCOMPARE(b.length, a.length);
            QCOMPARE(b.type, a.type); // kind, digits, scale, sign, order, form
        }
    }
}

// More than 27 elements: every element's keys are written and read back.
void CopybookTest::manyElementsWritten() {
    test::Workspace workspace;
    std::vector<CopybookProblem> problems;
    // Each occurrence takes 1 + 2 = 3 bytes and gives two elements, so there are 40. V(20) comes
    // after 19 occurrences and one more byte, 19 x 3 + 1 = 58, and so starts at 59.
    const CopybookLayout layout =
        Read(Fixed({"01 R.", "05 T OCCURS 20.", "10 K PIC X.", "10 V PIC S9(3) COMP-3."}),
             problems);
    QCOMPARE(layout.elements.size(), std::size_t{40});
    FullLayout full;
    full.elements = layout.elements;
    IniFile file(workspace.Path("many.ini"), "many.ini");
    WriteFullLayout(file, full);
    file.UpdateFile();
    const QByteArray text = workspace.Read("many.ini");
    QVERIFY(text.contains("NumCols=40"));
    QVERIFY(text.contains("ElCaption40=V(20)"));
    QVERIFY(text.contains("ElStart40=59"));
    QVERIFY(text.contains("Element40=packed start=59 length=2 digits=3"));
    IniFile again(workspace.Path("many.ini"), "many.ini");
    const FullLayout read = ReadFullLayout(again);
    QCOMPARE(read.elements.size(), std::size_t{40});
    QCOMPARE(read.elements[39].type.kind, ElementKind::Packed);
    // Index 28 is the 29th element, soon after the 27th. K and V alternate, so it is the K of
    // occurrence 15.
    QCOMPARE(read.elements[28].caption, QStringLiteral("K(15)"));
}

namespace {

// Calls the command inside the test process and returns its status, output and messages as values,
// so no program has to be started.
CommandResult Run(const QStringList& arguments) {
    return RunCopybookCommand(arguments, QStringLiteral("9.9"));
}

} // namespace

void CopybookTest::commands() {
    test::Workspace workspace;
    const QString order = Fixtures + "/ORDER.cpy";

    // --list prints, saves nothing.
    CommandResult list = Run({"import-copybook", "--list", "--include", Fixtures, order});
    QCOMPARE(list.status, 0);
    QVERIFY(list.out.startsWith("Record ORDER-RECORD: 185 bytes, 28 elements\n"));
    QVERIFY(list.out.contains("ITEM-TAX"));
    // The edited picture is an edited number, with its picture: no note.
    QVERIFY(!list.err.contains("TOTAL-SHOWN"));
    QVERIFY(QString::fromUtf8(list.out).contains(QRegularExpression("TOTAL-SHOWN +153 +162 +10 +edited +7 +2 +edited "
                                                 "ZZ,ZZ9\\.99-\n")));
    // A list must not even create the catalogue file, so its existence is tested and not only its
    // contents.
    QVERIFY(!QFileInfo::exists(workspace.Path(CatalogueFileName())));

    // A save: the layout file and the catalogue line.
    CommandResult saved = Run({"import-copybook", "--encoding", "1047", order});
    QCOMPARE(saved.status, 0);
    // Without --type, the file type is named after the 01 level. Without --format, the records are
    // fixed, with the record's own length.
    QVERIFY(saved.out.startsWith("Saved file type ORDER-RECORD: 28 elements of record "
                                 "ORDER-RECORD, fixed"));
    QVERIFY(!saved.out.contains("the grid shows")); // all 28 are shown
    QCOMPARE(ReadCatalogue(), QStringList{"ORDER-RECORD"});
    const QByteArray ini = workspace.ReadLayout("ORDER-RECORD.ini");
    QVERIFY(ini.contains("NumCols=28"));
    QVERIFY(ini.contains("Format=fixed"));
    QVERIFY(ini.contains("Length=185"));
    QVERIFY(ini.contains("CodePage=1047"));
    QVERIFY(ini.contains("ElCaption28=NATIVE-COUNT"));
    QVERIFY(ini.contains("=edited start=153 length=10 picture=ZZ,ZZ9.99-\r\n"));

    // The same type again: refused, nothing changed.
    CommandResult again = Run({"import-copybook", order});
    // Status 1 means that the command was understood but could not be done. Mistakes in the
    // arguments give 2, as exportCommand checks.
    QCOMPARE(again.status, 1);
    QVERIFY(again.err.contains("the file type \"ORDER-RECORD\" exists already"));
    QCOMPARE(ReadCatalogue(), QStringList{"ORDER-RECORD"});

    // A copybook with a problem: said with its line, nothing saved; --force saves.
    workspace.Write("bad.cpy", Fixed({"01 BAD-R.", "05 A PIC X.", "05 B PIC X FOO.",
                                      "05 C PIC 9(3) COMP-3."})
                                   .toUtf8());
    CommandResult bad = Run({"import-copybook", "--type", "Bad one", "bad.cpy"});
    QCOMPARE(bad.status, 1);
    QVERIFY(bad.err.contains("bad.cpy:3: unknown clause \"FOO\""));
    QVERIFY(bad.err.contains("nothing saved: 1 problem(s) reported (--force saves all the same)"));
    // The refusal goes to the messages only, so a script that reads the output does not take it
    // for a result.
    QVERIFY(bad.out.isEmpty());
    QCOMPARE(ReadCatalogue(), QStringList{"ORDER-RECORD"});
    QVERIFY(!QFileInfo::exists(workspace.LayoutPath("Bad_one.ini")));
    CommandResult badList = Run({"import-copybook", "--list", "bad.cpy"});
    QCOMPARE(badList.status, 1);
    // A list is still printed when there are problems, and the status tells of them. B keeps its
    // byte in spite of the unknown clause: 1 + 1 + 2 = 4 bytes.
    QVERIFY(badList.out.startsWith("Record BAD-R: 4 bytes, 3 elements\n"));
    QVERIFY(badList.err.contains("bad.cpy:3: unknown clause \"FOO\""));
    CommandResult forced =
        Run({"import-copybook", "--type", "Bad one", "--force", "--format", "rdw", "bad.cpy"});
    QCOMPARE(forced.status, 0);
    // The blank in the type name becomes an underscore, in the catalogue as in the file name, so
    // both lead to the same layout.
    QCOMPARE(ReadCatalogue(), (QStringList{"ORDER-RECORD", "Bad_one"}));
    const QByteArray badIni = workspace.ReadLayout("Bad_one.ini");
    QVERIFY(badIni.contains("Format=rdw"));
    // RDW records carry their own lengths, so no Length key is written. The line break in the
    // search text restricts it to a key at the start of a line.
    QVERIFY(!badIni.contains("\nLength="));
    QVERIFY(badIni.contains("Element3=packed start=3 length=2 digits=3"));

    // A layout file that no catalogue line names is not replaced without --force.
    workspace.WriteLayout("Orphan.ini", "[General]\nNumCols=1\n");
    CommandResult orphan = Run({"import-copybook", "--type", "Orphan", order});
    QCOMPARE(orphan.status, 1);
    QVERIFY(orphan.err.contains("exists already; nothing saved (--force replaces it)"));
    // The refusal must leave the file as it was, to the byte.
    QCOMPARE(workspace.ReadLayout("Orphan.ini"), QByteArray("[General]\nNumCols=1\n"));
}

void CopybookTest::exportCommand() {
    test::Workspace workspace;
    // No --encoding is given, and the export below names 037, so that is what an import takes by
    // default.
    QCOMPARE(Run({"import-copybook", "--format", "fixed-crlf", "--odo=max",
                  Fixtures + "/ORDER.cpy"})
                 .status,
             0);
    CommandResult out = Run({"export-copybook", "--type", "ORDER-RECORD"});
    QCOMPARE(out.status, 0);
    const QString text = QString::fromUtf8(out.out);
    QVERIFY(text.startsWith("      * Lintavo file type ORDER-RECORD\n"));
    QVERIFY(text.contains("      * read back with: lintavo import-copybook FILE.cpy\n"
                          "      *   --format fixed-crlf --encoding 037\n"));
    QVERIFY(text.contains("       01 ORDER-RECORD.\n"));
    // The subscript goes into the word as a suffix, and the comment above the item keeps the
    // caption as it was. The elements are flat, so each occurrence is an item of its own at level
    // 05.
    QVERIFY(text.contains("      * caption: ITEM-PRICE(2)\n           05 ITEM-PRICE-2 PIC "
                          "S9(5)V9(2) COMP-3.\n"));
    // Two digits with scale 4 need two P after the point. In the next check, 3 digits with scale
    // -2 have the P after the digits.
    QVERIFY(text.contains("05 SMALL-RATE PIC SVP(2)9(2) COMP-3."));
    QVERIFY(text.contains("05 SCALED-COUNT PIC 9(3)P(2)."));
    QVERIFY(text.contains("05 RATE COMP-2."));
    QVERIFY(text.contains("05 ITEM-TAX-1 PIC S9(3)V9(2) SIGN LEADING SEPARATE."));
    QVERIFY(text.contains("05 NATIVE-COUNT PIC S9(9) COMP-5."));
    workspace.Write("back.cpy", out.out);
    // The file is read by its bare name, and the exported text has to give the same size and
    // number of elements as the copybook it came from.
    CommandResult list = Run({"import-copybook", "--list", "back.cpy"});
    QCOMPARE(list.status, 0);
    QVERIFY(list.out.startsWith("Record ORDER-RECORD: 185 bytes, 28 elements\n"));

    // Each entry pairs the arguments with a part of the message expected. None of the copybooks
    // named x.cpy is ever written, so these faults have to be found before the file is opened.
    const QList<std::pair<QStringList, QString>> usage = {
        {{"export-copybook"}, "the file type is missing: --type NAME"},
        {{"export-copybook", "--type", "Nope"}, "Nope"},
        {{"import-copybook"}, "the copybook to read is missing"},
        {{"import-copybook", "--odo=min", "x.cpy"}, "unknown --odo \"min\""},
        {{"import-copybook", "--encoding", "9999", "x.cpy"}, "unknown code page \"9999\""},
        {{"import-copybook", "--format", "vb", "x.cpy"}, "unknown format \"vb\""},
        {{"import-copybook", "--list=yes", "x.cpy"}, "--list takes no value"},
        {{"import-copybook", "--include", "no-such-dir", "x.cpy"}, "is not a folder"},
        {{"export-copybook", "--list", "--type", "T"}, "unknown option \"--list\""},
    };
    for (const auto& [arguments, says] : usage) {
        const CommandResult r = Run(arguments);
        QCOMPARE(r.status, 2);
        QVERIFY2(r.err.contains(says), qPrintable(r.err));
        // The last line has to name the command that was typed, which is the first argument, so
        // the hint leads to the right help.
        QVERIFY(r.err.endsWith(QStringLiteral("Try 'lintavo %1 --help'.\n").arg(arguments[0])));
    }
    const CommandResult missing = Run({"import-copybook", "no-such.cpy"});
    // A file that cannot be read is no mistake in the arguments, so the status is 1 and not 2.
    QCOMPARE(missing.status, 1);
    QVERIFY(missing.err.startsWith("lintavo: "));
    QVERIFY(missing.err.contains("no-such.cpy"));
    QVERIFY(IsConsoleCommand({"import-copybook", "x.cpy"}));
    QVERIFY(IsConsoleCommand({"export-copybook"}));
    // A misspelt command gets the nearest real one as a suggestion.
    QVERIFY(UnknownCommandText({"import-copybok"}).contains("\"lintavo import-copybook\""));
    const CommandResult help = Run({"import-copybook", "--help"});
    // Help that was asked for is a success and goes to the output, not to the messages.
    QCOMPARE(help.status, 0);
    QVERIFY(help.out.startsWith("Usage: lintavo import-copybook"));
}

// Nothing here opens a window, so a QCoreApplication is enough and the tests run without a
// display.
QTEST_GUILESS_MAIN(CopybookTest)
#include "test_copybook.moc"
