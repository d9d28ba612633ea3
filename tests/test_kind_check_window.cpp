// Check Record Kinds from the grid: the shortcut on a loaded file of a header, details and a
// trailer whose count is wrong shows the window with the failure; a file type without kinds
// says so.
#include "app/FileTypeComboBox.h"
#include "grid/check/KindChecker.h"
#include "grid/check/KindCheckWindow.h"
#include "OpenedMainWindow.h"
#include "grid/RecordGrid.h"
#include "records/model/RecordModel.h"
#include "TestSupport.h"
#include "app/TfTagFileViewer.h"

#include <QAction>
#include <QLabel>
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
    QCOMPARE(shown->lblSummary->text(), QString("4 records: 1 check failed."));
    const QString report = shown->txtReport->toPlainText();
    QVERIFY2(report.contains("Failed: TRAILER record 4: Count says 3, but there are 2 DETAIL records."),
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
