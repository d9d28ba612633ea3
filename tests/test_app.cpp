/*
 * Drives the main window and the raw view as a user would and checks what they show. A typical
 * test writes a catalogue, a layout and a data file into a temporary workspace, chooses a type by
 * opening and closing the combo box's list, opens the data through the button, and reads captions,
 * widths and cells back from the grid. The order matters: closing the list sets up the columns and
 * enables the button, and only then can a file be loaded. Message and open dialogs are answered by
 * scripted handlers, so a test can also count what was asked. Modal raw views are inspected from
 * timer callbacks queued before the view opens.
 */
#include "app/FileTypeComboBox.h"
#include "grid/RecordCellPainter.h"
#include "grid/RecordGrid.h"
#include "loading/DataFileLoading.h"
#include "records/model/RecordModel.h"
#include "resources/Messages.h"
#include "ui/Fonts.h"
#include "TestSupport.h"
#include "app/TfTagFileViewer.h"
#include "rawview/window/TfRawViewOfForm.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QHeaderView>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <cstdio>
#include <sys/stat.h>

using namespace lintavo;
using namespace lintavo::test;

namespace {

// Goes through the open list rather than setCurrentIndex, because the window sets up the grid when
// the list closes, not when the selection changes.
void ChooseEntry(TfTagFileViewer& window, int index) {
    ChooseComboEntry(window.cmbxFileType, index);
}

// "Open a Specific File" with the path chosen in the open dialog.
void OpenFile(TfTagFileViewer& window, ScriptedOpenDialog& open, const QString& path) {
    // The path is queued before the click, since the button's handler asks for it while the click
    // is being delivered; with an empty queue the dialog would count as cancelled.
    open.Queue(path);
    QTest::mouseClick(window.btnOpenFile, Qt::LeftButton);
}

// Esc makes no new choice, but it is still a closing of the list: with an entry already selected
// the set-up runs again, with none selected nothing happens.
void OpenAndDismissList(TfTagFileViewer& window) {
    DismissComboList(window.cmbxFileType);
}

// Read from the model, one for each grid column, so the length of the list also tells how many
// columns the grid has.
QStringList Captions(const TfTagFileViewer& window) {
    QStringList captions;
    for (int c = 0; c < window.strgrd->ColumnCount(); ++c)
        captions << window.strgrd->Records()->Caption(c);
    return captions;
}

QList<int> Widths(const TfTagFileViewer& window) {
    QList<int> widths;
    for (int c = 0; c < window.strgrd->ColumnCount(); ++c)
        widths << window.strgrd->ColumnWidth(c);
    return widths;
}

// Grid rows count the caption row as 0, while the model counts records from 0. Row(window, 1)
// therefore reads CellText(0, c), the first record, and gridRow must be at least 1.
QStringList Row(const TfTagFileViewer& window, int gridRow) {
    QStringList cells;
    for (int c = 0; c < window.strgrd->ColumnCount(); ++c)
        cells << window.strgrd->Records()->CellText(gridRow - 1, c);
    return cells;
}

// The share of pixels of a given colour in a rectangle of an image.
double ColourShare(const QImage& image, const QRect& area, const QColor& colour) {
    // Colours must match exactly, so smoothed edges of text count as misses. The area's bottom and
    // right are inclusive in QRect, hence <= in the loops. The area must not be empty, as its size
    // is the divisor.
    int hits = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            hits += image.pixelColor(x, y) == colour ? 1 : 0;
    return double(hits) / (area.width() * area.height());
}

// What the raw view of a file shows when it opens ("unset" when no view came up).
QString RawViewText(const QString& path) {
    QString text = "unset";
    // The callback waits in the queue until ShowRawView runs its own event loop; it copies the
    // text and closes the view, which lets ShowRawView return. The result stays "unset" if no view
    // was found, so an empty text means a view that opened empty.
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<TfRawViewOfForm*>(QApplication::activeModalWidget());
        QVERIFY(form);
        text = form->mmo->Text();
        form->close();
    });
    TfRawViewOfForm::ShowRawView(path);
    return text;
}

// The tolerance applies to each channel by itself. With 40 and the colour (0, 128, 0), a pixel
// counts when red and blue are at most 40 and green lies between 88 and 168, which takes in part
// of the smoothed edges of letters.
int CountColour(const QImage& image, const QColor& colour, int tolerance) {
    int hits = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            hits += (std::abs(c.red() - colour.red()) <= tolerance &&
                     std::abs(c.green() - colour.green()) <= tolerance &&
                     std::abs(c.blue() - colour.blue()) <= tolerance)
                        ? 1
                        : 0;
        }
    return hits;
}

} // namespace

// Qt Test runs the private slots in the order declared here; a slot ending in _data supplies the
// rows for the slot of the same name, which then runs once for each row. The tests share no
// workspace: each has its own, declared before the window, so the window is destroyed while the
// folder still exists.
class AppTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void startState();
    void labelColours();
    void tabOrder();
    void catalogueListedAsStored();
    void noCatalogue();
    void unreadableCatalogueAtStartUp_data();
    void unreadableCatalogueAtStartUp();
    void helpText();
    void choosingATypeSetsUpTheGrid();
    void numColsEdgeCases_data();
    void numColsEdgeCases();
    void missingLayoutGivesDefaults();
    void closingListWithoutChoiceChangesNothing();
    void selectionChangeWithoutClosingSetsNothingUp();
    void loadFillsTheGrid_data();
    void loadFillsTheGrid();
    void loadWithDefaultStarts();
    void blankEntryReportsOncePerLoad();
    void failedLoadLeavesEverything();
    void cancelledLoadLeavesEverything();
    void cancelledOpenDialogChangesNothing();
    void chooseAgainEmptiesRows();
    void bandPainting();
    void rawView();
    void rawViewOpensAtTheCurrentRecord();
    void rawViewOfUnreadableFile();
    void rawViewOfLargeFileComesInPieces();
    void gridKeepsLoadedContentWhenFileChanges();
    void layoutRewrittenWhileRunning();
    void accessibleNames();
    void minimiseAndRestoreKeepTheGrid();
    void hidingTheListIsNoChoice();
    void rawViewRestoreKeepsItsText();
    void pipesAreRefusedWithoutWaiting();
    void namesAreNeverMarkup();
    void latin1CatalogueEntryFindsItsLayout();
    void gridLinesLieOutsideCellsAndCaptionsAtTopLeft();
    void enterPressesTheFocusedButton();
    void filesReportingNoSizeLoadWhole();
};

void AppTest::initTestCase() {
    SetUpFonts(); // the program's fonts, as main() sets them up
}

void AppTest::startState() {
    Workspace workspace;
    TfTagFileViewer window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.windowTitle(), QString("Lintavo"));
    QCOMPARE(window.size(), QSize(792, 606));
    // Minimum and maximum equal the size, so the window cannot be resized; it may be minimised but
    // not maximised.
    QCOMPARE(window.minimumSize(), QSize(792, 606));
    QCOMPARE(window.maximumSize(), QSize(792, 606));
    QVERIFY(!window.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(window.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QCOMPARE(fTagFileViewer, &window);

    // The text is compared only for push buttons; the grid and the combo box carry an empty one as
    // a filler.
    struct Control {
        QWidget* widget;
        QRect geometry;
        QString text;
        bool enabled;
    };
    const Control controls[] = {
        {window.btnOpenFile, {233, 27, 144, 25}, "&Open a Specific File", false},
        {window.strgrd, {8, 88, 776, 510}, "", true},
        {window.btnViewRawFile, {409, 27, 100, 25}, "&View Raw File", false},
        {window.cmbxFileType, {8, 30, 200, 21}, "", true},
        {window.btnCreateNewFileType, {544, 27, 160, 25}, "&Describe a New File Type", true},
        {window.btnHelp, {544, 60, 75, 25}, "&Help", true},
        {window.btnAbout, {629, 60, 75, 25}, "&More...", true},
    };
    // At the start the two buttons that need a chosen type or a loaded file are disabled, and the
    // other controls are enabled.
    for (const Control& control : controls) {
        QCOMPARE(control.widget->geometry(), control.geometry);
        QCOMPARE(control.widget->isEnabled(), control.enabled);
        if (auto* button = qobject_cast<QPushButton*>(control.widget)) {
            QCOMPARE(button->text(), control.text);
            QVERIFY(!button->icon().isNull());
        }
    }
    QCOMPARE(window.lblRecCount->text(), QString("No Records"));
    QCOMPARE(window.lblRecCount->pos(), QPoint(10, 66));
    QCOMPARE(window.lblFileOrigin->text(), QString());
    QCOMPARE(window.lblFileOrigin->pos(), QPoint(232, 60));
    QCOMPARE(window.Label1->text(), QString("Select Type of File to Open"));
    QCOMPARE(window.Label1->pos(), QPoint(8, 8));
    QCOMPARE(window.font().family(), QString("Tahoma"));
    QCOMPARE(window.font().pixelSize(), 11);
    QCOMPARE(window.lblRecCount->font().pixelSize(), 13);
    QCOMPARE(window.FileTypeName, QString());
    QCOMPARE(window.NumberOfColumns, 0);

    // The grid's design shape: 7 columns of 128 pixels, 20 rows, empty cells and captions.
    QCOMPARE(window.strgrd->ColumnCount(), 7);
    // The caption row is included in this count, so 20 rows leave room for 19 records.
    QCOMPARE(window.strgrd->RowCount(), 20);
    QCOMPARE(Widths(window), QList<int>(7, 128));
    QCOMPARE(Captions(window), QStringList(7, QString()));
    // 24-pixel rows and a 1-pixel grid line after each, the caption row included.
    QCOMPARE(window.strgrd->CaptionRect(0), QRect(0, 0, 128, 24));
    // One column further right: 128 pixels of column 0 and 1 pixel of grid line put the next cell
    // at x 129.
    QCOMPARE(window.strgrd->CaptionRect(1), QRect(129, 0, 128, 24));
    QCOMPARE(window.strgrd->CellRect(0, 0), QRect(0, 25, 128, 24));
    // The last of the 19 record rows: its top is 25 + 18 * 25 = 475, after the caption row and 18
    // rows of 24 + 1 pixels, and its left edge is 5 * 129 = 645.
    QCOMPARE(window.strgrd->CellRect(18, 5), QRect(5 * 129, 25 + 18 * 25, 128, 24));
}

void AppTest::labelColours() {
    Workspace workspace;
    TfTagFileViewer window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QImage shot = window.grab().toImage();
    // A label's text is thin and smoothed, so a handful of pixels near the colour is enough;
    // asking for a share of the label's area would depend on the font.
    auto inLabel = [&](QLabel* label, const QColor& colour) {
        return CountColour(shot.copy(label->geometry()), colour, 40) > 5;
    };
    QVERIFY(inLabel(window.lblRecCount, QColor(0, 128, 0)));
    QVERIFY(inLabel(window.Label1, QColor(0, 0, 128)));
}

void AppTest::tabOrder() {
    Workspace workspace;
    TfTagFileViewer window;
    QWidget* expected[] = {
        window.btnOpenFile,          window.strgrd,  window.btnViewRawFile, window.cmbxFileType,
        window.btnCreateNewFileType, window.btnHelp, window.btnAbout};
    // Checks neighbouring pairs, so seven controls give six comparisons. The link from the last
    // control back to the first is not checked.
    for (std::size_t i = 0; i + 1 < std::size(expected); ++i) {
        QWidget* next = expected[i]->nextInFocusChain();
        while (expected[i]->isAncestorOf(next))
            next = next->nextInFocusChain(); // skip the parts a control is made of
        QCOMPARE(next, expected[i + 1]);
    }
    QCOMPARE(window.strgrd->focusPolicy(), Qt::ClickFocus); // no part in tabbing
}

void AppTest::catalogueListedAsStored() {
    Workspace workspace;
    // Four lines, each ended by a break, so there is no fifth entry after the last one. The blank
    // line, the spaces around a name and the repeated name must all survive in the list; trimming
    // happens only when an entry is chosen.
    workspace.Write("FileTypes.txt", "Sales\r\n\r\n Padded \r\nSales\r\n");
    TfTagFileViewer window;
    QCOMPARE(window.cmbxFileType->count(), 4);
    const QStringList expected{"Sales", "", " Padded ", "Sales"};
    for (int i = 0; i < 4; ++i)
        QCOMPARE(window.cmbxFileType->itemText(i), expected[i]);
    // Nothing is selected in advance, which is why the open button is still disabled.
    QCOMPARE(window.cmbxFileType->currentIndex(), -1);
    QVERIFY(!window.btnOpenFile->isEnabled());
}

void AppTest::noCatalogue() {
    Workspace workspace;
    ScriptedDialogs dialogs;
    TfTagFileViewer window;
    QCOMPARE(window.cmbxFileType->count(), 0);
    QVERIFY(!window.btnOpenFile->isEnabled());
    // A catalogue that does not exist is no error: the list stays empty without a message. One
    // that exists but cannot be read is reported, as the next test shows.
    QVERIFY(dialogs.Requests().isEmpty());
}

void AppTest::unreadableCatalogueAtStartUp_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("folder") << "folder"
                            << "Is a directory.";
    // A named pipe nobody writes to: the window still appears, with the error.
    QTest::newRow("named pipe") << "pipe"
                                << "It is not a regular file.";
}

void AppTest::unreadableCatalogueAtStartUp() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    Workspace workspace;
    // The other branch can give mkfifo the bare name because the workspace has made its folder the
    // current one. Both branches put something at the catalogue's path that exists but is not a
    // regular file.
    if (kind == "folder")
        QDir().mkpath(workspace.Path("FileTypes.txt"));
    else
        QCOMPARE(::mkfifo("FileTypes.txt", 0600), 0);
    // Created before the window, because the error is raised while the window starts up; without
    // the handler in place a real dialog would wait for an answer.
    ScriptedDialogs dialogs;
    TfTagFileViewer window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(dialogs.Requests().size(), 1);
    QCOMPARE(dialogs.Requests()[0].kind, MessageKind::Error);
    QCOMPARE(dialogs.Requests()[0].caption, QString("lintavo"));
    QCOMPARE(dialogs.Requests()[0].text,
             QString("Cannot open file \"%1\". %2").arg(workspace.Path("FileTypes.txt"), reason));
    QCOMPARE(window.cmbxFileType->count(), 0);
    QCOMPARE(window.size(), QSize(792, 606));
    QCOMPARE(window.maximumSize(), QSize(792, 606));
    // After the error the columns are 100 wide, whereas a start without a catalogue gives the 128
    // that startState checks.
    QCOMPARE(Widths(window), QList<int>(7, 100)); // the design width stays
}

void AppTest::helpText() {
    Workspace workspace;
    ScriptedDialogs dialogs;
    TfTagFileViewer window;
    window.show();
    QTest::mouseClick(window.btnHelp, Qt::LeftButton);
    QCOMPARE(dialogs.Requests().size(), 1);
    const MessageRequest& request = dialogs.Requests()[0];
    QCOMPARE(request.kind, MessageKind::Information);
    QCOMPARE(request.caption, QString("Information"));
    QCOMPARE(request.buttons, MessageButtons::Ok);
    // The message uses CR LF between its lines, so the split also checks the breaks: a bare line
    // feed would leave two lines joined and change the count of 40.
    const QStringList lines = request.text.split("\r\n");
    QCOMPARE(lines.size(), 40);
    QCOMPARE(lines[0], QString("In order to use this utility, you must first \"tell\" it about"));
    QCOMPARE(lines[2], QString());
    QCOMPARE(lines[8], QString("   form will display."));
    QCOMPARE(
        lines[35],
        QString("\"Open a Specific File\" button and navigate to a \"Books\" text file. When you"));
    QCOMPARE(lines[39], QString("button."));
    // A blank line reads CR LF CR LF in this text, so two line feeds in a row can only come from
    // bare ones.
    QVERIFY(!request.text.contains('\n' + QString("\n")));
}

void AppTest::choosingATypeSetsUpTheGrid() {
    Workspace workspace;
    workspace.Write("FileTypes.txt", "Other\r\n  ABC \r\n");
    workspace.WriteLayout("ABC.ini",
                          "[General]\r\nNumCols=3\r\n[ColNames]\r\nElCaption1=A\r\n"
                          "ElCaption2=B\r\nElCaption3=C\r\n[ColWidths]\r\nElWidth1=70\r\n"
                          "ElWidth2=35\r\nElWidth3=14\r\n");
    TfTagFileViewer window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ChooseEntry(window, 1);
    // The entry is "  ABC " in the catalogue. The spaces are cut off for the type's name and for
    // the name of its layout file: without that, ABC.ini would not be found and the captions would
    // be the defaults.
    QCOMPARE(window.FileTypeName, QString("ABC"));
    QCOMPARE(window.NumberOfColumns, 3);
    QVERIFY(window.btnOpenFile->isEnabled());
    QVERIFY(!window.btnViewRawFile->isEnabled());
    QCOMPARE(Captions(window), (QStringList{"A", "B", "C"}));
    QCOMPARE(Widths(window), (QList<int>{70, 35, 14}));
    // Choosing a type changes the columns but brings the grid back to its 20 rows, all of them
    // empty; row 19 is the last.
    QCOMPARE(window.strgrd->RowCount(), 20);
    QCOMPARE(Row(window, 19), QStringList(3, QString()));
}

// The grid's column count is kept within 1 and 1000, while NumberOfColumns holds the number as the
// layout gives it: 0 shows one column but stays 0, and 2000000000 shows 1000 columns. Text that is
// no number counts as the default, 5.
void AppTest::numColsEdgeCases_data() {
    QTest::addColumn<QByteArray>("numCols");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("numberOfColumns");
    QTest::newRow("zero") << QByteArray("0") << 1 << 0;
    QTest::newRow("negative") << QByteArray("-4") << 1 << -4;
    QTest::newRow("above 27") << QByteArray("30") << 30 << 30;
    QTest::newRow("not a number") << QByteArray("abc") << 5 << 5;
    QTest::newRow("absurdly many") << QByteArray("2000000000") << 1000 << 2000000000;
}

void AppTest::numColsEdgeCases() {
    QFETCH(QByteArray, numCols);
    QFETCH(int, columns);
    QFETCH(int, numberOfColumns);
    Workspace workspace;
    workspace.Write("FileTypes.txt", "T\r\n");
    workspace.WriteLayout("T.ini", "[General]\r\nNumCols=" + numCols +
                                       "\r\n[ColNames]\r\nElCaption1=First\r\nElCaption28=X\r\n"
                                       "[ColWidths]\r\nElWidth1=77\r\n");
    TfTagFileViewer window;
    window.show();
    ChooseEntry(window, 0);
    QCOMPARE(window.NumberOfColumns, numberOfColumns);
    QCOMPARE(window.strgrd->ColumnCount(), columns);
    QCOMPARE(window.strgrd->Records()->Caption(0), QString("First"));
    QCOMPARE(window.strgrd->ColumnWidth(0), 77);
    // True for the rows with 30 and with 1000 columns. Index 26 is element 27, for which the
    // layout has neither a caption nor a width, so it shows the defaults "?" and 50.
    if (columns >= 28) {
        QCOMPARE(window.strgrd->Records()->Caption(26), QString("?"));
        QCOMPARE(window.strgrd->ColumnWidth(26), 50);
    }
}

void AppTest::missingLayoutGivesDefaults() {
    Workspace workspace;
    workspace.Write("FileTypes.txt", "Nothing\r\n");
    TfTagFileViewer window;
    window.show();
    ChooseEntry(window, 0);
    QCOMPARE(Captions(window), QStringList(5, "?"));
    QCOMPARE(Widths(window), QList<int>(5, 50));
    // Reading the defaults must not leave a new layout file behind.
    QVERIFY(!QFileInfo::exists(workspace.LayoutPath("Nothing.ini")));
}

void AppTest::closingListWithoutChoiceChangesNothing() {
    Workspace workspace;
    workspace.Write("FileTypes.txt", "T\r\n");
    TfTagFileViewer window;
    window.show();
    OpenAndDismissList(window);
    // Closed with nothing selected: no type is set, the button stays disabled and the grid keeps
    // the seven columns it started with.
    QVERIFY(!window.btnOpenFile->isEnabled());
    QCOMPARE(window.FileTypeName, QString());
    QCOMPARE(window.strgrd->ColumnCount(), 7);
    ChooseEntry(window, 0);
    QVERIFY(window.btnOpenFile->isEnabled());
    // The list closed again with the entry still selected: the set-up runs again.
    window.strgrd->SetColumnWidth(0, 3);
    OpenAndDismissList(window);
    // The width of 3 set above serves as a mark: it is back at the default 50 only if the set-up
    // really ran a second time.
    QCOMPARE(window.strgrd->ColumnWidth(0), 50);
    QVERIFY(window.btnOpenFile->isEnabled());
}

void AppTest::selectionChangeWithoutClosingSetsNothingUp() {
    Workspace workspace;
    workspace.Write("FileTypes.txt", "First\r\nSecond\r\n");
    workspace.WriteLayout("Second.ini", "[General]\r\nNumCols=2\r\n");
    TfTagFileViewer window;
    window.show();
    ChooseEntry(window, 0);
    window.cmbxFileType->setFocus();
    // With the list closed, the arrow key moves the selection straight to the next entry and no
    // list is opened or closed.
    QTest::keyClick(window.cmbxFileType, Qt::Key_Down);
    QCOMPARE(window.cmbxFileType->currentIndex(), 1);
    QCoreApplication::processEvents();
    QCOMPARE(window.FileTypeName, QString("First"));
    // First has no layout file and so five default columns, while Second's layout has two. A
    // set-up by mistake would show here as 2.
    QCOMPARE(window.strgrd->ColumnCount(), 5);
}

void AppTest::loadFillsTheGrid_data() {
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QByteArray>("layoutKeys");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QList<QStringList>>("cells");
    // Element 1 takes characters 1 to 3 and element 2 characters 4 and 5. ABCDEFG is thus cut into
    // ABC and DE, with F and G shown nowhere; ABCD leaves a single D for element 2, and AB leaves
    // it empty.
    const QByteArray abLayout =
        "[General]\r\nNumCols=2\r\n[ColNumChars]\r\nElNumChars1=3\r\n"
        "ElNumChars2=2\r\n[ColStartingPoints]\r\nElStart1=1\r\nElStart2=4\r\n";
    using Cells = QList<QStringList>;
    QTest::newRow("ABCDEFG, ABCD, AB")
        << "no_final_break.txt" << abLayout << 3 << Cells{{"ABC", "DE"}, {"ABC", "D"}, {"AB", ""}};
    // Each CR LF is one break, so the two between A and B enclose one empty record. It must be
    // kept, or the row numbers would no longer match the lines of the file.
    QTest::newRow("A CR LF CR LF B")
        << "a_crlf_crlf_b.txt" << abLayout << 3 << Cells{{"A", ""}, {"", ""}, {"B", ""}};
    // In this order the two characters are two breaks, not one: the empty record between them
    // makes three rows.
    QTest::newRow("LF CR") << "lf_cr.txt" << abLayout << 3 << Cells{{"A", ""}, {"", ""}, {"B", ""}};
    QTest::newRow("CR only") << "cr_only.txt" << abLayout << 3
                             << Cells{{"A", ""}, {"B", ""}, {"C", ""}};
    QTest::newRow("empty file") << "empty.txt" << abLayout << 0 << Cells{};
    // The text ends at the first NUL, so a file that begins with one has no records at all. The
    // next row has its NUL further on and keeps the two records before it.
    QTest::newRow("NUL first") << "nul_first.txt" << abLayout << 0 << Cells{};
    QTest::newRow("NUL inside") << "nul_inside.txt" << abLayout << 2
                                << Cells{{"one", ""}, {"two", ""}};
    // The mark is not removed. In UTF-8 it takes three bytes, which fill positions 1 to 3, so
    // element 1 shows only the mark and element 2 gets AB. Positions therefore count bytes, and
    // the second line is cut as usual.
    QTest::newRow("byte-order mark shifts the first line")
        << "bom.txt" << abLayout << 2 << Cells{{QString(QChar(0xfeff)), "AB"}, {"HIJ", ""}};
    // A start below 1 counts as 1 and does not shorten the element: start -5 with width 3 still
    // gives ABC. A width of 0 or less gives an empty cell.
    QTest::newRow("starts 0 and negative, widths 0 and negative")
        << "no_final_break.txt"
        << QByteArray(
               "[General]\r\nNumCols=4\r\n[ColNumChars]\r\nElNumChars1=2\r\nElNumChars2=3\r\n"
               "ElNumChars3=0\r\nElNumChars4=-1\r\n[ColStartingPoints]\r\nElStart1=0\r\n"
               "ElStart2=-5\r\nElStart3=1\r\nElStart4=1\r\n")
        << 3 << Cells{{"AB", "ABC", "", ""}, {"AB", "ABC", "", ""}, {"AB", "AB", "", ""}};
}

void AppTest::loadFillsTheGrid() {
    QFETCH(QString, fixture);
    QFETCH(QByteArray, layoutKeys);
    QFETCH(int, rows);
    QFETCH(QList<QStringList>, cells);
    Workspace workspace;
    ScriptedDialogs dialogs;
    ScriptedOpenDialog open;
    workspace.Write("FileTypes.txt", "T\r\n");
    workspace.WriteLayout("T.ini", layoutKeys);
    TfTagFileViewer window;
    window.show();
    ChooseEntry(window, 0);
    OpenFile(window, open, FixturePath(fixture));
    QCOMPARE(window.DataFilePath(), FixturePath(fixture));
    // One more than the records, for the caption row. After a load the count follows the data and
    // is no longer 20: an empty file leaves the caption row alone.
    QCOMPARE(window.strgrd->RowCount(), rows + 1);
    QCOMPARE(window.lblRecCount->text(), QString("%1 Rows").arg(rows));
    QCOMPARE(window.lblFileOrigin->text(), FixturePath(fixture));
    QVERIFY(window.btnViewRawFile->isEnabled());
    for (int r = 0; r < rows; ++r)
        QCOMPARE(Row(window, r + 1), cells[r]);
    QVERIFY(dialogs.Requests().isEmpty());
}

void AppTest::loadWithDefaultStarts() {
    Workspace workspace;
    ScriptedOpenDialog open;
    workspace.Write("FileTypes.txt", "T\r\n");
    workspace.WriteLayout("T.ini", "[General]\r\nNumCols=27\r\n");
    QByteArray line;
    // The letters repeat only after 26 characters, so a cut that is a few positions off reads
    // differently.
    for (int i = 0; i < 300; ++i)
        line += char('a' + i % 26);
    workspace.Write("data.txt", line + "\r\n");
    TfTagFileViewer window;
    window.show();
    ChooseEntry(window, 0);
    OpenFile(window, open, workspace.Path("data.txt"));
    const QStringList row = Row(window, 1);
    // The layout gives only the number of columns. By default element n starts at 10 * n and is 10
    // wide: element 27 covers 270 to 279, which is mid(269, 10), and the line of 300 characters is
    // long enough to fill it.
    QCOMPARE(row.size(), 27);
    QCOMPARE(row[0], QString::fromLatin1(line.mid(9, 10)));    // element 1: characters 10 to 19
    QCOMPARE(row[1], QString::fromLatin1(line.mid(19, 10)));   // element 2 from 20
    QCOMPARE(row[26], QString::fromLatin1(line.mid(269, 10))); // element 27 in column 26
}

void AppTest::blankEntryReportsOncePerLoad() {
    Workspace workspace;
    ScriptedDialogs dialogs;
    ScriptedOpenDialog open;
    workspace.Write("FileTypes.txt", "\r\n");
    QByteArray data;
    // 40 characters a line are enough for the default positions of the first elements, so the
    // empty cells checked below come from the missing type and not from short records.
    for (int i = 0; i < 1000; ++i)
        data += "0123456789012345678901234567890123456789\r\n";
    workspace.Write("data.txt", data);
    TfTagFileViewer window;
    window.show();
    ChooseEntry(window, 0);
    // The blank catalogue line can be chosen and enables the button, but leaves the type's name
    // empty. The load then reports the missing type.
    QCOMPARE(window.FileTypeName, QString());
    QVERIFY(window.btnOpenFile->isEnabled());
    OpenFile(window, open, workspace.Path("data.txt"));
    // One message for the whole load, although none of the 1000 records can be cut. The records
    // are still counted and the raw view becomes available.
    QCOMPARE(dialogs.Requests().size(), 1);
    QCOMPARE(dialogs.Requests()[0].text, QString("No file type has been selected"));
    QCOMPARE(dialogs.Requests()[0].kind, MessageKind::Error);
    QCOMPARE(window.lblRecCount->text(), QString("1000 Rows"));
    QCOMPARE(Row(window, 1), QStringList(5, QString()));
    QVERIFY(window.btnViewRawFile->isEnabled());
}

void AppTest::failedLoadLeavesEverything() {
    Workspace workspace;
    ScriptedDialogs dialogs;
    ScriptedOpenDialog open;
    workspace.Write("FileTypes.txt", "T\r\n");
    workspace.Write("good.txt", "ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\nsecond line of it\r\n");
    QDir().mkpath(workspace.Path("folder"));
    // A pipe without a writer would block a plain open for reading, so a wait instead of a refusal
    // would hang this test.
    QCOMPARE(::mkfifo(QFile::encodeName(workspace.Path("pipe")).constData(), 0600), 0);
    TfTagFileViewer window;
    window.show();
    ChooseEntry(window, 0);
    OpenFile(window, open, workspace.Path("good.txt"));
    const QStringList before = Row(window, 1);
    // The type has no layout file, so element 1 is at its default place, characters 10 to 19: J is
    // the tenth letter and S the nineteenth.
    QCOMPARE(before[0], QString("JKLMNOPQRS"));

    // The first four cases are refused when the file is opened; /proc/self/mem can be opened but
    // fails when it is read from the start, which covers an error in the middle of a load. %1 is
    // replaced by the path of the case.
    const struct {
        QString path;
        QString message;
    } bad[] = {
        {workspace.Path("vanished.txt"), "Cannot open file \"%1\". No such file or directory."},
        {workspace.Path("folder"), "Cannot open file \"%1\". Is a directory."},
        {"/dev/zero", "Cannot open file \"%1\". It is not a regular file."},
        {workspace.Path("pipe"), "Cannot open file \"%1\". It is not a regular file."},
        {"/proc/self/mem", "Cannot read file \"%1\". Input/output error."},
    };
    for (const auto& c : bad) {
        // Emptied for each case, so the count of 1 below refers to this load alone.
        dialogs.Clear();
        open.Queue(c.path);
        QTest::mouseClick(window.btnOpenFile, Qt::LeftButton);
        QCOMPARE(dialogs.Requests().size(), 1);
        QCOMPARE(dialogs.Requests()[0].text, c.message.arg(c.path));
        // The path stays that of the file the grid shows, for "View Raw File" too.
        QCOMPARE(window.DataFilePath(), workspace.Path("good.txt"));
        // The caption row and the two records of good.txt: a failed load must replace nothing,
        // neither rows nor labels nor path.
        QCOMPARE(window.strgrd->RowCount(), 3);
        QCOMPARE(Row(window, 1), before);
        QCOMPARE(window.lblRecCount->text(), QString("2 Rows"));
        QCOMPARE(window.lblFileOrigin->text(), workspace.Path("good.txt"));
    }
}

void AppTest::cancelledLoadLeavesEverything() {
    Workspace workspace;
    ScriptedDialogs dialogs;
    ScriptedOpenDialog open;
    workspace.Write("FileTypes.txt", "T\r\n");
    workspace.Write("good.txt", "ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n");
    workspace.Write("big.txt", QByteArray(100000, 'x'));
    TfTagFileViewer window;
    window.show();
    ChooseEntry(window, 0);
    OpenFile(window, open, workspace.Path("good.txt"));
    // The user presses Cancel in the progress window of the next load.
    int cancels = 0;
    // The watcher is handed the progress window of the load and presses its button from there. The
    // text check makes sure that the button found is the one that cancels.
    const LoadProgressWatcher previous = SetLoadProgressWatcher([&](QProgressDialog& progress) {
        auto* cancel = progress.findChild<QPushButton*>();
        QVERIFY(cancel);
        QCOMPARE(cancel->text(), QString("Cancel"));
        cancel->click();
        ++cancels;
    });
    OpenFile(window, open, workspace.Path("big.txt"));
    // Put back before the first check: a failed check returns from the test, and the watcher
    // refers to the local counter.
    SetLoadProgressWatcher(previous);
    // Shows that the watcher was called once; without this, a load that never offered a progress
    // window would go unnoticed.
    QCOMPARE(cancels, 1);
    QVERIFY(dialogs.Requests().isEmpty());
    QCOMPARE(window.DataFilePath(), workspace.Path("good.txt"));
    QCOMPARE(window.lblFileOrigin->text(), workspace.Path("good.txt"));
    QCOMPARE(window.lblRecCount->text(), QString("1 Rows"));
    QCOMPARE(Row(window, 1)[0], QString("JKLMNOPQRS"));
    // "View Raw File" shows the file the grid shows.
    QString shown;
    // The title is read inside the modal view and compared after the click has returned, when the
    // view is closed.
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<TfRawViewOfForm*>(QApplication::activeModalWidget());
        QVERIFY(form);
        shown = form->windowTitle();
        form->close();
    });
    QTest::mouseClick(window.btnViewRawFile, Qt::LeftButton);
    QCOMPARE(shown, QString("Raw view of %1").arg(workspace.Path("good.txt")));
}

void AppTest::cancelledOpenDialogChangesNothing() {
    Workspace workspace;
    ScriptedOpenDialog open;
    workspace.Write("FileTypes.txt", "T\r\n");
    workspace.Write("good.txt", "ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n");
    TfTagFileViewer window;
    window.show();
    ChooseEntry(window, 0);
    OpenFile(window, open, workspace.Path("good.txt"));
    // Queued by hand, because the helper OpenFile takes only a path and cannot express a cancelled
    // dialog.
    open.Queue(std::nullopt); // the user cancels the open dialog
    QTest::mouseClick(window.btnOpenFile, Qt::LeftButton);
    // Two calls show that the second click did reach the dialog, so the unchanged grid is due to
    // the cancelling.
    QCOMPARE(open.Calls(), 2);
    QCOMPARE(window.DataFilePath(), workspace.Path("good.txt"));
    QCOMPARE(window.lblRecCount->text(), QString("1 Rows"));
    QCOMPARE(Row(window, 1)[0], QString("JKLMNOPQRS"));
}

void AppTest::chooseAgainEmptiesRows() {
    Workspace workspace;
    ScriptedOpenDialog open;
    workspace.Write("FileTypes.txt", "Ten\r\nFour\r\n");
    workspace.WriteLayout("Ten.ini", "[General]\r\nNumCols=10\r\n");
    workspace.WriteLayout("Four.ini", "[General]\r\nNumCols=4\r\n");
    QByteArray data;
    // 30 records are more than the 19 an empty grid has room for, so the row count must visibly
    // shrink when a type is chosen again.
    for (int i = 0; i < 30; ++i)
        data += QByteArray(120, char('A' + i % 26)) + "\r\n";
    workspace.Write("data.txt", data);
    TfTagFileViewer window;
    window.show();
    ChooseEntry(window, 0);
    OpenFile(window, open, workspace.Path("data.txt"));
    QCOMPARE(window.strgrd->RowCount(), 31);
    ChooseEntry(window, 1);
    QCOMPARE(window.strgrd->RowCount(), 20);
    QCOMPARE(window.strgrd->ColumnCount(), 4);
    // The loop covers all 19 record rows: no cell may keep text of the file loaded under the other
    // type.
    for (int r = 1; r < 20; ++r)
        QCOMPARE(Row(window, r), QStringList(4, QString()));
    QCOMPARE(window.lblRecCount->text(), QString("30 Rows")); // the label keeps its text
    // Going back to the first type brings back its ten columns but not the records; they have to
    // be loaded again.
    ChooseEntry(window, 0);
    QCOMPARE(window.strgrd->ColumnCount(), 10);
    QCOMPARE(Row(window, 1), QStringList(10, QString()));
}

void AppTest::bandPainting() {
    Workspace workspace;
    ScriptedOpenDialog open;
    workspace.Write("FileTypes.txt", "T\r\n");
    workspace.WriteLayout("T.ini", "[General]\r\nNumCols=2\r\n[ColWidths]\r\nElWidth1=120\r\n"
                                   "ElWidth2=120\r\n[ColStartingPoints]\r\nElStart1=1\r\n");
    workspace.Write("data.txt", "WWWWWWWWWW\r\nWWWWWWWWWW\r\nWWWWWWWWWW\r\n");
    TfTagFileViewer window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ChooseEntry(window, 0);
    OpenFile(window, open, workspace.Path("data.txt"));

    RecordGrid* grid = window.strgrd;
    // CellRect counts from the viewport, while the picture is taken of the whole grid with its
    // frame, so the rectangle is moved by the viewport's position. The mouse clicks below need
    // viewport coordinates and take the same offset off again.
    auto cellRect = [&](int row, int column) {
        return grid->CellRect(row, column).translated(grid->viewport()->pos());
    };
    QImage image = grid->grab().toImage();
    const QColor cream = RecordCellPainter::CellColour();
    const QColor band = RecordCellPainter::BandColour();
    // Grid row 1 cream, row 2 banded, row 3 cream; text starts 3 pixels further right on row 2.
    const QRect row1 = cellRect(0, 1).adjusted(1, 1, -2, -2);
    // Both samples come from column 1, which is empty: its element starts at the default 20 and
    // the records have 10 characters. The rectangle is drawn in a little so that the cell's edges
    // do not count.
    const QRect row2 = cellRect(1, 1).adjusted(1, 1, -2, -2);
    QVERIFY(ColourShare(image, row1, cream) > 0.5);
    QVERIFY(ColourShare(image, row2, band) > 0.5);
    QVERIFY(ColourShare(image, cellRect(2, 1).adjusted(1, 1, -2, -2), cream) > 0.5);
    // Goes through the cell column by column from the left and returns how far in the first pixel
    // lies that differs from the background, or -1 for an empty cell. The background must be the
    // exact colour of that row, or the result is 0.
    auto firstInk = [&](const QRect& cell, const QColor& background) {
        for (int x = cell.left(); x < cell.right(); ++x)
            for (int y = cell.top(); y < cell.bottom(); ++y)
                if (image.pixelColor(x, y) != background)
                    return x - cell.left();
        return -1;
    };
    // Only the right and bottom edges are drawn in, so that the distance is still counted from the
    // cell's left edge.
    const int ink1 = firstInk(cellRect(0, 0).adjusted(0, 0, -1, -1), cream);
    const int ink2 = firstInk(cellRect(1, 0).adjusted(0, 0, -1, -1), band);
    // Guards the difference below, which would mean nothing if no text had been found.
    QVERIFY(ink1 >= 0);
    QCOMPARE(ink2 - ink1, 3);
    // Empty band rows are banded too: the grid after set-up.
    // A selected cell is highlighted in a band row as in a plain row (on the band colour the
    // highlighted text could not be read).
    grid->setFocus();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      cellRect(0, 1).center() - grid->viewport()->pos());
    // Shift extends the selection from the cell clicked first: that one remains the anchor and the
    // cell clicked now becomes the current one, so the selection covers a plain row and a band
    // row.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                      cellRect(1, 1).center() - grid->viewport()->pos());
    QCOMPARE(grid->Selection().Current(), (GridCell{1, 1}));
    QCOMPARE(grid->Selection().Anchor(), (GridCell{0, 1}));
    // A new picture is needed, as the earlier one shows the cells before the selection.
    image = grid->grab().toImage();
    QVERIFY(ColourShare(image, row2, band) == 0);
    // Either highlight colour is accepted, since the window may or may not be the active one while
    // the test runs.
    const QColor highlight = grid->palette().color(QPalette::Active, QPalette::Highlight);
    const QColor highlightInactive = grid->palette().color(QPalette::Inactive, QPalette::Highlight);
    for (const QRect& row : {row1, row2})
        QVERIFY(ColourShare(image, row, highlight) + ColourShare(image, row, highlightInactive) >
                0.5);
}

void AppTest::rawView() {
    Workspace workspace;
    ScriptedDialogs dialogs;
    // The explicit length keeps the bytes from the NUL onwards, which a plain C string would lose.
    const QByteArray content("A\r\nB\rC\n\rD\0hidden", 17);
    workspace.Write("data.txt", content);
    QString title;
    QString text;
    QSize size;
    bool maximisable = true;
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<TfRawViewOfForm*>(QApplication::activeModalWidget());
        QVERIFY(form);
        title = form->windowTitle();
        text = form->mmo->Text();
        size = form->size();
        maximisable = form->windowFlags().testFlag(Qt::WindowMaximizeButtonHint);
        // The text can be edited, which the next steps use to show that typing does not reach the
        // file.
        QVERIFY(!form->mmo->IsReadOnly());
        form->mmo->SetText("typed");
        // The caret goes to the end, so that Enter adds its line break after "typed".
        form->mmo->SetCaret(form->mmo->ByteCount());
        QTest::keyClick(form->mmo, Qt::Key_Escape); // no closing button: Esc closes nothing
        QTest::keyClick(form->mmo, Qt::Key_Return); // Enter breaks the line, closes nothing
        QVERIFY(form->isVisible());
        QCOMPARE(form->mmo->Text(), QString("typed\n"));
        form->close();
    });
    TfRawViewOfForm::ShowRawView(workspace.Path("data.txt"));
    QCOMPARE(title, QString("Raw view of %1").arg(workspace.Path("data.txt")));
    // CR LF, a lone CR and a lone LF each become one line feed. After C come LF and then CR, two
    // breaks with an empty line between them. The text ends at the NUL, so "hidden" is missing.
    QCOMPARE(text, QString("A\nB\nC\n\nD"));
    QCOMPARE(size, QSize(632, 646));
    QVERIFY(!maximisable);
    QVERIFY(dialogs.Requests().isEmpty());
    QCOMPARE(workspace.Read("data.txt"), content); // never saved
}

void AppTest::rawViewOpensAtTheCurrentRecord() {
    Workspace workspace;
    ScriptedDialogs dialogs;
    ScriptedOpenDialog open;
    workspace.Write("FileTypes.txt", "T\r\n");
    workspace.WriteLayout("T.ini", "[General]\r\nNumCols=2\r\n[ColNumChars]\r\nElNumChars1=3\r\n"
                                   "ElNumChars2=4\r\n[ColStartingPoints]\r\nElStart1=1\r\n"
                                   "ElStart2=4\r\n");
    QByteArray content;
    // Each record begins with a number of its own, 100001 to 100300, so the text at the caret
    // tells which record the view opened at.
    for (int i = 1; i <= 300; ++i)
        content += QByteArray::number(100'000 + i) + "XY\r\n";
    workspace.Write("data.txt", content);
    TfTagFileViewer window;
    window.show();
    ChooseEntry(window, 0);
    OpenFile(window, open, workspace.Path("data.txt"));
    window.strgrd->SelectCell({199, 1}); // data row 199: line 200
    std::size_t caretLine = 0;
    QString caretText;
    std::vector<int> starts;
    long long recordLength = 0;
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<TfRawViewOfForm*>(QApplication::activeModalWidget());
        QVERIFY(form);
        // The reference is valid only while the form is open, so line and text are copied out for
        // the checks after the click.
        const PieceTable& text = form->mmo->Document();
        caretLine = text.LineOf(form->mmo->Caret());
        caretText = QString::fromStdString(text.Read(form->mmo->Caret(), form->mmo->Caret() + 6));
        starts = form->mmo->FieldBoundaries();
        recordLength = form->mmo->RecordLength();
        QVERIFY(form->mmo->VisibleText().text.contains("100200XY"));
        form->close();
    });
    QTest::mouseClick(window.btnViewRawFile, Qt::LeftButton);
    QCOMPARE(caretLine, std::size_t{199});
    // The caret stands at the start of the record, although the selected cell was in the second
    // column, which begins at character 4.
    QCOMPARE(caretText, QString("100200"));
    QCOMPARE(starts, (std::vector<int>{1, 4}));
    // Taken from the layout, not from the line: the last element starts at 4 and is 4 wide, so it
    // ends at 7, while the lines have 8 characters.
    QCOMPARE(recordLength, 7LL);
    QVERIFY(dialogs.Requests().isEmpty());
}

void AppTest::rawViewOfUnreadableFile() {
    Workspace workspace;
    ScriptedDialogs dialogs;
    const QString text = RawViewText(workspace.Path("gone.txt"));
    // Empty rather than "unset": the view does open after the error, with no text in it.
    QCOMPARE(text, QString());
    QCOMPARE(dialogs.Requests().size(), 1);
    QCOMPARE(dialogs.Requests()[0].text,
             QString("Cannot open file \"%1\". No such file or directory.")
                 .arg(workspace.Path("gone.txt")));
}

void AppTest::rawViewOfLargeFileComesInPieces() {
    Workspace workspace;
    ScriptedDialogs dialogs;
    // 4 MB in lines of mixed breaks, with UTF-8 text, so that it takes several pieces.
    QByteArray content;
    QString expected;
    for (int i = 0; content.size() < 4'000'000; ++i) {
        const QByteArray line = QByteArray::number(i) + " \xc3\xa9t\xc3\xa9 " + QByteArray(60, 'x');
        // The three kinds of break take turns. A line starts with a digit, so a CR is not followed
        // by the LF of another break and the number of lines stays exact.
        content += line + (i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\r" : "\n");
        expected += QString::fromUtf8(line) + '\n';
    }
    workspace.Write("big.txt", content);
    // Shown without ShowRawView, so it is not modal and the test goes on while the rest of the
    // file arrives through the event loop.
    TfRawViewOfForm form;
    form.RawFileName = workspace.Path("big.txt");
    form.show();
    QVERIFY(!form.mmo->Text().isEmpty());            // the start is there at once
    const int lines = int(expected.count('\n')) + 1; // the final line end leaves an empty block
    QTRY_COMPARE_WITH_TIMEOUT(form.mmo->LineCount(), lines, 20000);
    // The whole text is compared, not only its length: a two-byte character cut in half at the
    // edge of a piece would show up here.
    QCOMPARE(form.mmo->Text(), expected);
    QVERIFY(dialogs.Requests().isEmpty());
}

void AppTest::gridKeepsLoadedContentWhenFileChanges() {
    Workspace workspace;
    ScriptedOpenDialog open;
    workspace.Write("FileTypes.txt", "T\r\n");
    workspace.WriteLayout("T.ini", "[ColStartingPoints]\r\nElStart1=1\r\n");
    workspace.Write("data.txt", "original line\r\n");
    TfTagFileViewer window;
    window.show();
    ChooseEntry(window, 0);
    OpenFile(window, open, workspace.Path("data.txt"));
    // The file is rewritten in place after the load. The grid must go on showing the text it
    // loaded, while the raw view reads the file anew.
    workspace.Write("data.txt", "CHANGED!!!\r\nnew\r\n");
    QCOMPARE(Row(window, 1)[0], QString("original l"));
    QString shown;
    std::vector<int> boundaries;
    bool columnsMode = true;
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<TfRawViewOfForm*>(QApplication::activeModalWidget());
        QVERIFY(form);
        shown = form->mmo->Text();
        boundaries = form->mmo->FieldBoundaries();
        columnsMode = form->mmo->ColumnsMode();
        form->close();
    });
    QTest::mouseClick(window.btnViewRawFile, Qt::LeftButton);
    QCOMPARE(shown, QString("CHANGED!!!\nnew\n"));
    QCOMPARE(Row(window, 1)[0], QString("original l"));
    // Its columns mode (off at first) marks where the chosen type's five elements start.
    QVERIFY(!columnsMode);
    // Only element 1 has a start in the layout; the others keep their defaults, 20 to 50.
    QCOMPARE(boundaries, (std::vector<int>{1, 20, 30, 40, 50}));
}

void AppTest::layoutRewrittenWhileRunning() {
    Workspace workspace;
    ScriptedDialogs dialogs;
    ScriptedOpenDialog open;
    workspace.Write("FileTypes.txt", "T\r\n");
    workspace.WriteLayout("T.ini", "[General]\r\nNumCols=2\r\n[ColNames]\r\nElCaption1=A\r\n"
                                   "[ColStartingPoints]\r\nElStart1=1\r\n[ColNumChars]\r\n"
                                   "ElNumChars1=3\r\n");
    workspace.Write("data.txt", "ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n");
    TfTagFileViewer window;
    window.show();
    ChooseEntry(window, 0);
    // Another program rewrites the layout after the type was chosen: the load cuts by the
    // layout as it is then; the captions stay those of the set-up.
    workspace.WriteLayout("T.ini", "[General]\r\nNumCols=9\r\n[ColNames]\r\nElCaption1=Z\r\n"
                                   "[ColStartingPoints]\r\nElStart1=5\r\n[ColNumChars]\r\n"
                                   "ElNumChars1=2\r\n");
    OpenFile(window, open, workspace.Path("data.txt"));
    // By the new layout element 1 is characters 5 and 6, EF. Element 2 has its default start 20
    // and gets the 7 letters left of 26, TUVWXYZ. There are still two cells, although NumCols is
    // now 9: the number of columns dates from the set-up.
    QCOMPARE(Row(window, 1), (QStringList{"EF", "TUVWXYZ"}));
    QCOMPARE(window.strgrd->Records()->Caption(0), QString("A"));
    // Replaced by garbage: defaults, no message, no crash.
    workspace.WriteLayout("T.ini", QByteArray("\0\xff[\r\n=\n", 7));
    // Choosing the type again reads the layout anew. The seven bytes in it, a NUL and a broken
    // section line among them, hold no usable key, so the five default columns come up.
    ChooseEntry(window, 0);
    QCOMPARE(Captions(window), QStringList(5, "?"));
    QVERIFY(dialogs.Requests().isEmpty());
}

void AppTest::accessibleNames() {
    Workspace workspace;
    ScriptedOpenDialog open;
    workspace.Write("FileTypes.txt", "T\r\n");
    workspace.WriteLayout("T.ini", "[General]\r\nNumCols=1\r\n[ColNames]\r\nElCaption1=Code\r\n"
                                   "[ColStartingPoints]\r\nElStart1=1\r\n");
    workspace.Write("data.txt", "ABC\r\n");
    TfTagFileViewer window;
    window.show();
    ChooseEntry(window, 0);
    OpenFile(window, open, workspace.Path("data.txt"));
    auto name = [](QObject* object) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(object);
        return accessible ? accessible->text(QAccessible::Name) : QString("<none>");
    };
    // A screen reader reads the controls' own texts.
    QCOMPARE(name(window.btnOpenFile), QString("Open a Specific File"));
    // The button's text is "&More..."; the ampersand only marks the shortcut and must not be read
    // out.
    QCOMPARE(name(window.btnAbout), QString("More..."));
    bool labelled = false;
    // Goes through the relations of the label kind and looks for Label1 among them. Other labels
    // may be listed too, so one match is enough.
    for (const auto& relation :
         QAccessible::queryAccessibleInterface(window.cmbxFileType)->relations(QAccessible::Label))
        labelled = labelled || relation.first->object() == window.Label1;
    QVERIFY(labelled); // the list is announced with "Select Type of File to Open"
    QCOMPARE(name(window.lblRecCount), QString("1 Rows"));
    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(window.strgrd);
    QVERIFY(grid && grid->tableInterface());
    QAccessibleInterface* cell = grid->tableInterface()->cellAt(0, 0);
    QVERIFY(cell);
    QCOMPARE(cell->text(QAccessible::Name), QString("ABC"));
    // The column's caption is among the table's children.
    QStringList columnHeaders;
    // The children hold header cells as well as data cells, so they are picked by their role; with
    // one column exactly one caption must be found.
    for (int i = 0; i < grid->childCount(); ++i)
        if (QAccessibleInterface* child = grid->child(i);
            child && child->role() == QAccessible::ColumnHeader)
            columnHeaders << child->text(QAccessible::Name);
    QCOMPARE(columnHeaders, QStringList{"Code"});
}

void AppTest::minimiseAndRestoreKeepTheGrid() {
    Workspace workspace;
    ScriptedOpenDialog open;
    workspace.Write("FileTypes.txt", "T\r\nOther\r\n");
    workspace.WriteLayout("T.ini",
                          "[General]\r\nNumCols=2\r\n[ColStartingPoints]\r\nElStart1=1\r\n");
    workspace.Write("data.txt", "first record\r\nsecond\r\nthird\r\nfourth\r\n");
    TfTagFileViewer window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ChooseEntry(window, 0);
    OpenFile(window, open, workspace.Path("data.txt"));
    QCOMPARE(window.strgrd->RowCount(), 5);
    // The arrow keys change the entry shown without setting anything up.
    window.cmbxFileType->setFocus();
    QTest::keyClick(window.cmbxFileType, Qt::Key_Down);
    // The box now shows Other while the grid is still set up for T. Should restoring the window
    // count as closing the list, Other's set-up would replace the grid.
    QCOMPARE(window.cmbxFileType->currentIndex(), 1);
    // Minimise and restore: the window is hidden and shown again, the list never opened.
    window.showMinimized();
    QTRY_VERIFY(window.isMinimized());
    window.showNormal();
    QTRY_VERIFY(!window.isMinimized());
    QCoreApplication::processEvents();
    QCOMPARE(window.FileTypeName, QString("T"));
    // A set-up by mistake would give 20 empty rows here instead of the caption row and four
    // records.
    QCOMPARE(window.strgrd->RowCount(), 5);
    QCOMPARE(Row(window, 1)[0], QString("first reco"));
    QCOMPARE(Row(window, 4)[0], QString("fourth"));
    QCOMPARE(window.lblRecCount->text(), QString("4 Rows"));
}

void AppTest::hidingTheListIsNoChoice() {
    Workspace workspace;
    ScriptedOpenDialog open;
    workspace.Write("FileTypes.txt", "T\r\n");
    workspace.Write("data.txt", "first record\r\n");
    TfTagFileViewer window;
    window.show();
    ChooseEntry(window, 0);
    OpenFile(window, open, workspace.Path("data.txt"));
    QCOMPARE(window.strgrd->RowCount(), 2);
    // Qt hides the list when the box is disabled or hidden, whether or not it is open: only a
    // list that was open counts as closing.
    window.cmbxFileType->setEnabled(false);
    window.cmbxFileType->setEnabled(true);
    window.cmbxFileType->hide();
    window.cmbxFileType->show();
    QCoreApplication::processEvents();
    // Still the caption row and one record. If one of the calls above had counted as a choice, the
    // grid would be back at 20 rows.
    QCOMPARE(window.strgrd->RowCount(), 2);
    // A list that is open and is closed by hiding the box is a closing like any other.
    window.cmbxFileType->showPopup();
    QTRY_VERIFY(window.cmbxFileType->view()->isVisible());
    window.cmbxFileType->hidePopup();
    // 20 rows instead of 2 mean that the set-up ran and emptied the grid. The check waits, as the
    // set-up may follow only when events are handled.
    QTRY_COMPARE(window.strgrd->RowCount(), 20);
}

void AppTest::rawViewRestoreKeepsItsText() {
    Workspace workspace;
    ScriptedDialogs dialogs;
    workspace.Write("small.txt", "on disk\r\n");
    QByteArray big;
    for (int i = 0; big.size() < 3'000'000; ++i)
        big += QByteArray::number(i) + QByteArray(70, 'y') + "\r\n";
    workspace.Write("big.txt", big);
    {
        TfRawViewOfForm form;
        form.RawFileName = workspace.Path("small.txt");
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // If the view loaded its file again when it is shown again, this text would be lost; and
        // with the file removed below, an error would be reported as well.
        form.mmo->SetText("typed by the user");
        QFile::remove(workspace.Path("small.txt")); // gone meanwhile
        form.showMinimized();
        QTRY_VERIFY(form.isMinimized());
        form.showNormal();
        QTRY_VERIFY(!form.isMinimized());
        QCoreApplication::processEvents();
        QCOMPARE(form.mmo->Text(), QString("typed by the user"));
        QVERIFY(dialogs.Requests().isEmpty());
    }
    {
        // Restored while a big file is still being filled in: one fill, the text whole once.
        TfRawViewOfForm form;
        form.RawFileName = workspace.Path("big.txt");
        form.show();
        // Minimised and restored twice without waiting, so that showing it again falls into the
        // time when the file is still coming in.
        form.showMinimized();
        form.showNormal();
        form.showMinimized();
        form.showNormal();
        // One line for each record and an empty one after the last break. A second fill running
        // beside the first would give more lines than this.
        const int lines = int(big.count('\n')) + 1;
        QTRY_COMPARE_WITH_TIMEOUT(form.mmo->LineCount(), lines, 20000);
        QCoreApplication::processEvents();
        // Compared again after the pending events, so that a fill which goes on after the right
        // count was reached is noticed too.
        QCOMPARE(form.mmo->LineCount(), lines);
        QVERIFY(form.mmo->Text().startsWith("0yyy"));
        QVERIFY(dialogs.Requests().isEmpty());
    }
}

void AppTest::pipesAreRefusedWithoutWaiting() {
    Workspace workspace;
    ScriptedDialogs dialogs;
    ScriptedOpenDialog open;
    workspace.Write("FileTypes.txt", "T\r\n");
    // The type's layout file is a named pipe: the layout reads as the defaults.
    QDir().mkpath(workspace.LayoutPath(""));
    // No process writes to these pipes, so opening one in the ordinary way would wait without end.
    // The path goes through encodeName because mkfifo takes bytes.
    QCOMPARE(::mkfifo(QFile::encodeName(workspace.LayoutPath("T.ini")).constData(), 0600), 0);
    QCOMPARE(::mkfifo(QFile::encodeName(workspace.Path("data.pipe")).constData(), 0600), 0);
    TfTagFileViewer window;
    window.show();
    ChooseEntry(window, 0);
    QCOMPARE(Captions(window), QStringList(5, "?"));
    // A layout that is a pipe is passed over silently, like a missing one; only the data file and
    // the raw view report the refusal.
    QVERIFY(dialogs.Requests().isEmpty());
    // As a data file.
    OpenFile(window, open, workspace.Path("data.pipe"));
    QCOMPARE(dialogs.Requests().size(), 1);
    const QString refused = QString("Cannot open file \"%1\". It is not a regular file.")
                                .arg(workspace.Path("data.pipe"));
    QCOMPARE(dialogs.Requests()[0].text, refused);
    // The first load of this window failed, so the label still has the text it started with.
    QCOMPARE(window.lblRecCount->text(), QString("No Records"));
    // In the raw view: the error, then an empty area.
    dialogs.Clear();
    const QString text = RawViewText(workspace.Path("data.pipe"));
    QCOMPARE(text, QString());
    QCOMPARE(dialogs.Requests().size(), 1);
    QCOMPARE(dialogs.Requests()[0].text, refused);
}

void AppTest::namesAreNeverMarkup() {
    Workspace workspace;
    ScriptedOpenDialog open;
    workspace.Write("FileTypes.txt", "T\r\n");
    workspace.Write("x<b>bold.txt", "line\r\n");
    TfTagFileViewer window;
    window.show();
    ChooseEntry(window, 0);
    OpenFile(window, open, workspace.Path("x<b>bold.txt"));
    // What a screen reader reads is what the label shows: the name with its brackets.
    QAccessibleInterface* origin = QAccessible::queryAccessibleInterface(window.lblFileOrigin);
    QVERIFY(origin);
    QCOMPARE(origin->text(QAccessible::Name), workspace.Path("x<b>bold.txt"));
    // Checked for all labels of the window: a label left to guess its format could take the
    // brackets in a name for markup and hide part of the name.
    for (QLabel* label : window.findChildren<QLabel*>())
        QCOMPARE(label->textFormat(), Qt::PlainText);
    // A line break in a name shows as its picture: the label stays one line.
    workspace.Write("line\nbreak.txt", "line\r\n");
    OpenFile(window, open, workspace.Path("line\nbreak.txt"));
    // U+240A is the visible symbol for a line feed. Only the label shows it; the path kept for
    // opening the file has the real character, as checked below.
    QCOMPARE(window.lblFileOrigin->text(), workspace.Path("line\u240Abreak.txt"));
    QCOMPARE(window.lblFileOrigin->height(), window.lblRecCount->height());
    QCOMPARE(window.DataFilePath(), workspace.Path("line\nbreak.txt"));
    // The load's progress window names the file the same way.
    const std::unique_ptr<QProgressDialog> progress =
        MakeLoadProgress(&window, workspace.Path("x<b>bold.txt"));
    auto* label = progress->findChild<QLabel*>();
    QVERIFY(label);
    // The progress window names the file without its folder, and the brackets appear as they are.
    QCOMPARE(label->text(), QString("Loading x<b>bold.txt"));
    QCOMPARE(label->textFormat(), Qt::PlainText);
}

void AppTest::latin1CatalogueEntryFindsItsLayout() {
    Workspace workspace;
    ScriptedDialogs dialogs;
    ScriptedOpenDialog open;
    workspace.Write("FileTypes.txt", "Caf\xe9\r\n");
    // The layout file is named by the entry's own bytes.
    QDir().mkpath(workspace.LayoutPath(""));
    // The name is put together as bytes. The single byte E9 is not valid UTF-8, and a path given
    // to QFile as a QString would be encoded anew, so the file is written through the C library.
    const QByteArray layoutPath = QFile::encodeName(workspace.LayoutPath("")) + "/Caf\xe9.ini";
    {
        std::FILE* file = std::fopen(layoutPath.constData(), "wb");
        QVERIFY(file);
        const QByteArray layout = "[General]\r\nNumCols=2\r\n[ColNames]\r\nElCaption1=Menu\r\n"
                                  "[ColStartingPoints]\r\nElStart1=1\r\nElStart2=5\r\n"
                                  "[ColNumChars]\r\nElNumChars1=4\r\nElNumChars2=3\r\n";
        QCOMPARE(std::fwrite(layout.constData(), 1, size_t(layout.size()), file),
                 size_t(layout.size()));
        std::fclose(file);
    }
    workspace.Write("data.txt", "SoupTea\r\n");
    TfTagFileViewer window;
    window.show();
    // Bytes that are not UTF-8 are shown as Latin-1, so E9 appears as the letter it stands for
    // there.
    QCOMPARE(window.cmbxFileType->itemText(0), QString::fromLatin1("Caf\xe9"));
    ChooseEntry(window, 0);
    QCOMPARE(window.FileTypeName, QString::fromLatin1("Caf\xe9"));
    // The caption Menu can only come from the file written above, so it proves that the layout was
    // found by the entry's bytes. Element 2 has no caption and shows "?".
    QCOMPARE(Captions(window), (QStringList{"Menu", "?"}));
    OpenFile(window, open, workspace.Path("data.txt"));
    QCOMPARE(Row(window, 1), (QStringList{"Soup", "Tea"}));
    QVERIFY(dialogs.Requests().isEmpty());
}

void AppTest::gridLinesLieOutsideCellsAndCaptionsAtTopLeft() {
    Workspace workspace;
    ScriptedOpenDialog open;
    workspace.Write("FileTypes.txt", "T\r\n");
    workspace.WriteLayout("T.ini", "[General]\r\nNumCols=2\r\n[ColNames]\r\nElCaption1=HH\r\n"
                                   "[ColWidths]\r\nElWidth1=40\r\nElWidth2=30\r\n"
                                   "[ColStartingPoints]\r\nElStart1=1\r\n[ColNumChars]\r\n"
                                   "ElNumChars1=2\r\n");
    workspace.Write("data.txt", "HH\r\nHH\r\nHH\r\n");
    TfTagFileViewer window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ChooseEntry(window, 0);
    OpenFile(window, open, workspace.Path("data.txt"));
    RecordGrid* grid = window.strgrd;
    QCOMPARE(grid->ColumnWidth(0), 40);
    // Cells 24 pixels high and as wide as the layout says; the grid line after each.
    QCOMPARE(grid->CellRect(1, 0).top() - grid->CellRect(0, 0).top(), 25);
    // 40 pixels of cell and 1 of grid line, so column 1 begins at x 41.
    QCOMPARE(grid->CellRect(0, 1).left() - grid->CellRect(0, 0).left(), 41);
    // Only the viewport is pictured, so the coordinates of CellRect apply without any shift.
    const QImage image = grid->viewport()->grab().toImage();
    const QColor cream = RecordCellPainter::CellColour();
    const QColor band = RecordCellPainter::BandColour();
    // The captions fill y 0 to 23 and the grid line follows at 24. Column 1 of record 1 is
    // empty: cream from y 25 to 48, the grid line at 49, the band after.
    QCOMPARE(grid->CaptionRect(0), QRect(0, 0, 40, 24));
    // x 51 lies in column 1. The colour must change between 23, the last row of the caption, and
    // 24, the grid line.
    QVERIFY(image.pixelColor(41 + 10, 24) != image.pixelColor(41 + 10, 23));
    for (int y = 25; y < 49; ++y)
        QCOMPARE(image.pixelColor(41 + 10, y), cream);
    QVERIFY(image.pixelColor(41 + 10, 49) != cream && image.pixelColor(41 + 10, 49) != band);
    QCOMPARE(image.pixelColor(41 + 10, 50), band);
    for (int x = 41; x < 41 + 30; ++x)
        QCOMPARE(image.pixelColor(x, 35), cream);
    // x 40 is the vertical line between the two columns, at a height where both neighbours belong
    // to record 1.
    QVERIFY(image.pixelColor(40, 35) != cream);
    // The caption "HH" stands as high in its cell as the same text in a data cell: both at 2, 2.
    // Ink: the dark pixels of the text (the header's face may be shaded).
    auto dark = [](const QColor& c) { return c.lightness() < 110; };
    // Returns the distance from the top of the area to the first row with a dark pixel, or -1 if
    // there is none. The function after it does the same from the left edge.
    auto firstInkRow = [&](const QImage& picture, const QRect& area) {
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (dark(picture.pixelColor(x, y)))
                    return y - area.top();
        return -1;
    };
    auto firstInkColumn = [&](const QImage& picture, const QRect& area) {
        for (int x = area.left(); x <= area.right(); ++x)
            for (int y = area.top(); y <= area.bottom(); ++y)
                if (dark(picture.pixelColor(x, y)))
                    return x - area.left();
        return -1;
    };
    const QImage& header = image;
    // Both areas start 2 pixels in from their cell, at y 2 and y 27 = 25 + 2, and have the same
    // size, so the distances found in them can be compared directly.
    const QRect headerCell(2, 2, 30, 18); // inside the raised edge
    const QRect dataCell(2, 27, 30, 18);
    const int captionTop = firstInkRow(header, headerCell);
    const int textTop = firstInkRow(image, dataCell);
    // Without this check two empty areas would both give -1 and pass as equal.
    QVERIFY(textTop >= 0);
    QCOMPARE(captionTop, textTop);
    QCOMPARE(firstInkColumn(header, headerCell), firstInkColumn(image, dataCell));
}

void AppTest::enterPressesTheFocusedButton() {
    Workspace workspace;
    ScriptedDialogs dialogs;
    TfTagFileViewer window;
    window.show();
    // Keyboard focus needs an active window, so being exposed is not enough here.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.btnHelp->setFocus();
    QTest::keyClick(window.btnHelp, Qt::Key_Return);
    QCOMPARE(dialogs.Requests().size(), 1);
    QCOMPARE(dialogs.Requests()[0].text, QString(msg::HelpText));
    // Enter on the number pad is a key of its own and must press the button as well; the second
    // request in the count comes from it.
    QTest::keyClick(window.btnHelp, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(dialogs.Requests().size(), 2);
}

void AppTest::filesReportingNoSizeLoadWhole() {
    Workspace workspace;
    ScriptedDialogs dialogs;
    ScriptedOpenDialog open;
    workspace.Write("FileTypes.txt", "T\r\n");
    workspace.WriteLayout("T.ini", "[ColStartingPoints]\r\nElStart1=1\r\n[ColNumChars]\r\n"
                                   "ElNumChars1=5\r\n");
    TfTagFileViewer window;
    window.show();
    ChooseEntry(window, 0);
    // Files under /proc report the size 0 and have content.
    OpenFile(window, open, "/proc/self/status");
    QVERIFY(dialogs.Requests().isEmpty());
    // A load that trusted the reported size of 0 would stop with no records. The exact number of
    // lines depends on the system, so only a lower bound is checked.
    QVERIFY(window.strgrd->RowCount() > 5);
    QCOMPARE(Row(window, 1)[0], QString("Name:"));
}

// Supplies main() with a QApplication and runs the slots. The moc file is included after it
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(AppTest)
#include "test_app.moc"
