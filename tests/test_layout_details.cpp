// The Layout Details window driven from the main window: opened through its command and through
// a caption's own menu, a type changed and saved, a bad row refused, the question on closing
// with unsaved changes, a caption saved into the grid, and every control reached by Tab.
#include "app/FileTypeComboBox.h"
#include "grid/details/ElementDetailsRow.h"
#include "grid/details/LayoutDetailsOpener.h"
#include "grid/details/LayoutDetailsWindow.h"
#include "grid/RecordGrid.h"
#include "records/model/RecordModel.h"
#include "store/IniFile.h"
#include "store/Layout.h"
#include "store/LayoutLocation.h"
#include "ui/Fonts.h"
#include "ui/ShortcutsWindow.h"
#include "TestSupport.h"
#include "app/TfTagFileViewer.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>
#include <functional>

using namespace lintavo;
using namespace lintavo::test;

namespace {

// Records of 25 bytes: Code 1-4, Name 5-20, Amount 21-25.
const QByteArray Data = "0001Smith           12345\r\n"
                        "0002Jones           00042\r\n"
                        "0003Brown           99999\r\n";

// The ends follow from start + length - 1: bytes 4, 20 and 25, which is exactly a record of Data.
// There is no [Records] or [ElementTypes] section, so tests using this begin with text elements
// and records that are lines. The three widths differ, so a width landing in the wrong row shows
// up.
const QByteArray LayoutText =
    "[General]\r\nNumCols=3\r\n[ColNames]\r\nElCaption1=Code\r\nElCaption2=Name\r\n"
    "ElCaption3=Amount\r\n[ColWidths]\r\nElWidth1=40\r\nElWidth2=120\r\nElWidth3=60\r\n"
    "[ColStartingPoints]\r\nElStart1=1\r\nElStart2=5\r\nElStart3=21\r\n[ColNumChars]\r\n"
    "ElNumChars1=4\r\nElNumChars2=16\r\nElNumChars3=5\r\n";

// `count` elements of 2 bytes; element `named` is "Amount & Co".
QByteArray WideLayout(int count = 27, int named = 25) {
    // NumCols has to match the number of keys the loops below write. Records of Data are 25 bytes
    // long, so with the default count the elements from the 13th (bytes 25-26) on reach past their
    // end; tests using this layout therefore look at captions and rows, not at cell values.
    QByteArray text = "[General]\r\nNumCols=" + QByteArray::number(count) + "\r\n[ColNames]\r\n";
    // The ampersand in the named caption is deliberate: menu text treats a single one as a
    // mnemonic mark, so it shows whether the caption is escaped on its way into a menu.
    for (int k = 1; k <= count; ++k)
        text += "ElCaption" + QByteArray::number(k) + "=" +
                (k == named ? QByteArray("Amount & Co") : "F" + QByteArray::number(k)) + "\r\n";
    text += "[ColStartingPoints]\r\n";
    // Elements lie end to end: element 1 starts at byte 1, element 2 at 3, element 25 at 49.
    for (int k = 1; k <= count; ++k)
        text += "ElStart" + QByteArray::number(k) + "=" + QByteArray::number(2 * k - 1) + "\r\n";
    text += "[ColNumChars]\r\n";
    for (int k = 1; k <= count; ++k)
        text += "ElNumChars" + QByteArray::number(k) + "=2\r\n";
    return text;
}

// The same records in code page 037 with Amount packed (+123.45 and -0.42), CR LF after each.
const QByteArray EbcdicData = QByteArray::fromHex("F0F0F0F1E29489A3884040404040404040404040"
                                                  "000012345C0D0A"
                                                  "F0F0F0F2D1969585A24040404040404040404040"
                                                  "000000042D0D0A");

// Must be built before the main window, so that the type list, the layout and the data are already
// on disk when the window looks for them. T is the single type in the list, which is why tests
// choose entry 0 of the file-type box.
struct Files {
    Workspace workspace;
    Files(const QByteArray& layout, const QByteArray& data = Data) {
        workspace.Write("FileTypes.txt", "T\r\n");
        workspace.WriteLayout("T.ini", layout);
        workspace.Write("data.txt", data);
    }
};

// The main window with type T chosen and the data file loaded.
struct Loaded : Files {
    // Member order matters. The Files base is constructed first, then the scripted dialogs, then
    // the window, so the window finds its files and its dialogs already replaced. Destruction runs
    // the other way: the window goes while both still exist.
    ScriptedDialogs dialogs;
    ScriptedOpenDialog open;
    TfTagFileViewer window;
    explicit Loaded(const QByteArray& layout = LayoutText, const QByteArray& data = Data)
        : Files(layout, data) {
        // A window that does not become active gives a warning and not a failure here; WithDetails
        // activates the details window itself before its steps depend on the focus.
        window.show();
        if (!QTest::qWaitForWindowActive(&window))
            qWarning("the main window is not active");
        ChooseComboEntry(window.cmbxFileType, 0);
        // The path is queued before the click because mouseClick handles the press at once, and
        // the open dialog asks for its answer during it.
        open.Queue(workspace.Path("data.txt"));
        QTest::mouseClick(window.btnOpenFile, Qt::LeftButton);
    }
    // Tests trigger the same action object that the grid's menu holds, so the command's enabled
    // state counts: triggering a disabled action does nothing.
    QAction* Action() const { return window.Details()->actLayoutDetails; }
    // The raw bytes, for checking exact text and for proving that a refused or cancelled save left
    // the file untouched. ReadBack instead goes through the program's own reader, to show that
    // what was saved can be read as meant.
    QByteArray LayoutFile() const { return workspace.ReadLayout("T.ini"); }
    Layout ReadBack() const {
        IniFile file = OpenLayoutFile("T");
        return ReadLayout(file);
    }
};

// Runs `steps` on the Layout Details window once it is shown by `open`, and closes it without
// a question if they leave it open. False when no window was shown.
bool WithDetails(const std::function<void()>& open,
                 const std::function<void(LayoutDetailsWindow&)>& steps) {
    // `open` must not return until the window has closed: the timer's code refers to locals of
    // this function, and `ran` is read as soon as `open` is back.
    bool ran = false;
    std::function<void()> act = [&] {
        // Looks for the window again every 10 ms until it is the active modal widget. That covers
        // a detour before it appears, such as a caption menu that first has to be answered.
        auto* details = qobject_cast<LayoutDetailsWindow*>(QApplication::activeModalWidget());
        if (!details) {
            QTimer::singleShot(10, act);
            return;
        }
        // Set before the steps run, so the result says that the window was shown, not that the
        // steps passed. A failed check inside `steps` returns from that lambda alone and is
        // recorded by Qt Test.
        ran = true;
        // Offscreen, the closed list of the file-type box can stay the active window.
        details->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), details);
        steps(*details);
        // Also reached when a check in `steps` fails and returns early. Without it the window
        // would stay open and `open` would not come back. It calls done() and not close(), since
        // close() may ask about unsaved changes and use up an answer the test had queued.
        if (details->isVisible())
            details->done(QDialog::Rejected);
    };
    // Queued before `open` is called, because a modal window keeps control inside `open`; the
    // timer then fires in that window's own event loop.
    QTimer::singleShot(0, act);
    open();
    return ran;
}

// Finds the entry by the kind stored as its data, so the order and wording of the list do not
// matter. Changing the index sends the box's usual signal, which is what lets the row swap its
// controls and measure its width as it would for a user.
void SetType(ElementDetailsRow* row, ElementKind kind) {
    row->cmbxType->setCurrentIndex(row->cmbxType->findData(static_cast<int>(kind)));
}

} // namespace

// Each test function builds its own workspace and main window, so none relies on what another
// saved. A slot ending in _data supplies the rows for the function of the same name, which Qt Test
// then runs once per row.
class LayoutDetailsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void commandNeedsAFileType();
    void typeChangedAndSaved();
    void widthMeasuredEditedAndSaved();
    void badRowRefusedAndNothingWritten();
    void closingWithChanges_data();
    void closingWithChanges();
    void captionMenuOpensAtItsElement_data();
    void captionMenuOpensAtItsElement();
    void savedCaptionShowsInTheGrid();
    void tabReachesEveryControl();
    void wheelScrollsRatherThanChangesAValue();
    void everyRowInViewHasItsControls();
};

void LayoutDetailsTest::initTestCase() {
    // Qt Test calls this slot once before the other tests, so the fonts are in place before a
    // window is built or a width is measured.
    SetUpFonts();
}

void LayoutDetailsTest::commandNeedsAFileType() {
    // Uses Files and not Loaded, because Loaded already chooses a type and the command has to be
    // seen disabled first.
    Files files(LayoutText);
    ScriptedDialogs dialogs;
    TfTagFileViewer window;
    window.show();
    QAction* action = window.Details()->actLayoutDetails;
    QCOMPARE(action->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D));
    QVERIFY(!action->isEnabled());
    QVERIFY(window.strgrd->actions().contains(action)); // on the grid's context menu
    // The keys window lists it among the context menu's commands.
    const QList<ShortcutRow> rows = ShortcutRowsOf(&window);
    // The key is turned into native text here as well, so the comparison holds on platforms that
    // write key names differently.
    QVERIFY(rows.contains(ShortcutRow{
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D).toString(QKeySequence::NativeText),
        "Layout Details... (context menu)"}));
    ChooseComboEntry(window.cmbxFileType, 0);
    QVERIFY(action->isEnabled());
    // No other command of the window has the key.
    for (const QAction* other : window.findChildren<QAction*>())
        if (other != action)
            QVERIFY2(other->shortcut() != action->shortcut(), qPrintable(other->text()));
    QVERIFY(dialogs.Requests().isEmpty());
}

void LayoutDetailsTest::typeChangedAndSaved() {
    // The data and the layout disagree at first: the bytes are EBCDIC with a packed amount, while
    // the layout says text in lines. The steps below correct the layout, and the grid's values at
    // the end show that the correction took effect.
    Loaded f(LayoutText, EbcdicData);
    QVERIFY(f.Action()->isEnabled());
    RecordGrid* grid = f.window.strgrd;
    // Makes column 1 the current cell, from which the window takes its starting row. Table rows
    // and grid columns count from 0 and Row() counts from 1, so row 1 is element 2.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(0, 1).center());
    const bool shown = WithDetails(
        [&] { f.Action()->trigger(); },
        [&](LayoutDetailsWindow& w) {
            QCOMPARE(w.windowTitle(), QString("Layout Details - T"));
            QCOMPARE(w.objectName(), QString("LayoutDetailsWindow"));
            QCOMPARE(w.ElementCount(), 3);
            QCOMPARE(w.tblElements->currentRow(), 1); // the current cell's element
            QCOMPARE(w.Row(3)->edtCaption->text(), QString("Amount"));
            QCOMPARE(w.Row(3)->spnStart->value(), 21);
            QCOMPARE(w.Row(3)->spnLength->value(), 5);
            // Lines: no record length, no RDW choices.
            QVERIFY(!w.spnRecordLength->isEnabled());
            QVERIFY(!w.cmbxRdwOrder->isEnabled() && !w.chkRdwIncludes->isEnabled());
            // The value shown while the box is disabled is the end of the last element: 21 + 5 - 1
            // = 25.
            QCOMPARE(w.spnRecordLength->value(), 25); // a fixed length would start at the end
            QCOMPARE(w.cmbxCodePage->currentText(), QString("default (UTF-8 or Latin-1)"));
            // findText gives -1 for an absent entry and 0 for the first one, so a result above 0
            // means that the page is listed after the first entry.
            QVERIFY(w.cmbxCodePage->findText("1047") > 0 && w.cmbxCodePage->findText("037") > 0);
            // Text: only its code page applies.
            ElementDetailsRow* amount = w.Row(3);
            // isVisibleTo asks whether a control would show if the window did, so the answer
            // depends on what the row has hidden and not on whether the table is scrolled to it.
            QVERIFY(amount->cmbxCodePage->isVisibleTo(&w));
            QVERIFY(!amount->spnDigits->isVisibleTo(&w) && !amount->chkSigned->isVisibleTo(&w));
            SetType(amount, ElementKind::Packed);
            QVERIFY(amount->spnDigits->isVisibleTo(&w) && amount->spnScale->isVisibleTo(&w) &&
                    amount->chkSigned->isVisibleTo(&w));
            QVERIFY(!amount->cmbxSign->isVisibleTo(&w) && !amount->cmbxCodePage->isVisibleTo(&w) &&
                    !amount->cmbxOrder->isVisibleTo(&w) && !amount->cmbxFloatForm->isVisibleTo(&w));
            // Nine digits and the sign take ten half bytes, which is 5 bytes, so the row's length
            // of 5 already fits and Save will not refuse it.
            amount->spnDigits->setValue(9);
            amount->spnScale->setValue(2);
            // The signed box has not been touched, so "signed" here, and signed=yes in the saved
            // file, come from the packed type's starting state.
            QCOMPARE(amount->cmbxType->toolTip(),
                     QString("packed decimal, 9 digits, scale 2, signed"));
            QCOMPARE(w.tblElements->verticalHeaderItem(2)->toolTip(), amount->cmbxType->toolTip());
            // RDW records: the byte order and the length rule apply.
            w.cmbxRecordFormat->setCurrentIndex(
                w.cmbxRecordFormat->findData(int(RecordFormatKind::Rdw)));
            QVERIFY(w.cmbxRdwOrder->isEnabled() && w.chkRdwIncludes->isEnabled());
            QVERIFY(!w.spnRecordLength->isEnabled());
            // Both RDW choices are set and then left behind by the next change of format. In the
            // saved section checked below, Format is followed directly by Length and CodePage.
            w.cmbxRdwOrder->setCurrentIndex(1); // little-endian
            w.chkRdwIncludes->setChecked(false);
            // The file holds 25-byte records, each followed by CR LF, in code page 037.
            w.cmbxRecordFormat->setCurrentIndex(
                w.cmbxRecordFormat->findData(int(RecordFormatKind::FixedCrLf)));
            QVERIFY(w.spnRecordLength->isEnabled() && !w.cmbxRdwOrder->isEnabled());
            // Needed for the names: read as UTF-8 or Latin-1, the bytes E2 94 89 A3 88 would not
            // give "Smith".
            w.cmbxCodePage->setCurrentIndex(w.cmbxCodePage->findText("037"));
            QVERIFY(w.HasChanges());
            QTest::mouseClick(w.btnSave, Qt::LeftButton);
            QVERIFY(!w.HasChanges());
            QVERIFY(w.isVisible()); // Save keeps the window open
            QTest::mouseClick(w.btnClose, Qt::LeftButton);
            QVERIFY(!w.isVisible()); // nothing to ask about
        });
    QVERIFY(shown);
    // value(0) gives a default request when the list is empty, where indexing would be invalid; if
    // a dialog did appear, its text becomes the failure message.
    QVERIFY2(f.dialogs.Requests().isEmpty(), qPrintable(f.dialogs.Requests().value(0).text));
    const QByteArray file = f.LayoutFile();
    QVERIFY2(file.contains("[Records]\r\nFormat=fixed-crlf\r\nLength=25\r\nCodePage=037\r\n"),
             file.constData());
    QVERIFY(file.contains("[ElementTypes]\r\nElement3=packed start=21 length=5 digits=9 "
                          "scale=2 signed=yes\r\n"));
    const Layout read = f.ReadBack();
    QVERIFY(read.problems.isEmpty());
    // Types are indexed from 0 here, so index 2 is Element3 of the file.
    QCOMPARE(read.types[2].kind, ElementKind::Packed);
    QCOMPARE(read.types[2].digits, 9);
    QCOMPARE(read.types[2].scale, 2);
    QCOMPARE(read.records.kind, RecordFormatKind::FixedCrLf);
    QCOMPARE(read.records.length, 25);
    // The file keeps the page as the three characters 037; the reader gives it as the number 37.
    QCOMPARE(read.codePage, 37);
    QCOMPARE(read.captions, (QStringList{"Code", "Name", "Amount"}));
    // The grid loaded the file again as the layout now says.
    RecordModel* records = f.window.strgrd->Records();
    QCOMPARE(f.window.lblRecCount->text(), QString("2 Rows"));
    // Trimmed because the element is 16 bytes wide and the name fills 5 of them; the other 11 are
    // EBCDIC blanks (hex 40).
    QCOMPARE(records->data(records->index(0, 1)).toString().trimmed(), QString("Smith"));
    // The bytes 00 00 12 34 5C hold the digits 000012345 and the sign C for plus; scale 2 makes
    // that 123.45. In the second record the last half byte is D for minus, so 00 00 00 04 2D gives
    // -0.42.
    QCOMPARE(records->data(records->index(0, 2)).toString(), QString("123.45"));
    QCOMPARE(records->data(records->index(1, 2)).toString(), QString("-0.42"));
}

void LayoutDetailsTest::badRowRefusedAndNothingWritten() {
    Loaded f;
    const QByteArray before = f.LayoutFile();
    const bool shown = WithDetails(
        [&] { f.Action()->trigger(); },
        [&](LayoutDetailsWindow& w) {
            ElementDetailsRow* amount = w.Row(3);
            SetType(amount, ElementKind::Packed);
            amount->spnDigits->setValue(9);
            // The sign takes half a byte too: (9 + 1) / 2 = 5 bytes, one more than the length set
            // here.
            amount->spnLength->setValue(4); // 9 packed digits take 5 bytes
            QTest::mouseClick(w.btnSave, Qt::LeftButton);
            QCOMPARE(f.dialogs.Requests().size(), 1);
            QCOMPARE(f.dialogs.Requests()[0].kind, MessageKind::Warning);
            QCOMPARE(f.dialogs.Requests()[0].text,
                     QString("Element 3 (Amount): 9 packed digits take 5 bytes, not 4."));
            QVERIFY(w.isVisible());
            QCOMPARE(f.LayoutFile(), before);
            QCOMPARE(QApplication::focusWidget(), amount->cmbxType); // at the faulty value
            // Fixed: now an element past a fixed record's end is asked about; No writes nothing.
            amount->spnLength->setValue(5);
            w.cmbxRecordFormat->setCurrentIndex(
                w.cmbxRecordFormat->findData(int(RecordFormatKind::Fixed)));
            QVERIFY(w.spnRecordLength->isEnabled());
            // The element covers bytes 21 to 25, one past a length of 24. Unlike the packed length
            // this is put as a question, so the user may still save such a layout.
            w.spnRecordLength->setValue(24);
            // Answers are queued before the click that raises the question, because the click does
            // not return until the question has been answered.
            f.dialogs.Queue(MessageAnswer::No);
            QTest::mouseClick(w.btnSave, Qt::LeftButton);
            QCOMPARE(f.dialogs.Requests().size(), 2);
            QCOMPARE(f.dialogs.Requests()[1].text,
                     QString("Element 3 (Amount) ends at byte 25, past the record length of 24 "
                             "bytes. Save anyway?"));
            QCOMPARE(f.dialogs.Requests()[1].buttons, MessageButtons::YesNo);
            QCOMPARE(f.LayoutFile(), before);
            QVERIFY(w.isVisible());
        });
    QVERIFY(shown);
    // Checked again after the window has gone: WithDetails closed it with the changes still
    // unsaved, and that must not write them either.
    QCOMPARE(f.LayoutFile(), before);
}

void LayoutDetailsTest::closingWithChanges_data() {
    QTest::addColumn<QString>("how");
    // The answer travels as a plain int and is cast back in the test, which spares the enum from
    // being known to Qt's meta-type system.
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<bool>("written");
    QTest::newRow("Close, No") << "button" << int(MessageAnswer::No) << true << false;
    QTest::newRow("Close, Cancel") << "button" << int(MessageAnswer::Cancel) << false << false;
    QTest::newRow("Esc, Cancel") << "Esc" << int(MessageAnswer::Cancel) << false << false;
    QTest::newRow("Esc, No") << "Esc" << int(MessageAnswer::No) << true << false;
    QTest::newRow("close box, Cancel")
        << "close box" << int(MessageAnswer::Cancel) << false << false;
    // The one row that expects a written file; the test then checks both the saved layout and the
    // grid's caption instead of comparing bytes.
    QTest::newRow("close box, Yes") << "close box" << int(MessageAnswer::Yes) << true << true;
}

void LayoutDetailsTest::closingWithChanges() {
    QFETCH(QString, how);
    QFETCH(int, answer);
    QFETCH(bool, closed);
    QFETCH(bool, written);
    Loaded f;
    const QByteArray before = f.LayoutFile();
    const bool shown = WithDetails(
        [&] { f.Action()->trigger(); },
        [&](LayoutDetailsWindow& w) {
            w.Row(1)->edtCaption->setText("Branch");
            f.dialogs.Queue(static_cast<MessageAnswer>(answer));
            // The three ways out must lead to the same single question. Esc is sent to a caption
            // box inside the table, where a user would be typing, so it has to get from there to
            // the window.
            if (how == "button")
                QTest::mouseClick(w.btnClose, Qt::LeftButton);
            else if (how == "Esc")
                QTest::keyClick(w.Row(1)->edtCaption, Qt::Key_Escape);
            else
                w.close(); // as the window manager's close box asks
            QCOMPARE(f.dialogs.Requests().size(), 1);
            QCOMPARE(f.dialogs.Requests()[0].text, QString("Save the changes to the layout of T?"));
            QCOMPARE(f.dialogs.Requests()[0].buttons, MessageButtons::YesNoCancel);
            // Cancel is the answer that leaves the window open; Yes and No both let it close.
            QCOMPARE(w.isVisible(), !closed);
            QCOMPARE(w.Row(1)->edtCaption->text(), QString("Branch")); // kept while open
        });
    QVERIFY(shown);
    if (written) {
        QCOMPARE(f.ReadBack().captions.value(0), QString("Branch"));
        QCOMPARE(f.window.strgrd->Records()->Caption(0), QString("Branch"));
    } else {
        QCOMPARE(f.LayoutFile(), before);
    }
}

void LayoutDetailsTest::captionMenuOpensAtItsElement_data() {
    QTest::addColumn<int>("elements");
    QTest::addColumn<int>("element");
    // Two elements follow the 25th of 27 and twenty follow the 40th of 60, so the row is looked
    // for both near the end of the table and well inside it.
    QTest::newRow("27 elements, the 25th") << 27 << 25;
    QTest::newRow("60 elements, the 40th") << 60 << 40;
}

void LayoutDetailsTest::captionMenuOpensAtItsElement() {
    QFETCH(int, elements);
    QFETCH(int, element);
    const int column = element - 1;
    Loaded f(WideLayout(elements, element));
    RecordGrid* grid = f.window.strgrd;
    // The caption has to be scrolled into view first; otherwise its centre could lie outside the
    // viewport and the event below would carry a point where nothing is drawn.
    grid->ScrollToCell({0, column});
    const QPoint at = grid->CaptionRect(column).center();
    QVERIFY(grid->viewport()->rect().contains(at));
    QString menuText;
    // Queued before the right click is sent, so that it can answer the menu from inside the event
    // loop. WithDetails' own timer meanwhile finds no details window and keeps trying until this
    // menu has been answered.
    QTimer::singleShot(0, [&] {
        QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QCOMPARE(menu->objectName(), QString("CaptionMenu"));
        QCOMPARE(menu->actions().size(), 1);
        menuText = menu->actions().front()->text();
        // Return triggers the menu's active action, and a menu opened with the mouse may have none
        // yet.
        menu->setActiveAction(menu->actions().front());
        QTest::keyClick(menu, Qt::Key_Return);
    });
    const bool shown = WithDetails(
        [&] {
            // The event is made by hand because a simulated right click does not bring a context
            // menu event with it. It goes to the viewport, since that is the widget whose
            // coordinates `at` uses.
            QContextMenuEvent click(QContextMenuEvent::Mouse, at,
                                    grid->viewport()->mapToGlobal(at));
            QApplication::sendEvent(grid->viewport(), &click);
        },
        [&](LayoutDetailsWindow& w) {
            QCOMPARE(w.ElementCount(), elements);
            QCOMPARE(w.tblElements->currentRow(), column);
            QVERIFY(w.tblElements->selectionModel()->isRowSelected(column, {}));
            const QRect row = w.tblElements->visualRect(w.tblElements->model()->index(column, 0));
            // The whole first cell has to be inside the viewport: being the current row is not
            // enough if the user would have to scroll to see it.
            QVERIFY(w.tblElements->viewport()->rect().contains(row));
            QCOMPARE(QApplication::focusWidget(), w.Row(element)->edtCaption);
            QCOMPARE(w.Row(element)->edtCaption->text(), QString("Amount & Co"));
        });
    QVERIFY(shown);
    // The caption's ampersand is doubled in the menu text so that Qt draws it instead of
    // underlining the next character. The caption box above shows it single, as it stands in the
    // file.
    QCOMPARE(menuText, QString("Layout Details of Amount && Co..."));
    // A right click on a cell still opens the grid's own menu.
    QList<QAction*> cellMenu;
    QTimer::singleShot(0, [&] {
        QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        cellMenu = menu->actions();
        // Closed without choosing a command, after its actions were copied, so that none of them
        // runs.
        menu->close();
    });
    const QPoint cell = grid->CellRect(0, column).center();
    QContextMenuEvent click(QContextMenuEvent::Mouse, cell, grid->viewport()->mapToGlobal(cell));
    QApplication::sendEvent(grid->viewport(), &click);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    // Compares the action pointers and their order, so the caption's one-entry menu must not have
    // replaced or altered the menu of the cells.
    QCOMPARE(cellMenu, grid->actions());
}

void LayoutDetailsTest::savedCaptionShowsInTheGrid() {
    Loaded f;
    // Taken before the save, so that the same count afterwards shows the records were neither lost
    // nor loaded twice.
    QCOMPARE(f.window.lblRecCount->text(), QString("3 Rows"));
    const bool shown =
        WithDetails([&] { f.Action()->trigger(); },
                    [&](LayoutDetailsWindow& w) {
                        w.Row(2)->edtCaption->setText("Customer");
                        QTest::mouseClick(w.btnSave, Qt::LeftButton);
                        // The grid takes the layout at once, behind the window.
                        QCOMPARE(f.window.strgrd->Records()->Caption(1), QString("Customer"));
                        QTest::mouseClick(w.btnClose, Qt::LeftButton);
                    });
    QVERIFY(shown);
    QVERIFY(f.dialogs.Requests().isEmpty());
    // Repeated after closing, since closing must not put the old caption back. The header data is
    // checked as well because that is the model's standard Qt path to a caption.
    QCOMPARE(f.window.strgrd->Records()->Caption(1), QString("Customer"));
    QCOMPARE(f.window.strgrd->Records()->headerData(1, Qt::Horizontal).toString(),
             QString("Customer"));
    // The file was loaded again with the layout.
    QCOMPARE(f.window.lblRecCount->text(), QString("3 Rows"));
    // Not trimmed here: "Jones" and 11 blanks make the full 16 bytes of the element, so a wrong
    // start or length after the reload would show.
    QCOMPARE(f.window.strgrd->Records()->data(f.window.strgrd->Records()->index(1, 1)).toString(),
             QString("Jones           "));
}

// The Width column shows each column's width from the layout file; a change of type sets it to
// what the element now shows in the grid's font, a width typed in is kept, and Save writes both
// to [ColWidths], which the grid then takes.
void LayoutDetailsTest::widthMeasuredEditedAndSaved() {
    Loaded f(LayoutText, EbcdicData);
    // Kept outside the steps because the saved layout and the grid are compared with it after the
    // window has closed.
    int measured = 0;
    const bool shown = WithDetails(
        [&] { f.Action()->trigger(); },
        [&](LayoutDetailsWindow& w) {
            QCOMPARE(w.tblElements->horizontalHeaderItem(ElementDetailsRow::Width)->text(),
                     QString("Width"));
            QCOMPARE(w.Row(1)->spnWidth->value(), 40);
            QCOMPARE(w.Row(2)->spnWidth->value(), 120);
            QCOMPARE(w.Row(3)->spnWidth->value(), 60);
            // Filling in the widths when the window opens must not count as a change, or closing
            // an untouched window would ask about saving.
            QVERIFY(!w.HasChanges());
            ElementDetailsRow* amount = w.Row(3);
            SetType(amount, ElementKind::Packed);
            amount->spnDigits->setValue(9);
            amount->spnScale->setValue(2);
            // Read after digits and scale are set, so that it reflects the final form of the value
            // and not the packed type's starting one.
            measured = amount->spnWidth->value();
            const QFontMetrics grid(f.window.strgrd->font());
            // Nine digits with scale 2 leave seven before the point, so -9999999.99 is the longest
            // value with its sign. The bound is measured in the grid's font, since that is where
            // the column is drawn.
            QVERIFY2(measured >= grid.horizontalAdvance("-9999999.99") + 4,
                     qPrintable(QString::number(measured)));
            QVERIFY(measured < 120);
            w.Row(2)->spnWidth->setValue(150);
            QVERIFY(w.HasChanges());
            QTest::mouseClick(w.btnSave, Qt::LeftButton);
            QVERIFY(!w.HasChanges());
        });
    QVERIFY(shown);
    QVERIFY2(f.dialogs.Requests().isEmpty(), qPrintable(f.dialogs.Requests().value(0).text));
    // 40 was left alone, 150 was typed in and the third was measured, so this also shows that one
    // row's width does not disturb another's.
    QCOMPARE(f.ReadBack().widths, (std::vector<int>{40, 150, measured}));
    QCOMPARE(f.window.strgrd->ColumnWidth(1), 150);
    QCOMPARE(f.window.strgrd->ColumnWidth(2), measured);
}

void LayoutDetailsTest::tabReachesEveryControl() {
    Loaded f;
    const bool shown = WithDetails(
        [&] { f.Action()->trigger(); },
        [&](LayoutDetailsWindow& w) {
            // A float row shows two more controls, its form and its byte order, so the expected
            // path differs from that of the text rows around it.
            SetType(w.Row(2), ElementKind::Float);
            w.cmbxRecordFormat->setCurrentIndex(
                w.cmbxRecordFormat->findData(int(RecordFormatKind::FixedLf)));
            // A fixed format enables the record length. The RDW controls stay disabled and are
            // left out, because Tab skips disabled widgets.
            QList<QWidget*> expected{w.cmbxRecordFormat, w.spnRecordLength, w.cmbxCodePage};
            for (int k = 1; k <= 3; ++k)
                for (QWidget* control : w.Row(k)->Controls())
                    if (control->isVisibleTo(&w))
                        expected << control;
            expected << w.btnSave << w.btnClose;
            // A control in the table needs an accessible name of its own; push buttons and direct
            // children of the window pass without one.
            for (QWidget* control : expected)
                QVERIFY2(!control->accessibleName().isEmpty() ||
                             qobject_cast<QPushButton*>(control) || control->parentWidget() == &w,
                         qPrintable(control->objectName()));
            // The first control gets the focus directly, so the loop presses Tab one time fewer
            // than there are controls. Each press goes to whatever has the focus at that moment,
            // as a real key would.
            w.cmbxRecordFormat->setFocus();
            QList<QWidget*> reached{QApplication::focusWidget()};
            for (int i = 1; i < expected.size(); ++i) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                reached << QApplication::focusWidget();
            }
            // Compares the order as well as the members: a skipped or an extra stop shifts the
            // rest and fails the test.
            QCOMPARE(reached, expected);
            QVERIFY(w.Row(2)->cmbxFloatForm->isVisibleTo(&w) &&
                    w.Row(2)->cmbxOrder->isVisibleTo(&w));
            // Esc with nothing changed but the format asks; Cancel keeps it open.
            f.dialogs.Queue(MessageAnswer::Cancel);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QCOMPARE(f.dialogs.Requests().size(), 1);
            QVERIFY(w.isVisible());
        });
    QVERIFY(shown);
}

// A wheel turned over a row's type or spin box that does not have the focus leaves its value
// as it was (the table scrolls), and does not give it the focus (as a window system's wheel
// would give it to a control that takes the focus from the wheel); once the user has put the
// focus in it, the wheel changes it.
void LayoutDetailsTest::wheelScrollsRatherThanChangesAValue() {
    Loaded f;
    const bool shown = WithDetails(
        [&] { f.Action()->trigger(); },
        [&](LayoutDetailsWindow& w) {
            ElementDetailsRow* row = w.Row(2);
            // WheelFocus is a combination of bits that includes those of StrongFocus, so a plain
            // non-zero test would also reject controls that take the focus by Tab and click.
            // Comparing with the full value rejects WheelFocus itself.
            for (QWidget* control : row->Controls())
                QVERIFY2((control->focusPolicy() & Qt::WheelFocus) != Qt::WheelFocus,
                         qPrintable(control->objectName()));
            // Puts the focus outside the row, so that the first two turns meet controls without
            // it.
            w.btnClose->setFocus();
            // One notch downwards over the middle of the control. sendEvent delivers it directly,
            // without the focus change a window system might make first; that is why the focus
            // policy is checked separately above.
            auto turn = [](QWidget* control) {
                const QPointF at(control->width() / 2.0, control->height() / 2.0);
                QWheelEvent wheel(at, control->mapToGlobal(at), QPoint(), QPoint(0, -120),
                                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(control, &wheel);
            };
            const int type = row->cmbxType->currentIndex();
            const int start = row->spnStart->value();
            turn(row->cmbxType);
            turn(row->spnStart);
            QCOMPARE(row->cmbxType->currentIndex(), type);
            QCOMPARE(row->spnStart->value(), start);
            row->spnStart->setFocus();
            QTRY_VERIFY(row->spnStart->hasFocus());
            turn(row->spnStart);
            // With the focus, one notch down is one step down: element 2 starts at 5, so the box
            // now shows 4.
            QCOMPARE(row->spnStart->value(), start - 1);
        });
    QVERIFY(shown);
}

// A layout of eight elements fits the window without a scroll bar: every row shows its
// controls when the window opens (no scroll tells the window they came into view).
void LayoutDetailsTest::everyRowInViewHasItsControls() {
    Loaded f(WideLayout(8, 1));
    const bool shown = WithDetails(
        [&] { f.Action()->trigger(); },
        [&](LayoutDetailsWindow& w) {
            QTableWidget* table = w.tblElements;
            // rowAt gives -1 where there is no row, so an empty bottom pixel means the last row
            // ends above it. Without this condition the check below could fail merely because a
            // row was out of view.
            QCOMPARE(table->rowAt(table->viewport()->height() - 1), -1); // all in view
            for (int row = 0; row < 8; ++row)
                QVERIFY2(table->cellWidget(row, 0), qPrintable(QString::number(row + 1)));
        });
    QVERIFY(shown);
}

// Supplies main() with a QApplication, which the widgets need. The .moc include that follows is
// required because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(LayoutDetailsTest)
#include "test_layout_details.moc"
