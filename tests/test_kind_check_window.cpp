// Check Record Kinds from the grid: the shortcut on a loaded file of a header, details and a
// trailer whose count is wrong shows the window with the failure; a file type without kinds
// says so; one whose kinds declare no check says what was counted, not "passed"; the checks a
// copybook import proposed are made and shown at the first load only. Record Kinds... of Layout
// Details: First, Last and a trailer's checks set, saved and read back.
#include "app/FileTypeComboBox.h"
#include "grid/check/KindChecker.h"
#include "grid/check/KindCheckWindow.h"
#include "grid/details/KindChecksWindow.h"
#include "grid/details/LayoutDetailsOpener.h"
#include "grid/details/LayoutDetailsWindow.h"
#include "store/IniFile.h"
#include "store/Layout.h"
#include "OpenedMainWindow.h"
#include "grid/RecordGrid.h"
#include "records/model/RecordModel.h"
#include "TestSupport.h"
#include "app/TfTagFileViewer.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTableWidget>
#include <QTimer>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QtTest>

using namespace lintavo;
using namespace lintavo::test;

namespace {

const QByteArray KindsLayout =
    "[General]\r\nNumCols=4\r\n"
    "[ColNames]\r\nElCaption1=Type\r\nElCaption2=Name\r\nElCaption3=Amount\r\nElCaption4=Count\r\n"
    "[ColStartingPoints]\r\nElStart1=1\r\nElStart2=2\r\nElStart3=12\r\nElStart4=2\r\n"
    "[ColNumChars]\r\nElNumChars1=1\r\nElNumChars2=10\r\nElNumChars3=7\r\nElNumChars4=5\r\n"
    "[ElementTypes]\r\nElement4=zoned start=2 length=5 digits=5 sign=unsigned\r\n"
    "[RecordKinds]\r\nKey=1\r\nKinds=3\r\nKind1=HEADER\r\nKind1Values='H'\r\nKind1Elements=1\r\n"
    "Kind2=DETAIL\r\nKind2Values='D'\r\nKind2Elements=1-3\r\nKind3=TRAILER\r\nKind3Values='T'\r\n"
    "Kind3Elements=1,4\r\nKind3CountElement=4\r\nKind3CountKind=DETAIL\r\nFirst=HEADER\r\n"
    "Last=TRAILER\r\n";

using Opened = OpenedMainWindow;

} // namespace

class KindCheckWindowTest : public QObject {
    Q_OBJECT
private slots:
    void shortcutShowsTheFailedCount();
    void noKindsIsSaid();
    void nothingDeclaredSaysWhatWasCounted();
    void proposedChecksShownAtTheFirstLoadOnly();
    void kindChecksSetSavedAndReadBack();
    void recordKindsOnLayoutDetails();
    void placedClearOfTheCurrentCellAndWrapped();
};

void KindCheckWindowTest::shortcutShowsTheFailedCount() {
    Opened f(KindsLayout, "HJAN\nDALICE     0000100\nDBOB       0000034\nT00003\n");
    QVERIFY(f.Load());
    QVERIFY(f.window.strgrd->actions().contains(f.window.KindCheck()->actCheckRecordKinds));
    f.window.strgrd->setFocus();
    QTest::keyClick(f.window.strgrd, Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_VERIFY(f.window.KindCheck()->Window() && f.window.KindCheck()->Window()->isVisible());
    KindCheckWindow* shown = f.window.KindCheck()->Window();
    QCOMPARE(shown->lblSummary->text(),
             QString("4 records. 1 of 3 checks failed (count, first and last); no sum or hash total check is declared."));
    const QString report = shown->txtReport->toPlainText();
    QVERIFY2(report.contains("Failed: TRAILER record 4: Count says 3, DETAIL records counted 2."),
             qPrintable(report));
    QVERIFY(report.contains("  DETAIL: 2\n"));
    QVERIFY(!shown->txtReport->accessibleName().isEmpty());
    // Esc closes it; a new load would close it too.
    QTest::keyClick(shown, Qt::Key_Escape);
    QTRY_VERIFY(!shown->isVisible());
}

void KindCheckWindowTest::noKindsIsSaid() {
    QByteArray plain = KindsLayout;
    plain.truncate(plain.indexOf("[RecordKinds]"));
    Opened f(plain, "HJAN\n");
    QVERIFY(f.Load());
    f.dialogs.Clear();
    f.window.KindCheck()->actCheckRecordKinds->trigger();
    QCOMPARE(f.dialogs.Requests().size(), 1);
    QVERIFY(f.dialogs.Requests().last().text.startsWith("This file type declares no kinds of record."));
    QVERIFY(!f.window.KindCheck()->Window());
}

void KindCheckWindowTest::nothingDeclaredSaysWhatWasCounted() {
    QByteArray layout = KindsLayout;
    layout.truncate(layout.indexOf("Kind3CountElement"));
    Opened f(layout, "HJAN\nDALICE     0000100\nT00003\n");
    QVERIFY(f.Load());
    f.window.KindCheck()->actCheckRecordKinds->trigger();
    QTRY_VERIFY(f.window.KindCheck()->Window() && f.window.KindCheck()->Window()->isVisible());
    KindCheckWindow* shown = f.window.KindCheck()->Window();
    QCOMPARE(shown->lblSummary->text(),
             QString("3 records. Counted 3 kinds; no count, sum, first or last check is declared for this type."));
    QVERIFY(!shown->txtReport->toPlainText().contains("assed"));
}

void KindCheckWindowTest::proposedChecksShownAtTheFirstLoadOnly() {
    Opened f(KindsLayout + "CheckAtFirstLoad=Yes\r\n", "HJAN\nDALICE     0000100\nDBOB       0000034\nT00002\n");
    QVERIFY(f.Load());
    QTRY_VERIFY(f.window.KindCheck()->Window() && f.window.KindCheck()->Window()->isVisible());
    QVERIFY2(f.window.KindCheck()->Window()->lblSummary->text().startsWith("4 records. All 3 checks passed"),
             qPrintable(f.window.KindCheck()->Window()->lblSummary->text()));
    QVERIFY(f.workspace.ReadLayout("T.ini").contains("CheckAtFirstLoad=No\r\n"));
    f.window.KindCheck()->Window()->close();
    // The next load shows no report by itself.
    QVERIFY(f.Load());
    QTest::qWait(50);
    QVERIFY(!f.window.KindCheck()->Window() || !f.window.KindCheck()->Window()->isVisible());
}

void KindCheckWindowTest::kindChecksSetSavedAndReadBack() {
    Workspace workspace;
    ScriptedDialogs dialogs;
    QByteArray text = KindsLayout;
    text.truncate(text.indexOf("Kind3CountElement"));
    text.replace("[ElementTypes]\r\n",
                 "[ElementTypes]\r\nElement3=zoned start=12 length=7 digits=7 scale=2 sign=unsigned\r\n");
    workspace.WriteLayout("T.ini", text);
    const QString path = workspace.LayoutPath("T.ini");
    IniFile file(path, "T.ini");
    KindChecksWindow window("T", path, ReadLayout(file));
    window.show();
    QCOMPARE(window.tblKinds->rowCount(), 3);
    // The trailer (row 3): Count (element 4) counts DETAIL and HEADER; Amount of DETAIL summed
    // into Count (a test of the plumbing, not of sense); the header first, the trailer last.
    window.tblKinds->item(0, KindChecksWindow::FirstColumn)->setCheckState(Qt::Checked);
    window.tblKinds->item(2, KindChecksWindow::LastColumn)->setCheckState(Qt::Checked);
    QComboBox* countIn = window.Box(2, KindChecksWindow::CountInColumn);
    countIn->setCurrentIndex(countIn->findData(4));
    window.Box(2, KindChecksWindow::CountsColumn)->setCurrentText("detail, HEADER");
    QComboBox* sumIn = window.Box(2, KindChecksWindow::SumInColumn);
    sumIn->setCurrentIndex(sumIn->findData(4));
    // No element summed yet: said, nothing written.
    QVERIFY(!window.Save());
    QVERIFY(dialogs.Requests().last().text.contains("TRAILER: Count (4) holds a sum; choose the element it sums."));
    QComboBox* sumOf = window.Box(2, KindChecksWindow::SumOfColumn);
    QCOMPARE(sumOf->count(), 3); // (none), Amount of DETAIL, Count of TRAILER
    sumOf->setCurrentIndex(sumOf->findText("Amount of DETAIL"));
    QVERIFY(window.Save());
    QVERIFY(dialogs.Requests().last().text.startsWith("The checks of T are saved"));
    IniFile again(path, "T.ini");
    const Layout read = ReadLayout(again);
    QVERIFY2(read.problems.isEmpty(), qPrintable(read.problems.join('\n')));
    QCOMPARE(read.kinds.first, QString("HEADER"));
    QCOMPARE(read.kinds.last, QString("TRAILER"));
    const RecordKind& trailer = read.kinds.kinds[2];
    QCOMPARE(trailer.countElement, 4);
    QCOMPARE(trailer.countKinds, (QStringList{"DETAIL", "HEADER"}));
    QCOMPARE(trailer.sumElement, 4);
    QCOMPARE(trailer.sumOf, 3);
    QCOMPARE(trailer.sumKind, QString("DETAIL"));
    // A window opened on what was saved shows it; a count of ALL is kept as the word.
    KindChecksWindow shown("T", path, read);
    QCOMPARE(shown.Box(2, KindChecksWindow::CountsColumn)->currentText(), QString("DETAIL, HEADER"));
    QCOMPARE(shown.Box(2, KindChecksWindow::SumOfColumn)->currentText(), QString("Amount of DETAIL"));
    shown.Box(2, KindChecksWindow::CountsColumn)->setCurrentText("all");
    QVERIFY(shown.Save());
    IniFile third(path, "T.ini");
    QCOMPARE(ReadLayout(third).kinds.kinds[2].countScope, CountScope::All);
    QVERIFY(workspace.ReadLayout("T.ini").contains("Kind3CountOf=ALL\r\n"));
}

void KindCheckWindowTest::recordKindsOnLayoutDetails() {
    Opened f(KindsLayout, "HJAN\nT00000\n");
    QVERIFY(f.Load());
    QString seen;
    // Layout Details opens modal; its Ctrl+R opens the kinds' window, modal over it.
    QTimer::singleShot(0, [&] {
        auto* details = qobject_cast<LayoutDetailsWindow*>(QApplication::activeModalWidget());
        if (!details)
            return;
        QAction* entry = details->findChild<QAction*>("actRecordKinds");
        if (!entry || !details->actions().contains(entry) ||
            entry->shortcut() != QKeySequence(Qt::CTRL | Qt::Key_R)) {
            details->reject();
            return;
        }
        QTimer::singleShot(0, [&, details] {
            if (auto* kinds = qobject_cast<KindChecksWindow*>(QApplication::activeModalWidget())) {
                seen = kinds->windowTitle() + "|" + kinds->Box(2, KindChecksWindow::CountsColumn)->currentText();
                kinds->reject();
            }
            details->reject();
        });
        entry->trigger(); // the key itself needs a window manager's focus
    });
    f.window.Details()->actLayoutDetails->trigger();
    QCOMPARE(seen, QString("Record Kinds - T|DETAIL"));
}

// The window is placed as the Find window is, off the current cell, and steps aside when the
// current cell moves under it; its report wraps at the window's width instead of being cut.
void KindCheckWindowTest::placedClearOfTheCurrentCellAndWrapped() {
    const QByteArray longName(150, 'N');
    QByteArray layout = KindsLayout;
    layout.replace("Kind2=DETAIL\r\n", "Kind2=DETAIL-" + longName + "\r\n");
    layout.replace("Kind3CountKind=DETAIL\r\n", "Kind3CountKind=DETAIL-" + longName + "\r\n");
    Opened f(layout, "HJAN\nDALICE     0000100\nDBOB       0000034\nT00003\n");
    QVERIFY(f.Load());
    RecordGrid* grid = f.window.strgrd;
    grid->setFocus();
    grid->SelectCell({1, 1});
    f.window.KindCheck()->actCheckRecordKinds->trigger();
    KindCheckWindow* shown = f.window.KindCheck()->Window();
    QVERIFY(shown);
    QTRY_VERIFY(shown->isVisible());
    QVERIFY(!grid->CurrentCellOnScreen().isEmpty());
    QVERIFY(!shown->frameGeometry().intersects(grid->CurrentCellOnScreen()));
    // The failure names the long kind whole, on wrapped lines: nothing to scroll sideways to.
    QVERIFY(shown->txtReport->toPlainText().contains(longName));
    QTRY_COMPARE(shown->txtReport->horizontalScrollBar()->maximum(), 0);
    // Moved over record 3's name, which the user then goes to.
    QApplication::setActiveWindow(&f.window);
    grid->setFocus();
    shown->move(grid->viewport()->mapToGlobal(grid->CellRect(2, 1).topLeft()) + QPoint(2, 2));
    QVERIFY(!shown->frameGeometry().intersects(grid->CurrentCellOnScreen()));
    QTest::keyClick(grid, Qt::Key_Down);
    QCOMPARE(grid->Selection().Current(), (GridCell{2, 1}));
    QTRY_VERIFY(!shown->frameGeometry().intersects(grid->CurrentCellOnScreen()));
}

QTEST_MAIN(KindCheckWindowTest)
#include "test_kind_check_window.moc"
