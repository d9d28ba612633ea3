// The console commands that read a layout say each of its entries that cannot be used (file,
// section, key and reason) on standard error before they work, and stop with --strict.
#include "ProgramRun.h"

#include <QtTest>

using namespace lintavo;
using namespace lintavo::test;

namespace {

// Fixed records of 8 bytes: a packed number of 4 bytes whose entry asks for 11 digits (they
// take 6 bytes: the entry is left out, the element is text), then a kind's key of 4 bytes.
const QByteArray BadLayoutFile =
    "[General]\r\nNumCols=2\r\n[ColNames]\r\nElCaption1=Amount\r\nElCaption2=Key\r\n"
    "[ColStartingPoints]\r\nElStart1=1\r\nElStart2=5\r\n"
    "[ColNumChars]\r\nElNumChars1=4\r\nElNumChars2=4\r\n"
    "[Records]\r\nFormat=fixed\r\nLength=8\r\n"
    "[ElementTypes]\r\nElement1=packed start=1 length=4 digits=11\r\n"
    "[RecordKinds]\r\nKey=2\r\nKinds=1\r\nKind1=Row\r\nKind1Values=OTHER\r\n";
// The same with an entry that fits.
QByteArray GoodLayoutFile() {
    QByteArray good = BadLayoutFile;
    return good.replace("digits=11", "digits=7");
}
const QByteArray Data = QByteArray("\x00\x01\x23\x4c" "ABCD" "\x00\x00\x05\x6d" "EFGH", 16);
const QString Problem =
    "lintavo: Bad.ini, [ElementTypes] Element1: 11 packed digits take 6 bytes, not 4; shown as "
    "text\n";

} // namespace

class LayoutProblemsTest : public QObject {
    Q_OBJECT

private slots:
    void saidByEveryCommand_data();
    void saidByEveryCommand();
};

void LayoutProblemsTest::saidByEveryCommand_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("err"); // all of standard error
    const QString strictExport =
        "lintavo export: --strict: 1 entry of the layout cannot be used (said above); nothing "
        "done.\n";
    QTest::newRow("export") << QStringList{"export", "--type", "Bad", "data.bin"} << 0 << Problem;
    QTest::newRow("export --layout")
        << QStringList{"export", "--layout", "Bad.ini", "data.bin"} << 0 << Problem;
    QTest::newRow("export --strict")
        << QStringList{"export", "--strict", "--type", "Bad", "data.bin"} << 2
        << Problem + strictExport;
    QTest::newRow("export --strict -o")
        << QStringList{"export", "--type", "Bad", "--strict", "-o", "out.csv", "data.bin"} << 2
        << Problem + strictExport;
    QTest::newRow("export --strict --split")
        << QStringList{"export", "--type", "Bad", "--strict", "--split", "-o", "out.csv",
                       "data.bin"}
        << 2 << Problem + strictExport;
    QTest::newRow("sql") << QStringList{"sql", "--type", "Bad", "--dialect", "duckdb"} << 0
                         << Problem;
    QTest::newRow("sql --strict")
        << QStringList{"sql", "--type", "Bad", "--dialect", "duckdb", "--strict"} << 2
        << Problem +
               "lintavo sql: --strict: 1 entry of the layout cannot be used (said above); "
               "nothing done.\n";
    QTest::newRow("check-kinds") << QStringList{"check-kinds", "--type", "Bad", "data.bin"} << 0
                                 << Problem;
    QTest::newRow("check-kinds --strict")
        << QStringList{"check-kinds", "--strict", "--type", "Bad", "data.bin"} << 2
        << Problem +
               "lintavo check-kinds: --strict: 1 entry of the layout cannot be used (said "
               "above); nothing done.\n";
    QTest::newRow("export-copybook --strict")
        << QStringList{"export-copybook", "--type", "Bad", "--strict"} << 2
        << "lintavo export-copybook: note: Bad.ini, [ElementTypes] Element1: 11 packed digits "
           "take 6 bytes, not 4\n"
           "lintavo export-copybook: --strict: 1 entry of the layout cannot be used (said "
           "above); nothing done.\n";
    // A layout whose entries are all used: --strict changes nothing.
    QTest::newRow("export --strict, good layout")
        << QStringList{"export", "--strict", "--type", "Good", "-o", "out.csv", "data.bin"} << 0
        << "";
    QTest::newRow("sql --strict, good layout")
        << QStringList{"sql", "--type", "Good", "--dialect", "spark", "--strict"} << 0 << "";
    QTest::newRow("check-kinds --strict, good layout")
        << QStringList{"check-kinds", "--type", "Good", "--strict", "data.bin"} << 0 << "";
    QTest::newRow("export-copybook --strict, good layout")
        << QStringList{"export-copybook", "--type", "Good", "--strict"} << 0
        // A note on the copybook, not on the layout: its one kind, OTHER, has no 88 level.
        << "lintavo export-copybook: note: Row: it selects only by OTHER, so no 88 level is "
           "written and an import with --kinds leaves the kind out\n";
}

void LayoutProblemsTest::saidByEveryCommand() {
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, err);
    Workspace workspace;
    workspace.Write("FileTypes.txt", "Bad\r\nGood\r\n");
    workspace.WriteLayout("Bad.ini", BadLayoutFile);
    workspace.WriteLayout("Good.ini", GoodLayoutFile());
    workspace.Write("Bad.ini", BadLayoutFile); // for --layout
    workspace.Write("data.bin", Data);
    const ProgramRun run = RunProgram(workspace, arguments);
    QVERIFY2(run.status == status, qPrintable(QString("status %1: %2").arg(run.status).arg(run.err)));
    QCOMPARE(run.err, err);
    const bool writes = arguments.contains("-o");
    if (status == 2) {
        // Nothing written: no output file, nothing on standard output.
        QCOMPARE(run.out, QByteArray());
        QVERIFY(!QFile::exists(workspace.Path("out.csv")));
        QVERIFY(!QFile::exists(workspace.Path("out.Row.csv")));
    } else if (writes) {
        QVERIFY(QFile::exists(workspace.Path("out.csv")));
    } else {
        QVERIFY(!run.out.isEmpty());
    }
    if (status == 0 && arguments.first() == "export" && !writes)
        // The packed number the entry was left out for is its bytes as text.
        QVERIFY2(!run.out.contains("123"), run.out.constData());
}

QTEST_GUILESS_MAIN(LayoutProblemsTest)
#include "test_layout_problems.moc"
