// The checks a trailer carries and what the check of record kinds says about them: a count of
// one kind, of several, of all records with or without the First and Last kinds, of blocks;
// an exact sum and a hash total (the sum kept to the field's digits), each said with what it
// compared; a layout that declares no check is counted, never "passed". Their keys in the
// layout file read back as written (old files written as before); the checks a copybook
// import proposes from a trailer's field names; check-kinds on an imported type; and
// export-copybook writing every kind as its own 01 level, read back the same.
#include "cli/KindCommands.h"
#include "CopybookText.h"
#include "ProgramRun.h"
#include "TestSupport.h"
#include "records/check/KindCheckReport.h"
#include "records/framing/RecordFileLoading.h"
#include "store/IniFile.h"
#include "store/Layout.h"
#include "store/RecordKindsSection.h"
#include "store/copybook/CopybookLayout.h"
#include "store/copybook/CopybookSave.h"

#include <QtTest>

using namespace lintavo;
using lintavo::test::Fixed;
using lintavo::test::ProgramRun;
using lintavo::test::RunProgram;
using lintavo::test::Workspace;

namespace {

// Lines: H; D or E + Id (4 digits) + Amount (5 digits, 2 decimals); T + Count (5) + Total
// (7 digits, 2 decimals) + Hash (3 digits).
const QByteArray Elements =
    "[General]\r\nNumCols=6\r\n"
    "[ColNames]\r\nElCaption1=Type\r\nElCaption2=Id\r\nElCaption3=Amount\r\nElCaption4=Count\r\n"
    "ElCaption5=Total\r\nElCaption6=Hash\r\n"
    "[ColStartingPoints]\r\nElStart1=1\r\nElStart2=2\r\nElStart3=6\r\nElStart4=2\r\nElStart5=7\r\n"
    "ElStart6=14\r\n"
    "[ColNumChars]\r\nElNumChars1=1\r\nElNumChars2=4\r\nElNumChars3=5\r\nElNumChars4=5\r\n"
    "ElNumChars5=7\r\nElNumChars6=3\r\n";
const QByteArray Types =
    "[ElementTypes]\r\nElement2=zoned start=2 length=4 digits=4 sign=unsigned\r\n"
    "Element3=zoned start=6 length=5 digits=5 scale=2 sign=unsigned\r\n"
    "Element4=zoned start=2 length=5 digits=5 sign=unsigned\r\n"
    "Element5=zoned start=7 length=7 digits=7 scale=2 sign=unsigned\r\n"
    "Element6=zoned start=14 length=3 digits=3 sign=unsigned\r\n";

QByteArray KindsLayout(const QByteArray& trailerChecks, const QByteArray& order = "First=HEADER\r\nLast=TRAILER\r\n",
                       const QByteArray& records = {}) {
    return Elements + records + Types +
           "[RecordKinds]\r\nKey=1\r\nKinds=4\r\nKind1=HEADER\r\nKind1Values='H'\r\nKind1Elements=1\r\n"
           "Kind2=DETAIL\r\nKind2Values='D'\r\nKind2Elements=1-3\r\n"
           "Kind3=EXTRA\r\nKind3Values='E'\r\nKind3Elements=1-3\r\n"
           "Kind4=TRAILER\r\nKind4Values='T'\r\nKind4Elements=1,4-6\r\n" +
           trailerChecks + order;
}

// Ids 500 and 600 of DETAIL (their sum 1100, kept to 3 digits 100), amounts 1.00 and 0.34; an
// EXTRA of id 700, 11.00.
QByteArray Data(const QByteArray& trailer, const QByteArray& secondDetail = "D060000034") {
    return "H\nD050000100\n" + secondDetail + "\nE070001100\n" + trailer + "\n";
}

Layout ReadLayoutText(const Workspace& workspace, const QByteArray& text) {
    workspace.Write("K.ini", text);
    IniFile file(workspace.Path("K.ini"), QStringLiteral("K.ini"));
    return ReadLayout(file);
}

KindCheck Check(const Layout& layout, const QByteArray& data) {
    const auto text = IndexRecordBytes(std::string_view(data.constData(), std::size_t(data.size())),
                                       layout.records, false);
    return CheckRecordKinds(*text, layout);
}

// An RDW record (big-endian length with the word, then two zero bytes), and a block of them.
QByteArray Word(qsizetype length) {
    QByteArray word(4, '\0');
    word[0] = char(length >> 8);
    word[1] = char(length & 0xff);
    return word;
}
QByteArray Rdw(const QByteArray& record) {
    return Word(record.size() + 4) + record;
}
QByteArray Block(const QByteArray& records) {
    return Word(records.size() + 4) + records;
}

// A customer extract of our own: a header, details and a trailer whose count, total and hash
// are named for what they hold (`hashName` names the hash total's field).
QByteArray CustomerCopybook(const QString& hashName = "TRL-HASH-TOTAL",
                            const QString& countName = "TRL-REC-COUNT") {
    return Fixed({"01  HDR-REC.", "    05  HDR-TYPE          PIC X.",
                  "        88  IS-HDR        VALUE 'H'.", "    05  HDR-DATE          PIC 9(8).",
                  "01  DTL-REC.", "    05  DTL-TYPE          PIC X.",
                  "        88  IS-DTL        VALUE 'D'.", "    05  CUST-ID           PIC 9(4).",
                  "    05  CUST-NAME         PIC X(3).", "    05  BALANCE           PIC 9(5)V99.",
                  "01  TRL-REC.", "    05  TRL-TYPE          PIC X.",
                  "        88  IS-TRL        VALUE 'T'.",
                  "    05  " + countName + "     PIC 9(5).",
                  "    05  TRL-TOTAL-BALANCE PIC 9(7)V99.",
                  "    05  " + hashName + "    PIC 9(3)."});
}

// Its records: ids 500 and 600, balances 1.50 and 0.25, the trailer's count as given.
QByteArray CustomerData(const QByteArray& count = "00002", const QByteArray& hash = "100") {
    return "H20261218\nD0500ANN0000150\nD0600BOB0000025\nT" + count + "000000175" + hash + "\n";
}

} // namespace

class KindChecksTest : public QObject {
    Q_OBJECT
private slots:
    void eachCheckSaysWhatItCompared_data();
    void eachCheckSaysWhatItCompared();
    void blocksOfABdwFile();
    void nothingDeclaredIsNotPassed();
    void sectionKeysReadBackAsWritten();
    void importProposesTheTrailersChecks_data();
    void importProposesTheTrailersChecks();
    void checkKindsOnAnImportedType();
    void exportedKindsReadBackTheSame();
};

void KindChecksTest::eachCheckSaysWhatItCompared_data() {
    QTest::addColumn<QByteArray>("checks"); // the trailer's keys
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QStringList>("lines"); // in the report, each whole on a line
    QTest::addColumn<bool>("passed");
    const QByteArray countOne = "Kind4CountElement=4\r\nKind4CountKind=DETAIL\r\n";
    QTest::newRow("count of one kind")
        << countOne << Data("T00002") << QStringList{"Passed: TRAILER record 5: Count says 2, DETAIL records counted 2."} << true;
    QTest::newRow("count of one kind, wrong")
        << countOne << Data("T00003") << QStringList{"Failed: TRAILER record 5: Count says 3, DETAIL records counted 2."} << false;
    const QByteArray countTwo = "Kind4CountElement=4\r\nKind4CountKinds=DETAIL, extra\r\n";
    QTest::newRow("count of several kinds")
        << countTwo << Data("T00003") << QStringList{"Passed: TRAILER record 5: Count says 3, DETAIL and EXTRA records counted 3."} << true;
    QTest::newRow("count of several kinds, wrong")
        << countTwo << Data("T00002") << QStringList{"Failed: TRAILER record 5: Count says 2, DETAIL and EXTRA records counted 3."} << false;
    const QByteArray all = "Kind4CountElement=4\r\nKind4CountOf=ALL\r\n";
    QTest::newRow("count of all records, header and trailer too")
        << all << Data("T00005") << QStringList{"Passed: TRAILER record 5: Count says 5, all records counted 5."} << true;
    QTest::newRow("count of all records, without them: wrong")
        << all << Data("T00003") << QStringList{"Failed: TRAILER record 5: Count says 3, all records counted 5."} << false;
    const QByteArray between = "Kind4CountElement=4\r\nKind4CountOf=all-but-first-last\r\n";
    QTest::newRow("count of the records between header and trailer")
        << between << Data("T00003")
        << QStringList{"Passed: TRAILER record 5: Count says 3, records other than HEADER and TRAILER counted 3."} << true;
    QTest::newRow("count of the records between: with them, wrong")
        << between << Data("T00005")
        << QStringList{"Failed: TRAILER record 5: Count says 5, records other than HEADER and TRAILER counted 3."} << false;
    QTest::newRow("count of blocks in a file of lines: not checked, nothing failed")
        << QByteArray("Kind4CountElement=4\r\nKind4CountOf=BLOCKS\r\n") << Data("T00001")
        << QStringList{"Not checked: Count of TRAILER counts blocks, but the records are not in blocks "
                       "(only records of the bdw format are: a block descriptor word before each block)."}
        << true;
    const QByteArray sum = "Kind4SumElement=5\r\nKind4SumOf=3\r\nKind4SumKind=DETAIL\r\n";
    QTest::newRow("sum")
        << sum << Data("T000000000134") << QStringList{"Passed: TRAILER record 5: Total says 1.34, the sum of Amount over 2 DETAIL records is 1.34."} << true;
    QTest::newRow("sum, a cent off")
        << sum << Data("T000000000135") << QStringList{"Failed: TRAILER record 5: Total says 1.35, the sum of Amount over 2 DETAIL records is 1.34."} << false;
    QTest::newRow("sum over a value that does not decode")
        << sum << Data("T000000000134", "D06000A034")
        << QStringList{"Failed: TRAILER record 5: Total says 1.34, but the sum of Amount over 2 DETAIL records "
                       "cannot be made: 1 value does not decode, in record 3 (the other values sum to 1.00)."}
        << false;
    const QByteArray hash = "Kind4HashElement=6\r\nKind4HashOf=2\r\nKind4HashKind=DETAIL\r\n";
    QTest::newRow("hash total kept to its 3 digits")
        << hash << Data("T000000000000100")
        << QStringList{"Passed: TRAILER record 5: Hash says 100, the sum of Id over 2 DETAIL records kept to 3 digits is 100."} << true;
    QTest::newRow("hash total, wrong")
        << hash << Data("T000000000000110")
        << QStringList{"Failed: TRAILER record 5: Hash says 110, the sum of Id over 2 DETAIL records kept to 3 digits is 100."} << false;
    QTest::newRow("order rule and a missing trailer")
        << countOne << QByteArray("H\nD050000100\n")
        << QStringList{"Passed: The first record (1) is HEADER, the only one.",
                       "Failed: There are 0 TRAILER records; one is expected.",
                       "Not checked: Count: there is no TRAILER record to check it in."}
        << false;
}

void KindChecksTest::eachCheckSaysWhatItCompared() {
    QFETCH(QByteArray, checks);
    QFETCH(QByteArray, data);
    QFETCH(QStringList, lines);
    QFETCH(bool, passed);
    Workspace workspace;
    const Layout layout = ReadLayoutText(workspace, KindsLayout(checks));
    QVERIFY2(layout.problems.isEmpty(), qPrintable(layout.problems.join('\n')));
    const KindCheck check = Check(layout, data);
    const QString report = FormatKindCheck(check, layout);
    for (const QString& line : lines)
        QVERIFY2(report.contains("\n" + line + "\n"), qPrintable(report));
    QCOMPARE(check.Passed(), passed);
    QCOMPARE(check.declared, 3); // the trailer's check, First and Last
}

void KindChecksTest::blocksOfABdwFile() {
    Workspace workspace;
    // D and T records in blocks: two blocks of two records each, the trailer counting them.
    const QByteArray layoutText = KindsLayout("Kind4CountElement=4\r\nKind4CountOf=BLOCKS\r\n", {},
                                              "[Records]\r\nFormat=bdw\r\n");
    const Layout layout = ReadLayoutText(workspace, layoutText);
    QVERIFY2(layout.problems.isEmpty(), qPrintable(layout.problems.join('\n')));
    for (const auto& [count, passed] : {std::pair{"00002", true}, std::pair{"00004", false}}) {
        const QByteArray data = Block(Rdw("D050000100") + Rdw("D060000034")) +
                                Block(Rdw("E070001100") + Rdw(QByteArray("T") + count));
        const KindCheck check = Check(layout, data);
        QCOMPARE(check.blocks, std::uint64_t(2));
        QCOMPARE(check.Passed(), passed);
        QVERIFY2(FormatKindCheck(check, layout)
                     .contains(QString("TRAILER record 4: Count says %1, blocks counted 2.").arg(QString(count).toInt())),
                 qPrintable(FormatKindCheck(check, layout)));
    }
}

void KindChecksTest::nothingDeclaredIsNotPassed() {
    Workspace workspace;
    const Layout layout = ReadLayoutText(workspace, KindsLayout({}, {}));
    const KindCheck check = Check(layout, Data("T00009"));
    QVERIFY(check.Passed()); // nothing failed
    QCOMPARE(check.declared, 0);
    const QString report = FormatKindCheck(check, layout);
    QVERIFY2(report.endsWith("\nCounted 4 kinds; no count, sum, first or last check is declared for this type.\n"),
             qPrintable(report));
    QVERIFY2(!report.contains("Passed") && !report.contains("passed"), qPrintable(report));
    // A record of no kind is still a fault found, said with the count.
    const KindCheck stray = Check(layout, Data("T00009") + "Zstray\n");
    QVERIFY(!stray.Passed());
    QVERIFY2(KindCheckSummary(stray, layout) ==
                 "Counted 4 kinds: 1 problem found; no count, sum, first or last check is declared for this type.",
             qPrintable(KindCheckSummary(stray, layout)));
    // The console command: exit status 0, the same summary, no "Passed".
    workspace.Write("FileTypes.txt", "K\r\n");
    workspace.WriteLayout("K.ini", KindsLayout({}, {}));
    workspace.Write("data.txt", Data("T00009"));
    const ProgramRun run = RunProgram(workspace, {"check-kinds", "--type", "K", "data.txt"});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QVERIFY2(run.Out().endsWith("Counted 4 kinds; no count, sum, first or last check is declared for this type.\n") &&
                 !run.Out().contains("assed"),
             run.out.constData());
}

void KindChecksTest::sectionKeysReadBackAsWritten() {
    Workspace workspace;
    const QByteArray checks = "Kind4CountElement=4\r\nKind4CountKinds=DETAIL, EXTRA\r\n"
                              "Kind4SumElement=5\r\nKind4SumOf=3\r\nKind4SumKind=DETAIL\r\n"
                              "Kind4HashElement=6\r\nKind4HashOf=2\r\nKind4HashKind=EXTRA\r\n";
    const QByteArray oldStyle = "Kind4CountElement=4\r\nKind4CountKind=DETAIL\r\n"
                                "Kind4SumElement=5\r\nKind4SumOf=3\r\nKind4SumKind=DETAIL\r\n";
    for (const QByteArray& keys : {checks, QByteArray("Kind4CountElement=4\r\nKind4CountOf=ALL-BUT-FIRST-LAST\r\n"), oldStyle}) {
        const QByteArray text = KindsLayout(keys);
        const Layout read = ReadLayoutText(workspace, text);
        QVERIFY2(read.problems.isEmpty(), qPrintable(read.problems.join('\n')));
        workspace.Write("W.ini", Elements + Types);
        {
            IniFile file(workspace.Path("W.ini"), "W.ini");
            WriteRecordKindsSection(file, read);
            file.UpdateFile();
        }
        // Written as read: the keys in the same words and order (an old file byte for byte).
        QCOMPARE(workspace.Read("W.ini"), text);
        IniFile again(workspace.Path("W.ini"), "W.ini");
        QVERIFY(ReadLayout(again).kinds == read.kinds);
    }
    const Layout several = ReadLayoutText(workspace, KindsLayout(checks));
    QCOMPARE(several.kinds.kinds[3].countKinds, (QStringList{"DETAIL", "EXTRA"}));
    QCOMPARE(several.kinds.kinds[3].hashOf, 2);
    // What cannot be used is told and left out; the kinds stay.
    const Layout bad = ReadLayoutText(
        workspace, KindsLayout("Kind4CountElement=4\r\nKind4CountOf=SOME\r\nKind4HashElement=6\r\nKind4HashKind=DETAIL\r\n"
                               "Kind3CountElement=4\r\nKind3CountKinds=DETAIL, NOPE\r\n"));
    QCOMPARE(bad.kinds.kinds.size(), std::size_t(4));
    QVERIFY(!bad.kinds.kinds[3].HasChecks() && !bad.kinds.kinds[2].HasChecks());
    const QString problems = bad.problems.join('\n');
    QVERIFY2(problems.contains("Kind4CountOf: \"SOME\" is none of ALL, ALL-BUT-FIRST-LAST, BLOCKS") &&
                 problems.contains("Kind4HashOf: missing") &&
                 problems.contains("Kind3CountKinds: there is no kind named \"NOPE\""),
             qPrintable(problems));
}

void KindChecksTest::importProposesTheTrailersChecks_data() {
    QTest::addColumn<QByteArray>("copybook");
    QTest::addColumn<QStringList>("notes"); // each contained in a note, in order
    QTest::addColumn<int>("countElement");
    QTest::addColumn<int>("sumOf");
    QTest::addColumn<int>("hashOf");
    // Elements: HDR 1-2, DTL 3-6 (CUST-ID 4, BALANCE 6), TRL 7-10.
    QTest::newRow("count and total; a hash total the name ties to no field")
        << CustomerCopybook()
        << QStringList{"proposed check: one HDR-REC record first and one TRL-REC record last",
                       "proposed check: TRL-REC-COUNT counts the DTL-REC records",
                       "proposed check: TRL-TOTAL-BALANCE is the sum of BALANCE over the DTL-REC records",
                       "no check proposed for TRL-HASH-TOTAL: its name names no numeric field of DTL-REC"}
        << 8 << 6 << 0;
    QTest::newRow("a hash total named for its field, a count of blocks")
        << CustomerCopybook("TRL-HASH-CUST-ID", "TRL-BLOCK-CNT")
        << QStringList{"proposed check: TRL-BLOCK-CNT counts the blocks",
                       "proposed check: TRL-HASH-CUST-ID is the hash total of CUST-ID over the DTL-REC records, kept to its 3 digits"}
        << 8 << 6 << 4;
}

void KindChecksTest::importProposesTheTrailersChecks() {
    QFETCH(QByteArray, copybook);
    QFETCH(QStringList, notes);
    QFETCH(int, countElement);
    QFETCH(int, sumOf);
    QFETCH(int, hashOf);
    CopybookOptions options;
    options.everyRecord = true;
    std::vector<CopybookProblem> problems;
    const CopybookLayout layout = ReadCopybookText(QString::fromUtf8(copybook), "c.cpy", {}, options, problems);
    QStringList said;
    for (const CopybookProblem& p : problems) {
        QVERIFY2(p.isNote, qPrintable(p.text));
        said << p.text;
    }
    for (const QString& note : notes)
        QVERIFY2(std::any_of(said.begin(), said.end(), [&](const QString& s) { return s.contains(note); }),
                 qPrintable(said.join('\n')));
    const RecordKinds& kinds = layout.kinds;
    QCOMPARE(kinds.first, QString("HDR-REC"));
    QCOMPARE(kinds.last, QString("TRL-REC"));
    QVERIFY(kinds.checkAtFirstLoad);
    const RecordKind& trailer = kinds.kinds.back();
    QCOMPARE(trailer.countElement, countElement);
    QCOMPARE(trailer.sumOf, sumOf);
    QCOMPARE(trailer.sumKind, QString("DTL-REC"));
    QCOMPARE(trailer.hashOf, hashOf);
    // Two 01 levels are no header, details and trailer: nothing is proposed.
    std::vector<CopybookProblem> two;
    const CopybookLayout pair = ReadCopybookText(
        QString::fromUtf8(Fixed({"01  A-REC.", "    05  A-TYPE PIC X.", "        88  IS-A VALUE 'A'.",
                                 "    05  A-COUNT PIC 9(3).", "01  B-REC.", "    05  B-TYPE PIC X.",
                                 "        88  IS-B VALUE 'B'.", "    05  B-TOTAL PIC 9(3)."})),
        "p.cpy", {}, options, two);
    QCOMPARE(pair.kinds.kinds.size(), std::size_t(2));
    QVERIFY(!pair.kinds.HasChecks() && !pair.kinds.checkAtFirstLoad);
}

void KindChecksTest::checkKindsOnAnImportedType() {
    Workspace workspace;
    workspace.Write("cust.cpy", CustomerCopybook());
    ProgramRun run = RunProgram(workspace, {"import-copybook", "--kinds", "--format", "lines",
                                            "--encoding", "default", "--type", "CUST", "cust.cpy"});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QVERIFY2(run.err.contains("note: proposed check: TRL-REC-COUNT counts the DTL-REC records"), qPrintable(run.err));
    QVERIFY2(run.Out().contains("Checks proposed and saved"), run.out.constData());
    QVERIFY(workspace.ReadLayout("CUST.ini").contains("CheckAtFirstLoad=Yes"));
    workspace.Write("good.txt", CustomerData());
    run = RunProgram(workspace, {"check-kinds", "--type", "CUST", "good.txt"});
    QVERIFY2(run.status == 0, run.out.constData());
    QVERIFY2(run.Out().contains("Passed: TRL-REC record 4: TRL-REC-COUNT says 2, DTL-REC records counted 2.\n") &&
                 run.Out().contains("Passed: TRL-REC record 4: TRL-TOTAL-BALANCE says 1.75, the sum of BALANCE over 2 DTL-REC records is 1.75.\n") &&
                 run.Out().endsWith("checks passed (count, sum, first and last); no hash total check is declared.\n"),
             run.out.constData());
    // The trailer's count is wrong by 7: said with both numbers, exit status 1.
    workspace.Write("bad.txt", CustomerData("00009"));
    run = RunProgram(workspace, {"check-kinds", "--type", "CUST", "bad.txt"});
    QCOMPARE(run.status, 1);
    QVERIFY2(run.Out().contains("Failed: TRL-REC record 4: TRL-REC-COUNT says 9, DTL-REC records counted 2.\n") &&
                 run.Out().contains("\n1 of "),
             run.out.constData());
}

void KindChecksTest::exportedKindsReadBackTheSame() {
    Workspace workspace;
    workspace.Write("cust.cpy", CustomerCopybook());
    const QStringList options{"--kinds", "--format", "lines", "--encoding", "default"};
    ProgramRun run = RunProgram(workspace, QStringList{"import-copybook"} + options + QStringList{"--type", "HDR-REC", "cust.cpy"});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    run = RunProgram(workspace, {"export-copybook", "--type", "HDR-REC"});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    const QString copybook = run.Out();
    // Each kind its own 01 level from byte 1, its key value an 88 level.
    QVERIFY2(copybook.contains(QRegularExpression("01 +HDR-REC\\.")) && copybook.contains(QRegularExpression("01 +DTL-REC\\.")) &&
                 copybook.contains(QRegularExpression("88 +IS-TRL-REC +VALUE +'T'\\.")) &&
                 copybook.contains("import-copybook --kinds"),
             qPrintable(copybook));
    // The type is named as a kind is: the kind keeps its name.
    QVERIFY2(!copybook.contains("HDR-REC-2"), qPrintable(copybook));
    workspace.Write("back.cpy", run.out);
    run = RunProgram(workspace, QStringList{"import-copybook"} + options + QStringList{"--type", "BACK", "back.cpy"});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    IniFile first(workspace.LayoutPath("HDR-REC.ini"), "HDR-REC.ini");
    IniFile back(workspace.LayoutPath("BACK.ini"), "BACK.ini");
    const FullLayout a = ReadFullLayout(first);
    const FullLayout b = ReadFullLayout(back);
    QCOMPARE(b.elements.size(), a.elements.size());
    for (std::size_t e = 0; e < a.elements.size(); ++e) {
        QCOMPARE(b.elements[e].caption, a.elements[e].caption);
        QCOMPARE(b.elements[e].start, a.elements[e].start);
        QCOMPARE(b.elements[e].length, a.elements[e].length);
        QVERIFY(b.elements[e].type == a.elements[e].type);
    }
    QVERIFY(b.kinds == a.kinds);
    QVERIFY(b.records == a.records);
}

QTEST_GUILESS_MAIN(KindChecksTest)
#include "test_kind_checks.moc"
