/*
 * Drives the window that describes a new file type through its own widgets, by clicks, keys and
 * set texts, and checks what it shows, asks and leaves on disk. Tests that open the window first
 * create a Workspace, where its catalogue and layout files are prepared and read back. Those that
 * expect messages also create ScriptedDialogs, which takes queued answers and records each
 * request, so no real message box waits for a user. The rule about skipped elements is tested on a
 * plain LayoutDraft, and the final test goes from the main window through the describer to the
 * grid's columns.
 */
#include "app/FileTypeComboBox.h"
#include "editor/LayoutDraft.h"
#include "grid/RecordGrid.h"
#include "records/model/RecordModel.h"
#include "store/Catalogue.h"
#include "ui/Fonts.h"
#include "TestSupport.h"
#include "app/TfTagFileViewer.h"
#include "editor/window/TfNewFileTypeDescriber.h"
#include "ui/UpDown.h"

#include <QAbstractItemView>
#include <QFrame>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QtTest>

using namespace lintavo;
using namespace lintavo::test;

namespace {

// Fills element k, counted from 1 as on the labels, while the widget arrays count from 0. The
// count goes in through the spinner, and its box follows as the spinner's buddy. It works on
// hidden rows too, so a test need not create the rows first.
void SetElement(TfNewFileTypeDescriber& form, int k, const QString& caption, int numChars) {
    form.edtElement[k - 1]->setText(caption);
    form.ud[k - 1]->SetPosition(numChars);
}

// Takes the same path as a user, so the name is checked on the click. With a name that is taken or
// unusable the rows stay as they were and a message is requested.
void CreateRows(TfNewFileTypeDescriber& form, int count) {
    form.udNumEls->SetPosition(count);
    QTest::mouseClick(form.btnCreateList, Qt::LeftButton);
}

// Lists the rows on screen, numbered from 1. The window must have been shown, because isVisible()
// is false for the children of a hidden window. The caption box sets the measure: if it is visible
// and its spinner is not, row 4 is listed as -4 and no expected list matches.
QList<int> VisibleRows(const TfNewFileTypeDescriber& form) {
    QList<int> rows;
    for (int k = 1; k <= 27; ++k) {
        const bool shown = form.edtElement[k - 1]->isVisible();
        const bool wholeRow = form.lblEl[k - 1]->isVisible() == shown &&
                              form.lblNumChars[k - 1]->isVisible() == shown &&
                              form.edtNumChars[k - 1]->isVisible() == shown &&
                              form.ud[k - 1]->isVisible() == shown;
        if (!wholeRow)
            rows << -k; // a row shown only in part shows up as a negative number
        else if (shown)
            rows << k;
    }
    return rows;
}

// A label stands where it was laid out and as high; it is as wide as laid out, or wider where
// the face in use draws its text wider than Tahoma does (it never cuts its text).
void CompareLabelBox(const QLabel* label, const QRect& design) {
    QCOMPARE(label->pos(), design.topLeft());
    QCOMPARE(label->height(), design.height());
    QVERIFY2(label->width() >= design.width(), qPrintable(label->objectName()));
}

// Both ends are included, so Range(1, 3) gives 1, 2, 3. If from is greater than to, the list is
// empty.
QList<int> Range(int from, int to) {
    QList<int> values;
    for (int i = from; i <= to; ++i)
        values << i;
    return values;
}

// Asks the window to close as a window manager does.
bool RequestClose(TfNewFileTypeDescriber& form) {
    // close() lets the window refuse, for instance after the answer No, and a refusal leaves it
    // visible. The window must be shown before, or the result would be true without any closing.
    // Where a question is expected, its answer is queued beforehand.
    form.close();
    return !form.isVisible();
}

} // namespace

// Qt Test finds the tests through the private slots and calls initTestCase once before the others.
// A slot whose name ends in _data supplies the rows for the slot named like it and is no test
// itself.
class EditorTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void numCharsTooltips_data();
    void numCharsTooltips();
    void nameBoxTellsWhatItTakes();
    void windowAndHeader();
    void elementRowLayout_data();
    void elementRowLayout();
    void tabOrder();
    void showElementRows_data();
    void showElementRows();
    void shrinkingKeepsTexts();
    void keyFilter();
    void duplicateNameWarning();
    void unusableNameRefused();
    void completenessCheck_data();
    void completenessCheck();
    void snapshotCases();
    void closeQuestion();
    void escapeClosesNothing();
    void saveWritesTheExampleLayout();
    void saveCases_data();
    void saveCases();
    void saveRefusedByCheck();
    void saveRefusesLineBreakInCaption();
    void saveRefusesOtherTypesName();
    void saveTwiceRewritesWithoutDuplicate();
    void unwritableLayoutFolder();
    void catalogueThatIsAFolder();
    void endToEnd();
    void nameWarningsGiveFocusBack_data();
    void nameWarningsGiveFocusBack();
    void typedCountsAreTheValuesUsed();
    void inputMethodTextIsFiltered_data();
    void inputMethodTextIsFiltered();
    void secondSaveChecksTheCatalogueFirst();
    void enterPressesFocusedButtonOnly();
};

// Label widths depend on the font, so it has to be set before any window is built. With another
// font the geometry tests would measure something the program never shows.
void EditorTest::initTestCase() {
    SetUpFonts(); // the program's fonts, as main() sets them up
}

void EditorTest::windowAndHeader() {
    Workspace workspace;
    TfNewFileTypeDescriber form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.windowTitle(), QString("Describe a New Fixed-Length Record File Type"));
    QCOMPARE(form.size(), QSize(780, 646));
    QVERIFY(!form.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    CompareLabelBox(form.Label1, QRect(16, 16, 372, 18));
    QCOMPARE(form.Label1->text(),
             QString("Name of Data File Type (Choose something descriptive):"));
    QCOMPARE(form.edtFileTypeName->geometry(), QRect(392, 16, 200, 21));
    CompareLabelBox(form.Label2, QRect(16, 48, 431, 18));
    QCOMPARE(form.edtNumElements->geometry(), QRect(453, 48, 32, 21));
    QCOMPARE(form.edtNumElements->text(), QString("0"));
    QCOMPARE(form.udNumEls->geometry(), QRect(485, 48, 16, 21));
    QCOMPARE(form.udNumEls->Maximum(), 27);
    QCOMPARE(form.btnCreateList->geometry(), QRect(507, 44, 100, 25));
    QCOMPARE(form.btnCreateList->text(), QString("&Create Layout"));
    QCOMPARE(form.btnSaveChanges->geometry(), QRect(648, 24, 100, 25));
    QCOMPARE(form.btnSaveChanges->text(), QString("&Save Changes"));
    QCOMPARE(form.Bevel1->geometry(), QRect(2, 75, 776, 4));
    // The snapshot joins the captions and count boxes of the 27 elements. In a new window the
    // captions are empty and each count is "0", which leaves 27 zeros.
    QCOMPARE(form.FSavedSnapshot, QString(27, '0'));
    QCOMPARE(form.focusWidget(), form.edtFileTypeName);
    QCOMPARE(VisibleRows(form), QList<int>{});
    // Resizing moves no control.
    form.resize(500, 400);
    // The button starts at x = 648, outside a window 500 wide. It is cut off rather than moved, as
    // the controls have fixed places.
    QCOMPARE(form.btnSaveChanges->geometry(), QRect(648, 24, 100, 25));
    QCOMPARE(form.edtElement[26]->geometry().topLeft(), QPoint(648, 585));
}

// The elements stand in three columns of nine, so rows 1, 9, 10 and 27 cover the corners: 9 ends
// the first column and 10 starts the second at the top again. The caption boxes of rows 1 and 9
// are 585 - 88 = 497 pixels apart, which eight equal steps of whole pixels cannot give. The places
// are therefore listed and not calculated.
void EditorTest::elementRowLayout_data() {
    QTest::addColumn<int>("k");
    QTest::addColumn<QRect>("label");
    QTest::addColumn<QRect>("caption");
    QTest::addColumn<QRect>("numCharsLabel");
    QTest::addColumn<QRect>("numChars");
    QTest::addColumn<QRect>("spinner");
    QTest::newRow("1") << 1 << QRect(8, 90, 110, 14) << QRect(128, 88, 121, 21)
                       << QRect(27, 121, 91, 14) << QRect(128, 119, 60, 21)
                       << QRect(188, 119, 16, 21);
    QTest::newRow("9") << 9 << QRect(8, 588, 110, 14) << QRect(128, 585, 121, 21)
                       << QRect(27, 620, 91, 14) << QRect(128, 617, 60, 21)
                       << QRect(188, 617, 16, 21);
    QTest::newRow("10") << 10 << QRect(267, 90, 117, 14) << QRect(388, 88, 121, 21)
                        << QRect(293, 121, 91, 14) << QRect(388, 119, 60, 21)
                        << QRect(448, 119, 16, 21);
    QTest::newRow("27") << 27 << QRect(525, 588, 117, 14) << QRect(648, 585, 121, 21)
                        << QRect(551, 620, 91, 14) << QRect(648, 617, 60, 21)
                        << QRect(708, 617, 16, 21);
}

void EditorTest::elementRowLayout() {
    QFETCH(int, k);
    QFETCH(QRect, label);
    QFETCH(QRect, caption);
    QFETCH(QRect, numCharsLabel);
    QFETCH(QRect, numChars);
    QFETCH(QRect, spinner);
    Workspace workspace;
    TfNewFileTypeDescriber form;
    const QString n = QString::number(k);
    // Looks the widgets up by object name, where the number counts from 1. This ties the names to
    // the element numbers, independent of the arrays that other tests use.
    auto* lblEl = form.findChild<QLabel*>("lblEl" + n);
    auto* edtElement = form.findChild<QLineEdit*>("edtElement" + n);
    auto* lblNumChars = form.findChild<QLabel*>("lblNumChars" + n);
    auto* edtNumChars = form.findChild<QLineEdit*>("edtNumChars" + n);
    auto* ud = form.findChild<UpDown*>("ud" + n);
    // Stops the test if a name is not found, before the pointers are used below.
    QVERIFY(lblEl && edtElement && lblNumChars && edtNumChars && ud);
    CompareLabelBox(lblEl, label);
    QCOMPARE(lblEl->text(), QString("%1. Name of Element").arg(k));
    QCOMPARE(edtElement->geometry(), caption);
    CompareLabelBox(lblNumChars, numCharsLabel);
    QCOMPARE(lblNumChars->text(), QString("Number of Chars"));
    QCOMPARE(edtNumChars->geometry(), numChars);
    QCOMPARE(edtNumChars->text(), QString("0"));
    QCOMPARE(ud->geometry(), spinner);
    QCOMPARE(ud->Maximum(), 100);
    QCOMPARE(ud->Buddy(), edtNumChars);
}

// Follows the focus chain from each expected stop to the next one. The chain does not depend on
// visibility, so the rows need not be created and the window need not be shown. "Save Changes"
// comes last, after the 27 elements, although it stands near the top of the window.
void EditorTest::tabOrder() {
    Workspace workspace;
    TfNewFileTypeDescriber form;
    QList<QWidget*> expected{form.edtFileTypeName, form.edtNumElements, form.btnCreateList};
    for (int k = 0; k < 27; ++k)
        expected << form.edtElement[k] << form.edtNumChars[k];
    expected << form.btnSaveChanges;
    for (int i = 0; i + 1 < expected.size(); ++i) {
        QWidget* next = expected[i]->nextInFocusChain();
        // The chain is a ring that also holds widgets Tab does not stop at. The walk passes over
        // them and ends at the latest where it began, since the expected widgets take the focus by
        // Tab.
        while (!(next->focusPolicy() & Qt::TabFocus))
            next = next->nextInFocusChain(); // labels, spinners and the bevel take no focus
        QCOMPARE(next, expected[i + 1]);
    }
    QCOMPARE(form.udNumEls->focusPolicy(), Qt::NoFocus);
    QCOMPARE(form.ud[0]->focusPolicy(), Qt::NoFocus);
}

// 9 and 10 lie on both sides of the change to the second column. 0 and 27 are the limits of the
// element count.
void EditorTest::showElementRows_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("rows");
    QTest::newRow("0") << 0 << QList<int>{};
    QTest::newRow("1") << 1 << QList<int>{1};
    QTest::newRow("9") << 9 << Range(1, 9);
    QTest::newRow("10") << 10 << Range(1, 10);
    QTest::newRow("27") << 27 << Range(1, 27);
}

void EditorTest::showElementRows() {
    QFETCH(int, count);
    QFETCH(QList<int>, rows);
    Workspace workspace;
    TfNewFileTypeDescriber form;
    form.show();
    // Creates all 27 rows first, so the second call has to hide rows. Starting from an empty
    // window would only show that rows can appear.
    CreateRows(form, 27);
    CreateRows(form, count);
    QCOMPARE(VisibleRows(form), rows);
    QVERIFY(form.Bevel1->isVisible());
    QVERIFY(form.btnSaveChanges->isVisible());
}

void EditorTest::shrinkingKeepsTexts() {
    Workspace workspace;
    TfNewFileTypeDescriber form;
    form.show();
    CreateRows(form, 5);
    for (int k = 1; k <= 5; ++k)
        SetElement(form, k, QString("C%1").arg(k), k);
    // Rows 4 and 5 are hidden but not cleared. When they come back below, their captions and
    // counts must still be there.
    CreateRows(form, 3);
    QCOMPARE(VisibleRows(form), Range(1, 3));
    form.udNumEls->SetPosition(5); // the spinner alone changes no row
    QCOMPARE(VisibleRows(form), Range(1, 3));
    QTest::mouseClick(form.btnCreateList, Qt::LeftButton);
    QCOMPARE(VisibleRows(form), Range(1, 5));
    QCOMPARE(form.edtElement[4]->text(), QString("C5"));
    QCOMPARE(form.edtNumChars[4]->text(), QString("5"));
}

// An element starts one byte after the sum of the counts before it. With 10, 20 and 15 characters
// the third begins at 10 + 20 + 1 = 31 and ends at 45, which is also the length of the record so
// far.
void EditorTest::numCharsTooltips_data() {
    QTest::addColumn<QList<int>>("counts"); // elements 1, 2, 3, ...
    QTest::addColumn<int>("k");
    QTest::addColumn<QString>("tip");
    QTest::newRow("first") << QList<int>{10, 20, 15} << 1
                           << QString("bytes 1\u201310; record so far 10 bytes");
    QTest::newRow("third") << QList<int>{10, 20, 15} << 3
                           << QString("bytes 31\u201345; record so far 45 bytes");
    QTest::newRow("one byte") << QList<int>{4, 1} << 2
                              << QString("byte 5; record so far 5 bytes");
    // An element without characters has no range, so the tip gives the byte where it would begin.
    // The record length stays at the 4 bytes before it.
    QTest::newRow("no bytes") << QList<int>{4, 0} << 2
                              << QString("no bytes (would start at byte 5); record so far 4 "
                                         "bytes");
    // Elements 2 and 3 have no characters and take no room, so the fourth follows directly on byte
    // 4 and covers bytes 5 to 7.
    QTest::newRow("after a skipped element")
        << QList<int>{4, 0, 0, 3} << 4 << QString("bytes 5\u20137; record so far 7 bytes");
    // Both counts at their limits give the longest record, 27 x 100 = 2,700 bytes. The last
    // element starts at 26 x 100 + 1 = 2,601, and the numbers carry thousands separators.
    QTest::newRow("element 27 at full counts")
        << QList<int>(27, 100) << 27 << QString("bytes 2,601\u20132,700; record so far 2,700 bytes");
}

void EditorTest::numCharsTooltips() {
    QFETCH(QList<int>, counts);
    QFETCH(int, k);
    QFETCH(QString, tip);
    Workspace workspace;
    TfNewFileTypeDescriber form;
    // The tips must be there before any count has been changed, so this is checked on the
    // untouched window.
    QCOMPARE(form.edtNumChars[0]->toolTip(),
             QString("no bytes (would start at byte 1); record so far 0 bytes"));
    for (int i = 0; i < counts.size(); ++i)
        SetElement(form, i + 1, QString("E%1").arg(i + 1), counts[i]);
    QCOMPARE(form.edtNumChars[k - 1]->toolTip(), tip);
    // Typing a count into an earlier box moves this element's bytes along.
    if (k > 1) {
        // Typing replaces the selected count. In the row "third", 10 becomes 11 and the element
        // moves to bytes 32 to 46. In the row with full counts, 101 is past the limit of 100, so
        // the box keeps 10; the tip still changes, as the start drops to 2,511.
        form.edtNumChars[0]->selectAll();
        QTest::keyClicks(form.edtNumChars[0], QString::number(counts[0] + 1));
        QVERIFY(form.edtNumChars[k - 1]->toolTip() != tip);
        QVERIFY2(form.edtNumChars[k - 1]->toolTip().contains("record so far"),
                 qPrintable(form.edtNumChars[k - 1]->toolTip()));
    }
}

void EditorTest::nameBoxTellsWhatItTakes() {
    Workspace workspace;
    TfNewFileTypeDescriber form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QString tip = form.edtFileTypeName->toolTip();
    QVERIFY2(tip.contains("A to Z") && tip.contains("0 to 9") && tip.contains("\"_\""),
             qPrintable(tip));
    // A dropped blank is told, not swallowed without a word.
    QToolTip::hideText();
    form.edtFileTypeName->setFocus();
    QTest::keyClicks(form.edtFileTypeName, "Monthly");
    // Letters the box accepts must bring up no tip. This also makes sure that the tip seen below
    // comes from the blank.
    QVERIFY(!QToolTip::isVisible());
    QTest::keyClick(form.edtFileTypeName, Qt::Key_Space);
    QCOMPARE(form.edtFileTypeName->text(), QString("Monthly"));
    // The tip may appear a moment after the key, so the check is repeated until it is there or the
    // time runs out.
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), tip);
    // The tip belongs to the application and not to this window. Hiding it keeps it from showing
    // up in a later test.
    QToolTip::hideText();
}

void EditorTest::keyFilter() {
    Workspace workspace;
    TfNewFileTypeDescriber form;
    form.show();
    form.edtFileTypeName->setFocus();
    // The blank, the hyphen, the point and the exclamation mark are dropped one by one, and
    // nothing is put in their place. The underscore and the digits stay.
    QTest::keyClicks(form.edtFileTypeName, "Monthly Sales-2024.v_1!");
    QCOMPARE(form.edtFileTypeName->text(), QString("MonthlySales2024v_1"));
    // Backspace is a key press too and must pass the filter, or a typing error could not be
    // corrected.
    QTest::keyClick(form.edtFileTypeName, Qt::Key_Backspace);
    QCOMPARE(form.edtFileTypeName->text(), QString("MonthlySales2024v_"));
    // The letter is sent as a ready-made key event that carries its text. It is a letter, but not
    // one of A to Z, so a filter that asked for letters in general would let it through.
    QKeyEvent umlaut(QEvent::KeyPress, Qt::Key_Adiaeresis, Qt::NoModifier, QString::fromUtf8("ä"));
    QApplication::sendEvent(form.edtFileTypeName, &umlaut);
    QCOMPARE(form.edtFileTypeName->text(), QString("MonthlySales2024v_"));
    // Pasted text is not filtered.
    form.edtFileTypeName->setText("Pasted text");
    QCOMPARE(form.edtFileTypeName->text(), QString("Pasted text"));
    // The caption boxes have no filter.
    QTest::keyClicks(form.edtElement[0], "A b-c");
    QCOMPARE(form.edtElement[0]->text(), QString("A b-c"));
}

void EditorTest::duplicateNameWarning() {
    Workspace workspace;
    ScriptedDialogs dialogs;
    // The catalogue holds the name with an underscore. The typed name has blanks at its ends and
    // three in the middle; they are trimmed and joined into one underscore before the comparison,
    // so both are the same name.
    workspace.Write("FileTypes.txt", "Monthly_Sales\r\n");
    TfNewFileTypeDescriber form;
    form.show();
    CreateRows(form, 2);
    form.edtFileTypeName->setText("  Monthly   Sales ");
    // The focus is put somewhere else on purpose. Otherwise the last check would pass even if the
    // warning did not return it to the name box.
    form.btnSaveChanges->setFocus();
    CreateRows(form, 5);
    QCOMPARE(dialogs.Requests().size(), 1);
    QCOMPARE(dialogs.Requests()[0].kind, MessageKind::Warning);
    QCOMPARE(dialogs.Requests()[0].caption, QString("Warning"));
    QCOMPARE(dialogs.Requests()[0].text,
             QString("The name you entered has already been used.\r\nPlease enter another."));
    QCOMPARE(VisibleRows(form), Range(1, 2)); // rows stay as they were
    QCOMPARE(form.edtFileTypeName->text(), QString("  Monthly   Sales "));
    QCOMPARE(form.focusWidget(), form.edtFileTypeName);
}

void EditorTest::unusableNameRefused() {
    Workspace workspace;
    ScriptedDialogs dialogs;
    TfNewFileTypeDescriber form;
    form.show();
    // The first three names could lead out of the layout folder or name a folder, and the last
    // would break the catalogue, which holds one name a line.
    for (const QString& name : {QString("../x"), QString("a\\b"), QString(".."), QString("a\nb")}) {
        dialogs.Clear();
        form.edtFileTypeName->setText(name);
        CreateRows(form, 3);
        QCOMPARE(dialogs.Requests().size(), 1);
        QCOMPARE(
            dialogs.Requests()[0].text,
            QString(
                "The name you entered cannot be used as a file name.\r\nPlease enter another."));
        QCOMPARE(VisibleRows(form), QList<int>{});
        // With a complete first element the name is the only thing that can stop the save below.
        SetElement(form, 1, "A", 1);
        dialogs.Clear();
        QTest::mouseClick(form.btnSaveChanges, Qt::LeftButton);
        QCOMPARE(dialogs.Requests().size(), 1);
        QCOMPARE(dialogs.Requests()[0].kind, MessageKind::Warning);
    }
    // Neither button may leave a trace: there is no catalogue, and not even the folder for the
    // layouts has been created.
    QVERIFY(!QFileInfo::exists(workspace.Path("FileTypes.txt")));
    QVERIFY(!QFileInfo::exists(workspace.LayoutPath("")));
}

// The filled elements must run on from 1 without a gap. Being filled takes both a caption that is
// more than blanks and at least one character. Whatever follows the last filled element does not
// count as skipped.
void EditorTest::completenessCheck_data() {
    QTest::addColumn<QList<int>>("filled");
    QTest::addColumn<int>("captionOnly");  // caption but 0 characters (0 for none)
    QTest::addColumn<int>("blankCaption"); // blanks with 12 characters (0 for none)
    QTest::addColumn<bool>("noneSkipped");
    QTest::newRow("nothing filled") << QList<int>{} << 0 << 0 << true;
    QTest::newRow("1 to 5") << Range(1, 5) << 0 << 0 << true;
    QTest::newRow("1 empty, 2 filled") << QList<int>{2} << 0 << 0 << false;
    QTest::newRow("3 caption only, 4 filled") << QList<int>{1, 2, 4} << 3 << 0 << false;
    QTest::newRow("3 blank caption, 4 filled") << QList<int>{1, 2, 4} << 0 << 3 << false;
    QTest::newRow("gap at 21") << (Range(1, 20) << 22) << 0 << 0 << false;
    QTest::newRow("gap at 20") << (Range(1, 19) << 21) << 0 << 0 << false;
    QTest::newRow("gap at 26") << (Range(1, 25) << 27) << 0 << 0 << false;
    // Element 5 is incomplete, but no filled element comes after it, so nothing has been skipped.
    QTest::newRow("5 caption only at the end") << Range(1, 4) << 5 << 0 << true;
    QTest::newRow("all 27") << Range(1, 27) << 0 << 0 << true;
}

void EditorTest::completenessCheck() {
    QFETCH(QList<int>, filled);
    QFETCH(int, captionOnly);
    QFETCH(int, blankCaption);
    QFETCH(bool, noneSkipped);
    LayoutDraft draft;
    for (int k : filled)
        draft.elements[k - 1] = {QString("E%1").arg(k), QString::number(k), k};
    if (captionOnly)
        draft.elements[captionOnly - 1] = {"Caption", "0", 0};
    if (blankCaption)
        draft.elements[blankCaption - 1] = {"   ", "12", 12};
    QCOMPARE(NoElementSkipped(draft), noneSkipped);
    // Elements count from 1 to 27. The numbers on either side must be answered with false and must
    // not reach outside the array.
    QVERIFY(!IsElementFilled(draft, 0));
    QVERIFY(!IsElementFilled(draft, 28));
}

// A change is judged by comparing the present texts with the snapshot and not by remembering that
// something was touched. Undoing an edit by hand therefore makes the window unchanged again.
void EditorTest::snapshotCases() {
    Workspace workspace;
    TfNewFileTypeDescriber form;
    form.show();
    QVERIFY(form.IsUnchanged());
    // Name, count and "Create Layout" are no change.
    form.edtFileTypeName->setText("Name");
    CreateRows(form, 3);
    QVERIFY(form.IsUnchanged());
    // A spinner up and down again.
    QTest::mouseClick(form.ud[1]->UpButton(), Qt::LeftButton);
    QVERIFY(!form.IsUnchanged());
    QTest::mouseClick(form.ud[1]->DownButton(), Qt::LeftButton);
    QVERIFY(form.IsUnchanged());
    // Typed and deleted again.
    form.edtElement[0]->setText("x");
    QVERIFY(!form.IsUnchanged());
    form.edtElement[0]->setText("");
    QVERIFY(form.IsUnchanged());
    // "0" as the caption with the count box emptied joins to the same text.
    form.edtElement[0]->setText("0");
    form.edtNumChars[0]->setText("");
    QVERIFY(form.IsUnchanged());
    QCOMPARE(form.ud[0]->Position(), 0);
    // Restores both boxes of the first element, so the next check depends on the hidden row alone.
    form.edtNumChars[0]->setText("0");
    form.edtElement[0]->setText("");
    // A hidden row counts.
    form.edtElement[2]->setText("C");
    // Row 3 keeps its caption when it is hidden. Closing would lose that text, so it still counts
    // as a change.
    CreateRows(form, 1);
    QVERIFY(!form.IsUnchanged());
}

void EditorTest::closeQuestion() {
    Workspace workspace;
    ScriptedDialogs dialogs;
    TfNewFileTypeDescriber form;
    form.show();
    form.edtElement[0]->setText("Caption");
    // The answer has to wait in the queue before the window is closed, because the question is
    // asked during close().
    dialogs.Queue(MessageAnswer::No);
    QVERIFY(!RequestClose(form));
    QCOMPARE(dialogs.Requests().size(), 1);
    QCOMPARE(dialogs.Requests()[0].kind, MessageKind::Information);
    QCOMPARE(dialogs.Requests()[0].caption, QString("Information"));
    QCOMPARE(dialogs.Requests()[0].text, QString("There are unsaved changes. Close anyway?"));
    QCOMPARE(dialogs.Requests()[0].buttons, MessageButtons::YesNo);
    QCOMPARE(form.edtElement[0]->text(), QString("Caption"));
    dialogs.Queue(MessageAnswer::Yes);
    QVERIFY(RequestClose(form));
    // Yes closes the window and drops the changes. It must not save them on the way out.
    QVERIFY(!QFileInfo::exists(workspace.Path("FileTypes.txt")));
    // Unchanged: closes without a question.
    TfNewFileTypeDescriber fresh;
    fresh.show();
    dialogs.Clear();
    QVERIFY(RequestClose(fresh));
    QVERIFY(dialogs.Requests().isEmpty());
}

void EditorTest::escapeClosesNothing() {
    Workspace workspace;
    ScriptedDialogs dialogs;
    TfNewFileTypeDescriber form;
    form.show();
    // The key goes once to a box and once to the window itself. A key that a box does not use
    // travels on to its parent, so both ways have to be covered.
    QTest::keyClick(form.edtElement[0], Qt::Key_Escape);
    QTest::keyClick(&form, Qt::Key_Escape);
    QVERIFY(form.isVisible());
    QVERIFY(dialogs.Requests().isEmpty());
}

void EditorTest::saveWritesTheExampleLayout() {
    Workspace workspace;
    ScriptedDialogs dialogs;
    workspace.Write("FileTypes.txt", "Old\r\n");
    TfNewFileTypeDescriber form;
    form.show();
    // The name is trimmed and its inner blanks become one underscore, which gives Example_Type for
    // the file and the catalogue. The message below still shows the name as it was typed, with its
    // blanks.
    form.edtFileTypeName->setText(" Example  Type ");
    CreateRows(form, 3);
    SetElement(form, 1, "Name", 15);
    SetElement(form, 2, "Code", 5);
    SetElement(form, 3, "Amount", 8);
    QTest::mouseClick(form.btnSaveChanges, Qt::LeftButton);
    // The starts add up the counts: 1, then 1 + 15 = 16, then 16 + 5 = 21. A width is 7 times the
    // larger of caption length and count, here 7 x 15 = 105, 7 x 5 = 35 and 7 x 8 = 56.
    QCOMPARE(workspace.ReadLayout("Example_Type.ini"),
             QByteArray("[General]\r\nNumCols=3\r\n"
                        "[ColNames]\r\nElCaption1=Name\r\nElCaption2=Code\r\nElCaption3=Amount\r\n"
                        "[ColWidths]\r\nElWidth1=105\r\nElWidth2=35\r\nElWidth3=56\r\n"
                        "[ColStartingPoints]\r\nElStart1=1\r\nElStart2=16\r\nElStart3=21\r\n"
                        "[ColNumChars]\r\nElNumChars1=15\r\nElNumChars2=5\r\nElNumChars3=8\r\n"));
    QCOMPARE(workspace.Read("FileTypes.txt"), QByteArray("Old\r\nExample_Type\r\n"));
    QCOMPARE(dialogs.Requests().size(), 1);
    QCOMPARE(dialogs.Requests()[0].kind, MessageKind::Information);
    QCOMPARE(dialogs.Requests()[0].text, QString(" Example  Type  file successfully created"));
    // A successful save takes a new snapshot, and this is why closing below asks nothing.
    QVERIFY(form.IsUnchanged());
    QVERIFY(form.isVisible());
    dialogs.Clear();
    QVERIFY(RequestClose(form));
    QVERIFY(dialogs.Requests().isEmpty());
}

void EditorTest::saveCases_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QList<int>>("numChars");
    QTest::addColumn<QByteArray>("oldLayout");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("nothing, count 0") << 0 << QStringList{} << QList<int>{} << QByteArray()
                                      << QByteArray("[General]\r\nNumCols=0\r\n");
    // NumCols is the number in the element count box and not the number of filled rows, so it
    // stays 5 although three elements are written.
    QTest::newRow("count above the filled rows")
        << 5 << QStringList{"A", "B", "C"} << QList<int>{1, 2, 3} << QByteArray()
        << QByteArray("[General]\r\nNumCols=5\r\n[ColNames]\r\nElCaption1=A\r\nElCaption2=B\r\n"
                      "ElCaption3=C\r\n[ColWidths]\r\nElWidth1=7\r\nElWidth2=14\r\nElWidth3=21\r\n"
                      "[ColStartingPoints]\r\nElStart1=1\r\nElStart2=2\r\nElStart3=4\r\n"
                      "[ColNumChars]\r\nElNumChars1=1\r\nElNumChars2=2\r\nElNumChars3=3\r\n");
    // Element 2 has no usable caption and gets no keys, but its 5 characters still take up room:
    // "Note" starts at 1 + 15 + 5 = 21. "Note" has no characters itself, so its caption alone sets
    // the width, 7 x 4 = 28. No filled element follows, so nothing counts as skipped.
    QTest::newRow("blank caption still shifts later starts")
        << 3 << QStringList{"  Name ", "   ", "Note"} << QList<int>{15, 5, 0} << QByteArray()
        << QByteArray(
               "[General]\r\nNumCols=3\r\n[ColNames]\r\nElCaption1=Name\r\nElCaption3=Note\r\n"
               "[ColWidths]\r\nElWidth1=105\r\nElWidth3=28\r\n[ColStartingPoints]\r\n"
               "ElStart1=1\r\nElStart3=21\r\n[ColNumChars]\r\nElNumChars1=15\r\n"
               "ElNumChars3=0\r\n");
    // The old file has keys for elements 4 and 5 that the new layout lacks, and these must go.
    // Owner and [Notes] are not the editor's own and stay. The caption has 12 letters and the
    // count is only 3, so the width is 7 x 12 = 84.
    QTest::newRow("rewrite over a larger layout keeps other keys")
        << 1 << QStringList{"Long caption"} << QList<int>{3}
        << QByteArray("[General]\r\nNumCols=5\r\nOwner=me\r\n[ColNames]\r\nElCaption5=E\r\n"
                      "[ColNumChars]\r\nElNumChars4=9\r\n[Notes]\r\nx=1\r\n")
        << QByteArray("[General]\r\nNumCols=1\r\nOwner=me\r\n[Notes]\r\nx=1\r\n[ColNames]\r\n"
                      "ElCaption1=Long caption\r\n[ColWidths]\r\nElWidth1=84\r\n"
                      "[ColStartingPoints]\r\nElStart1=1\r\n[ColNumChars]\r\nElNumChars1=3\r\n");
}

void EditorTest::saveCases() {
    QFETCH(int, count);
    QFETCH(QStringList, captions);
    QFETCH(QList<int>, numChars);
    QFETCH(QByteArray, oldLayout);
    QFETCH(QByteArray, expected);
    Workspace workspace;
    ScriptedDialogs dialogs;
    // An empty old layout means that there is no file at all. Where one exists, the name is still
    // free, because the catalogue decides which names are taken and it does not list T.
    if (!oldLayout.isEmpty())
        workspace.WriteLayout("T.ini", oldLayout);
    TfNewFileTypeDescriber form;
    form.show();
    form.edtFileTypeName->setText("T");
    CreateRows(form, count);
    for (int k = 1; k <= captions.size(); ++k)
        SetElement(form, k, captions[k - 1], numChars[k - 1]);
    QTest::mouseClick(form.btnSaveChanges, Qt::LeftButton);
    QCOMPARE(workspace.ReadLayout("T.ini"), expected);
    QCOMPARE(ReadCatalogue(), QStringList{"T"});
}

void EditorTest::saveRefusedByCheck() {
    Workspace workspace;
    ScriptedDialogs dialogs;
    TfNewFileTypeDescriber form;
    form.show();
    form.edtFileTypeName->setText("T");
    CreateRows(form, 3);
    SetElement(form, 1, "A", 1);
    // "B" has a caption but no characters, so it is not filled, while "C" after it is. This is the
    // gap the save has to refuse.
    SetElement(form, 2, "B", 0);
    SetElement(form, 3, "C", 3);
    QTest::mouseClick(form.btnSaveChanges, Qt::LeftButton);
    QCOMPARE(dialogs.Requests().size(), 1);
    QCOMPARE(dialogs.Requests()[0].kind, MessageKind::Error);
    QCOMPARE(dialogs.Requests()[0].caption, QString("Error"));
    QCOMPARE(dialogs.Requests()[0].text,
             QString("At least one element was skipped. Fix that first."));
    QVERIFY(!QFileInfo::exists(workspace.LayoutPath("T.ini")));
    QVERIFY(!QFileInfo::exists(workspace.Path("FileTypes.txt")));
    // The refused save must not have taken a new snapshot, so the window still knows of changes
    // and asks before it closes.
    dialogs.Queue(MessageAnswer::No);
    QVERIFY(!RequestClose(form)); // still asks
    QCOMPARE(dialogs.Requests().size(), 2);
}

void EditorTest::saveRefusesLineBreakInCaption() {
    Workspace workspace;
    ScriptedDialogs dialogs;
    TfNewFileTypeDescriber form;
    form.show();
    form.edtFileTypeName->setText("T");
    SetElement(form, 1, "A", 1);
    // A layout entry is one line of the file. A line break inside the caption would end the entry
    // early and turn the rest into a line of its own.
    SetElement(form, 2, "Two\nlines", 2);
    QTest::mouseClick(form.btnSaveChanges, Qt::LeftButton);
    QCOMPARE(dialogs.Requests().size(), 1);
    QCOMPARE(dialogs.Requests()[0].text,
             QString("Element 2: a caption cannot contain a line break."));
    QVERIFY(!QFileInfo::exists(workspace.LayoutPath("T.ini")));
    QVERIFY(!QFileInfo::exists(workspace.Path("FileTypes.txt")));
    // Control characters at the ends are trimmed away and do no harm.
    form.edtElement[1]->setText("\nTwo\r");
    QTest::mouseClick(form.btnSaveChanges, Qt::LeftButton);
    QVERIFY(workspace.ReadLayout("T.ini").contains("ElCaption2=Two\r\n"));
}

void EditorTest::saveRefusesOtherTypesName() {
    Workspace workspace;
    ScriptedDialogs dialogs;
    workspace.Write("FileTypes.txt", "Theirs\r\n");
    workspace.WriteLayout("Theirs.ini", "[General]\r\nNumCols=9\r\n");
    TfNewFileTypeDescriber form;
    form.show();
    form.edtFileTypeName->setText("Mine");
    CreateRows(form, 1);
    form.edtFileTypeName->setText("Theirs"); // changed after the name was tested
    SetElement(form, 1, "A", 1);
    QTest::mouseClick(form.btnSaveChanges, Qt::LeftButton);
    QCOMPARE(dialogs.Requests().size(), 1);
    QCOMPARE(dialogs.Requests()[0].text,
             QString("The name you entered has already been used.\r\nPlease enter another."));
    // The other type's layout must be left byte for byte as it was, since a save under its name
    // would replace the description of files that belong to it.
    QCOMPARE(workspace.ReadLayout("Theirs.ini"), QByteArray("[General]\r\nNumCols=9\r\n"));
    QCOMPARE(workspace.Read("FileTypes.txt"), QByteArray("Theirs\r\n"));
}

void EditorTest::saveTwiceRewritesWithoutDuplicate() {
    Workspace workspace;
    ScriptedDialogs dialogs;
    TfNewFileTypeDescriber form;
    form.show();
    form.edtFileTypeName->setText("Mine");
    CreateRows(form, 2);
    SetElement(form, 1, "A", 1);
    SetElement(form, 2, "B", 2);
    QTest::mouseClick(form.btnSaveChanges, Qt::LeftButton);
    SetElement(form, 2, "", 0);
    // The count is changed through the spinner alone. NumCols is taken from it at the save, so the
    // new number arrives without another click on "Create Layout".
    form.udNumEls->SetPosition(1); // "Create Layout" would now refuse the saved name
    QTest::mouseClick(form.btnSaveChanges, Qt::LeftButton);
    QCOMPARE(dialogs.Requests().size(), 2);
    // The name is in the catalogue by now, but this window put it there, so the save goes through.
    // Only a name that came from elsewhere is refused.
    QCOMPARE(dialogs.Requests()[1].text, QString("Mine file successfully created"));
    QVERIFY(!workspace.ReadLayout("Mine.ini").contains("ElCaption2"));
    QVERIFY(workspace.ReadLayout("Mine.ini").contains("NumCols=1"));
    QCOMPARE(workspace.Read("FileTypes.txt"), QByteArray("Mine\r\n"));
}

void EditorTest::unwritableLayoutFolder() {
    Workspace workspace;
    ScriptedDialogs dialogs;
    workspace.Write("FileTypes.txt", "Old\r\n");
    workspace.Write("plainfile", "x");
    // The settings folder now points to a plain file. No folder can be created below a file, so
    // writing the layout fails whatever rights the user has.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(workspace.Path("plainfile")));
    TfNewFileTypeDescriber form;
    form.show();
    form.edtFileTypeName->setText("T");
    SetElement(form, 1, "A", 1);
    const QString snapshot = form.FSavedSnapshot;
    QTest::mouseClick(form.btnSaveChanges, Qt::LeftButton);
    QCOMPARE(dialogs.Requests().size(), 1);
    QCOMPARE(dialogs.Requests()[0].caption, QString("lintavo"));
    QCOMPARE(dialogs.Requests()[0].text, QString("Unable to write to T.ini"));
    // Nothing was saved, so the snapshot has to stay. With a new one the window would close
    // without asking and the input would be lost.
    QCOMPARE(form.FSavedSnapshot, snapshot);
    // A type is entered in the catalogue only if its layout could be written. Otherwise the list
    // would offer a type that has no layout.
    QCOMPARE(workspace.Read("FileTypes.txt"), QByteArray("Old\r\n"));
}

void EditorTest::catalogueThatIsAFolder() {
    Workspace workspace;
    ScriptedDialogs dialogs;
    // A folder in the place of the catalogue cannot be read as a file. The folder inside keeps it
    // from being empty, so it cannot simply be removed or replaced either.
    QDir().mkpath(workspace.Path("FileTypes.txt/inside"));
    workspace.WriteLayout("T.ini", "[General]\r\nNumCols=7\r\n");
    TfNewFileTypeDescriber form;
    form.show();
    form.edtFileTypeName->setText("T");
    CreateRows(form, 2);
    QCOMPARE(dialogs.Requests().size(), 1);
    QCOMPARE(dialogs.Requests()[0].caption, QString("lintavo"));
    QCOMPARE(
        dialogs.Requests()[0].text,
        QString("Cannot open file \"%1\". Is a directory.").arg(workspace.Path("FileTypes.txt")));
    QCOMPARE(VisibleRows(form), QList<int>{});
    SetElement(form, 1, "A", 1);
    QTest::mouseClick(form.btnSaveChanges, Qt::LeftButton);
    QCOMPARE(dialogs.Requests().size(), 2);
    // The catalogue is read before the layout is touched, so the error leaves the old layout with
    // its 7 columns.
    QCOMPARE(workspace.ReadLayout("T.ini"), QByteArray("[General]\r\nNumCols=7\r\n")); // whole
    QVERIFY(QFileInfo(workspace.Path("FileTypes.txt/inside")).isDir());
    QVERIFY(!form.IsUnchanged());
}

void EditorTest::nameWarningsGiveFocusBack_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("save"); // Save Changes, else Create Layout
    QTest::addColumn<QString>("warning");
    const QString taken = "The name you entered has already been used.\r\nPlease enter another.";
    const QString unusable =
        "The name you entered cannot be used as a file name.\r\nPlease enter another.";
    QTest::newRow("create, taken") << "Taken" << false << taken;
    QTest::newRow("create, unusable") << "a/b" << false << unusable;
    QTest::newRow("save, taken") << "Taken" << true << taken;
    QTest::newRow("save, unusable") << "a/b" << true << unusable;
}

// The button gets the focus and is pressed by the space bar, so the focus is known to be on it
// when the warning comes. The window must be active for that, hence the wait.
void EditorTest::nameWarningsGiveFocusBack() {
    QFETCH(QString, name);
    QFETCH(bool, save);
    QFETCH(QString, warning);
    Workspace workspace;
    ScriptedDialogs dialogs;
    workspace.Write("FileTypes.txt", "Taken\r\n");
    TfNewFileTypeDescriber form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.edtFileTypeName->setText(name);
    // A complete first element keeps the save from having any other reason to stop than the name.
    SetElement(form, 1, "A", 1);
    QPushButton* button = save ? form.btnSaveChanges : form.btnCreateList;
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Space);
    QCOMPARE(dialogs.Requests().size(), 1);
    QCOMPARE(dialogs.Requests()[0].text, warning);
    QCOMPARE(form.focusWidget(), form.edtFileTypeName);
}

void EditorTest::typedCountsAreTheValuesUsed() {
    Workspace workspace;
    ScriptedDialogs dialogs;
    TfNewFileTypeDescriber form;
    form.show();
    form.edtFileTypeName->setText("Typed");
    // "30" typed into the element count: the 0 would go past 27 and is refused.
    form.edtNumElements->setFocus();
    // Selecting the old 0 makes the typing replace it. The 3 is accepted; with the next digit the
    // value would be 30, above the maximum of 27, so that digit is dropped.
    form.edtNumElements->selectAll();
    QTest::keyClicks(form.edtNumElements, "30");
    QCOMPARE(form.edtNumElements->text(), QString("3"));
    QTest::mouseClick(form.btnCreateList, Qt::LeftButton);
    QCOMPARE(VisibleRows(form), Range(1, 3));
    // "150" typed into a character count keeps 15; an emptied box is 0.
    form.edtElement[0]->setText("A");
    form.edtNumChars[0]->setFocus();
    form.edtNumChars[0]->selectAll();
    QTest::keyClicks(form.edtNumChars[0], "150");
    QCOMPARE(form.edtNumChars[0]->text(), QString("15"));
    form.edtElement[1]->setText("B");
    form.edtNumChars[1]->setFocus();
    form.edtNumChars[1]->selectAll();
    QTest::keyClicks(form.edtNumChars[1], "7");
    form.edtNumChars[1]->selectAll();
    QTest::keyClick(form.edtNumChars[1], Qt::Key_Backspace);
    QCOMPARE(form.edtNumChars[1]->text(), QString());
    // The box shows nothing, but the spinner must report 0. A value left over from the 7 would
    // make element 2 count as filled.
    QCOMPARE(form.ud[1]->Position(), 0);
    // Element 2 has no characters, so only element 1 is filled and saving passes.
    QTest::mouseClick(form.btnSaveChanges, Qt::LeftButton);
    const QByteArray layout = workspace.ReadLayout("Typed.ini");
    QVERIFY2(layout.contains("NumCols=3\r\n"), layout.constData());
    QVERIFY2(layout.contains("ElNumChars1=15\r\n"), layout.constData());
    // Element 2 still has a caption, so it is written, with the count 0 that its empty box stands
    // for.
    QVERIFY2(layout.contains("ElNumChars2=0\r\n"), layout.constData());
}

void EditorTest::inputMethodTextIsFiltered_data() {
    QTest::addColumn<QString>("committed");
    QTest::addColumn<QString>("kept");
    // The letter is dropped as a whole. It is not reduced to a plain e, which would put a letter
    // into the name that nobody typed.
    QTest::newRow("dead key e circumflex") << QString::fromUtf8("ê") << "";
    QTest::newRow("letters pass") << "ab"
                                  << "ab";
    QTest::newRow("mixed") << QString::fromUtf8("a é-b_1") << "ab_1";
    QTest::newRow("blank") << " "
                           << "";
}

// Dead keys and input methods deliver finished text in an event of their own and not as key
// presses, so a filter on key presses alone would miss it. The letter typed first shows that
// committed text is added and the existing name is kept.
void EditorTest::inputMethodTextIsFiltered() {
    QFETCH(QString, committed);
    QFETCH(QString, kept);
    Workspace workspace;
    TfNewFileTypeDescriber form;
    form.show();
    form.edtFileTypeName->setFocus();
    QTest::keyClicks(form.edtFileTypeName, "X");
    QInputMethodEvent event;
    event.setCommitString(committed);
    QApplication::sendEvent(form.edtFileTypeName, &event);
    QCOMPARE(form.edtFileTypeName->text(), "X" + kept);
    // Caption boxes take committed text as it is.
    QInputMethodEvent caption;
    caption.setCommitString(committed);
    QApplication::sendEvent(form.edtElement[0], &caption);
    QCOMPARE(form.edtElement[0]->text(), committed);
}

void EditorTest::secondSaveChecksTheCatalogueFirst() {
    Workspace workspace;
    ScriptedDialogs dialogs;
    TfNewFileTypeDescriber form;
    form.show();
    form.edtFileTypeName->setText("Mine");
    SetElement(form, 1, "A", 1);
    QTest::mouseClick(form.btnSaveChanges, Qt::LeftButton);
    QCOMPARE(dialogs.Requests().size(), 1);
    const QByteArray saved = workspace.ReadLayout("Mine.ini");
    // The catalogue becomes unreadable; the next save of the same name stops before writing.
    QFile::remove(workspace.Path("FileTypes.txt"));
    // Unlike the test with a folder from the start, this window has already saved the name once.
    // Knowing its own name must not lead it to skip reading the catalogue.
    QDir().mkpath(workspace.Path("FileTypes.txt"));
    SetElement(form, 1, "Changed", 4);
    dialogs.Clear();
    QTest::mouseClick(form.btnSaveChanges, Qt::LeftButton);
    QCOMPARE(dialogs.Requests().size(), 1);
    QCOMPARE(
        dialogs.Requests()[0].text,
        QString("Cannot open file \"%1\". Is a directory.").arg(workspace.Path("FileTypes.txt")));
    QCOMPARE(workspace.ReadLayout("Mine.ini"), saved);
    // The failed save leaves the new caption unsaved, so the window must go on reporting a change.
    QVERIFY(!form.IsUnchanged());
}

void EditorTest::enterPressesFocusedButtonOnly() {
    Workspace workspace;
    ScriptedDialogs dialogs;
    TfNewFileTypeDescriber form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // The count is set but the button is not pressed. If Enter in the name box pressed a button,
    // four rows would appear and give it away.
    form.udNumEls->SetPosition(4);
    // Enter in a box presses nothing and closes nothing.
    form.edtFileTypeName->setFocus();
    QTest::keyClick(form.edtFileTypeName, Qt::Key_Return);
    QCOMPARE(VisibleRows(form), QList<int>{});
    QVERIFY(form.isVisible());
    // Enter on the focused button presses it.
    form.btnCreateList->setFocus();
    QTest::keyClick(form.btnCreateList, Qt::Key_Return);
    QCOMPARE(VisibleRows(form), Range(1, 4));
    form.btnSaveChanges->setFocus();
    // This is the Enter key of the number pad, which has its own key code and modifier and must
    // work like Return.
    QTest::keyClick(form.btnSaveChanges, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(dialogs.Requests().size(), 1);
    // Saving does not demand a name. The message puts the typed name first, so with an empty one
    // it begins with the blank.
    QCOMPARE(dialogs.Requests()[0].text, QString(" file successfully created"));
    QVERIFY(form.isVisible());
}

void EditorTest::endToEnd() {
    Workspace workspace;
    ScriptedDialogs dialogs;
    workspace.Write("FileTypes.txt", "Existing\r\n");
    TfTagFileViewer window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // A failed check inside the callback leaves only the callback and not the test. The flag is
    // set after the save, so the check behind the click shows that the callback came that far.
    bool described = false;
    // The click below does not return until the describer is closed, because the window is modal.
    // The work on it is therefore scheduled beforehand and runs inside the describer's own event
    // loop.
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<TfNewFileTypeDescriber*>(QApplication::activeModalWidget());
        QVERIFY(form);
        QTest::keyClicks(form->edtFileTypeName, "Books");
        form->udNumEls->SetPosition(2);
        QTest::mouseClick(form->btnCreateList, Qt::LeftButton);
        QTest::keyClicks(form->edtElement[0], "Author");
        form->ud[0]->SetPosition(15);
        QTest::keyClicks(form->edtElement[1], "ISBN");
        form->ud[1]->SetPosition(13);
        QTest::mouseClick(form->btnSaveChanges, Qt::LeftButton);
        described = true;
        // Ends the modal window and lets the click return. The save came just before, so no
        // question about changes holds it up.
        form->close();
    });
    QTest::mouseClick(window.btnCreateNewFileType, Qt::LeftButton);
    QVERIFY(described);
    QVERIFY(!QApplication::activeModalWidget());
    // The main window has read the catalogue again after the describer closed: "Books" follows
    // "Existing". It is offered but not chosen, so the index stays -1 until the test picks it.
    QCOMPARE(window.cmbxFileType->count(), 2);
    QCOMPARE(window.cmbxFileType->itemText(1), QString("Books"));
    QCOMPARE(window.cmbxFileType->currentIndex(), -1);
    ChooseComboEntry(window.cmbxFileType, 1);
    QCOMPARE(window.FileTypeName, QString("Books"));
    QCOMPARE(window.strgrd->ColumnCount(), 2);
    QCOMPARE(window.strgrd->Records()->Caption(0), QString("Author"));
    QCOMPARE(window.strgrd->Records()->Caption(1), QString("ISBN"));
    // The widths come from the layout just written. "Author" has 15 characters, 7 x 15 = 105, and
    // "ISBN" has 13, 7 x 13 = 91.
    QCOMPARE(window.strgrd->ColumnWidth(0), 105);
    QCOMPARE(window.strgrd->ColumnWidth(1), 91);
}

// These tests show real windows, so this main creates a full widget application. The moc file has
// to be included because the test class is defined in this source file.
QTEST_MAIN(EditorTest)
#include "test_editor.moc"
