// The main window from the keyboard: the focus reaching the grid, the grid's context menu and
// cell details at the current cell, the Find and Go to windows, the record-length check's
// button, our message boxes' width and the keys window (F1).
#include "app/FileTypeComboBox.h"
#include "app/MainWindowKeys.h"
#include "grid/FindWindow.h"
#include "grid/RecordCopier.h"
#include "grid/RecordFinder.h"
#include "grid/RecordGrid.h"
#include "rawview/textarea/RawTextView.h"
#include "records/cutting/RecordLengths.h"
#include "records/model/CellDescription.h"
#include "records/model/RecordModel.h"
#include "ui/Fonts.h"
#include "ui/MessageDialog.h"
#include "ui/PlainTip.h"
#include "ui/ShortcutsWindow.h"
#include "TestSupport.h"
#include "app/TfTagFileViewer.h"
#include "editor/window/TfNewFileTypeDescriber.h"
#include "ui/WindowPlacement.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTimer>
#include <QTextDocument>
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

// The starts count from 1 and the fields follow each other without a gap: the last one begins at
// byte 9 and is 4 long, so a full record is 9 + 4 - 1 = 12 bytes. That 12 is what the
// record-length tests measure against.
const QByteArray Layout = "[General]\r\nNumCols=3\r\n[ColNames]\r\nElCaption1=One\r\n"
                          "ElCaption2=Two\r\nElCaption3=Three\r\n[ColStartingPoints]\r\n"
                          "ElStart1=1\r\nElStart2=5\r\nElStart3=9\r\n[ColNumChars]\r\n"
                          "ElNumChars1=4\r\nElNumChars2=4\r\nElNumChars3=4\r\n";

// The layout above with another caption for its first field.
QByteArray LayoutCaptioned(const QByteArray& caption) {
    // QByteArray::replace changes the object it is called on, so it works on a copy and the shared
    // Layout stays as it is for the other tests.
    return QByteArray(Layout).replace("ElCaption1=One", "ElCaption1=" + caption);
}

// A base class rather than members of Loaded: C++ builds the base before the derived members, so
// the type list, the layout and the data are on disk before Loaded makes its main window.
struct Files {
    Workspace workspace;
    explicit Files(const QByteArray& data, const QByteArray& layout = Layout) {
        workspace.Write("FileTypes.txt", "T\r\n");
        workspace.WriteLayout("T.ini", layout);
        workspace.Write("data.txt", data);
    }
};

// The main window with the records loaded, active, the focus in the file-type box.
struct Loaded : Files {
    // Members are built in this order and destroyed in reverse, so both scripted dialogs exist
    // before the window does and outlive it.
    ScriptedDialogs dialogs;
    ScriptedOpenDialog open;
    TfTagFileViewer window;
    explicit Loaded(const QByteArray& data = Data, const QByteArray& layout = Layout)
        : Files(data, layout) {
        // The order matters: the file type is chosen before the file is opened, and the path is
        // queued before the click that asks for it.
        window.show();
        ChooseComboEntry(window.cmbxFileType, 0);
        open.Queue(workspace.Path("data.txt"));
        QTest::mouseClick(window.btnOpenFile, Qt::LeftButton);
        QApplication::setActiveWindow(&window);
        // A widget reports hasFocus() only in the active window, so the focus checks of each test
        // depend on this wait.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.cmbxFileType->setFocus();
        QTRY_VERIFY(window.cmbxFileType->hasFocus());
    }
    RecordGrid* Grid() const { return window.strgrd; }
    GridCell Current() const { return window.strgrd->Selection().Current(); }
    // CellRect gives viewport coordinates. Menus and window frames are compared in screen
    // coordinates, so the corner is mapped and the size kept.
    QRect GlobalCell(GridCell cell) const {
        const QRect rect = Grid()->CellRect(cell.row, cell.column);
        return QRect(Grid()->viewport()->mapToGlobal(rect.topLeft()), rect.size());
    }
};

// Acts on the next modal window of type W once it is shown.
template <class W> void WhenShown(std::function<void(W*)> act) {
    QTimer::singleShot(0, [act] {
        // The cast gives null both for no modal window and for one of another type, so this waits
        // until the expected type is on top.
        QTRY_VERIFY(qobject_cast<W*>(QApplication::activeModalWidget()));
        act(qobject_cast<W*>(QApplication::activeModalWidget()));
    });
}

// Copies the texts out of the table, so the result can still be compared after the keys window and
// its owner are closed.
QList<ShortcutRow> Rows(const QTableWidget* table) {
    QList<ShortcutRow> rows;
    for (int r = 0; r < table->rowCount(); ++r)
        rows << ShortcutRow{table->item(r, 0)->text(), table->item(r, 1)->text()};
    return rows;
}

} // namespace

// QtTest runs the private slots in the order declared, and a slot ending in _data supplies the
// rows for the slot of the same name. Tests that need the main window build their own Loaded, so
// selection and focus start afresh. The clipboard and the tooltip belong to the whole application,
// which is why tests clear or hide them.
class KeyboardTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void commandsPutTheFocusInTheGrid_data();
    void commandsPutTheFocusInTheGrid();
    void f6GoesToTheGridAndBack();
    void copyFromTheTypeBox();
    void contextMenuAtTheCurrentCell_data();
    void contextMenuAtTheCurrentCell();
    void cellDetailsShownAsPlainText();
    void cellDetailsFromTheKeyboard();
    void placeAside_data();
    void placeAside();
    void findWindowLeavesTheHitInView();
    void checkRecordLengthsGoesToTheFirst_data();
    void checkRecordLengthsGoesToTheFirst();
    void goToButtonOfTheRealBox();
    void previousOddRecord();
    void goToRecordStaysOpenOnABadNumber();
    void goToPromptsAlike();
    void messageBoxShowsItsTitle_data();
    void messageBoxShowsItsTitle();
    void accessKeys_data();
    void accessKeys();
    void keysWindowOfEachWindow();
};

void KeyboardTest::initTestCase() {
    SetUpFonts();
}

void KeyboardTest::commandsPutTheFocusInTheGrid_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("row"); // the current row after the command
    // The test starts on row 4 (record 5) and searches for "need". Going down, row 5 holds "nee
    // dle", which is no match, and row 6 holds "NEEDLE", so the default search options ignore
    // case. Going up, the first match is "needle" in row 2.
    QTest::newRow("Find Next") << int(Qt::Key_F3) << 0 << 6;
    QTest::newRow("Find Previous") << int(Qt::Key_F3) << int(Qt::ShiftModifier) << 2;
    // From row 4 the nearest records that are not 12 bytes long are row 7 (23 bytes) below and row
    // 3 (5 bytes) above.
    QTest::newRow("Next Odd-Length Record") << int(Qt::Key_L) << int(Qt::ControlModifier) << 7;
    QTest::newRow("Previous Odd-Length Record")
        << int(Qt::Key_L) << int(Qt::ControlModifier | Qt::ShiftModifier) << 3;
    // Selecting everything leaves the current cell in the last of the ten rows, row 9.
    QTest::newRow("Select All") << int(Qt::Key_A) << int(Qt::ControlModifier) << 9;
}

void KeyboardTest::commandsPutTheFocusInTheGrid() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, row);
    Loaded f;
    f.window.Finder()->SetLastSearch("need", SearchOptions{});
    f.Grid()->SelectCell({4, 0});
    QVERIFY(f.window.cmbxFileType->hasFocus());
    // The key goes to the type box, not the grid, so this also proves that the shortcut works
    // while another control has the focus.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(f.Current().row, row);
    QVERIFY(f.Grid()->hasFocus());

    // Go to Record too.
    f.window.cmbxFileType->setFocus();
    // Set up before the trigger below, which returns only when the dialog has closed. Record 2 as
    // typed is row 1 of the grid.
    WhenShown<QInputDialog>([](QInputDialog* dialog) {
        dialog->setTextValue("2");
        dialog->accept();
    });
    f.window.Finder()->actGoToRecord->trigger();
    // The parentheses are needed: the preprocessor does not treat braces as grouping, so the comma
    // inside GridCell{1, 0} would split the macro's arguments.
    QCOMPARE(f.Current(), (GridCell{1, 0}));
    // Waits instead of checking at once, since the focus comes back only after the main window is
    // active again behind the closed dialog.
    QTRY_VERIFY(f.Grid()->hasFocus());
}

void KeyboardTest::f6GoesToTheGridAndBack() {
    Loaded f;
    QVERIFY(f.window.cmbxFileType->hasFocus());
    // Loading a file selects nothing, so F6 has to choose a cell itself; without one the arrow
    // keys would have no starting point.
    QVERIFY(!f.Current().IsValid());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
    QVERIFY(f.Grid()->hasFocus());
    QCOMPARE(f.Current(), (GridCell{0, 0})); // a cell to go on from
    // The arrow keys now move in the grid, and F6 goes back to the type box.
    QTest::keyClick(f.Grid(), Qt::Key_Down);
    QCOMPARE(f.Current(), (GridCell{1, 0}));
    QTest::keyClick(f.Grid(), Qt::Key_F6);
    QVERIFY(f.window.cmbxFileType->hasFocus());
    // From another control F6 comes back to that control, and keeps the grid's cell.
    f.window.btnViewRawFile->setFocus();
    // The button differs from the type box used above, so a fixed way back to the type box would
    // fail here. The cell is still row 1, which shows that F6 picks the first cell only when none
    // is current.
    QTest::keyClick(f.window.btnViewRawFile, Qt::Key_F6);
    QVERIFY(f.Grid()->hasFocus());
    QCOMPARE(f.Current(), (GridCell{1, 0}));
    QTest::keyClick(f.Grid(), Qt::Key_F6);
    QVERIFY(f.window.btnViewRawFile->hasFocus());
}

void KeyboardTest::copyFromTheTypeBox() {
    Loaded f;
    QClipboard* clipboard = QApplication::clipboard();
    // No selection in the grid: Ctrl+C in the type box copies the box's text, as in any box.
    QLineEdit* box = f.window.cmbxFileType->lineEdit();
    QVERIFY(box);
    box->setFocus();
    box->selectAll();
    // Emptied before each copy, so text left from an earlier copy cannot make the comparison pass.
    clipboard->clear();
    QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(clipboard->text(), QString("T"));
    // The user's steps: cells selected in the grid, then Tab on into the type box.
    f.Grid()->SelectCell({0, 1});
    // The second argument extends the selection from the cell chosen before: rows 0 to 1 by
    // columns 1 to 2, four cells in all.
    f.Grid()->SelectCell({1, 2}, true);
    box->setFocus();
    box->selectAll();
    clipboard->clear();
    QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
    // The grid's selection wins over the box's selected "T". Cells are parted by tabs and each row
    // ends in a line feed, the last one too.
    QCOMPARE(clipboard->text(), QString("bbbb\tCCCC\nBBBB\tcccc\n"));
    QVERIFY(box->hasFocus()); // copying moves no focus
}

void KeyboardTest::contextMenuAtTheCurrentCell_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Menu key") << int(Qt::Key_Menu) << 0;
    QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
}

void KeyboardTest::contextMenuAtTheCurrentCell() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    Loaded f;
    f.Grid()->SelectCell({2, 1});
    f.Grid()->setFocus();
    // Taken before the key press, as the place the menu is expected to open at.
    const QRect cell = f.GlobalCell({2, 1});
    QPoint menuAt;
    QList<QAction*> shown;
    // WhenShown looks for modal windows, but a menu is a popup, so this needs its own timer.
    // Position and actions are read before close(), while the menu is still on the screen.
    QTimer::singleShot(0, [&] {
        QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        menuAt = menu->geometry().topLeft();
        shown = menu->actions();
        menu->close();
    });
    QTest::keyClick(f.Grid(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QTRY_VERIFY(!QApplication::activePopupWidget());
    // Compares the action pointers and their order: the menu shows the grid's own actions, not
    // copies of them.
    QCOMPARE(shown, f.Grid()->actions());
    // Under the current cell's left end, not over the middle of the grid.
    QCOMPARE(menuAt.x(), cell.left());
    // QRect::bottom() is the last pixel row inside the cell, so the menu may start one or two
    // pixels below it, and never on the cell itself.
    QVERIFY2(menuAt.y() > cell.bottom() && menuAt.y() <= cell.bottom() + 2,
             qPrintable(QString("menu at %1, cell bottom %2").arg(menuAt.y()).arg(cell.bottom())));
}

void KeyboardTest::cellDetailsShownAsPlainText() {
    // A caption that looks like markup is shown as the text it is, line breaks kept.
    Loaded f(Data, LayoutCaptioned("<b>One</b>  <i>"));
    f.Grid()->SelectCell({0, 0});
    QToolTip::hideText();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_I, Qt::ControlModifier);
    const QString details = DescribeCell(*f.Grid()->Records(), 0, 0) +
                            "\nRight-click or Shift+F10 for more.";
    // Makes sure the case is a real one: if Qt did not take these details for rich text, the
    // comparisons below would prove nothing about markup.
    QVERIFY2(Qt::mightBeRichText(details), qPrintable(details));
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), PlainTipText(details));
    QTextDocument shown;
    // A tooltip with markup is laid out as HTML, so rendering the text the same way and reading it
    // back gives what the user sees.
    shown.setHtml(QToolTip::text());
    QCOMPARE(shown.toPlainText(), details);
    QToolTip::hideText();
    // Text without anything like a tag is handed on as it is.
    const QString plain = "Record 3, bytes 1-4 > 0\nnext";
    QCOMPARE(PlainTipText(plain), plain);
}

void KeyboardTest::cellDetailsFromTheKeyboard() {
    Loaded f;
    f.Grid()->SelectCell({0, 1});
    f.window.cmbxFileType->setFocus();
    QToolTip::hideText();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_I, Qt::ControlModifier);
    const QString details = DescribeCell(*f.Grid()->Records(), 0, 1) +
                            "\nRight-click or Shift+F10 for more.";
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), details);
    QVERIFY(f.Grid()->hasFocus());
    // Next Odd-Length Record shows the odd record's details by itself: why it is odd.
    QToolTip::hideText();
    // Qt hides a tooltip after a short delay. Without this wait the old tip could still be visible
    // and satisfy the check after the next key.
    QTRY_VERIFY(!QToolTip::isVisible());
    QTest::keyClick(f.Grid(), Qt::Key_L, Qt::ControlModifier);
    // From row 0 the first odd record is row 3, "short" with 5 bytes. The column stays 1, so the
    // user keeps their place across the record.
    QCOMPARE(f.Current(), (GridCell{3, 1}));
    QTRY_VERIFY(QToolTip::isVisible());
    QVERIFY2(QToolTip::text().contains("Record length 5 bytes; the layout's records are 12 bytes"),
             qPrintable(QToolTip::text()));
    QToolTip::hideText();
}

void KeyboardTest::placeAside_data() {
    QTest::addColumn<QRect>("owner");
    QTest::addColumn<QRect>("avoid");
    QTest::addColumn<QPoint>("at");
    const QRect screen(0, 0, 1280, 1024); // the frame is 300 x 200
    // 10 + 800 = 810, and 810 + 300 = 1110 still fits in 1280, so the frame stands right of the
    // owner with their tops level.
    QTest::newRow("right of the owner") << QRect(10, 10, 800, 640) << QRect() << QPoint(810, 10);
    // The right side would end at 1200 + 300 = 1500, past the screen, so the left is taken: 400 -
    // 300 = 100.
    QTest::newRow("left of the owner") << QRect(400, 10, 800, 640) << QRect() << QPoint(100, 10);
    // Right would end at 1500 and left would start at -200. Below starts at 10 + 640 = 650 and
    // ends at 850, inside 1024.
    QTest::newRow("below the owner") << QRect(100, 10, 1100, 640) << QRect() << QPoint(100, 650);
    // Now below fails too, because the owner ends at 1024, so the frame goes above: 300 - 200 =
    // 100.
    QTest::newRow("above the owner") << QRect(100, 300, 1100, 724) << QRect() << QPoint(100, 100);
    // The owner fills the screen, so no side is free and the corners are tried. The top right
    // frame (980, 0, 300 x 200) would cover the cell at (1000, 20); the bottom right one starts at
    // 1280 - 300 = 980 and 1024 - 200 = 824.
    QTest::newRow("a corner clear of the cell")
        << QRect(0, 0, 1280, 1024) << QRect(1000, 20, 100, 24) << QPoint(980, 824);
    // With the whole screen to avoid, no corner is clear, and the result must still lie on the
    // screen.
    QTest::newRow("top right when nothing is clear")
        << QRect(0, 0, 1280, 1024) << QRect(0, 0, 1280, 1024) << QPoint(980, 0);
}

void KeyboardTest::placeAside() {
    QFETCH(QRect, owner);
    QFETCH(QRect, avoid);
    QFETCH(QPoint, at);
    QCOMPARE(PlaceAside(owner, QSize(300, 200), QRect(0, 0, 1280, 1024), avoid), at);
}

void KeyboardTest::findWindowLeavesTheHitInView() {
    Loaded f;
    const QRect screen = f.window.screen()->availableGeometry();
    QList<bool> covered;
    QList<bool> onScreen;
    QStringList notes;
    // Results are only collected here and compared after the window has closed. A failing check
    // inside the lambda would leave it before the Escape, and the modal Find window would stay
    // open.
    WhenShown<FindWindow>([&](FindWindow* find) {
        find->edtFindText->setText("need");
        for (int i = 0; i < 5; ++i) {
            QTest::mouseClick(find->btnFindNext, Qt::LeftButton);
            notes << find->lblNote->text();
            // Worked out anew after each hit, as both the grid's scroll position and the Find
            // window's place may have changed. The frame geometry includes the title bar.
            covered << find->frameGeometry().intersects(f.GlobalCell(f.Current()));
            onScreen << screen.contains(find->frameGeometry());
        }
        find->edtFindText->setText("zebra");
        QTest::mouseClick(find->btnFindNext, Qt::LeftButton);
        notes << find->lblNote->text();
        QTest::keyClick(find, Qt::Key_Escape);
    });
    f.window.Finder()->actFind->trigger();
    QCOMPARE(covered, (QList<bool>{false, false, false, false, false}));
    QCOMPARE(onScreen, (QList<bool>{true, true, true, true, true}));
    // "needneedneed" in record 10 gives three hits, one in each field, so the search goes on
    // within a record and not just from record to record.
    QCOMPARE(notes, (QStringList{"Record 3, Two", "Record 7, Two", "Record 10, One",
                                 "Record 10, Two", "Record 10, Three", "Not found"}));
    QVERIFY(f.dialogs.Requests().isEmpty()); // "Not found" is no message box
    QTRY_VERIFY(f.Grid()->hasFocus());      // the hit is where the keys go on from
}

void KeyboardTest::checkRecordLengthsGoesToTheFirst_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("row");
    // The start is row 8, column 2. The second button moves to row 3, the first odd record; OK
    // must leave the current cell where it was.
    QTest::newRow("Go to Record 4") << int(MessageAnswer::Other) << 3;
    QTest::newRow("OK") << int(MessageAnswer::Ok) << 8;
}

void KeyboardTest::checkRecordLengthsGoesToTheFirst() {
    QFETCH(int, answer);
    QFETCH(int, row);
    Loaded f;
    f.Grid()->SelectCell({8, 2});
    // The answer has to be queued before the key press, since the command asks for it while the
    // key is being handled.
    f.dialogs.Queue(MessageAnswer(answer));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_K,
                    Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(f.dialogs.Requests().size(), 1);
    const MessageRequest& request = f.dialogs.Requests()[0];
    QCOMPARE(request.text, QString("2 of 10 records are not 12 bytes long: shortest 5, longest "
                                   "23; first at record 4."));
    QCOMPARE(request.buttons, MessageButtons::Ok);
    // The second button's caption names the record it goes to, counted from 1, so row 3 appears as
    // 4.
    QCOMPARE(request.otherButton, QString("&Go to Record 4"));
    QCOMPARE(f.Current(), (GridCell{row, 2}));
    // The focus moves only together with the cell: after a plain OK it stays out of the grid.
    if (row == 3)
        QTRY_VERIFY(f.Grid()->hasFocus());
    else
        QVERIFY(!f.Grid()->hasFocus());
    QToolTip::hideText();
}

void KeyboardTest::goToButtonOfTheRealBox() {
    Loaded f;
    // The real box: its second button goes to the first odd record, the focus in the grid.
    // (That the cell's tooltip then shows needs a window manager's activation; it is seen under
    // openbox.)
    const MessageHandler scripted = SetMessageHandler({});
    QToolTip::hideText();
    WhenShown<QMessageBox>([](QMessageBox* box) {
        auto* goTo = box->findChild<QPushButton*>("btnOther");
        QVERIFY(goTo);
        QCOMPARE(goTo->text(), QString("&Go to Record 4"));
        QVERIFY(box->defaultButton() != goTo); // OK stays the default
        goTo->click();
    });
    f.window.Finder()->actCheckRecordLengths->trigger();
    SetMessageHandler(scripted);
    // No cell was current before, so the jump lands in column 0.
    QCOMPARE(f.Current(), (GridCell{3, 0}));
    // The window manager makes the main window active again once the box is gone.
    if (!f.window.isActiveWindow())
        QApplication::setActiveWindow(&f.window);
    QTRY_VERIFY(f.Grid()->hasFocus());
    QToolTip::hideText();
}

void KeyboardTest::previousOddRecord() {
    Loaded f;
    f.Grid()->SelectCell({9, 1});
    QAction* previous = f.window.Finder()->actPreviousOddRecord;
    QCOMPARE(previous->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L));
    QVERIFY(f.Grid()->actions().contains(previous)); // in the context menu
    previous->trigger();
    // Row 9 to row 7 to row 3, with the column kept at 1. The third trigger finds nothing above
    // row 3, leaves the cell alone and gives the single message counted below, so the first two
    // moves showed none.
    QCOMPARE(f.Current(), (GridCell{7, 1}));
    previous->trigger();
    QCOMPARE(f.Current(), (GridCell{3, 1}));
    previous->trigger();
    QCOMPARE(f.Current(), (GridCell{3, 1}));
    QCOMPARE(f.dialogs.Requests().size(), 1);
    QCOMPARE(f.dialogs.Requests()[0].text,
             QString("There is no odd-length record before record 4."));
    // The core, with the odd rows kept and with them too many to keep.
    const LoadedText& text = *f.Grid()->Records()->Text();
    // The data has two odd records. The first limit holds both; a limit of 1 cannot, so the answer
    // must then come from the text itself and still be the same.
    for (const std::size_t kept : {std::size_t{1} << 22, std::size_t{1}}) {
        const RecordLengthCheck check = CheckRecordLengths(text, 12, kept);
        // The row given is not searched itself: from 10, one past the last row, the answer is 7,
        // from 7 it is 3, and from 3 it is -1 for none.
        QCOMPARE(PreviousOddRecord(text, check, 10), 7);
        QCOMPARE(PreviousOddRecord(text, check, 7), 3);
        QCOMPARE(PreviousOddRecord(text, check, 3), -1);
        QCOMPARE(PreviousOddRecord(text, check, 0), -1);
    }
    QToolTip::hideText();
}

void KeyboardTest::goToRecordStaysOpenOnABadNumber() {
    Loaded f;
    f.Grid()->SelectCell({4, 2});
    bool stayedOpen = false;
    QString selected;
    WhenShown<QInputDialog>([&](QInputDialog* dialog) {
        dialog->setTextValue("11");
        // There are ten records, so 11 is just past the range and accept() must not close the
        // dialog.
        dialog->accept();
        stayedOpen = dialog->isVisible();
        auto* box = dialog->findChild<QLineEdit*>();
        selected = box->selectedText();
        // Typing replaces the selected number.
        QTest::keyClicks(box, "7");
        // Had the 7 been added to the old text, the box would hold "117" or similar and be refused
        // again. As typed it is record 7, which is row 6, column 0, although column 2 was current
        // before.
        QTest::keyClick(box, Qt::Key_Return);
    });
    f.window.Finder()->actGoToRecord->trigger();
    QVERIFY(stayedOpen);
    QCOMPARE(selected, QString("11"));
    QCOMPARE(f.dialogs.Requests().size(), 1);
    QCOMPARE(f.dialogs.Requests()[0].text,
             QString("\"11\" is no record number. Enter a number from 1 to 10."));
    QCOMPARE(f.Current(), (GridCell{6, 0}));
    QTRY_VERIFY(f.Grid()->hasFocus());
}

void KeyboardTest::goToPromptsAlike() {
    // Ten thousand is enough to show the thousands separator. The last line ends in a line break
    // too, which starts no new record but does count as a line in the raw view.
    QByteArray many;
    for (int i = 0; i < 10000; ++i)
        many += "AAAAbbbbCCCC\n";
    Loaded f(many);
    QString recordPrompt;
    WhenShown<QInputDialog>([&](QInputDialog* dialog) {
        recordPrompt = dialog->labelText();
        dialog->reject();
    });
    f.window.Finder()->actGoToRecord->trigger();
    QCOMPARE(recordPrompt, QString("Record number (1 to 10,000):"));
    // The raw view counts the empty line after the last line break too.
    RawTextView view;
    view.SetText(QString::fromLatin1(many));
    QString linePrompt;
    WhenShown<QInputDialog>([&](QInputDialog* dialog) {
        linePrompt = dialog->labelText();
        dialog->reject();
    });
    view.AskGoToLine();
    QCOMPARE(linePrompt, QString("Line number (1 to 10,001):"));
}

void KeyboardTest::messageBoxShowsItsTitle_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("other");
    // The texts are kept short so that a box sized to its text alone could come out narrower than
    // its title.
    QTest::newRow("Information, short text") << int(MessageKind::Information) << "Not found" << "";
    QTest::newRow("Warning, one word") << int(MessageKind::Warning) << "No." << "";
    QTest::newRow("with a second button")
        << int(MessageKind::Information) << "1 of 2 records are odd." << "&Go to Record 2";
}

void KeyboardTest::messageBoxShowsItsTitle() {
    QFETCH(int, kind);
    QFETCH(QString, text);
    QFETCH(QString, other);
    QWidget owner;
    owner.show();
    int width = 0;
    int needed = 0;
    QString title;
    // Measured while the box is open, as it is gone when the call below returns. This test builds
    // no Loaded and so scripts no answers: the real box has to be closed from here.
    WhenShown<QMessageBox>([&](QMessageBox* box) {
        width = box->width();
        title = box->windowTitle();
        needed = TitleBarWidth(title);
        if (auto* second = box->findChild<QPushButton*>("btnOther"))
            second->click();
        else
            box->accept();
    });
    const MessageAnswer answer =
        other.isEmpty() ? ShowMessage(MessageKind(kind), text)
                        : ShowMessageWithButton(MessageKind(kind), text, other);
    QCOMPARE(title, CaptionOf(MessageKind(kind)));
    QVERIFY2(width >= needed, qPrintable(QString("%1 < %2").arg(width).arg(needed)));
    // Guards the check above: the width asked for must be more than the bare title text, leaving
    // room for the rest of the title bar.
    QVERIFY(needed > QFontMetrics(QApplication::font()).horizontalAdvance(title));
    QCOMPARE(answer, other.isEmpty() ? MessageAnswer::Ok : MessageAnswer::Other);
}

void KeyboardTest::accessKeys_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("key");
    QTest::newRow("first letter") << "&Find..." << "F";
    // The key is given in upper case whatever the caption has, to match how it is written in a
    // shortcut such as Alt+C.
    QTest::newRow("inside, lower case") << "Match &case" << "C";
    // In Qt a doubled ampersand stands for a shown one, so the pair is skipped and the search goes
    // on to the next single one. An ampersand with no letter after it, as in the last row, gives
    // no key.
    QTest::newRow("ampersand shown") << "Fish && &Chips" << "C";
    QTest::newRow("none") << "Close" << "";
    QTest::newRow("ampersand at the end") << "Close&" << "";
}

void KeyboardTest::accessKeys() {
    QFETCH(QString, caption);
    QFETCH(QString, key);
    QCOMPARE(AccessKeyOf(caption), key);
}

void KeyboardTest::keysWindowOfEachWindow() {
    Loaded f;
    // Has to come before the first F1 below, which relies on it to open the list of keys.
    InstallShortcutsHelp();
    // The main window's list: its commands, the grid's context menu, its access keys, F6, F1.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    auto* keys = f.window.findChild<ShortcutsWindow*>();
    QVERIFY(keys);
    QTRY_VERIFY(keys->isVisible());
    const QList<ShortcutRow> rows = Rows(keys->tblKeys);
    // Checks for chosen rows only, so a command added to the window later does not break the test.
    for (const ShortcutRow& row :
         {ShortcutRow{"Ctrl+Shift+K", "Check Record Lengths (context menu)"},
          ShortcutRow{"Ctrl+I", "Cell Details (context menu)"},
          ShortcutRow{"Ctrl+E", "Export... (context menu)"},
          ShortcutRow{"Alt+O", "Open a Specific File (button)"},
          ShortcutRow{"Alt+H", "Help (button)"},
          ShortcutRow{"F6", "To the grid and back to where the focus was"},
          ShortcutRow{"F1", "This list of keys"}})
        QVERIFY2(rows.contains(row), qPrintable(row.keys + " " + row.command));
    QCOMPARE(keys->windowTitle(), QString("Keys of Lintavo"));
    QVERIFY(keys->tblKeys->editTriggers() == QAbstractItemView::NoEditTriggers);
    // Esc closes it; the main window stays.
    QTest::keyClick(keys->tblKeys, Qt::Key_Escape);
    QVERIFY(!keys->isVisible());
    QVERIFY(f.window.isVisible());

    // The Find window's list: its buttons, boxes and check boxes with their access keys.
    QList<ShortcutRow> findRows;
    // The Find window is modal, so its keys window is opened, read and closed from inside the
    // handler; the rows are copied out for the comparison after it.
    WhenShown<FindWindow>([&](FindWindow* find) {
        QTest::keyClick(find->edtFindText, Qt::Key_F1);
        auto* shown = find->findChild<ShortcutsWindow*>();
        QVERIFY(shown && shown->isVisible());
        findRows = Rows(shown->tblKeys);
        QTest::keyClick(shown->tblKeys, Qt::Key_Escape);
        QVERIFY(!shown->isVisible());
        QVERIFY(find->isVisible()); // Esc closed the keys window only
        find->close();
    });
    f.window.Finder()->actFind->trigger();
    for (const ShortcutRow& row : {ShortcutRow{"Alt+N", "Find Next (button)"},
                                   ShortcutRow{"Alt+C", "Match case (on or off)"},
                                   ShortcutRow{"Alt+W", "to the box \"Find what:\""},
                                   ShortcutRow{"Esc", "Close"}})
        QVERIFY2(findRows.contains(row), qPrintable(row.keys + " " + row.command));

    // The layout editor's: only the controls shown, and its own keys.
    TfNewFileTypeDescriber editor;
    editor.show();
    QTest::keyClick(editor.edtFileTypeName, Qt::Key_F1);
    auto* editorKeys = editor.findChild<ShortcutsWindow*>();
    QVERIFY(editorKeys && editorKeys->isVisible());
    const QList<ShortcutRow> editorRows = Rows(editorKeys->tblKeys);
    QVERIFY(editorRows.contains((ShortcutRow{"Alt+C", "Create Layout (button)"})));
    QVERIFY(editorRows.contains((ShortcutRow{"Up, Down", "One more or one less in a number box"})));
    // The opposite case: this row must be missing, because the control it belongs to is not shown
    // in the editor.
    QVERIFY(!editorRows.contains((ShortcutRow{"Alt+F", "Find... (context menu)"})));
    editorKeys->close();
}

// Supplies main() with a QApplication, which widgets need. The .moc include after it is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(KeyboardTest)
#include "test_keyboard.moc"
