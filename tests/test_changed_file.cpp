// A file cut short while a whole pass reads it: the export (command line, and the Export
// window), the kind check, the field check and the guess fail with "FILE changed while it was
// read (it is now N bytes shorter)." instead of reporting zeros as records. The cut is made
// where the pass cannot miss it: between its blocks (a progress callback), before it starts
// over a file already mapped (the mapping keeps the old size), or while the command line's
// export waits for a reader of its output.
#include "grid/check/FieldChecker.h"
#include "grid/check/KindChecker.h"
#include "rawview/suggest/FieldSuggester.h"
#include "records/framing/FileChange.h"
#include "records/guess/LayoutGuess.h"
#include "store/IniFile.h"
#include "store/Layout.h"
#include "OpenedMainWindow.h"
#include "ProgramRun.h"
#include "rawview/textarea/RawTextView.h"
#include "rawview/window/TfRawViewOfForm.h"
#include "records/check/RecordKindCheck.h"
#include "records/framing/RecordFileLoading.h"
#include "records/output/StreamedExport.h"

#include <QDir>
#include <QLineEdit>
#include <QFile>
#include <QtTest>

#include <unistd.h>

using namespace lintavo;
using namespace lintavo::test;

namespace {

// Records of 10 bytes: a key of 4 letters and a zoned number of 6 digits.
const QByteArray FixedLayout =
    "[General]\r\nNumCols=2\r\n[ColNames]\r\nElCaption1=Key\r\nElCaption2=Amount\r\n"
    "[ColStartingPoints]\r\nElStart1=1\r\nElStart2=5\r\n"
    "[ColNumChars]\r\nElNumChars1=4\r\nElNumChars2=6\r\n"
    "[Records]\r\nFormat=fixed\r\nLength=10\r\n"
    "[ElementTypes]\r\nElement2=zoned start=5 length=6 digits=6 sign=unsigned\r\n"
    "[RecordKinds]\r\nKey=1\r\nKinds=1\r\nKind1=Row\r\nKind1Values='ABCD'\r\n";

QByteArray FixedRecords(int count) {
    QByteArray records;
    records.reserve(count * 10);
    for (int i = 0; i < count; ++i)
        records += "ABCD" + QByteArray::number(i % 1000000).rightJustified(6, '0');
    return records;
}

Layout FixedRecordLayout() {
    ElementLayout elements(StandardElements);
    elements[0] = {1, 4};
    elements[1] = {5, 6};
    Layout layout = Layout::Of(elements, 2, {"Key", "Amount"});
    layout.records.kind = RecordFormatKind::Fixed;
    layout.records.length = 10;
    return layout;
}

// The sentence, its count of bytes grouped as the program's other counts are.
QString Changed(const QString& path, qint64 lostBytes) {
    return QStringLiteral("%1 changed while it was read (it is now %2 bytes shorter).")
        .arg(path, QLocale(QLocale::English).toString(lostBytes));
}

QString ErrorOf(const std::function<void()>& pass) {
    try {
        pass();
    } catch (const Error& error) {
        return error.Text();
    }
    return QStringLiteral("(no error)");
}

long Page() {
    return ::sysconf(_SC_PAGESIZE);
}

} // namespace

class ChangedFileTest : public QObject {
    Q_OBJECT

private slots:
    void commandLineExportWaitingForItsReader();
    void exportCutBetweenBlocks_data();
    void exportCutBetweenBlocks();
    void kindCheckOfAMappedFileCut();
    void kindCheckOfLinesCutWhileLoaded();
    void guessCutAfterTheHead_data();
    void guessCutAfterTheHead();
    void windowsSayTheFileChanged_data();
    void windowsSayTheFileChanged();
    void suggestFieldsSaysTheFileChanged();
};

// The real program exports to a pipe nobody reads yet: once its first records are out it waits,
// the file is cut to 1 MiB, and the records after are read from the cut file.
void ChangedFileTest::commandLineExportWaitingForItsReader() {
    Workspace workspace;
    workspace.Write("FileTypes.txt", "T\r\n");
    workspace.WriteLayout("T.ini", FixedLayout);
    const int records = 4'000'000; // 40 MB, far more than the pipe and the export's blocks hold
    workspace.Write("data.bin", FixedRecords(records));
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(workspace.Path(""));
    program.start(LINTAVO_PROGRAM, {"export", "--type", "T", "--format", "tsv", "data.bin"});
    QVERIFY(program.waitForStarted());
    QVERIFY(program.waitForReadyRead(30000)); // the file is mapped, its first records written
    const qint64 kept = qint64(1) << 20;
    QVERIFY(QFile::resize(workspace.Path("data.bin"), kept));
    QVERIFY(program.waitForFinished(120000));
    const QByteArray out = program.readAllStandardOutput();
    const QString err = QString::fromUtf8(program.readAllStandardError());
    QCOMPARE(program.exitCode(), 1);
    QCOMPARE(err, "lintavo: " + Changed("data.bin", qint64(records) * 10 - kept) + "\n");
    QVERIFY(out.size() < qint64(records) * 12); // it stopped before writing its last records
}

// The command line's export to a file (mapped records, or lines read in chunks), the file cut
// at the first progress: the error, and no file left, not even a temporary one.
void ChangedFileTest::exportCutBetweenBlocks_data() {
    QTest::addColumn<bool>("lines");
    QTest::newRow("fixed records, mapped") << false;
    QTest::newRow("lines, read in chunks") << true;
}

void ChangedFileTest::exportCutBetweenBlocks() {
    QFETCH(bool, lines);
    QTemporaryDir folder;
    const QString path = folder.filePath("data.bin");
    QByteArray data = FixedRecords(100'000); // 1 MB
    if (lines)
        data.replace("ABCD", "\nBCD");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write(data) == data.size());
    }
    Layout layout = FixedRecordLayout();
    if (lines)
        layout.records = {};
    StreamSource source{path, layout};
    source.format = layout.records;
    source.chunkSize = 64 << 10;
    const qint64 kept = 100'000;
    bool cut = false;
    const ExportProgress cutOnce = [&](double) {
        if (!cut)
            cut = QFile::resize(path, kept);
        return true;
    };
    const QString out = folder.filePath("out.csv");
    QCOMPARE(ErrorOf([&] { StreamToFile(out, source, {}, cutOnce); }),
             Changed(path, data.size() - kept));
    QVERIFY(cut);
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{"data.bin"});
}

// check-kinds: the records are loaded (mapped), the file is cut, then the kinds are counted.
void ChangedFileTest::kindCheckOfAMappedFileCut() {
    Workspace workspace;
    const QByteArray data = FixedRecords(3000);
    workspace.Write("data.bin", data);
    workspace.Write("T.ini", FixedLayout);
    IniFile layoutFile(workspace.Path("T.ini"), "T.ini");
    const Layout layout = ReadLayout(layoutFile);
    QVERIFY(!layout.kinds.Empty());
    const QString path = workspace.Path("data.bin");
    const auto text = LoadRecordFile(path, layout.records, false);
    QVERIFY(text);
    QVERIFY(QFile::resize(path, Page()));
    QCOMPARE(ErrorOf([&] { CheckRecordKinds(*text, layout); }),
             Changed(path, data.size() - Page()));
}

// check-kinds over lines read into memory: the file is cut after the load's first chunk, so the
// load ends before the size the file had. The text in memory is whole, but not the file's.
void ChangedFileTest::kindCheckOfLinesCutWhileLoaded() {
    Workspace workspace;
    QByteArray data = FixedRecords(3'400'000); // 34 MB: more than a chunk of the load
    data.replace("ABCD", "\nBCD");
    workspace.Write("data.txt", data);
    workspace.Write("T.ini", FixedLayout);
    IniFile layoutFile(workspace.Path("T.ini"), "T.ini");
    Layout layout = ReadLayout(layoutFile);
    layout.records = {};
    const QString path = workspace.Path("data.txt");
    const qint64 kept = 1000;
    LoadLimits limits;
    limits.splitAt = std::uint64_t(data.size()); // one thread, chunk after chunk
    bool cut = false;
    const auto text = LoadRecordFile(
        path, layout.records, false,
        [&](std::uint64_t, std::uint64_t) {
            if (!cut)
                cut = QFile::resize(path, kept);
            return true;
        },
        limits);
    QVERIFY(text);
    QVERIFY(cut);
    QVERIFY(text->FileChanged());
    QCOMPARE(ErrorOf([&] { CheckRecordKinds(*text, layout); }), Changed(path, data.size() - kept));
}

// lintavo guess and Suggest Fields: the file is cut once its head is read, before its records
// are profiled.
void ChangedFileTest::guessCutAfterTheHead_data() {
    QTest::addColumn<QByteArray>("data");
    QByteArray lines = FixedRecords(400'000); // 4 MB
    lines.replace("ABCD", "\nBCD");
    QTest::newRow("fixed records") << FixedRecords(400'000);
    QTest::newRow("lines") << lines;
}

void ChangedFileTest::guessCutAfterTheHead() {
    QFETCH(QByteArray, data);
    Workspace workspace;
    workspace.Write("data.bin", data);
    const QString path = workspace.Path("data.bin");
    GuessOptions options;
    const qint64 kept = 6000;
    options.afterHead = [&] { QVERIFY(QFile::resize(path, kept)); };
    QCOMPARE(ErrorOf([&] { GuessLayout(path, options); }), Changed(path, data.size() - kept));
}

// The windows over a grid whose file is cut after it was loaded: Check Field Values, Check
// Record Kinds and Export say so in a message box, and show no counts, write no file.
void ChangedFileTest::windowsSayTheFileChanged_data() {
    QTest::addColumn<QString>("pass");
    QTest::newRow("Check Field Values") << "fields";
    QTest::newRow("Check Record Kinds") << "kinds";
    QTest::newRow("Export") << "export";
}

void ChangedFileTest::windowsSayTheFileChanged() {
    QFETCH(QString, pass);
    const QByteArray data = FixedRecords(3000);
    OpenedMainWindow f(FixedLayout, data, "data.bin");
    QVERIFY(f.Load());
    const QString path = f.workspace.Path("data.bin");
    QVERIFY(QFile::resize(path, Page()));
    f.dialogs.Clear();
    const QString out = f.workspace.Path("out.csv");
    if (pass == "fields") {
        f.window.Checker()->actCheckFieldValues->trigger();
    } else if (pass == "kinds") {
        f.window.KindCheck()->actCheckRecordKinds->trigger();
    } else {
        WithExportWindow(f.window, [&](ExportWindow& choices) {
            choices.edtFile->setText(out);
            QTest::mouseClick(choices.btnExport, Qt::LeftButton);
        });
    }
    QCOMPARE(f.dialogs.Requests().size(), 1);
    QCOMPARE(f.dialogs.Requests().front().text, Changed(path, data.size() - Page()));
    QVERIFY(!f.window.KindCheck()->Window());
    QVERIFY(!f.window.Checker()->Window());
    QVERIFY(!QFile::exists(out));
}

// Suggest Fields in the raw view: the file is cut while the guess reads it.
void ChangedFileTest::suggestFieldsSaysTheFileChanged() {
    Workspace workspace;
    ScriptedDialogs dialogs;
    QByteArray data = FixedRecords(20'000);
    data.replace("ABCD", "\nBCD");
    workspace.Write("data.txt", data);
    const QString path = workspace.Path("data.txt");
    const qint64 kept = 5000;
    const FieldSuggester::GuessHook previous =
        FieldSuggester::SetGuessHook([&] { QFile::resize(path, kept); });
    TfRawViewOfForm form;
    form.RawFileName = path;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTest::keyClick(form.mmo, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    FieldSuggester::SetGuessHook(previous);
    QCOMPARE(dialogs.Requests().size(), 1);
    QCOMPARE(dialogs.Requests().front().text, Changed(path, data.size() - kept));
    QVERIFY(form.mmo->SuggestedFields().Empty());
}

QTEST_MAIN(ChangedFileTest)
#include "test_changed_file.moc"
