// Copying cells: the text and HTML put on the clipboard, Select All, and the question before a
// copy too big for a clipboard.
#include "app/FileTypeComboBox.h"
#include "grid/ExportWindow.h"
#include "records/framing/LoadedText.h"
#include "records/model/CellCopy.h"
#include "ui/Fonts.h"
#include "OpenedMainWindow.h"
#include "grid/RecordCopier.h"
#include "grid/RecordExporter.h"
#include "grid/RecordGrid.h"
#include "records/model/RecordModel.h"
#include "TestSupport.h"
#include "app/TfTagFileViewer.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <sys/stat.h>

using namespace lintavo;
using namespace lintavo::test;

// Puts CellRange into Qt's meta-type system, which addColumn and QFETCH need to carry a value of
// this type through a data table. It stands outside the namespaces because the macro specializes a
// Qt template at global scope.
Q_DECLARE_METATYPE(lintavo::CellRange)

namespace {

// Fields of 4, 12 and 4 bytes.
const QByteArray Data = "0042  Smith & Co<a> \r\n"
                        "0007  Jones\"    x\r\n"
                        "\xc3\xa9\xc3\xa9  Caf\xe9\r\n";

// Gives the spans of the three fields as a start counted from 1 and a width: bytes 1 to 4, 5 to 16
// and 17 to 20. Together they cover 20 bytes, the layout length that the export messages compare
// each record with. The window tests write the same spans into T.ini, so a change here must be
// made there too.
ElementLayout Fields() {
    ElementLayout layout(StandardElements);
    layout[0] = {1, 4};
    layout[1] = {5, 12};
    layout[2] = {17, 4};
    return layout;
}

} // namespace

// The tests share no fields, but the clipboard belongs to the whole process, so a test that reads
// it must first put something there itself. copyCells runs once for each row that copyCells_data
// adds.
class CopyTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void copyCells_data();
    void copyCells();
    void copyThroughTheWindow();
    void bigCopyAsksFirst();
    void exportThroughTheWindow();
    void exportWindowGuardsFiles();
    void typedValuesThroughTheWindows();
};

// QtTest runs this once before the first test, so the fonts are set up before any window here is
// built.
void CopyTest::initTestCase() {
    SetUpFonts();
}

// The four numbers of a range are first row, last row, first column and last column, all counted
// from 0: {1, 1, 1, 2} is the second record's columns 1 and 2. Each row gives both clipboard
// forms, since escaping applies to the HTML alone.
void CopyTest::copyCells_data() {
    QTest::addColumn<CellRange>("range");
    QTest::addColumn<bool>("captions");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("html");
    // One cell alone is a value: no line break after it.
    QTest::newRow("one cell, leading zeros kept") << CellRange{0, 0, 0, 0} << false << "0042"
                                                  << "<table><tr><td>0042</td></tr></table>";
    // The cell is bytes 5 to 16 of the first line, so its two leading blanks belong to the value.
    // The ampersand becomes an entity in the HTML and stays as it is in the plain text.
    QTest::newRow("blanks kept, markup escaped")
        << CellRange{0, 0, 1, 1} << false << "  Smith & Co"
        << "<table><tr><td>  Smith &amp; Co</td></tr></table>";
    // With more than one cell, tabs stand between cells and a line break follows each row, the
    // last one included. The quote is escaped in the HTML only.
    QTest::newRow("a rectangle") << CellRange{0, 1, 0, 1} << false
                                 << "0042\t  Smith & Co\n0007\t  Jones\"    \n"
                                 << "<table><tr><td>0042</td><td>  Smith &amp; Co</td></tr>"
                                    "<tr><td>0007</td><td>  Jones&quot;    </td></tr></table>";
    // A single data row under captions still makes two lines, so the ending line break is there.
    // The second line of the data stops at byte 17, so the field of 4 bytes at 17 gives just "x",
    // without padding.
    QTest::newRow("with captions")
        << CellRange{1, 1, 1, 2} << true << "Name\t<Tag>\n  Jones\"    \tx\n"
        << "<table><tr><th>Name</th><th>&lt;Tag&gt;</th></tr>"
           "<tr><td>  Jones&quot;    </td><td>x</td></tr></table>";
    // Both encodings occur in one record: the first field's four bytes are valid UTF-8 and give
    // two characters, while the lone byte E9 in the second is not and is taken as Latin-1. The
    // expected text appends that character as a QChar, because fromUtf8 would not turn a lone E9
    // into it.
    QTest::newRow("UTF-8 and Latin-1 lines")
        << CellRange{2, 2, 0, 1} << false
        << QString::fromUtf8("\xc3\xa9\xc3\xa9\t  Caf") + QChar(0xe9) + "\n"
        << QString::fromUtf8("<table><tr><td>\xc3\xa9"
                             "\xc3\xa9</td><td>  Caf") +
               QChar(0xe9) + "</td></tr></table>";
}

// Tests the copying on a bare model, without a window or the clipboard: the file is loaded, cut by
// Fields() and handed to CopyCells with the row's range.
void CopyTest::copyCells() {
    QFETCH(CellRange, range);
    QFETCH(bool, captions);
    QFETCH(QString, text);
    QFETCH(QString, html);
    Workspace workspace;
    workspace.Write("data.txt", Data);
    RecordModel model;
    model.SetColumnCount(3);
    model.SetCaption(0, "Code");
    model.SetCaption(1, "Name");
    // The caption holds markup characters so that the escaping of header cells is tested as well
    // as that of data cells.
    model.SetCaption(2, "<Tag>");
    model.SetRecords(LoadTextFile(workspace.Path("data.txt")), Fields(), 3, true);
    const std::optional<CopiedCells> copied = CopyCells(model, range, captions);
    // CopyCells returns an optional, so it must be checked before the two comparisons read through
    // it.
    QVERIFY(copied);
    QCOMPARE(copied->text, text);
    QCOMPARE(copied->html, html);
}

// Follows a copy from mouse clicks on the real main window to the clipboard. The type list and the
// layout file are written before the window is made, and the list's one entry, T, is the one
// chosen at index 0.
void CopyTest::copyThroughTheWindow() {
    Workspace workspace;
    ScriptedDialogs dialogs;
    ScriptedOpenDialog open;
    workspace.Write("FileTypes.txt", "T\r\n");
    workspace.WriteLayout("T.ini", "[General]\r\nNumCols=3\r\n[ColNames]\r\nElCaption1=Code\r\n"
                                   "ElCaption2=Name\r\nElCaption3=Tag\r\n[ColStartingPoints]\r\n"
                                   "ElStart1=1\r\nElStart2=5\r\nElStart3=17\r\n[ColNumChars]\r\n"
                                   "ElNumChars1=4\r\nElNumChars2=12\r\nElNumChars3=4\r\n");
    workspace.Write("data.txt", Data);
    TfTagFileViewer window;
    window.show();
    // A window is shown and activated asynchronously, so the test waits here before it sends
    // clicks to it.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    ChooseComboEntry(window.cmbxFileType, 0);
    // The path is queued before the click, because the open dialog is asked for while the click is
    // still being handled.
    open.Queue(workspace.Path("data.txt"));
    QTest::mouseClick(window.btnOpenFile, Qt::LeftButton);
    RecordGrid* grid = window.strgrd;
    // Click, Shift+click, Ctrl+C on the grid.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(0, 0).center());
    // Shift extends the selection from the cell clicked before, (0, 0), to (1, 1), which makes a
    // rectangle of four cells.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                      grid->CellRect(1, 1).center());
    // The key binding is compared as a value and the action is then run by trigger(), so no key
    // event has to reach the grid.
    QCOMPARE(window.Copier()->actCopy->shortcut(), QKeySequence(QKeySequence::Copy));
    window.Copier()->actCopy->trigger();
    // The clipboard owns this object, and the pointer may no longer be valid once the clipboard
    // changes. It is therefore read before the next copy.
    const QMimeData* data = QApplication::clipboard()->mimeData();
    QVERIFY(data);
    QCOMPARE(data->text(), QString("0042\t  Smith & Co\n0007\t  Jones\"    \n"));
    QVERIFY(data->html().startsWith("<table><tr><td>0042</td>"));
    // One cell is a value: no line break after it (with captions, two lines as before).
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(1, 1).center());
    window.Copier()->actCopy->trigger();
    QCOMPARE(QApplication::clipboard()->text(), QString("  Jones\"    "));
    window.Copier()->actCopyWithCaptions->trigger();
    QCOMPARE(QApplication::clipboard()->text(), QString("Name\n  Jones\"    \n"));
    // Ctrl+A selects every data cell without scrolling; the captions come with Ctrl+Shift+C.
    QCOMPARE(window.Copier()->actSelectAll->shortcut(), QKeySequence(QKeySequence::SelectAll));
    window.Copier()->actSelectAll->trigger();
    // Bottom and Right are the last selected indexes, not counts: three records and three columns
    // end at 2.
    QCOMPARE(grid->Selection().Top(), 0);
    QCOMPARE(grid->Selection().Bottom(), 2);
    QCOMPARE(grid->Selection().Right(), 2);
    window.Copier()->actCopyWithCaptions->trigger();
    QVERIFY(QApplication::clipboard()->text().startsWith("Code\tName\tTag\n0042\t"));
    // One caption line and three records, each ended by a line break, make four.
    QCOMPARE(QApplication::clipboard()->text().count('\n'), 4);
    // The commands are on the grid's context menu too.
    QStringList texts;
    for (QAction* action : grid->actions())
        if (!action->isSeparator())
            texts << action->text();
    // The ampersands mark the menu mnemonics and are part of what text() returns, so they have to
    // be in the expected names.
    QVERIFY(texts.contains("&Copy") && texts.contains("Copy &with Captions") &&
            texts.contains("Select &All"));
    // Copies this small go through without a question, and opening the file raised no message
    // either.
    QVERIFY(dialogs.Requests().isEmpty());
}

void CopyTest::bigCopyAsksFirst() {
    // 2,000,000 empty records in one column: Select All, then Copy asks first.
    ScriptedDialogs dialogs;
    QWidget window;
    // The grid is a child of the window, which deletes it, so it is not deleted here.
    auto* grid = new RecordGrid(&window);
    grid->resize(400, 300);
    grid->Records()->SetColumnCount(1);
    grid->Records()->SetDataRowCount(2'000'000);
    // Declared after the window, the copier is destroyed before it, while the grid it works on
    // still exists.
    RecordCopier copier(&window, grid);
    window.show();
    // A known text lets the test tell an untouched clipboard from one that was emptied or written.
    QApplication::clipboard()->setText("before");
    copier.actSelectAll->trigger();
    // trigger() returns only after the question has been answered, so the answer has to be queued
    // first.
    dialogs.Queue(MessageAnswer::No);
    copier.actCopy->trigger();
    QCOMPARE(dialogs.Requests().size(), 1);
    QCOMPARE(dialogs.Requests()[0].text,
             QString("Copy 2,000,000 cells (about 2 MB)? Export is better suited."));
    QCOMPARE(dialogs.Requests()[0].buttons, MessageButtons::YesNo);
    QCOMPARE(QApplication::clipboard()->text(), QString("before")); // No: nothing copied
    // Up to the limit no question is asked.
    grid->Records()->SetDataRowCount(1'000'000);
    // The row count has changed, so the whole grid is selected anew. Exactly 1,000,000 cells still
    // pass without a question, which makes the limit inclusive.
    copier.actSelectAll->trigger();
    copier.actCopy->trigger();
    QCOMPARE(dialogs.Requests().size(), 1);
    // The cells are empty, so the text is one line break for each of the 1,000,000 rows.
    QCOMPARE(QApplication::clipboard()->text().size(), 1'000'000);
}

void CopyTest::exportThroughTheWindow() {
    Workspace workspace;
    ScriptedDialogs dialogs;
    ScriptedOpenDialog open;
    workspace.Write("FileTypes.txt", "T\r\n");
    workspace.WriteLayout("T.ini", "[General]\r\nNumCols=3\r\n[ColNames]\r\nElCaption1=Code\r\n"
                                   "ElCaption2=Name\r\nElCaption3=Tag\r\n[ColStartingPoints]\r\n"
                                   "ElStart1=1\r\nElStart2=5\r\nElStart3=17\r\n[ColNumChars]\r\n"
                                   "ElNumChars1=4\r\nElNumChars2=12\r\nElNumChars3=4\r\n");
    workspace.Write("data.txt", Data);
    // A folder stands where the first export tries to write its file, which makes creating the
    // file fail.
    QDir().mkpath(workspace.Path("folder"));
    TfTagFileViewer window;
    window.show();
    ChooseComboEntry(window.cmbxFileType, 0);
    open.Queue(workspace.Path("data.txt"));
    QTest::mouseClick(window.btnOpenFile, Qt::LeftButton);
    RecordGrid* grid = window.strgrd;
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(1, 2).center());
    // The selection is made upwards in columns, from (1, 2) to (2, 0). An export of the selected
    // rows takes whole records, here the second and third, whichever columns are marked.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                      grid->CellRect(2, 0).center());
    int shown = 0;
    // The export window is modal, so trigger() below does not return until it closes, and this
    // function works from timers inside its event loop. It is a std::function because it passes
    // itself to the next timer by name.
    std::function<void()> answer = [&] {
        auto* choices = qobject_cast<ExportWindow*>(QApplication::activeModalWidget());
        // The timer may fire before the window is up. In that case the function looks again after
        // 10 ms.
        if (!choices) {
            QTimer::singleShot(10, answer);
            return;
        }
        ++shown;
        if (shown == 1) {
            // A folder cannot be written: the error, and the window stays for another try.
            QVERIFY(choices->chkHeader->isChecked());
            QVERIFY(!choices->chkTrim->isChecked());
            QVERIFY(choices->chkSelectedRows->isEnabled());
            choices->edtFile->setText(workspace.Path("folder"));
            QTest::mouseClick(choices->btnExport, Qt::LeftButton);
            // The second pass is scheduled only after the click, which has by then raised its
            // error message and left the window open.
            QTimer::singleShot(10, answer);
            return;
        }
        QCOMPARE(dialogs.Requests().size(), 1);
        QVERIFY2(dialogs.Requests()[0].text.startsWith(
                     QString("Cannot create file \"%1\".").arg(workspace.Path("folder"))),
                 qPrintable(dialogs.Requests()[0].text));
        choices->cmbxFormat->setCurrentIndex(1); // TSV
        choices->chkSelectedRows->setChecked(true);
        choices->chkTrim->setChecked(true);
        choices->edtFile->setText(workspace.Path("out.tsv"));
        QTest::mouseClick(choices->btnExport, Qt::LeftButton);
    };
    // Started before trigger(), since no line after that call runs while the window is open.
    QTimer::singleShot(0, answer);
    window.Exporter()->actExport->trigger();
    // Two passes show that the window outlived the failed export and that the second one closed
    // it.
    QCOMPARE(shown, 2);
    QCOMPARE(dialogs.Requests().size(), 2);
    // The selected records are 17 and 10 bytes long, so both are counted as differing from the
    // layout's 20.
    QCOMPARE(dialogs.Requests()[1].text,
             QString("2 records exported to \"%1\". 2 of them are not 20 bytes long, as the "
                     "layout is.")
                 .arg(workspace.Path("out.tsv")));
    // Trimming removes the blanks at the end and keeps the two in front. The quote needs no
    // quoting in TSV, the Latin-1 byte E9 is written as UTF-8, and the missing third field leaves
    // its tab behind.
    QCOMPARE(
        workspace.Read("out.tsv"),
        QByteArray("Code\tName\tTag\n0007\t  Jones\"\tx\n\xc3\xa9\xc3\xa9\t  Caf\xc3\xa9\t\n"));
}

// A typed name is taken from the data file's folder; an existing file is replaced only when the
// user agrees; the data file, a named pipe or a device never are; the window stays open behind
// each message; the choices are kept for the next export.
void CopyTest::exportWindowGuardsFiles() {
    Workspace workspace;
    ScriptedDialogs dialogs;
    ScriptedOpenDialog open;
    workspace.Write("FileTypes.txt", "T\r\n");
    workspace.WriteLayout("T.ini", "[General]\r\nNumCols=3\r\n[ColNames]\r\nElCaption1=Code\r\n"
                                   "ElCaption2=Name\r\nElCaption3=Tag\r\n[ColStartingPoints]\r\n"
                                   "ElStart1=1\r\nElStart2=5\r\nElStart3=17\r\n[ColNumChars]\r\n"
                                   "ElNumChars1=4\r\nElNumChars2=12\r\nElNumChars3=4\r\n");
    QVERIFY(QDir().mkpath(workspace.Path("data")));
    // The data lies in a subfolder, so a name resolved against another folder would put a file in
    // a different place, which is checked near the end.
    workspace.Write("data/data.txt", Data);
    workspace.Write("data/old.csv", "old");
    const QByteArray pipe = QFile::encodeName(workspace.Path("data/pipe"));
    QCOMPARE(::mkfifo(pipe.constData(), 0600), 0);
    TfTagFileViewer window;
    window.show();
    ChooseComboEntry(window.cmbxFileType, 0);
    open.Queue(workspace.Path("data/data.txt"));
    QTest::mouseClick(window.btnOpenFile, Qt::LeftButton);

    const auto lastMessage = [&] {
        // An empty text stands for no message yet, since last() must not be called on an empty
        // list.
        return dialogs.Requests().isEmpty() ? QString() : dialogs.Requests().last().text;
    };
    WithExportWindow(window, [&](ExportWindow& choices) {
        QCOMPARE(choices.edtFile->text(), workspace.Path("data/data.csv"));
        // The name follows the format as long as its extension is one the window gave it: data.csv
        // becomes data.jsonl.
        choices.cmbxFormat->setCurrentIndex(2);
        QCOMPARE(choices.edtFile->text(), workspace.Path("data/data.jsonl"));
        choices.edtFile->setText("mine.dat"); // an extension of the user's own stays
        choices.cmbxFormat->setCurrentIndex(0);
        QCOMPARE(choices.edtFile->text(), QString("mine.dat"));

        // The bare name resolves to data/data.txt, the file that is open. It is refused outright,
        // without a question that could be answered with Yes.
        choices.edtFile->setText("data.txt");
        QTest::mouseClick(choices.btnExport, Qt::LeftButton);
        QCOMPARE(lastMessage(), QString("\"%1\" is the data file the grid shows, which is never "
                                        "written. Choose another file.")
                                    .arg(workspace.Path("data/data.txt")));
        QVERIFY(choices.isVisible());

        dialogs.Queue(MessageAnswer::No);
        choices.edtFile->setText("old.csv");
        QTest::mouseClick(choices.btnExport, Qt::LeftButton);
        QCOMPARE(lastMessage(),
                 QString("\"%1\" already exists. Do you want to replace it?")
                     .arg(workspace.Path("data/old.csv")));
        QCOMPARE(dialogs.Requests().last().buttons, MessageButtons::YesNo);
        QCOMPARE(workspace.Read("data/old.csv"), QByteArray("old"));
        QVERIFY(choices.isVisible());

        // Opening a pipe for writing normally blocks until someone reads from it, so the kind of
        // file has to be found out before it is opened.
        choices.edtFile->setText("pipe");
        QTest::mouseClick(choices.btnExport, Qt::LeftButton);
        QCOMPARE(lastMessage(), QString("Cannot create file \"%1\". It is not a regular file.")
                                    .arg(workspace.Path("data/pipe")));
        QVERIFY(choices.isVisible());

        dialogs.Queue(MessageAnswer::Yes);
        choices.edtFile->setText("old.csv");
        choices.chkTrim->setChecked(true);
        choices.chkTrimLeading->setChecked(true);
        QTest::mouseClick(choices.btnExport, Qt::LeftButton);
        QVERIFY(!choices.isVisible());
    });
    QCOMPARE(lastMessage(), QString("3 records exported to \"%1\". 2 of them are not 20 bytes "
                                    "long, as the layout is.")
                                .arg(workspace.Path("data/old.csv")));
    // Both trims are on, so "  Smith & Co" loses its leading blanks and "<a> " its last one. The
    // value with a quote is enclosed in quotes with its own quote doubled, and the lines end with
    // CR LF.
    QCOMPARE(workspace.Read("data/old.csv"),
             QByteArray("Code,Name,Tag\r\n0042,Smith & Co,<a>\r\n0007,\"Jones\"\"\",x\r\n"
                        "\xc3\xa9\xc3\xa9,Caf\xc3\xa9,\r\n"));
    QCOMPARE(workspace.Read("data/data.txt"), Data);
    QVERIFY(!QFileInfo::exists(workspace.Path("old.csv")));
    struct stat info {};
    // The pipe must still be a pipe: an export that replaced it by a regular file would have left
    // the name in place too.
    QCOMPARE(::stat(pipe.constData(), &info), 0);
    QVERIFY(S_ISFIFO(info.st_mode));

    // The choices are kept for the session, the name made anew in the last folder.
    WithExportWindow(window, [&](ExportWindow& choices) {
        QCOMPARE(choices.cmbxFormat->currentIndex(), 0);
        QVERIFY(choices.chkTrim->isChecked());
        QVERIFY(choices.chkTrimLeading->isChecked());
        // The last export went to old.csv, but the name offered is again made from the data file's
        // name and the kept format.
        QCOMPARE(choices.edtFile->text(), workspace.Path("data/data.csv"));
        choices.cmbxFormat->setCurrentIndex(1);
        choices.chkHeader->setChecked(false);
        // Cancel writes nothing, yet the format and header choices made before it are there when
        // the window opens again.
        QTest::mouseClick(choices.btnCancel, Qt::LeftButton);
    });
    WithExportWindow(window, [&](ExportWindow& choices) {
        QCOMPARE(choices.cmbxFormat->currentIndex(), 1);
        QVERIFY(!choices.chkHeader->isChecked());
        QCOMPARE(choices.edtFile->text(), workspace.Path("data/data.tsv"));
    });
}

namespace {

// Records of 6 bytes in code page 037: E, EBCDIC text (1-2), and V, packed 7 digits with
// scale 2 (3-6); the second record's V is all blanks.
const QByteArray TypedLayoutFile =
    "[General]\r\nNumCols=2\r\n[ColNames]\r\nElCaption1=E\r\nElCaption2=V\r\n"
    "[ColStartingPoints]\r\nElStart1=1\r\nElStart2=3\r\n[ColNumChars]\r\nElNumChars1=2\r\n"
    "ElNumChars2=4\r\n[Records]\r\nFormat=fixed\r\nLength=6\r\nCodePage=037\r\n"
    "[ElementTypes]\r\nElement2=packed start=3 length=4 digits=7 scale=2\r\n";
// In the first record the packed digits 0123450 with sign C and two decimals read as 1234.50, and
// the last record gives 0.01. The blanks in the second are no packed number, which gives one value
// that cannot be decoded between two that can.
const QByteArray TypedData =
    QByteArray::fromHex("C1C2" "0123450C" "C3C4" "40404040" "C5C6" "0000001C");

} // namespace

// Copy and Export of typed elements: the values the grid shows; the Export window's choice for
// values that do not decode, kept for the session; a stopped export says where and writes no
// file.
void CopyTest::typedValuesThroughTheWindows() {
    Workspace workspace;
    ScriptedDialogs dialogs;
    ScriptedOpenDialog open;
    workspace.Write("FileTypes.txt", "T\r\n");
    workspace.WriteLayout("T.ini", TypedLayoutFile);
    workspace.Write("data.dat", TypedData);
    TfTagFileViewer window;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    ChooseComboEntry(window.cmbxFileType, 0);
    open.Queue(workspace.Path("data.dat"));
    QTest::mouseClick(window.btnOpenFile, Qt::LeftButton);
    QCOMPARE(window.strgrd->Records()->DisplayText(0, 1), QString("1234.50"));

    window.Copier()->actSelectAll->trigger();
    window.Copier()->actCopyWithCaptions->trigger();
    // A value that does not decode is copied as its marker, with the bytes and the reason, so the
    // row keeps its place and its columns.
    QCOMPARE(QApplication::clipboard()->text(),
             QString("E\tV\nAB\t1234.50\nCD\t#INVALID[40 40 40 40: all blanks]\nEF\t0.01\n"));

    const auto lastMessage = [&] {
        return dialogs.Requests().isEmpty() ? QString() : dialogs.Requests().last().text;
    };
    WithExportWindow(window, [&](ExportWindow& choices) {
        QCOMPARE(choices.cmbxInvalid->count(), 3);
        QCOMPARE(choices.cmbxInvalid->currentIndex(), 0); // marked at first
        ChooseComboEntry(choices.cmbxInvalid, 1);         // left empty
        choices.edtFile->setText("empty.csv");
        QTest::mouseClick(choices.btnExport, Qt::LeftButton);
        QVERIFY(!choices.isVisible());
    });
    QCOMPARE(workspace.Read("empty.csv"), QByteArray("E,V\r\nAB,1234.50\r\nCD,\r\nEF,0.01\r\n"));

    WithExportWindow(window, [&](ExportWindow& choices) {
        QCOMPARE(choices.cmbxInvalid->currentIndex(), 1); // kept from the last export
        ChooseComboEntry(choices.cmbxInvalid, 2);         // stop the export
        choices.edtFile->setText("stopped.csv");
        QTest::mouseClick(choices.btnExport, Qt::LeftButton);
        // Records and elements are counted from 1 in the message, while the grid's rows and
        // columns are counted from 0 in the code.
        QCOMPARE(lastMessage(), QString("Cannot export record 2: element 2 \"V\" does not decode "
                                        "(all blanks; bytes 40 40 40 40)."));
        QVERIFY(choices.isVisible()); // for another choice
        // The first record decodes, so the export had something to write before it stopped. Even
        // so no file may remain under the chosen name.
        QVERIFY(!QFileInfo::exists(workspace.Path("stopped.csv")));

        ChooseComboEntry(choices.cmbxInvalid, 0);
        choices.cmbxFormat->setCurrentIndex(2);
        choices.edtFile->setText("marked.jsonl");
        QTest::mouseClick(choices.btnExport, Qt::LeftButton);
        QVERIFY(!choices.isVisible());
    });
    // Decoded numbers stand without quotes and keep both decimals, 1234.50 and not 1234.5. The
    // marker is written as a string, because it is no JSON number.
    QCOMPARE(workspace.Read("marked.jsonl"),
             QByteArray("{\"E\": \"AB\", \"V\": 1234.50}\n"
                        "{\"E\": \"CD\", \"V\": \"#INVALID[40 40 40 40: all blanks]\"}\n"
                        "{\"E\": \"EF\", \"V\": 0.01}\n"));
    // entryList sorts by name, so the order is fixed. The list also shows that the stopped export
    // left nothing with either extension.
    QCOMPARE(QDir(workspace.Path("")).entryList({"*.csv", "*.jsonl"}, QDir::Files),
             QStringList({"empty.csv", "marked.jsonl"}));
}

// Windows, widgets and the clipboard need a QApplication, which this macro makes; the guiless form
// would not do.
QTEST_MAIN(CopyTest)
#include "test_copy.moc"
