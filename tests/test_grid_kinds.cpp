// The grid's view of record kinds in the main window: a file of a header, details (and a record
// of no kind) and a trailer shows every record with a Kind column and each row's own captions in
// its tooltips; Ctrl+2 shows the details alone with their captions and the label says how many;
// go to record, find, copy and the next invalid value name the file's records there; the
// captions' menu offers the kinds; a new load, and a type without kinds, show the grid as ever.
#include "app/FileTypeComboBox.h"
#include "grid/check/FieldChecker.h"
#include "grid/check/FieldCheckWindow.h"
#include "grid/ExportWindow.h"
#include "grid/FindWindow.h"
#include "KindFixtures.h"
#include "grid/details/LayoutDetailsOpener.h"
#include "grid/KindViewer.h"
#include "OpenedMainWindow.h"
#include "grid/RecordCopier.h"
#include "grid/RecordExporter.h"
#include "grid/RecordFinder.h"
#include "grid/RecordGrid.h"
#include "records/model/RecordModel.h"
#include "ui/ShortcutsWindow.h"
#include "TestSupport.h"
#include "app/TfTagFileViewer.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QPointer>
#include <QTimer>
#include <QtTest>

#include <functional>

using namespace lintavo;
using namespace lintavo::test;

namespace {

// A header, details and a trailer (tests/support/KindFixtures.h), with the order rule.
const QByteArray KindsLayout =
    ThreeKindsElements("ElWidth1=40\r\nElWidth2=70\r\nElWidth3=90\r\nElWidth4=70\r\n"
                       "ElWidth5=50\r\nElWidth6=80\r\n") +
    ThreeKindsSection("'D'", "'T'", "First=HEADER\r\nLast=TRAILER\r\n");

// Records 1 to 7: record 3 is of no kind, record 5's amount does not decode.
const QByteArray KindsData = ThreeKindsRecords;

struct Opened : OpenedMainWindow {
    explicit Opened(const QByteArray& layout = KindsLayout) : OpenedMainWindow(layout, KindsData) {}
    RecordModel* Model() const { return window.strgrd->Records(); }
    void Key(int number) {
        window.strgrd->setFocus();
        QTest::keyClick(window.strgrd, Qt::Key(Qt::Key_0 + number), Qt::ControlModifier);
    }
    QStringList Column(int column) const {
        QStringList cells;
        for (int row = 0; row < Model()->rowCount(); ++row)
            cells << Model()->DisplayText(row, column).trimmed();
        return cells;
    }
    QStringList Captions() const {
        QStringList captions;
        for (int c = 0; c < Model()->columnCount(); ++c)
            captions << Model()->Caption(c);
        return captions;
    }
    QString Label() const { return window.lblRecCount->text(); }
};

// Exports from the Export window as TSV, the selected records only or all, into `path`.
void ExportTsv(TfTagFileViewer& window, const QString& path, bool selectedRows) {
    WithExportWindow(window, [&](ExportWindow& choices) {
        choices.cmbxFormat->setCurrentIndex(1); // TSV
        choices.chkSelectedRows->setChecked(selectedRows);
        choices.chkTrim->setChecked(true);
        choices.edtFile->setText(path);
        QTest::mouseClick(choices.btnExport, Qt::LeftButton);
    });
}

const QStringList AllCaptions{"Type", "Date", "Name", "Amount", "Count", "Total", "Kind"};

} // namespace

class GridKindsTest : public QObject {
    Q_OBJECT
private slots:
    void kindColumnAndOwnCaptions();
    void ctrl2ShowsTheDetailsAlone();
    void recordNumbersStayTheFiles();
    void recordLengthsOfTheKindShown();
    void emptyKindClosesTheFieldCheck();
    void captionMenuOffersTheKinds();
    void newLoadShowsAllRecords();
    void typeWithoutKindsUnchanged();
    void allRecordsJudgeEachRowByItsKind();
    void gridMenuOffersTheRowsKind();
};

void GridKindsTest::kindColumnAndOwnCaptions() {
    Opened f;
    QVERIFY(f.Load());
    QCOMPARE(f.Captions(), AllCaptions);
    QCOMPARE(f.Column(6),
             (QStringList{"HEADER", "DETAIL", "(none)", "DETAIL", "DETAIL", "DETAIL", "TRAILER"}));
    QCOMPARE(f.Label(), QString("7 of all kinds (Ctrl+1: HEADER)"));
    QCOMPARE(f.window.strgrd->ColumnWidth(6), 80);
    QCOMPARE(f.window.strgrd->ColumnWidth(2), 90);
    // A detail under the header's Date: not its element; the detail's Name lies there.
    const QString tip = f.window.strgrd->CellTip({1, 1});
    QVERIFY2(tip.contains("Record 2: not an element of DETAIL records") &&
                 tip.contains("Kind: DETAIL; here its Name (bytes 2\u201311)"),
             qPrintable(tip));
    QVERIFY(f.window.strgrd->CellTip({6, 1}).contains(
        "Kind: TRAILER; here its Count (bytes 2\u20136), Total (bytes 7\u201315)"));
    QVERIFY(f.window.strgrd->CellTip({6, 3}).contains("Kind: TRAILER; here its Total (bytes 7\u201315)"));
    QVERIFY(f.window.strgrd->CellTip({2, 0}).contains("Kind: (none) (its key selects no kind)"));
    QVERIFY(f.window.strgrd->CellTip({0, 6}).contains("Kind: HEADER"));
    // Find's "In" offers the elements only: the Kind column holds no record's bytes.
    QStringList offered;
    QTimer::singleShot(0, [&] {
        QTRY_VERIFY(qobject_cast<FindWindow*>(QApplication::activeModalWidget()));
        auto* find = qobject_cast<FindWindow*>(QApplication::activeModalWidget());
        for (int i = 0; i < find->cmbxIn->count(); ++i)
            offered << find->cmbxIn->itemText(i);
        find->reject();
    });
    f.window.Finder()->actFind->trigger();
    QCOMPARE(offered.size(), AllCaptions.size()); // "All fields" and the six elements
    QVERIFY(!offered.contains("Kind"));
}

void GridKindsTest::ctrl2ShowsTheDetailsAlone() {
    Opened f;
    QVERIFY(f.Load());
    f.window.strgrd->SelectCell({3, 0}); // record 4, a detail
    f.Key(2);
    QCOMPARE(f.Captions(), (QStringList{"Type", "Name", "Amount"}));
    QCOMPARE(f.Column(1), (QStringList{"ALICE", "BOB", "BOB", "CAROL"}));
    QCOMPARE(f.Label(), QString("4 of 7 records: DETAIL"));
    QCOMPARE(f.window.strgrd->RowCount(), 5);
    QCOMPARE(f.window.strgrd->ColumnWidth(1), 90);
    // The current record stays current: record 4 is the second detail.
    QCOMPARE(f.window.strgrd->Selection().Current().row, 1);
    QVERIFY(f.window.strgrd->CellTip({1, 1}).contains("Record 4, bytes 2\u201311"));
    // The tooltip names the layout's element, not the column's place among the kind's (after
    // the value itself).
    QVERIFY2(f.window.strgrd->CellTip({1, 2}).startsWith("Value: 0.34\nAmount (element 4)"),
             qPrintable(f.window.strgrd->CellTip({1, 2})));
    QCOMPARE(f.window.Kinds()->actShowKind[2]->text(), QString("Show Only DETAIL"));
    // F1's list of the window's keys has them.
    const QList<ShortcutRow> keys = ShortcutRowsOf(&f.window);
    QVERIFY(keys.contains((ShortcutRow{"Ctrl+2", "Show Only DETAIL"})));
    QVERIFY(keys.contains((ShortcutRow{"Ctrl+0", "Show All Records"})));
    QVERIFY(keys.contains((ShortcutRow{"Ctrl+9", "Show Only Record Kind 9"})));
    // Ctrl+3 the trailer; the same key again, or Ctrl+0, every record.
    f.Key(3);
    QCOMPARE(f.Label(), QString("1 of 7 records: TRAILER"));
    QCOMPARE(f.Captions(), (QStringList{"Type", "Count", "Total"}));
    f.Key(3);
    QCOMPARE(f.Label(), QString("7 of all kinds (Ctrl+3: TRAILER)"));
    QCOMPARE(f.Captions(), AllCaptions);
    f.Key(2);
    f.Key(0);
    QCOMPARE(f.Captions(), AllCaptions);
    QCOMPARE(f.window.strgrd->RowCount(), 8);
    QCOMPARE(f.Label(), QString("7 of all kinds (Ctrl+2: DETAIL)"));
    // A kind the type does not have does nothing.
    f.Key(5);
    QCOMPARE(f.Captions(), AllCaptions);
}

void GridKindsTest::recordNumbersStayTheFiles() {
    Opened f;
    QVERIFY(f.Load());
    f.Key(2);
    // Go to record takes the file's number.
    f.dialogs.Clear();
    QVERIFY(f.window.Finder()->GoToRecordNumber("5"));
    QCOMPARE(f.window.strgrd->Selection().Current().row, 2);
    QVERIFY(!f.window.Finder()->GoToRecordNumber("3"));
    QCOMPARE(f.dialogs.Requests().size(), 1);
    QCOMPARE(f.dialogs.Requests().last().text,
             QString("Record 3 is not shown: it is of kind (none) and the grid shows only DETAIL "
                     "records. Ctrl+0 shows all records."));
    QCOMPARE(f.window.strgrd->Selection().Current().row, 2);
    // Find's note names the file's record; record 3 (NOBODY, no kind) is not searched.
    f.window.strgrd->SelectCell({0, 0});
    f.window.Finder()->SetLastSearch("BOB", {});
    QCOMPARE(f.window.Finder()->SearchFromWindow(SearchDirection::Forward),
             QString("Record 4, Name"));
    QCOMPARE(f.window.strgrd->Selection().Current().row, 1);
    f.window.Finder()->SetLastSearch("NOBODY", {});
    QCOMPARE(f.window.Finder()->SearchFromWindow(SearchDirection::Forward), QString("Not found"));
    // Copy takes the shown rows' records.
    f.window.strgrd->SelectCell({1, 1});
    f.window.strgrd->SelectCell({2, 2}, true);
    f.window.Copier()->actCopyWithCaptions->trigger();
    const QString copied = QApplication::clipboard()->text();
    QVERIFY2(copied.startsWith("Name\tAmount\nBOB       \t0.34\nBOB       \t#INVALID[30 30 41"),
             qPrintable(copied));
    // The next invalid value: record 5's Amount, its tooltip naming record 5.
    f.window.strgrd->SelectCell({0, 0});
    f.window.Checker()->actNextInvalidValue->trigger();
    QCOMPARE(f.window.strgrd->Selection().Current().row, 2);
    QCOMPARE(f.window.strgrd->Selection().Current().column, 2);
    QVERIFY(f.window.strgrd->CellTip({2, 2}).contains("Record 5, bytes 12\u201318"));
    // Check Field Values counts the kind's records; its first record goes to the row showing it.
    f.window.strgrd->SelectCell({0, 0});
    f.window.Checker()->actCheckFieldValues->trigger();
    FieldCheckWindow* checked = f.window.Checker()->Window();
    QVERIFY(checked);
    emit checked->GoToCell(GridCell{4, 2});
    QCOMPARE(f.window.strgrd->Selection().Current().row, 2);
    checked->close();
    QApplication::setActiveWindow(&f.window);
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    // Export writes the kind's records: the selected ones, or all of them.
    f.window.strgrd->SelectCell({1, 0});
    f.window.strgrd->SelectCell({2, 2}, true);
    ExportTsv(f.window, f.workspace.Path("some.tsv"), true);
    QCOMPARE(f.workspace.Read("some.tsv"),
             QByteArray("Type\tName\tAmount\nD\tBOB\t0.34\nD\tBOB\t#INVALID[30 30 41 30 30 33 34"
                        ": byte 3 is 0x41, not a digit]\n"));
    ExportTsv(f.window, f.workspace.Path("all.tsv"), false);
    QCOMPARE(f.workspace.Read("all.tsv").count('\n'), 5);
    QVERIFY(f.workspace.Read("all.tsv").contains("D\tCAROL\t11.00\n"));
    // Back to all: the same numbers.
    QApplication::setActiveWindow(&f.window);
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    f.Key(0);
    QCOMPARE(f.Label(), QString("7 of all kinds (Ctrl+2: DETAIL)"));
    QVERIFY(f.window.Finder()->GoToRecordNumber("3"));
    QCOMPARE(f.window.strgrd->Selection().Current().row, 2);
}

void GridKindsTest::recordLengthsOfTheKindShown() {
    // With one kind shown its records are checked, against its own length where the layout
    // gives one (HEADER: 12), else the end of its furthest element (DETAIL 18, TRAILER 15).
    Opened f(KindsLayout + "Kind1Length=12\r\n");
    QVERIFY(f.Load());
    const auto check = [&f] {
        f.dialogs.Clear();
        f.window.Finder()->actCheckRecordLengths->trigger();
        return f.dialogs.Requests().isEmpty() ? QString() : f.dialogs.Requests().last().text;
    };
    QCOMPARE(check(), QString("3 of 7 records are not 18 bytes long: shortest 7, longest 15; "
                              "first at record 1."));
    f.Key(2);
    QCOMPARE(check(), QString("All 4 records are 18 bytes long."));
    f.Key(1);
    QCOMPARE(check(), QString("1 of 1 records is not 12 bytes long: shortest 9, longest 9; "
                              "first at record 1."));
    QVERIFY2(f.window.strgrd->CellTip({0, 0}).contains(
                 "Record length 9 bytes; the layout's records are 12 bytes"),
             qPrintable(f.window.strgrd->CellTip({0, 0})));
    f.Key(3);
    QCOMPARE(check(), QString("The one record is 15 bytes long."));
    // Next Odd-Length Record stays among the kind's records: the trailer fits, so none.
    f.window.strgrd->SelectCell({0, 0});
    f.dialogs.Clear();
    f.window.Finder()->actNextOddRecord->trigger();
    QCOMPARE(f.dialogs.Requests().size(), 1);
    QCOMPARE(f.dialogs.Requests().last().text, QString("The one record is 15 bytes long."));
}

void GridKindsTest::emptyKindClosesTheFieldCheck() {
    // A fourth kind no record is of: showing it leaves no rows (no cell to tell a change of),
    // and the counts of the records shown before are closed all the same.
    Opened f(QByteArray(KindsLayout).replace("Kinds=3", "Kinds=4") +
             "Kind4=EMPTY\r\nKind4Values='Z'\r\n");
    QVERIFY(f.Load());
    f.window.strgrd->SelectCell({0, 0});
    f.window.Checker()->actCheckFieldValues->trigger();
    QPointer<FieldCheckWindow> checked = f.window.Checker()->Window();
    QVERIFY(checked && checked->isVisible());
    QApplication::setActiveWindow(&f.window);
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    f.Key(4);
    QCOMPARE(f.Model()->rowCount(), 0);
    QCOMPARE(f.Label(), QString("0 of 7 records: EMPTY"));
    QTRY_VERIFY(!checked || !checked->isVisible());
}

void GridKindsTest::captionMenuOffersTheKinds() {
    Opened f;
    QVERIFY(f.Load());
    const std::unique_ptr<QMenu> menu(f.window.Details()->MakeCaptionMenu(2));
    QStringList texts;
    for (const QAction* action : menu->actions())
        if (!action->isSeparator())
            texts << action->text();
    QCOMPARE(texts, (QStringList{"Layout Details of Name...", "Show Only HEADER",
                                 "Show Only DETAIL", "Show Only TRAILER", "Show All Records"}));
    menu->actions().at(4)->trigger(); // past the separator: Show Only TRAILER
    QCOMPARE(f.Label(), QString("1 of 7 records: TRAILER"));
    // In one kind, a caption's Layout Details opens at the kind's element.
    const std::unique_ptr<QMenu> kindMenu(f.window.Details()->MakeCaptionMenu(2));
    QCOMPARE(kindMenu->actions().at(0)->data().toInt(), 6);
    QVERIFY(kindMenu->actions().at(4)->isChecked());
}

void GridKindsTest::newLoadShowsAllRecords() {
    Opened f;
    QVERIFY(f.Load());
    f.Key(2);
    QVERIFY(f.OpenAgain());
    QCOMPARE(f.Captions(), AllCaptions);
    QCOMPARE(f.Label(), QString("7 of all kinds (Ctrl+1: HEADER)"));
    QCOMPARE(f.window.strgrd->RowCount(), 8);
    // Choosing the type again shows its captions, without a Kind column until a file is loaded.
    f.Key(3);
    ChooseComboEntry(f.window.cmbxFileType, 0);
    QCOMPARE(f.Captions(), AllCaptions.mid(0, 6));
    QCOMPARE(f.window.strgrd->RowCount(), 20);
}

void GridKindsTest::typeWithoutKindsUnchanged() {
    QByteArray plain = KindsLayout;
    plain.truncate(plain.indexOf("[RecordKinds]"));
    Opened f(plain);
    QVERIFY(f.Load());
    QCOMPARE(f.Captions(), AllCaptions.mid(0, 6));
    QVERIFY(!f.Model()->Kinds());
    QVERIFY(!f.window.strgrd->CellTip({1, 1}).contains("Kind"));
    QVERIFY(!f.window.Kinds()->actShowKind[1]->isEnabled());
    f.dialogs.Clear();
    f.window.Kinds()->ShowKind(0);
    QCOMPARE(f.dialogs.Requests().size(), 1);
    QVERIFY(f.dialogs.Requests().last().text.startsWith("This file type declares no kinds"));
    QCOMPARE(f.Label(), QString("7 Rows"));
}

// With every record shown, a row is judged by its own kind's elements: the others' cells are
// empty and are not copied, exported, found, counted or stepped to. Record 3 is of no kind and
// keeps every element: its Count and Total do not decode.
void GridKindsTest::allRecordsJudgeEachRowByItsKind() {
    Opened f;
    QVERIFY(f.Load());
    RecordGrid* grid = f.window.strgrd;
    QCOMPARE(f.Model()->DisplayText(1, 1), QString()); // a detail's Date
    // The label names the current row's kind.
    grid->SelectCell({6, 0});
    QCOMPARE(f.Label(), QString("7 of all kinds (Ctrl+3: TRAILER)"));
    grid->SelectCell({2, 0}); // no kind: the first kind
    QCOMPARE(f.Label(), QString("7 of all kinds (Ctrl+1: HEADER)"));
    // Copy: the header's and the detail's own cells.
    grid->SelectCell({0, 0});
    grid->SelectCell({1, 6}, true);
    f.window.Copier()->actCopy->trigger();
    QCOMPARE(QApplication::clipboard()->text(),
             QString("H\t20261216\t\t\t\t\tHEADER\nD\t\tALICE     \t1.00\t\t\tDETAIL\n"));
    // Find: ALICE in the detail's Name, not under the header's Date over the same bytes.
    grid->SelectCell({0, 0});
    f.window.Finder()->SetLastSearch("ALICE", {});
    QCOMPARE(f.window.Finder()->SearchFromWindow(SearchDirection::Forward),
             QString("Record 2, Name"));
    // Next Invalid Value: record 3's Count and Total, then record 5's Amount; nothing after.
    const QList<GridCell> expected{{2, 4}, {2, 5}, {4, 3}};
    grid->SelectCell({0, 0});
    for (const GridCell& cell : expected) {
        f.window.Checker()->actNextInvalidValue->trigger();
        QCOMPARE(grid->Selection().Current(), cell);
    }
    f.dialogs.Clear();
    f.window.Checker()->actNextInvalidValue->trigger();
    QCOMPARE(grid->Selection().Current(), expected.last());
    QCOMPARE(f.dialogs.Requests().size(), 1);
    // Check Field Values counts the same three.
    f.window.Checker()->actCheckFieldValues->trigger();
    FieldCheckWindow* checked = f.window.Checker()->Window();
    QVERIFY(checked);
    QVERIFY2(checked->lblSummary->text().contains("3 invalid values, 0 warnings"),
             qPrintable(checked->lblSummary->text()));
    checked->close();
    QApplication::setActiveWindow(&f.window);
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    // Export of every record leaves the other kinds' cells empty.
    ExportTsv(f.window, f.workspace.Path("all.tsv"), false);
    const QByteArray exported = f.workspace.Read("all.tsv");
    QVERIFY2(exported.startsWith("Type\tDate\tName\tAmount\tCount\tTotal\n"
                                 "H\t20261216\t\t\t\t\n"
                                 "D\t\tALICE\t1.00\t\t\n"),
             exported.constData());
    QVERIFY2(exported.endsWith("T\t\t\t\t4\t12.34\n"), exported.constData());
}

// The grid's own context menu offers the right-clicked row's kind alone, and with one kind
// shown, every record again.
void GridKindsTest::gridMenuOffersTheRowsKind() {
    Opened f;
    QVERIFY(f.Load());
    RecordGrid* grid = f.window.strgrd;
    // The entries shown in the grid's menu, right-clicked over row `row` (or opened by Shift+F10
    // at the current cell with -1).
    const auto menuOver = [&](int row) {
        QStringList texts;
        QTimer::singleShot(0, [&] {
            QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            for (const QAction* action : menu->actions())
                if (action->isVisible() && !action->isSeparator() &&
                    (action->text().startsWith("Show ")))
                    texts << action->text();
            menu->close();
        });
        if (row < 0) {
            grid->setFocus();
            QTest::keyClick(grid, Qt::Key_F10, Qt::ShiftModifier);
        } else {
            const QPoint at = grid->CellRect(row, 2).center();
            QContextMenuEvent event(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
            QApplication::sendEvent(grid->viewport(), &event);
        }
        return texts;
    };
    QCOMPARE(menuOver(1), QStringList{"Show Only DETAIL"});
    QCOMPARE(menuOver(6), QStringList{"Show Only TRAILER"});
    QCOMPARE(menuOver(2), QStringList{}); // a record of no kind
    grid->SelectCell({0, 0});
    QCOMPARE(menuOver(-1), QStringList{"Show Only HEADER"});
    menuOver(4);
    f.window.Kinds()->actShowRowKind->trigger();
    QCOMPARE(f.Label(), QString("4 of 7 records: DETAIL"));
    QCOMPARE(menuOver(1), QStringList{"Show All Records"});
    f.window.Kinds()->actGridShowAll->trigger();
    QCOMPARE(f.Captions(), AllCaptions);
}

QTEST_MAIN(GridKindsTest)
#include "test_grid_kinds.moc"
