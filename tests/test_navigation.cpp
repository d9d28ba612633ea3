// Finding one's way in a file through the main window: find, go to record, the record-length
// check, the cell tooltips, dropping a file and the command line.
#include "app/FileTypeComboBox.h"
#include "cli/CommandLine.h"
#include "grid/FindWindow.h"
#include "grid/RecordFinder.h"
#include "grid/RecordGrid.h"
#include "records/cutting/RecordLengths.h"
#include "records/framing/LoadedText.h"
#include "records/model/CellDescription.h"
#include "records/model/RecordModel.h"
#include "ui/Fonts.h"
#include "TestSupport.h"
#include "app/TfTagFileViewer.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QToolTip>
#include <QtTest>

using namespace lintavo;
using namespace lintavo::test;

namespace {

// Ten records of three fields (bytes 1-4, 5-8, 9-12); records 4 and 8 are not 12 bytes long.
const QByteArray Data = "AAAAbbbbCCCC\r\n"
                        "aaaaBBBBcccc\r\n"
                        "1234needle99\r\n"
                        "short\r\n"
                        "xxxxyyyyzzzz\r\n"
                        "nee dle     \r\n"
                        "xxxxNEEDLExx\r\n"
                        "much longer than twelve\r\n"
                        "qqqqwwwweeee\r\n"
                        "needneedneed\r\n";

// The three fields are 4 bytes each and start at 1, 5 and 9, so the layout's records are 9 + 4 - 1
// = 12 bytes long. The length checks below measure against this 12.
const QByteArray LayoutText = "[General]\r\nNumCols=3\r\n[ColNames]\r\nElCaption1=One\r\n"
                          "ElCaption2=Two\r\nElCaption3=Three\r\n[ColStartingPoints]\r\n"
                          "ElStart1=1\r\nElStart2=5\r\nElStart3=9\r\n[ColNumChars]\r\n"
                          "ElNumChars1=4\r\nElNumChars2=4\r\nElNumChars3=4\r\n";

// The files of a workspace, written before the window reads its catalogue.
struct Files {
    // The workspace is the first thing built and the last destroyed, so the folder and its files
    // outlast whatever a derived struct adds.
    Workspace workspace;
    explicit Files(const QByteArray& data) {
        workspace.Write("FileTypes.txt", "T\r\n");
        workspace.WriteLayout("T.ini", LayoutText);
        workspace.Write("data.txt", data);
    }
};

// A window with the test data already loaded. The base class is built before the members, and the
// members in the order declared: the files are on disk and the scripted dialogs are in place
// before the window's constructor runs. Moving the window above them would change that.
struct Loaded : Files {
    ScriptedDialogs dialogs;
    ScriptedOpenDialog open;
    TfTagFileViewer window;
    // Goes the way a user goes: choose the type, then open the file. The path has to be queued
    // before the click, because the click asks the scripted open dialog for it at once.
    explicit Loaded(const QByteArray& data = Data) : Files(data) {
        window.show();
        ChooseComboEntry(window.cmbxFileType, 0);
        open.Queue(workspace.Path("data.txt"));
        QTest::mouseClick(window.btnOpenFile, Qt::LeftButton);
    }
    GridCell Current() const { return window.strgrd->Selection().Current(); }
};

// Answers the next modal window of type W with `act` once it is shown.
template <class W> void WhenShown(std::function<void(W*)> act) {
    // A modal window holds its caller until it is closed, so this is called before the action that
    // opens the window. The timer of 0 ms then fires from the window's own event loop. The
    // callback is copied into the timer's function; what the callback itself captures by reference
    // lives on in the blocked caller.
    QTimer::singleShot(0, [act] {
        // The timer may fire before the window is the active modal one, or while it is still
        // coming up; the macro keeps events running until a window of type W is there.
        QTRY_VERIFY(qobject_cast<W*>(QApplication::activeModalWidget()));
        act(qobject_cast<W*>(QApplication::activeModalWidget()));
    });
}

} // namespace

// Qt Test runs the private slots in the order declared. A slot with a partner named _data runs
// once for each row the partner adds, and each run builds its own workspace and window, so no run
// depends on what another left selected or saved.
class NavigationTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void contextMenuHoldsTheCommands();
    void findThroughTheWindow();
    void findNextAndPreviousRepeat();
    void goToRecord_data();
    void goToRecord();
    void recordLengths();
    void nextOddRecord();
    void describeCell_data();
    void describeCell();
    void describeCellKeepsTheCaption_data();
    void describeCellKeepsTheCaption();
    void tooltipOverACell();
    void dropAFile();
    void commandLine_data();
    void commandLine();
    void programExitsOnBadUsage_data();
    void programExitsOnBadUsage();
    void chooseFileTypeByName();
};

// Qt Test calls this once before the first test, so the fonts are set up before a window is made.
void NavigationTest::initTestCase() {
    SetUpFonts();
}

void NavigationTest::contextMenuHoldsTheCommands() {
    Loaded f;
    RecordGrid* grid = f.window.strgrd;
    // With this policy Qt builds the menu from the grid's own action list, so the order of that
    // list is the order in the menu.
    QCOMPARE(grid->contextMenuPolicy(), Qt::ActionsContextMenu);
    QStringList texts;
    // Text and shortcut are joined, so one comparison covers the wording, the & keys, the
    // shortcuts and the order. Only the first eight actions are compared; more may follow them.
    for (QAction* action : grid->actions().mid(0, 8))
        texts << action->text() + " " + action->shortcut().toString();
    QCOMPARE(texts, (QStringList{"&Find... Ctrl+F", "Find &Next F3", "Find &Previous Shift+F3",
                                 "&Go to Record... Ctrl+G", "Check Record &Lengths Ctrl+Shift+K",
                                 "Next &Odd-Length Record Ctrl+L",
                                 "Pre&vious Odd-Length Record Ctrl+Shift+L",
                                 "Cell &Details Ctrl+I"}));
    // The Menu key opens it on the grid.
    grid->setFocus();
    // Sending the event below opens the menu and does not return until the menu closes, so the
    // check is queued first and closes the menu itself.
    QTimer::singleShot(0, [&f] {
        QTRY_VERIFY(QApplication::activePopupWidget());
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QCOMPARE(menu->actions(), f.window.strgrd->actions());
        menu->close();
    });
    // The reason Keyboard marks the event as coming from the Menu key rather than from a right
    // click.
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(10, 40),
                              grid->mapToGlobal(QPoint(10, 40)));
    QApplication::sendEvent(grid, &menuKey);
}

// Runs a whole search session inside the modal find window. Since trigger() returns only after the
// window is closed, the lists filled by the callback can be captured by reference and compared
// afterwards.
void NavigationTest::findThroughTheWindow() {
    Loaded f;
    QString note = "unset";
    QStringList notes;
    QList<GridCell> found;
    WhenShown<FindWindow>([&](FindWindow* find) {
        QCOMPARE(find->cmbxIn->count(), 4);       // all fields and the three captions
        QVERIFY(!find->btnFindNext->isEnabled()); // nothing to find yet
        QTest::keyClicks(find->edtFindText, "need");
        // "need" stands in five cells, any case counting: one each in records 3 and 7 and three in
        // record 10. The sixth click therefore has to pass the end and come back to record 3.
        // Record 6 holds "nee " and does not match.
        for (int i = 0; i < 6; ++i) {
            QTest::mouseClick(find->btnFindNext, Qt::LeftButton);
            found << f.Current();
            notes << find->lblNote->text();
        }
        // "needle" lies across two fields wherever it stands: it is not found, which the note
        // line says, with no message box.
        find->edtFindText->setText("needle");
        QTest::mouseClick(find->btnFindNext, Qt::LeftButton);
        // Record 3 is cut as "1234", "need", "le99". Each field is searched on its own, so
        // "needle" is in none of them although the record holds it.
        QCOMPARE(find->lblNote->text(), QString("Not found"));
        QCOMPARE(f.dialogs.Requests().size(), 0);
        // Match case: "NEED" only where it is written so.
        find->edtFindText->setText("NEED");
        find->chkMatchCase->setChecked(true);
        // The failed search left the selection at record 3, field Two. Going on from there, the
        // first cell with a capital "NEED" is in record 7, which becomes the seventh entry of the
        // list.
        QTest::mouseClick(find->btnFindNext, Qt::LeftButton);
        found << f.Current();
        find->close();
    });
    f.window.Finder()->actFind->trigger();
    QCOMPARE(found, (QList<GridCell>{{2, 1}, {6, 1}, {9, 0}, {9, 1}, {9, 2}, {2, 1}, {6, 1}}));
    QCOMPARE(notes, (QStringList{"Record 3, Two", "Record 7, Two", "Record 10, One",
                                 "Record 10, Two", "Record 10, Three",
                                 "Record 3, Two\nPassed the end of the file; went on from the "
                                 "start."}));
    // The last search is kept for F3.
    QCOMPARE(f.window.Finder()->LastText(), QString("NEED"));
}

// Repeats a search without the find window: SetLastSearch gives the text and options that F3 and
// Shift+F3 use, and each search starts from the selected cell.
void NavigationTest::findNextAndPreviousRepeat() {
    Loaded f;
    SearchOptions options;
    options.column = 2; // "Three": bytes 9 to 12
    f.window.Finder()->SetLastSearch("need", options);
    // In the third field only record 10 holds "need"; records 3 and 7 have it in the second field
    // and must be passed over.
    f.window.strgrd->SelectCell({0, 0});
    f.window.Finder()->actFindNext->trigger();
    QCOMPARE(f.Current(), (GridCell{9, 2}));
    // On past the end: from the start again, with a note; the only match is found again.
    f.window.Finder()->actFindNext->trigger();
    QCOMPARE(f.Current(), (GridCell{9, 2}));
    // Search() is called directly here because it returns the note that a search through the
    // action leaves unseen by the test.
    QCOMPARE(f.window.Finder()->Search(SearchDirection::Forward),
             QString("Passed the end of the file; went on from the start."));
    // Backwards from the only match the search has to wrap round the start of the file and arrive
    // at the same cell.
    f.window.Finder()->actFindPrevious->trigger();
    QCOMPARE(f.Current(), (GridCell{9, 2}));
    // Whole field, any case.
    options = SearchOptions{};
    options.wholeField = true;
    f.window.Finder()->SetLastSearch("bbbb", options);
    // The fields equal to "bbbb" in any case are in records 1 and 2, both above record 5. The
    // search must wrap, and then meets record 1 first.
    f.window.strgrd->SelectCell({4, 0});
    QCOMPARE(f.window.Finder()->Search(SearchDirection::Forward),
             QString("Passed the end of the file; went on from the start."));
    QCOMPARE(f.Current(), (GridCell{0, 1}));
    // Not found: a message, the selection stays.
    f.window.Finder()->SetLastSearch("zebra", SearchOptions{});
    f.window.Finder()->actFindNext->trigger();
    // The count starts at the beginning of the test, so it also shows that the searches which
    // wrapped round above opened no message box.
    QCOMPARE(f.dialogs.Requests().size(), 1);
    QCOMPARE(f.dialogs.Requests()[0].text, QString("Not found"));
    QCOMPARE(f.Current(), (GridCell{0, 1}));
}

// Typed numbers count from 1 and grid rows from 0, so "10" leads to row 9. The file has ten
// records, which makes 0 and 11 the nearest numbers outside the range on either side.
void NavigationTest::goToRecord_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("row"); // -1: refused with a message
    QTest::newRow("first") << "1" << 0;
    QTest::newRow("last") << "10" << 9;
    QTest::newRow("blanks around") << " 7 " << 6;
    QTest::newRow("zero") << "0" << -1;
    QTest::newRow("past the end") << "11" << -1;
    QTest::newRow("not a number") << "abc" << -1;
    QTest::newRow("negative") << "-3" << -1;
    QTest::newRow("empty") << "" << -1;
}

void NavigationTest::goToRecord() {
    QFETCH(QString, typed);
    QFETCH(int, row);
    Loaded f;
    // Starting at row 4, column 2 makes the outcomes distinct: the dialog must offer 5, a good
    // number must move to column 0, and a refused one must leave both row and column as they are.
    f.window.strgrd->SelectCell({4, 2});
    WhenShown<QInputDialog>([&](QInputDialog* dialog) {
        QCOMPARE(dialog->labelText(), QString("Record number (1 to 10):"));
        QCOMPARE(dialog->textValue(), QString("5")); // the current record
        dialog->setTextValue(typed);
        // For a bad number accept() brings up the message, which the scripted dialogs answer, and
        // returns with the dialog still open.
        dialog->accept();
        // A bad number keeps the window open, to be typed again.
        QCOMPARE(dialog->isVisible(), row < 0);
        // A dialog left open would keep trigger() below from returning, so after a refusal it is
        // cancelled here.
        if (row < 0)
            dialog->reject();
    });
    f.window.Finder()->actGoToRecord->trigger();
    if (row >= 0) {
        QCOMPARE(f.Current(), (GridCell{row, 0}));
        QVERIFY(f.dialogs.Requests().isEmpty());
    } else {
        // Neither the refused number nor the cancelling afterwards moved the selection.
        QCOMPARE(f.Current(), (GridCell{4, 2}));
        QCOMPARE(f.dialogs.Requests().size(), 1);
        // The message quotes the input without the blanks around it; the empty input gives a pair
        // of quotes with nothing between them.
        QCOMPARE(f.dialogs.Requests()[0].text,
                 QString("\"%1\" is no record number. Enter a number from 1 to 10.")
                     .arg(typed.trimmed()));
    }
}

void NavigationTest::recordLengths() {
    Loaded f;
    // Line breaks are not counted: "short" is 5 bytes and "much longer than twelve" 23, against
    // the layout's 12. Those are the two odd records and both extremes.
    f.window.Finder()->actCheckRecordLengths->trigger();
    QCOMPARE(f.dialogs.Requests().size(), 1);
    QCOMPARE(f.dialogs.Requests()[0].text,
             QString("2 of 10 records are not 12 bytes long: shortest 5, longest 23; "
                     "first at record 4."));
    // The core on its own: all fit, and the layout's record length.
    Workspace workspace;
    // The three records end in LF, in CRLF and in nothing at all. Each must still count as 3
    // bytes, and the last must count as a record.
    workspace.Write("even.txt", "abc\ndef\r\nghi");
    const auto text = LoadTextFile(workspace.Path("even.txt"));
    const RecordLengthCheck check = CheckRecordLengths(*text, 3);
    QCOMPARE(check.odd, std::size_t(0));
    QCOMPARE(check.records, std::size_t(3));
    ElementLayout layout(StandardElements);
    // Each pair is a start, counted from 1, and a number of bytes. The second element ends
    // furthest, at 20 + 5 - 1 = 24, which is the record length expected for all four.
    layout[0] = {1, 4};
    layout[1] = {20, 5};
    layout[2] = {0, 3};
    layout[3] = {90, 0}; // no bytes: does not count
    QCOMPARE(RecordLength(Layout::Of(layout, 4)), 24);
    // With only one element in use the others are left out, so the length is the 4 bytes of the
    // first.
    QCOMPARE(RecordLength(Layout::Of(layout, 1)), 4);
}

void NavigationTest::nextOddRecord() {
    Loaded f;
    // Column 1 is chosen so that the checks can tell that the jump changes the row and keeps the
    // column.
    f.window.strgrd->SelectCell({0, 1});
    f.window.Finder()->actNextOddRecord->trigger();
    QCOMPARE(f.Current(), (GridCell{3, 1}));
    f.window.Finder()->actNextOddRecord->trigger();
    QCOMPARE(f.Current(), (GridCell{7, 1}));
    // Unlike Find, this does not go round to the start: after the last odd record the selection
    // stays and a message says why.
    f.window.Finder()->actNextOddRecord->trigger();
    QCOMPARE(f.Current(), (GridCell{7, 1}));
    QCOMPARE(f.dialogs.Requests().size(), 1);
    QCOMPARE(f.dialogs.Requests()[0].text,
             QString("There is no odd-length record after record 8."));
    // With the odd rows too many to keep, the next is found by reading on.
    const RecordLengthCheck check = CheckRecordLengths(*f.window.strgrd->Records()->Text(), 12, 1);
    // Two rows are odd but the limit given is 1, so the list of odd rows is incomplete, and
    // allKept has to say so.
    QVERIFY(!check.allKept);
    // Rows count from 0 and the search starts after the row given: after row 3 comes row 7, and -1
    // stands before the first record, so row 3 itself is found.
    QCOMPARE(NextOddRecord(*f.window.strgrd->Records()->Text(), check, 3), 7);
    QCOMPARE(NextOddRecord(*f.window.strgrd->Records()->Text(), check, -1), 3);
}

// The rows share one layout of three 4-byte fields. The column counts from 0, while the text
// counts elements, records and bytes from 1: column 1 is "element 2" at bytes 5 to 8.
void NavigationTest::describeCell_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("description");
    QTest::newRow("plain") << QByteArray("AAAAbbbbCCCC") << 1
                           << "Two (element 2)\nRecord 1, bytes 5\u20138, 4 bytes\n"
                              "Record length 12 bytes; the layout's records are 12 bytes";
    // The field wants bytes 5 to 8 but the record ends at 6, so the range and the count describe
    // the 2 bytes that are there.
    QTest::newRow("short record") << QByteArray("AAAAbb") << 1
                                  << "Two (element 2)\nRecord 1, bytes 5\u20136, 2 bytes\n"
                                     "Record length 6 bytes; the layout's records are 12 bytes";
    // The third field starts at byte 9, past the end of a record of 3 bytes. There is no range to
    // give, so the record's length is given in its place.
    QTest::newRow("nothing cut") << QByteArray("AAA") << 2
                                 << "Three (element 3)\nRecord 1: no bytes (the record is 3 "
                                    "bytes long)\nRecord length 3 bytes; the layout's records "
                                    "are 12 bytes";
    // The tab (09) and the byte 01 bring up the hex line, which then lists all four bytes of the
    // field, the visible ones too.
    QTest::newRow("not printable") << QByteArray("AAAAb\tb\x01") << 1
                                   << "Two (element 2)\nRecord 1, bytes 5\u20138, 4 bytes\n"
                                      "Record length 8 bytes; the layout's records are 12 "
                                      "bytes\nBytes in hex (some cannot be seen): 62 09 62 01";
    // Two characters of two bytes each: lengths count bytes, so the field is 4 long, and bytes
    // above 7F that form valid UTF-8 bring up no hex line.
    QTest::newRow("UTF-8 is printable")
        << QByteArray("AAAA\xc3\xa9\xc3\xa9") << 1
        << "Two (element 2)\nRecord 1, bytes 5\u20138, 4 bytes\n"
           "Record length 8 bytes; the layout's records are 12 bytes";
}

// Checks the text on a bare model, without a window: captions, layout and records are put in by
// hand.
void NavigationTest::describeCell() {
    QFETCH(QByteArray, line);
    QFETCH(int, column);
    QFETCH(QString, description);
    Workspace workspace;
    workspace.Write("one.txt", line + "\r\n");
    RecordModel model;
    model.SetColumnCount(3);
    // Only the first entry spells out std::pair; the list takes its element type from it, and the
    // other two are converted to that type.
    for (const auto& [c, caption] : {std::pair{0, "One"}, {1, "Two"}, {2, "Three"}})
        model.SetCaption(c, caption);
    ElementLayout layout(StandardElements);
    layout[0] = {1, 4};
    layout[1] = {5, 4};
    layout[2] = {9, 4};
    model.SetRecords(LoadTextFile(workspace.Path("one.txt")), layout, 3, true);
    QCOMPARE(DescribeCell(model, 0, column), description);
}

void NavigationTest::describeCellKeepsTheCaption_data() {
    // A caption that looks like QString::arg() markers is shown as typed.
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("firstLine");
    // QString::arg() replaces the lowest-numbered markers in the whole string, including text put
    // in by an earlier call. A caption filled in first and followed by another arg() would lose
    // its "%1" to the next value.
    QTest::newRow("%1") << "a%1"
                        << "a%1 (element 3)";
    QTest::newRow("%2") << "Rate %2"
                        << "Rate %2 (element 3)";
    // %L1 is the form of the marker that formats a number by the locale, and arg() replaces it
    // just like %1.
    QTest::newRow("%L1") << "%L1 total"
                         << "%L1 total (element 3)";
    QTest::newRow("%1%2%3") << "%1%2%3"
                            << "%1%2%3 (element 3)";
    QTest::newRow("no caption") << ""
                                << "(no caption) (element 3)";
}

void NavigationTest::describeCellKeepsTheCaption() {
    QFETCH(QString, caption);
    QFETCH(QString, firstLine);
    Workspace workspace;
    workspace.Write("one.txt", "AAAAbbbbCCCC\r\n");
    RecordModel model;
    model.SetColumnCount(3);
    // Only the third column gets a caption, as it is the only one described.
    model.SetCaption(2, caption);
    ElementLayout layout(StandardElements);
    layout[0] = {1, 4};
    layout[1] = {5, 4};
    layout[2] = {9, 4};
    model.SetRecords(LoadTextFile(workspace.Path("one.txt")), layout, 3, true);
    // The expected text is joined with + and not with arg(), which would replace the markers in
    // the caption here as well.
    QCOMPARE(DescribeCell(model, 0, 2),
             firstLine + "\nRecord 1, bytes 9\u201312, 4 bytes\n"
                         "Record length 12 bytes; the layout's records are 12 bytes");
}

// The extra record of 40,000 bytes is the eleventh, row 10. Its third field shows how a cell is
// described when it holds more than the grid displays.
void NavigationTest::tooltipOverACell() {
    Loaded f(Data + QByteArray(40000, 'x') + "\r\n");
    RecordGrid* grid = f.window.strgrd;
    // A cell longer than what is shown says so: a layout with a huge third field.
    f.workspace.WriteLayout("T.ini", LayoutText + "[ColNumChars]\r\nElNumChars3=50000\r\n");
    QByteArray layout = LayoutText;
    // The field now asks for 50,000 bytes from byte 9 on. The record ends at 40,000, so 40,000 - 8
    // = 39,992 bytes are left for it.
    layout.replace("ElNumChars3=4", "ElNumChars3=50000");
    f.workspace.WriteLayout("T.ini", layout);
    f.open.Queue(f.workspace.Path("data.txt"));
    // The file is opened a second time so that the records are cut by the layout just written; the
    // window loaded them with the short field.
    QTest::mouseClick(f.window.btnOpenFile, Qt::LeftButton);
    grid->SelectCell({10, 2});
    const QString text = DescribeCell(*grid->Records(), 10, 2);
    QVERIFY2(text.endsWith("The cell shows its first 32,768 of 39,992 bytes"), qPrintable(text));
    QVERIFY(text.startsWith("Three (element 3)\nRecord 11, bytes 9\u201340,000, 39,992 bytes"));
    // The tooltip over the cell is that text, with a last line on where more is to be had.
    const QRect cell = grid->CellRect(10, 2);
    // The event goes to the viewport, the widget under the mouse in a scrolling view, and so its
    // local position is in the viewport's coordinates, as CellRect gives them.
    QHelpEvent help(QEvent::ToolTip, cell.center(), grid->viewport()->mapToGlobal(cell.center()));
    QApplication::sendEvent(grid->viewport(), &help);
    // The tooltip need not be up when sendEvent returns, so the comparison is repeated until it
    // holds or time runs out.
    QTRY_COMPARE(QToolTip::text(), text + "\nRight-click or Shift+F10 for more.");
    // Qt has one tooltip for the whole program; hiding it keeps it from staying up into the next
    // test.
    QToolTip::hideText();
}

// Builds its window by hand instead of using Loaded, because the first drop must come while no
// type is chosen.
void NavigationTest::dropAFile() {
    Workspace workspace;
    ScriptedDialogs dialogs;
    workspace.Write("FileTypes.txt", "T\r\n");
    workspace.WriteLayout("T.ini", LayoutText);
    workspace.Write("data.txt", Data);
    TfTagFileViewer window;
    window.show();
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(workspace.Path("data.txt"))});
    // Plays a drag as the system delivers it, first the enter event and then the drop. The mime
    // data is captured by reference, so setting other URLs changes what the next call drops.
    auto drop = [&] {
        QDragEnterEvent enter(QPoint(100, 300), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(&window, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent event(QPointF(100, 300), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(&window, &event);
    };
    // No type chosen: the raw view with suggested fields is offered; declined, the old message
    // is said and nothing is loaded.
    dialogs.Queue(MessageAnswer::No);
    drop();
    // The first request is the question answered with No, the second the message that follows from
    // that answer.
    QCOMPARE(dialogs.Requests().size(), 2);
    QCOMPARE(dialogs.Requests()[0].buttons, MessageButtons::YesNo);
    QCOMPARE(dialogs.Requests()[1].text, QString("Choose a file type first."));
    QCOMPARE(window.lblRecCount->text(), QString("No Records"));
    ChooseComboEntry(window.cmbxFileType, 0);
    drop();
    QCOMPARE(window.lblRecCount->text(), QString("10 Rows"));
    QCOMPARE(window.DataFilePath(), workspace.Path("data.txt"));
    QVERIFY(window.btnViewRawFile->isEnabled());
    // The same checks as the open dialog: a folder is refused with the error.
    dialogs.Clear();
    QDir().mkpath(workspace.Path("folder"));
    mime.setUrls({QUrl::fromLocalFile(workspace.Path("folder"))});
    drop();
    QCOMPARE(dialogs.Requests().size(), 1);
    // The folder passes the enter event, being a single local path, and is refused only when it is
    // opened. The text ends with the system's wording for that error.
    QVERIFY(dialogs.Requests()[0].text.endsWith("Is a directory."));
    // A failed drop leaves the file loaded before in place.
    QCOMPARE(window.DataFilePath(), workspace.Path("data.txt"));
    // Two files at once, or something that is not a file, are not taken.
    mime.setUrls({QUrl::fromLocalFile("/a"), QUrl::fromLocalFile("/b")});
    // Only the enter event is sent: the refusal has to come there, before anything could be
    // dropped.
    QDragEnterEvent two(QPoint(100, 300), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(&window, &two);
    QVERIFY(!two.isAccepted());
}

void NavigationTest::commandLine_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("error");
    // The parser reports a file that does not exist, so the rows that expect no error need the
    // path of a real one.
    const QString data = FixturePath("no_final_break.txt");
    QTest::newRow("nothing") << QStringList{} << ""
                             << ""
                             << "";
    QTest::newRow("type") << QStringList{"--type", "Sales"} << "Sales"
                          << ""
                          << "";
    QTest::newRow("type=") << QStringList{"--type=Sales"} << "Sales"
                           << ""
                           << "";
    QTest::newRow("type and file") << QStringList{"--type", "T", data} << "T" << data << "";
    QTest::newRow("file first") << QStringList{data, "--type", "T"} << "T" << data << "";
    // "offscreen" belongs to -platform. Were the option skipped without its value, the word would
    // be taken for the file to open.
    QTest::newRow("Qt's options pass")
        << QStringList{"-platform", "offscreen", "--type", "T"} << "T"
        << ""
        << "";
    QTest::newRow("unknown option") << QStringList{"--colour"} << ""
                                    << ""
                                    << "unknown option \"--colour\"";
    // The option is the last argument, so nothing is left to be its name.
    QTest::newRow("type without name") << QStringList{"--type"} << ""
                                       << ""
                                       << "--type needs the name of a file type";
    QTest::newRow("file without type") << QStringList{data} << "" << data
                                       << "a file is opened with a file type: --type NAME " + data;
    // The message quotes the path as it was typed.
    QTest::newRow("missing file") << QStringList{"--type", "T", "/nowhere/x.txt"} << "T"
                                  << "/nowhere/x.txt"
                                  << "\"/nowhere/x.txt\": no such file";
    QTest::newRow("two files") << QStringList{"--type", "T", data, data} << "T" << data
                               << QString("one file at a time (\"%1\" is one too many)").arg(data);
    QTest::newRow("suggest") << QStringList{"--suggest", data} << "" << data << "";
    QTest::newRow("suggest after the file") << QStringList{data, "--suggest"} << "" << data << "";
    QTest::newRow("suggest without file")
        << QStringList{"--suggest"} << ""
        << ""
        << "--suggest needs the file to open: --suggest FILE";
    QTest::newRow("suggest with type")
        << QStringList{"--suggest", data, "--type", "T"} << "T" << data
        << "--suggest opens a file that has no type yet; --type goes without it";
    QTest::newRow("suggest missing file") << QStringList{"--suggest", "/nowhere/x.txt"} << ""
                                          << "/nowhere/x.txt"
                                          << "\"/nowhere/x.txt\": no such file";
}

void NavigationTest::commandLine() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, type);
    QFETCH(QString, file);
    QFETCH(QString, error);
    const CommandLine line = ParseCommandLine(arguments);
    QCOMPARE(line.error, error);
    // With an error only its text is compared. The type and file columns of the failing rows are
    // therefore not checked.
    if (error.isEmpty()) {
        QCOMPARE(line.typeName, type);
        QCOMPARE(line.typeGiven, !type.isEmpty());
        QCOMPARE(line.file, file);
        QCOMPARE(line.suggest, arguments.contains("--suggest"));
    }
    // The usage names every command that runs without a display, and --suggest.
    const QString usage = UsageText();
    for (const char* command : {"lintavo export", "lintavo sql", "lintavo check-kinds",
                                "lintavo guess", "lintavo import-copybook",
                                "lintavo export-copybook", "--suggest FILE"})
        QVERIFY2(usage.contains(QLatin1String(command)), command);
}

void NavigationTest::programExitsOnBadUsage_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("said"); // all of standard error; %1 the current folder
    QTest::newRow("unknown option") << QStringList{"--colour"} << 2
                                    << "lintavo: unknown option \"--colour\"\n"
                                       "Try 'lintavo --help'.\n";
    // These are the parser's messages as the user sees them: the program puts its name in front,
    // adds the hint about --help and exits with status 2.
    QTest::newRow("missing file") << QStringList{"--type", "T", "gone.txt"} << 2
                                  << "lintavo: \"gone.txt\": no such file\n"
                                     "Try 'lintavo --help'.\n";
    QTest::newRow("mistyped command")
        << QStringList{"exprot", "--type", "T", "data.txt"} << 2
        << "lintavo: unknown command \"exprot\". Did you mean \"lintavo export\"?\n"
           "Try 'lintavo --help'.\n";
    // Settled before the display is needed: no display is reachable in these runs.
    QTest::newRow("unknown type")
        << QStringList{"--type", "Nope"} << 2
        << "lintavo: \"Nope\" is not a file type of %1/FileTypes.txt. Known types: \"T\".\n";
    // Type names are compared with regard to case, so "t" is not "T", but it is near enough for a
    // suggestion; "Nope" above gets none.
    QTest::newRow("nearest type") << QStringList{"--type", "t"} << 2
                                  << "lintavo: \"t\" is not a file type of %1/FileTypes.txt. "
                                     "Known types: \"T\". Did you mean \"T\"?\n";
    // The type is known here, so the run gets past that check and ends at the missing display.
    QTest::newRow("no display")
        << QStringList{"--type", "T"} << 2
        << "lintavo: no display can be opened (DISPLAY is not set). Without a display, records "
           "are written by \"lintavo export\" (see lintavo export --help).\n";
    // An empty text marks the run that succeeds; its usage is looked for on standard output.
    QTest::newRow("help") << QStringList{"--help"} << 0 << "";
}

// Starts the real program in a workspace of its own and compares its exit status and its whole
// standard error.
void NavigationTest::programExitsOnBadUsage() {
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, said);
    Workspace workspace;
    workspace.Write("FileTypes.txt", "T\r\n");
    workspace.Write("data.txt", "x\r\n");
    QProcess program;
    // The rest of the environment is kept, since the program may need it to find its libraries;
    // only what leads to a display is taken out.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    // Set outright because a test run may itself have offscreen in this variable. The program
    // would inherit it, need no display, and open its window instead of exiting.
    environment.insert("QT_QPA_PLATFORM", "xcb");
    program.setProcessEnvironment(environment);
    // The catalogue is looked up in the current folder, which is why the messages name
    // FileTypes.txt under this path.
    program.setWorkingDirectory(workspace.Path(""));
    program.start(LINTAVO_PROGRAM, arguments);
    QVERIFY(program.waitForFinished(30000));
    // Qt aborts the process when its platform plugin cannot start. A normal exit shows that the
    // program noticed the missing display before Qt did.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), status);
    const QString err = QString::fromLocal8Bit(program.readAllStandardError());
    // arg() is called only for texts that hold %1, as Qt prints a warning when there is no marker
    // to replace.
    if (said.isEmpty())
        QVERIFY(QString::fromLocal8Bit(program.readAllStandardOutput()).startsWith("Usage:"));
    else
        QCOMPARE(err, said.contains("%1") ? said.arg(QDir(workspace.Path("")).absolutePath())
                                          : said);
}

void NavigationTest::chooseFileTypeByName() {
    Workspace workspace;
    ScriptedDialogs dialogs;
    // The blanks around T are part of the catalogue's line; the name kept below is without them
    // and so matches T.ini.
    workspace.Write("FileTypes.txt", "First\r\n  T  \r\n");
    workspace.WriteLayout("T.ini", LayoutText);
    TfTagFileViewer window;
    QVERIFY(window.ChooseFileType("T")); // entries are compared trimmed, as when chosen
    QCOMPARE(window.FileTypeName, QString("T"));
    // The three columns come from the layout, so choosing by name loads it as choosing in the
    // combo box does.
    QCOMPARE(window.strgrd->ColumnCount(), 3);
    QVERIFY(window.btnOpenFile->isEnabled());
    // An unknown name returns false and leaves the type chosen before.
    QVERIFY(!window.ChooseFileType("Missing"));
    QCOMPARE(window.FileTypeName, QString("T"));
}

// The tests show windows, so they need the full QApplication that this macro creates before it
// runs them.
QTEST_MAIN(NavigationTest)
#include "test_navigation.moc"
