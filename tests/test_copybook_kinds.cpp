// Record kinds from a copybook: every 01 level a kind, or the alternatives of a REDEFINES, their
// values from the 88 levels of the key; the [RecordKinds] section written for each snippet, a
// header/detail/trailer copybook imported and its data told apart by kind, and a copybook with
// no key refused.
#include "editor/CopybookImport.h"
#include "store/copybook/CopybookKinds.h"
#include "store/IniFile.h"
#include "store/Layout.h"
#include "ProgramRun.h"
#include "records/kinds/RecordKindMatch.h"
#include "CopybookText.h"
#include "TestSupport.h"

#include <QtTest>

using namespace lintavo;
using lintavo::test::Fixed;
using lintavo::test::ProgramRun;
using lintavo::test::RunProgram;
using lintavo::test::Workspace;

namespace {

// The [RecordKinds] section as written, its lines joined by '|' ("" when there is none).
QString WrittenKinds(const Workspace& workspace, const FullLayout& full) {
    {
        // The inner block ends the IniFile's life, after UpdateFile, before the text is read
        // below, so the comparison sees what reached the disk and not what the object holds. K.ini
        // stays in the workspace, and kindsWritten reads it again.
        IniFile file(workspace.Path("K.ini"), QStringLiteral("K.ini"));
        WriteFullLayout(file, full);
        file.UpdateFile();
    }
    const QStringList lines =
        QString::fromUtf8(workspace.Read("K.ini")).split(QRegularExpression("\r?\n"));
    QStringList section;
    bool inside = false;
    // Any line that opens with '[' decides afresh whether the lines after it count, so the next
    // section's header ends this one. Entries keep the order they were written in, which makes
    // that order part of what the rows compare.
    for (const QString& line : lines) {
        if (line.startsWith('['))
            inside = line == "[RecordKinds]";
        else if (inside && !line.isEmpty())
            section << line;
    }
    return section.join('|');
}

// Header, detail and trailer records: the type in byte 1, each record of its own length.
QByteArray BatchCopybook() {
    // The lengths the rows expect come from these pictures: the header is 1 + 8 = 9 bytes, the
    // detail 1 + 6 + 7 = 14 (the V takes no byte) and the trailer 1 + 5 = 6. Elements are numbered
    // on through the records: 1 and 2, 3 to 5, 6 and 7.
    return Fixed({"01  HEADER-REC.",
                  "    05  REC-TYPE        PIC X.",
                  "        88  IS-HEADER   VALUE 'H'.",
                  "    05  RUN-DATE        PIC 9(8).",
                  "01  DETAIL-REC.",
                  "    05  REC-TYPE        PIC X.",
                  "        88  IS-DETAIL   VALUE 'D' 'E'.",
                  "    05  ACCOUNT         PIC X(6).",
                  "    05  AMOUNT          PIC 9(5)V99.",
                  "01  TRAILER-REC.",
                  "    05  REC-TYPE        PIC X.",
                  "        88  IS-TRAILER  VALUE 'T' THRU 'V'.",
                  "    05  REC-COUNT       PIC 9(5)."});
}

} // namespace

class CopybookKindsTest : public QObject {
    Q_OBJECT

private slots:
    void kindsWritten_data();
    void kindsWritten();
    void conditionValues_data();
    void conditionValues();
    void importedKindsMatchRecords();
    void noKeyRefused_data();
    void noKeyRefused();
};

// Each row gives the whole section as one string, so a changed order of entries, another quoting
// or an extra entry fails it just as a wrong value does. A change to what the writer puts into
// [RecordKinds] has to be carried into these strings.
void CopybookKindsTest::kindsWritten_data() {
    QTest::addColumn<QByteArray>("copybook");
    QTest::addColumn<QString>("how"); // "kinds", or "from:NAME[,NAME]"
    QTest::addColumn<QString>("key"); // --kind-key
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("note"); // a note expected among the reader's, or ""

    // The three records differ in length, so each kind has a Length entry. Two neighbouring
    // elements are listed as 1,2 and three as the range 3-5. Kind3CountElement=7 is REC-COUNT, the
    // second element of the trailer.
    QTest::newRow("three 01 levels of their own lengths")
        << BatchCopybook() << "kinds" << ""
        << "Key=1|Kinds=3|Kind1=HEADER-REC|Kind1Values='H'|Kind1Elements=1,2|Kind1Length=9|"
           "Kind2=DETAIL-REC|Kind2Values='D', 'E'|Kind2Elements=3-5|Kind2Length=14|"
           "Kind3=TRAILER-REC|Kind3Values='T' THRU 'V'|Kind3Elements=6,7|Kind3Length=6|"
           "Kind3CountElement=7|Kind3CountKind=DETAIL-REC|First=HEADER-REC|Last=TRAILER-REC|"
           "CheckAtFirstLoad=Yes"
        << "proposed check: REC-COUNT counts the DETAIL-REC records";
    // A field whose 88 levels are the same in every record cannot be the key: the next is.
    // Numbers are bare, ranges of numbers too; records of one length give no lengths.
    QTest::newRow("numeric key after a field alike in every record")
        << Fixed({"01  A-REC.", "    05  COMPANY PIC X.", "        88  OURS VALUE 'Q'.",
                  "    05  CODE-NO PIC 99.", "        88  A-CODE VALUE 10.",
                  "    05  A-NAME PIC X(4).",
                  "01  B-REC.", "    05  COMPANY PIC X.", "        88  OURS VALUE 'Q'.",
                  "    05  CODE-NO PIC 99.", "        88  B-CODE VALUE 20 THRU 29, 31.",
                  "    05  B-SUM PIC S9(5) COMP-3.", "    05  FILLER PIC X."})
        << "kinds" << ""
        << "Key=2|Kinds=2|Kind1=A-REC|Kind1Values=10|Kind1Elements=1-3|"
           "Kind2=B-REC|Kind2Values=20 THRU 29, 31|Kind2Elements=4-7"
        << "told apart by A-REC.CODE-NO (bytes 2 to 3)";
    // Figurative constants fill the key; hex literals are kept as bytes.
    QTest::newRow("figurative constants and hex")
        << Fixed({"01  DATA-REC.", "    05  MARK PIC XX.", "        88  IS-DATA VALUE SPACES X'C1C2'.",
                  "    05  BODY PIC X(8).",
                  "01  END-REC.", "    05  MARK PIC XX.", "        88  IS-END VALUE HIGH-VALUES.",
                  "    05  TOTAL PIC 9(8)."})
        << "kinds" << ""
        << "Key=1|Kinds=2|Kind1=DATA-REC|Kind1Values=' ', X'C1C2'|Kind1Elements=1,2|"
           "Kind2=END-REC|Kind2Values=X'FFFF'|Kind2Elements=3,4"
        << "";
    // --kind-key names the key though another field's 88 levels come first.
    QTest::newRow("the key named")
        << Fixed({"01  ONE-REC.", "    05  FLAG PIC X.", "        88  F1 VALUE 'Y'.",
                  "    05  KIND-CODE PIC X.", "        88  K1 VALUE '1'.",
                  "01  TWO-REC.", "    05  FLAG PIC X.", "        88  F2 VALUE 'N'.",
                  "    05  KIND-CODE PIC X.", "        88  K2 VALUE '2'."})
        << "kinds" << "kind-code"
        << "Key=2|Kinds=2|Kind1=ONE-REC|Kind1Values='1'|Kind1Elements=1,2|"
           "Kind2=TWO-REC|Kind2Values='2'|Kind2Elements=3,4"
        << "";
    // REDEFINES below the record: the first definition's elements first, the alternative's after
    // them over the same bytes; the field after the alternatives is in every kind; 88 levels tied
    // to the alternatives by a word of their names.
    const QByteArray redefines =
        Fixed({"01  ACCOUNT-REC.", "    05  REC-TYPE PIC X.",
               "        88  IS-PERSON VALUE 'P'.", "        88  IS-COMPANY VALUE 'C' 'K'.",
               "    05  PERSON-AREA.", "        10  FIRST-NAME PIC X(10).",
               "        10  BIRTH PIC 9(8).",
               "    05  COMPANY-AREA REDEFINES PERSON-AREA.",
               "        10  COMPANY-NAME PIC X(15).", "        10  EMPLOYEES PIC S9(5) COMP-3.",
               "    05  UPDATED PIC X(8)."});
    // UPDATED is element 4, numbered before COMPANY-NAME and EMPLOYEES, which are 5 and 6; hence
    // 1-4 for the first kind and 1,4-6 for the second. Both areas take 18 bytes (10 + 8, and 15 +
    // 3 for the packed field), so no Length entry is expected. The option names the redefining
    // item here and the redefined one in the next row; in both the first definition becomes Kind1.
    QTest::newRow("REDEFINES alternatives by name")
        << redefines << "from:COMPANY-AREA" << ""
        << "Key=1|Kinds=2|Kind1=PERSON-AREA|Kind1Values='P'|Kind1Elements=1-4|"
           "Kind2=COMPANY-AREA|Kind2Values='C', 'K'|Kind2Elements=1,4-6"
        << "told apart by REC-TYPE (bytes 1 to 1)";
    // 88 levels that name no alternative: one each, in order, said as a note.
    QTest::newRow("REDEFINES alternatives in order")
        << Fixed({"01  R.", "    05  T PIC 9.", "        88  T-ONE VALUE 1.",
                  "        88  T-TWO VALUE 2 THRU 4.", "    05  A1 PIC X(4).",
                  "    05  A2 REDEFINES A1 PIC 9(4)."})
        << "from:A1" << ""
        << "Key=1|Kinds=2|Kind1=A1|Kind1Values=1|Kind1Elements=1,2|"
           "Kind2=A2|Kind2Values=2 THRU 4|Kind2Elements=1,3"
        << "taken one for each alternative, in order";
}

// Takes a row from the copybook's text to a layout, writes its section, and reads the same file
// back, so that the writer, the reader and the matcher are held to one another and not only to the
// expected string.
void CopybookKindsTest::kindsWritten() {
    QFETCH(QByteArray, copybook);
    QFETCH(QString, how);
    QFETCH(QString, key);
    QFETCH(QString, written);
    QFETCH(QString, note);
    Workspace workspace;
    CopybookOptions options;
    // The two ways of finding kinds exclude each other in these rows: "kinds" asks for every 01
    // level, while "from:" is cut off after its five characters and the rest split at commas into
    // the names of REDEFINES items.
    options.everyRecord = how == "kinds";
    if (how.startsWith("from:"))
        options.kindFrom = how.mid(5).split(',');
    options.kindKey = key;
    std::vector<CopybookProblem> found;
    const CopybookLayout layout =
        ReadCopybookText(QString::fromUtf8(copybook), "k.cpy", {}, options, found);
    QStringList said;
    // A row without a note starts out satisfied. It does not forbid notes, so a row need not list
    // those it has no interest in.
    bool noted = note.isEmpty();
    for (const CopybookProblem& p : found) {
        // Notes are the only problems allowed here: an error fails the row at once with its own
        // text, before the layout is compared.
        QVERIFY2(p.isNote, qPrintable(p.text));
        noted = noted || p.text.contains(note);
        said << p.text;
    }
    // On failure the message lists every note that was given, which shows whether the wanted one
    // was reworded or is absent.
    QVERIFY2(noted, qPrintable(said.join('\n')));
    const FullLayout full = ImportedCopybookLayout(layout, RecordFormatKind::Fixed, 37);
    // This has to come before the file is opened again below, since WrittenKinds is what creates
    // K.ini.
    QCOMPARE(WrittenKinds(workspace, full), written);
    // Read back as a layout, the section is whole and no value is lost.
    IniFile file(workspace.Path("K.ini"), QStringLiteral("K.ini"));
    const Layout read = ReadLayout(file);
    QCOMPARE(read.problems, QStringList());
    // Compared with the kinds in memory, not with the text: quoting, ranges and hex such as
    // X'FFFF' must come back as the same values. The matcher built next must also accept each of
    // them without a problem of its own.
    QCOMPARE(read.kinds, full.kinds);
    QCOMPARE(KindMatcher(read).Problems(), QStringList());
}

// The rows show how the field's picture shapes a value: the same word ZERO becomes '00' on PIC XX
// and a bare 0 on a numeric picture, and literals are written quoted or bare accordingly.
void CopybookKindsTest::conditionValues_data() {
    QTest::addColumn<QByteArray>("copybook"); // one field and its 88 levels
    QTest::addColumn<QString>("values");
    // ALL '*' is repeated over the three bytes of the key, while the plain literal 'AB' keeps its
    // two characters and is not padded.
    QTest::newRow("ALL repeats to the key's length")
        << Fixed({"01  R.", "    05  K PIC X(3).", "        88  C VALUE ALL '*' 'AB'."})
        << "'***', 'AB'";
    QTest::newRow("ZERO on text fills it; THROUGH")
        << Fixed({"01  R.", "    05  K PIC XX.", "        88  C VALUE ZERO, 'A1' THROUGH 'A9'."})
        << "'00', 'A1' THRU 'A9'";
    QTest::newRow("ZERO, signed and decimal numbers on a number")
        << Fixed({"01  R.", "    05  K PIC S9(3)V9.", "        88  C VALUE ZERO -5 12.5."})
        << "0, -5, 12.5";
    QTest::newRow("QUOTE and QUOTES fill the key as ZERO does")
        << Fixed({"01  R.", "    05  K PIC XXX.", "        88  C VALUE QUOTE, 'A' QUOTES."})
        << "'\"\"\"', 'A', '\"\"\"'";
    // LOW-VALUE is written as the hex literal X'00', one byte for a key of one byte. The quote
    // inside the second literal is doubled on the way in and doubled again on the way out.
    QTest::newRow("LOW-VALUE and a quote doubled")
        << Fixed({"01  R.", "    05  K PIC X.", "        88  C VALUE LOW-VALUE 'O''K'."})
        << "X'00', 'O''K'";
}

// Runs the steps of the reader one by one (tokens, then items, then layout) to reach the 88
// level's own tokens, and converts them without going through the choice of a key. All three steps
// report into the same list, so one check after them covers them all.
void CopybookKindsTest::conditionValues() {
    QFETCH(QByteArray, copybook);
    QFETCH(QString, values);
    std::vector<CopybookProblem> found;
    const std::vector<CopybookToken> tokens =
        ExpandCopybookText(QString::fromUtf8(copybook), "c.cpy", {}, found);
    const CopybookItems items = ReadCopybookItems(tokens, found);
    const CopybookLayout layout = BuildCopybookLayout(items, {}, found);
    QVERIFY(found.empty());
    // Makes sure that the single 88 level was set aside before asides[0] is used. Its tokens alone
    // are not enough: the type and length of the field, which decide how far a figurative constant
    // is repeated, come from the layout's first element.
    QCOMPARE(items.asides.size(), std::size_t(1));
    QCOMPARE(FormatKindValues(ConditionValues(items.asides[0].valueTokens,
                                              layout.elements[0].type, layout.elements[0].length),
                              false),
             values);
}

// Goes through the program from end to end: the list, the import, the matching of each record
// against the saved layout, and the export by kind. The steps depend on their order, as the
// exports name the type Batch that the import saved.
void CopybookKindsTest::importedKindsMatchRecords() {
    Workspace workspace;
    workspace.Write("batch.cpy", BatchCopybook());
    // The heading gives the length of the longest record, 14 bytes, not a sum, and the elements of
    // all three records together: 2 + 3 + 2 = 7.
    const ProgramRun listed = RunProgram(workspace, {"import-copybook", "--kinds", "--list", "batch.cpy"});
    QVERIFY2(listed.status == 0, qPrintable(listed.err));
    QVERIFY2(listed.Out().startsWith("Records HEADER-REC, DETAIL-REC, TRAILER-REC: 14 bytes, 7 "
                                     "elements\n"),
             qPrintable(listed.Out()));
    QVERIFY2(listed.Out().contains("\nKind DETAIL-REC: key 1, values 'D', 'E', elements 3-5, "
                                   "length 14\n"),
             qPrintable(listed.Out()));
    // Lines are chosen because the records end at different lengths, and the default encoding
    // because the data below is plain ASCII.
    const ProgramRun imported =
        RunProgram(workspace, {"import-copybook", "--kinds", "--type", "Batch", "--format",
                               "lines", "--encoding", "default", "batch.cpy"});
    QVERIFY2(imported.status == 0, qPrintable(imported.err));
    QVERIFY2(imported.Out().contains("Record kinds: HEADER-REC, DETAIL-REC, TRAILER-REC."),
             qPrintable(imported.Out()));
    // A generated file: a header, details of both detail values, a trailer of each trailer
    // value and a record of no kind.
    QByteArray data = "H20261216\n";
    // Kinds are numbered from 0 in the copybook's order: 0 header, 1 detail, 2 trailer. One number
    // is added for each line of data, so the two must grow together.
    QList<int> expected{0};
    for (int i = 0; i < 40; ++i) {
        // A detail is 1 + 6 + 7 = 14 bytes. With i = 0 it is E, AC1000, 1000000; with i = 1 it is
        // D, AC1001, 1000007. The amount stays at seven digits up to i = 39, which gives 1000273.
        data += (i % 3 == 0 ? "E" : "D") + QByteArray("AC") + QByteArray::number(1000 + i) +
                QByteArray::number(1000000 + i * 7).right(7) + "\n";
        expected << 1;
    }
    // The Q record has the trailer's length, 6 bytes, but a key outside H, D, E and T to V, so it
    // belongs to no kind. V and T are the two ends of the trailer's range, which shows that both
    // ends are included.
    data += "Q00000\nV00040\nT00040\n";
    expected << UnknownKind << 2 << 2;
    workspace.Write("batch.txt", data);

    IniFile file(workspace.LayoutPath("Batch.ini"), QStringLiteral("Batch.ini"));
    const Layout layout = ReadLayout(file);
    QCOMPARE(layout.problems, QStringList());
    const KindMatcher matcher(layout);
    // The final line feed leaves an empty piece at the end of the split. The loop below runs over
    // the expected kinds, 44 of them, and so never reaches it.
    const QList<QByteArray> records = data.split('\n');
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(matcher.KindOf(records[i].toStdString()), expected[i]);

    const ProgramRun details =
        RunProgram(workspace, {"export", "--type", "Batch", "--kind", "DETAIL-REC", "batch.txt"});
    QVERIFY2(details.status == 0, qPrintable(details.err));
    const QList<QByteArray> lines = details.out.split('\n');
    // REC-TYPE occurs in all three records and is headed with its record's name; ACCOUNT and
    // AMOUNT occur once and stand alone. The \r remains because the split is at the line feed of
    // each CRLF.
    QCOMPARE(lines[0], QByteArray("DETAIL-REC.REC-TYPE,ACCOUNT,AMOUNT\r"));
    QCOMPARE(lines[1], QByteArray("E,AC1000,10000.00\r"));
    QCOMPARE(lines[2], QByteArray("D,AC1001,10000.07\r"));
    // One heading and the 40 details. The header, the Q record and the trailers must not add a
    // line.
    QCOMPARE(details.out.count("\r\n"), 41);
    const ProgramRun trailers =
        RunProgram(workspace, {"export", "--type", "Batch", "--kind", "TRAILER-REC", "batch.txt"});
    QCOMPARE(trailers.out, QByteArray("TRAILER-REC.REC-TYPE,REC-COUNT\r\nV,40\r\nT,40\r\n"));
}

// The statuses differ by cause: 1 when the copybook gives no usable kinds, 2 when the options
// contradict each other, 0 when --force saves the layout regardless.
void CopybookKindsTest::noKeyRefused_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("err"); // contained in standard error
    QTest::addColumn<bool>("saved");
    QTest::newRow("no 88 levels")
        << QStringList{"import-copybook", "--kinds", "two.cpy"} << 1
        << "no field lies at the same bytes in every 01 level" << false;
    QTest::newRow("forced: saved without kinds")
        << QStringList{"import-copybook", "--kinds", "--force", "two.cpy"} << 0
        << "--kind-key NAME names the key" << true;
    QTest::newRow("a key no record has")
        << QStringList{"import-copybook", "--kinds", "--kind-key", "NOPE", "two.cpy"} << 1
        << "--kind-key NOPE: no field of a record has that name" << false;
    QTest::newRow("a key without 88 levels")
        << QStringList{"import-copybook", "--kinds", "--kind-key", "TAG", "two.cpy"} << 1
        << "the key gives the kind FIRST-REC no 88-level value" << false;
    QTest::newRow("no such REDEFINES")
        << QStringList{"import-copybook", "--kind-from", "TAG", "two.cpy"} << 1
        << "--kind-from TAG: neither redefines an item nor is redefined" << false;
    QTest::newRow("--kinds with --record")
        << QStringList{"import-copybook", "--kinds", "--record", "FIRST-REC", "two.cpy"} << 2
        << "--kinds reads every 01 level; --record reads one" << false;
}

void CopybookKindsTest::noKeyRefused() {
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, err);
    QFETCH(bool, saved);
    Workspace workspace;
    // TAG lies at byte 1 of both records but has no 88 level, so nothing tells the two apart. The
    // rows differ only in the options with which this one copybook is read.
    workspace.Write("two.cpy", Fixed({"01  FIRST-REC.", "    05  TAG PIC X.", "    05  A PIC X(3).",
                                      "01  SECOND-REC.", "    05  TAG PIC X.",
                                      "    05  B PIC 9(3)."}));
    const ProgramRun run = RunProgram(workspace, arguments);
    QVERIFY2(run.status == status, qPrintable(QString("status %1: %2").arg(run.status).arg(run.err)));
    QVERIFY2(run.err.contains(err), qPrintable(run.err));
    // Without --type the layout is named after the first 01 level. The comparison works both ways:
    // a refused import must leave no file, a forced one must leave it.
    QCOMPARE(QFileInfo::exists(workspace.LayoutPath("FIRST-REC.ini")), saved);
    if (saved) {
        const QByteArray layout = workspace.ReadLayout("FIRST-REC.ini");
        QVERIFY(!layout.contains("[RecordKinds]"));
        QVERIFY(layout.contains("NumCols=4"));
    }
}

QTEST_MAIN(CopybookKindsTest)
#include "test_copybook_kinds.moc"
