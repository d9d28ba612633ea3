// The record grid drawn and driven offscreen: geometry and painting read from grabbed images,
// selection by mouse and keys, what screen readers read, and a grid of 2^31 - 2 rows.
#include "grid/RecordCellPainter.h"
#include "grid/RecordGrid.h"
#include "records/cutting/GridSelection.h"
#include "records/framing/LoadedText.h"
#include "records/model/RecordModel.h"
#include "ui/Fonts.h"
#include "TestSupport.h"

#include <QAccessible>
#include <QScrollBar>
#include <QtTest>

using namespace lintavo;
using namespace lintavo::test;

namespace {

// A grid of the main window's size with `columns` columns of `width` pixels, captions "C1"...
struct GridFixture {
    RecordGrid grid;
    Workspace workspace;
    explicit GridFixture(int columns = 3, int width = 60) {
        grid.resize(776, 510);
        grid.Records()->SetColumnCount(columns);
        for (int c = 0; c < columns; ++c) {
            grid.Records()->SetCaption(c, QString("C%1").arg(c + 1));
            grid.SetColumnWidth(c, width);
        }
    }
    // Loads lines "r<row>c<column>..." cut in columns of 6 bytes.
    void Load(int lines) {
        QByteArray content;
        for (int r = 0; r < lines; ++r) {
            for (int c = 0; c < grid.ColumnCount(); ++c)
                content += QByteArray("r") + QByteArray::number(r).rightJustified(3, '0') + "c" +
                           QByteArray::number(c);
            content += "\r\n";
        }
        LoadContent(content);
    }
    // Loads lines whose cell (r, c) holds NumberedCell(r, c): six digits, unique up to 999,999.
    void LoadNumbered(int lines) {
        QByteArray content;
        for (int r = 0; r < lines; ++r) {
            for (int c = 0; c < grid.ColumnCount(); ++c)
                content += NumberedCell(r, c).toLatin1();
            content += '\n';
        }
        LoadContent(content);
    }
    QString NumberedCell(int row, int column) const {
        return QString::number(static_cast<long long>(row) * grid.ColumnCount() + column)
            .rightJustified(6, '0');
    }
    void LoadContent(const QByteArray& content) {
        workspace.Write("data.txt", content);
        ElementLayout layout(StandardElements);
        for (int c = 0; c < StandardElements; ++c)
            layout[c] = {1 + 6 * c, 6};
        grid.Records()->SetRecords(LoadTextFile(workspace.Path("data.txt")), layout,
                                   grid.ColumnCount(), true);
    }
    QImage Grab() { return grid.viewport()->grab().toImage(); }
    void Click(GridCell cell, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, modifiers,
                          grid.CellRect(cell.row, cell.column).center());
    }
};

bool Dark(const QColor& colour) {
    return colour.lightness() < 110;
}

// The first column and row with text ink in a rectangle, relative to it; -1 when none.
QPoint FirstInk(const QImage& image, const QRect& area) {
    int column = -1;
    int row = -1;
    for (int x = area.left(); x <= area.right() && column < 0; ++x)
        for (int y = area.top(); y <= area.bottom(); ++y)
            if (Dark(image.pixelColor(x, y))) {
                column = x - area.left();
                break;
            }
    for (int y = area.top(); y <= area.bottom() && row < 0; ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (Dark(image.pixelColor(x, y))) {
                row = y - area.top();
                break;
            }
    return {column, row};
}

} // namespace

class GridTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void moveByKey_data();
    void moveByKey();
    void geometryAndPainting();
    void captionsStayOnTopAndScrollSideways();
    void selectionByMouse();
    void selectionByKeys();
    void selectedAndFocusedCells();
    void wheelScrollsRows();
    void screenReadersReadATable();
    void readerKeepsEveryCellItIsHanded();
    void indexOfChildCountsOnlyCellsOnScreen();
    void everyRowOfTheLargestFile();
};

void GridTest::initTestCase() {
    SetUpFonts();
}

void GridTest::moveByKey_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("toRow");
    QTest::addColumn<int>("toColumn");
    // 100 rows, 5 columns, 10 rows a page.
    const int none = Qt::NoModifier;
    const int ctrl = Qt::ControlModifier;
    QTest::newRow("down") << 3 << 2 << int(Qt::Key_Down) << none << 4 << 2;
    QTest::newRow("up at the top stays") << 0 << 2 << int(Qt::Key_Up) << none << 0 << 2;
    QTest::newRow("down at the bottom stays") << 99 << 2 << int(Qt::Key_Down) << none << 99 << 2;
    QTest::newRow("left at the first column stays")
        << 5 << 0 << int(Qt::Key_Left) << none << 5 << 0;
    QTest::newRow("right") << 5 << 3 << int(Qt::Key_Right) << none << 5 << 4;
    QTest::newRow("right at the last column stays")
        << 5 << 4 << int(Qt::Key_Right) << none << 5 << 4;
    QTest::newRow("page down") << 5 << 1 << int(Qt::Key_PageDown) << none << 15 << 1;
    QTest::newRow("page down near the end") << 95 << 1 << int(Qt::Key_PageDown) << none << 99 << 1;
    QTest::newRow("page up near the top") << 4 << 1 << int(Qt::Key_PageUp) << none << 0 << 1;
    QTest::newRow("home: first cell of the row") << 7 << 3 << int(Qt::Key_Home) << none << 7 << 0;
    QTest::newRow("end: last cell of the row") << 7 << 1 << int(Qt::Key_End) << none << 7 << 4;
    QTest::newRow("ctrl+home: first cell") << 70 << 3 << int(Qt::Key_Home) << ctrl << 0 << 0;
    QTest::newRow("ctrl+end: last cell") << 7 << 1 << int(Qt::Key_End) << ctrl << 99 << 4;
    QTest::newRow("no cell yet: down starts at the first")
        << -1 << -1 << int(Qt::Key_Down) << none << 0 << 0;
    QTest::newRow("no cell yet: ctrl+end") << -1 << -1 << int(Qt::Key_End) << ctrl << 99 << 4;
    QTest::newRow("other keys move nothing") << 3 << 3 << int(Qt::Key_A) << none << -1 << -1;
}

void GridTest::moveByKey() {
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, toRow);
    QFETCH(int, toColumn);
    const GridCell to = MoveByKey({row, column}, key, Qt::KeyboardModifiers(modifiers), 100, 5, 10);
    QCOMPARE(to, (GridCell{toRow, toColumn}));
    // A page down from the last of 2^31 - 2 rows does not wrap.
    QCOMPARE(MoveByKey({2147483645, 0}, Qt::Key_PageDown, {}, 2147483646, 1, 20).row, 2147483645);
}

void GridTest::geometryAndPainting() {
    GridFixture f(3, 60);
    f.Load(4);
    f.grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.grid));
    // Captions fill 24 pixels, records follow every 25; columns every width + 1.
    QCOMPARE(f.grid.CaptionRect(1), QRect(61, 0, 60, 24));
    QCOMPARE(f.grid.CellRect(0, 0), QRect(0, 25, 60, 24));
    QCOMPARE(f.grid.CellRect(3, 2), QRect(122, 100, 60, 24));
    QCOMPARE(f.grid.CellRect(4, 0), QRect()); // no such row
    const QImage image = f.Grab();
    const QColor cream = RecordCellPainter::CellColour();
    const QColor band = RecordCellPainter::BandColour();
    const QColor line = image.pixelColor(60, 30);
    QVERIFY(line != cream && line != band);
    QCOMPARE(image.pixelColor(59, 48), cream);     // the cell's last pixel
    QCOMPARE(image.pixelColor(40, 49), line);      // the line under record 1
    QCOMPARE(image.pixelColor(40, 50 + 20), band); // record 2 banded
    QCOMPARE(image.pixelColor(40, 75 + 20), cream);
    QCOMPARE(image.pixelColor(40, 100 + 20), band);
    // Past the last record and the last column: the empty area, no lines.
    QCOMPARE(image.pixelColor(40, 130), f.grid.palette().color(QPalette::Base));
    QCOMPARE(image.pixelColor(300, 60), f.grid.palette().color(QPalette::Base));
    // Text at 2, 2 in cream cells and 3 pixels further right on a band.
    const QPoint plain = FirstInk(image, f.grid.CellRect(0, 0));
    const QPoint banded = FirstInk(image, f.grid.CellRect(1, 0));
    const QPoint caption = FirstInk(image, f.grid.CaptionRect(0).adjusted(1, 1, -1, -1));
    QVERIFY(plain.x() >= 2 && plain.x() <= 4);
    QCOMPARE(banded.x() - plain.x(), 3);
    QCOMPARE(banded.y(), plain.y());
    QCOMPARE(caption.y() + 1, plain.y()); // the caption at the same 2, 2
}

void GridTest::captionsStayOnTopAndScrollSideways() {
    GridFixture f(20, 100);
    f.Load(200);
    f.grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.grid));
    f.grid.verticalScrollBar()->setValue(150);
    QCOMPARE(f.grid.TopRow(), 150);
    QCOMPARE(f.grid.CellRect(150, 0).top(), 25);
    QImage image = f.Grab();
    QCOMPARE(FirstInk(image, f.grid.CaptionRect(0)).y() >= 0, true); // C1 still on top
    QCOMPARE(f.grid.Records()->DisplayText(150, 0), QString("r150c0"));
    // Sideways: captions move with their columns.
    f.grid.horizontalScrollBar()->setValue(101 * 3);
    QCOMPARE(f.grid.CaptionRect(3).left(), 0);
    QCOMPARE(f.grid.CellRect(150, 3).left(), 0);
    QCOMPARE(f.grid.CellAt(QPoint(5, 30)), (GridCell{150, 3}));
    image = f.Grab();
    const QImage caption = image.copy(f.grid.CaptionRect(3));
    f.grid.Records()->SetCaption(3, "X");
    QVERIFY(f.Grab().copy(f.grid.CaptionRect(3)) != caption); // what is painted there is C4
}

void GridTest::selectionByMouse() {
    GridFixture f(4, 60);
    f.Load(50);
    f.grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.grid));
    f.Click({2, 1});
    QCOMPARE(f.grid.Selection().Current(), (GridCell{2, 1}));
    QCOMPARE(f.grid.Selection().Anchor(), (GridCell{2, 1}));
    QVERIFY(f.grid.hasFocus());
    // Shift+click extends from the anchor.
    f.Click({4, 3}, Qt::ShiftModifier);
    QCOMPARE(f.grid.Selection().Anchor(), (GridCell{2, 1}));
    QCOMPARE(f.grid.Selection().Current(), (GridCell{4, 3}));
    QVERIFY(f.grid.Selection().Contains(3, 2));
    QVERIFY(!f.grid.Selection().Contains(1, 2));
    // Dragging a rectangle, past the bottom edge: the grid scrolls on.
    QTest::mousePress(f.grid.viewport(), Qt::LeftButton, {}, f.grid.CellRect(1, 0).center());
    QMouseEvent move(QEvent::MouseMove, f.grid.CellRect(5, 2).center(),
                     f.grid.viewport()->mapToGlobal(f.grid.CellRect(5, 2).center()), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.grid.viewport(), &move);
    QCOMPARE(f.grid.Selection().Anchor(), (GridCell{1, 0}));
    QCOMPARE(f.grid.Selection().Current(), (GridCell{5, 2}));
    const QPoint below(30, f.grid.viewport()->height() + 40);
    for (int i = 0; i < 3; ++i) {
        QMouseEvent beyond(QEvent::MouseMove, below, f.grid.viewport()->mapToGlobal(below),
                           Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(f.grid.viewport(), &beyond);
    }
    QCOMPARE(f.grid.TopRow(), 3);
    QCOMPARE(f.grid.Selection().Current().row, 3 + f.grid.RowsPerPage() - 1);
    QTest::mouseRelease(f.grid.viewport(), Qt::LeftButton, {}, below);
    // A click on a caption or past the cells selects nothing new.
    const GridSelection before = f.grid.Selection();
    QTest::mouseClick(f.grid.viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseClick(f.grid.viewport(), Qt::LeftButton, {}, QPoint(400, 40));
    QCOMPARE(f.grid.Selection().Current(), before.Current());
}

void GridTest::selectionByKeys() {
    GridFixture f(4, 60);
    f.Load(100);
    f.grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.grid));
    f.Click({0, 0});
    QTest::keyClick(&f.grid, Qt::Key_Down);
    QTest::keyClick(&f.grid, Qt::Key_Right);
    QCOMPARE(f.grid.Selection().Current(), (GridCell{1, 1}));
    QTest::keyClick(&f.grid, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(&f.grid, Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(f.grid.Selection().Anchor(), (GridCell{1, 1}));
    QCOMPARE(f.grid.Selection().Current(), (GridCell{2, 2}));
    // A page down scrolls the cell into view; Ctrl+End reaches the last cell.
    const int page = f.grid.RowsPerPage();
    QTest::keyClick(&f.grid, Qt::Key_PageDown);
    QCOMPARE(f.grid.Selection().Current(), (GridCell{2 + page, 2}));
    QCOMPARE(f.grid.Selection().Anchor(), f.grid.Selection().Current());
    QVERIFY(!f.grid.CellRect(2 + page, 2).isEmpty());
    QTest::keyClick(&f.grid, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(f.grid.Selection().Current(), (GridCell{99, 3}));
    QCOMPARE(f.grid.TopRow(), 100 - page);
    QTest::keyClick(&f.grid, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(f.grid.Selection().Current(), (GridCell{0, 0}));
    QCOMPARE(f.grid.TopRow(), 0);
}

void GridTest::selectedAndFocusedCells() {
    GridFixture f(3, 60);
    f.Load(6);
    f.grid.show();
    QVERIFY(QTest::qWaitForWindowActive(&f.grid));
    f.Click({0, 0});
    f.Click({2, 1}, Qt::ShiftModifier);
    const QImage image = f.Grab();
    const QColor highlight = f.grid.palette().color(QPalette::Active, QPalette::Highlight);
    const QColor band = RecordCellPainter::BandColour();
    // Selected cells take the highlight colours on every row: on a band row the highlighted
    // text on the band colour could not be read. Cells that are not selected keep the band.
    const QColor highlightedText =
        f.grid.palette().color(QPalette::Active, QPalette::HighlightedText);
    for (const GridCell cell : {GridCell{0, 1}, GridCell{1, 0}, GridCell{1, 1}}) {
        const QRect rect = f.grid.CellRect(cell.row, cell.column);
        QCOMPARE(image.pixelColor(rect.topRight() + QPoint(-1, 20)), highlight);
        // The text in the highlighted text colour, no band colour anywhere in the cell.
        bool textInk = false;
        for (int x = rect.left(); x <= rect.right(); ++x)
            for (int y = rect.top(); y <= rect.bottom(); ++y) {
                QVERIFY2(image.pixelColor(x, y) != band, qPrintable(QString::number(cell.row)));
                textInk = textInk || image.pixelColor(x, y) == highlightedText;
            }
        QVERIFY(textInk);
    }
    QCOMPARE(image.pixelColor(f.grid.CellRect(3, 0).topRight() + QPoint(-1, 20)), band);
    QCOMPARE(image.pixelColor(f.grid.CellRect(0, 2).topRight() + QPoint(-1, 20)),
             RecordCellPainter::CellColour()); // not selected
    // The focused cell (the current one) is not highlighted: it has the focus rectangle.
    const QRect focused = f.grid.CellRect(2, 1);
    QVERIFY(image.pixelColor(focused.center() + QPoint(20, 0)) != highlight);
    QVERIFY(image.pixelColor(focused.topLeft() + QPoint(0, 12)) !=
            image.pixelColor(focused.topLeft() + QPoint(8, 12)));
}

void GridTest::wheelScrollsRows() {
    GridFixture f(3, 60);
    f.Load(300);
    f.grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.grid));
    const QPoint at = f.grid.CellRect(2, 1).center();
    QWheelEvent wheel(at, f.grid.viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(f.grid.viewport(), &wheel);
    QCOMPARE(f.grid.TopRow(), QApplication::wheelScrollLines());
}

void GridTest::screenReadersReadATable() {
    GridFixture f(3, 60);
    f.Load(40);
    f.grid.show();
    QVERIFY(QTest::qWaitForWindowActive(&f.grid));
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&f.grid);
    QVERIFY(table);
    QCOMPARE(table->role(), QAccessible::Table);
    QAccessibleTableInterface* cells = table->tableInterface();
    QVERIFY(cells);
    QCOMPARE(cells->rowCount(), 40);
    QCOMPARE(cells->columnCount(), 3);
    QCOMPARE(cells->columnDescription(1), QString("C2"));
    // Any cell by row and column, on screen or not.
    QCOMPARE(cells->cellAt(0, 0)->text(QAccessible::Name), QString("r000c0"));
    QCOMPARE(cells->cellAt(39, 2)->text(QAccessible::Name), QString("r039c2"));
    QVERIFY(cells->cellAt(39, 2)->state().invisible);
    QVERIFY(!cells->cellAt(0, 0)->state().invisible);
    QAccessibleTableCellInterface* cell = cells->cellAt(7, 2)->tableCellInterface();
    QVERIFY(cell);
    QCOMPARE(cell->rowIndex(), 7);
    QCOMPARE(cell->columnIndex(), 2);
    QCOMPARE(cell->columnHeaderCells().size(), 1);
    QCOMPARE(cell->columnHeaderCells()[0]->text(QAccessible::Name), QString("C3"));
    QCOMPARE(cells->cellAt(40, 0), nullptr);
    // The captions are the table's first children; the cells on screen follow.
    QStringList headers;
    for (int i = 0; i < table->childCount(); ++i)
        if (QAccessibleInterface* child = table->child(i);
            child && child->role() == QAccessible::ColumnHeader)
            headers << child->text(QAccessible::Name);
    QCOMPARE(headers, (QStringList{"C1", "C2", "C3"}));
    QCOMPARE(table->indexOfChild(table->child(4)), 4);
    // The focused cell follows the current cell.
    f.Click({3, 1});
    QAccessibleInterface* focus = table->focusChild();
    QVERIFY(focus);
    QCOMPARE(focus->text(QAccessible::Name), QString("r003c1"));
    QVERIFY(focus->state().focused);
    QVERIFY(focus->state().selected);
    QCOMPARE(cells->selectedCellCount(), 1);
    // A cell under a point of the screen.
    const QPoint point = f.grid.viewport()->mapToGlobal(f.grid.CellRect(5, 2).center());
    QAccessibleInterface* under = table->childAt(point.x(), point.y());
    QVERIFY(under);
    QCOMPARE(under->text(QAccessible::Name), QString("r005c2"));
}

void GridTest::readerKeepsEveryCellItIsHanded() {
    // Far more cells than the interface keeps: a reader walks them, then reads selections of
    // 31 x 7 cells one block after the other. Every cell handed out by a call must stay alive
    // until that call's caller is done with it, whenever the kept cells are dropped.
    constexpr int Columns = 7;
    constexpr int BlockRows = 31;
    constexpr int Rows = 6200; // 43,400 cells
    GridFixture f(Columns, 60);
    f.grid.resize(776, (BlockRows + 3) * RecordGrid::RowPitch);
    f.LoadNumbered(Rows);
    f.grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.grid));
    QVERIFY(f.grid.RowsPerPage() >= BlockRows);
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&f.grid);
    QVERIFY(table && table->tableInterface());
    QAccessibleTableInterface* cells = table->tableInterface();

    // A reader walking the table: each cell's text, its caption, and the cell once more.
    for (int row = 0; row < Rows; ++row)
        for (int column = 0; column < Columns; ++column) {
            QAccessibleInterface* cell = cells->cellAt(row, column);
            QVERIFY(cell);
            QAccessibleTableCellInterface* place = cell->tableCellInterface();
            QVERIFY(place);
            const QList<QAccessibleInterface*> headers = place->columnHeaderCells();
            QCOMPARE(headers.size(), 1);
            QCOMPARE(headers[0]->text(QAccessible::Name), QString("C%1").arg(column + 1));
            QVERIFY(cell->isValid());
            QCOMPARE(place->rowIndex(), row);
            QCOMPARE(place->columnIndex(), column);
            QCOMPARE(cell->text(QAccessible::Name), f.NumberedCell(row, column));
        }

    // Blocks of 31 x 7 selected cells down the whole file, each read through selectedCells().
    for (int top = 0; top + BlockRows <= Rows; top += BlockRows) {
        f.grid.SelectCell({top, 0});
        f.grid.SelectCell({top + BlockRows - 1, Columns - 1}, true);
        f.grid.ScrollToCell({top, 0});
        QCOMPARE(cells->selectedCellCount(), BlockRows * Columns);
        const QList<QAccessibleInterface*> selected = cells->selectedCells();
        QCOMPARE(selected.size(), BlockRows * Columns);
        for (int i = 0; i < selected.size(); ++i) {
            QAccessibleInterface* cell = selected[i];
            QVERIFY(cell && cell->isValid());
            QAccessibleTableCellInterface* place = cell->tableCellInterface();
            QVERIFY(place);
            QCOMPARE(place->rowIndex(), top + i / Columns);
            QCOMPARE(place->columnIndex(), i % Columns);
            QVERIFY(place->isSelected());
            QCOMPARE(cell->text(QAccessible::Name),
                     f.NumberedCell(top + i / Columns, i % Columns));
        }
    }

    // A new load drops the cells made for the old one.
    QAccessibleInterface* before = cells->cellAt(3, 3);
    const QAccessible::Id id = QAccessible::uniqueId(before);
    QCOMPARE(QAccessible::accessibleInterface(id), before);
    f.LoadNumbered(10);
    QCOMPARE(QAccessible::accessibleInterface(id), nullptr);
    QCOMPARE(cells->cellAt(3, 3)->text(QAccessible::Name), f.NumberedCell(3, 3));
}

void GridTest::indexOfChildCountsOnlyCellsOnScreen() {
    // Children: the captions, then the rows on screen from the top row. A cell above the top
    // row or below the screen is no child; child(indexOfChild(x)) gives x back.
    GridFixture f(3, 60);
    f.Load(200);
    f.grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.grid));
    f.grid.verticalScrollBar()->setValue(50);
    QCOMPARE(f.grid.TopRow(), 50);
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&f.grid);
    QVERIFY(table && table->tableInterface());
    QAccessibleTableInterface* cells = table->tableInterface();
    const int last = 50 + f.grid.RowsPerPage();
    struct Case {
        int row;
        int column;
        int index;
    };
    const Case cases[] = {
        {49, 0, -1},
        {49, 2, -1},
        {0, 1, -1},
        {50, 0, 3},
        {50, 2, 5},
        {51, 1, 7},
        {last, 2, 3 * (last - 50 + 1) + 2},
        {last + 1, 0, -1},
        {199, 2, -1},
    };
    for (const Case& c : cases) {
        QAccessibleInterface* cell = cells->cellAt(c.row, c.column);
        QVERIFY(cell);
        QCOMPARE(table->indexOfChild(cell), c.index);
        if (c.index >= 0)
            QCOMPARE(table->child(c.index), cell);
    }
    for (int column = 0; column < 3; ++column) {
        QAccessibleInterface* caption = table->child(column);
        QVERIFY(caption);
        QCOMPARE(caption->role(), QAccessible::ColumnHeader);
        QCOMPARE(table->indexOfChild(caption), column);
    }
}

void GridTest::everyRowOfTheLargestFile() {
    // A grid of 2^31 - 2 empty rows (no file): scrolled to its last row and painted.
    GridFixture f(2, 60);
    f.grid.Records()->SetDataRowCount(RecordGrid::MaxDataRows);
    f.grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.grid));
    QCOMPARE(f.grid.RowCount(), INT_MAX);
    f.Click({0, 0});
    QTest::keyClick(&f.grid, Qt::Key_End, Qt::ControlModifier);
    const int last = RecordGrid::MaxDataRows - 1;
    QCOMPARE(f.grid.Selection().Current(), (GridCell{last, 1}));
    QCOMPARE(f.grid.TopRow() + f.grid.RowsPerPage() - 1, last);
    const QRect cell = f.grid.CellRect(last, 0);
    QVERIFY(!cell.isEmpty());
    const QImage image = f.Grab();
    // The last row (grid row 2^31 - 2, even) is banded, the one above it cream.
    QCOMPARE(image.pixelColor(cell.center()), RecordCellPainter::BandColour());
    QCOMPARE(image.pixelColor(f.grid.CellRect(last - 1, 0).center()),
             RecordCellPainter::CellColour());
    QCOMPARE(FirstInk(image, f.grid.CaptionRect(0)).y() >= 0, true); // captions on top
    QTest::keyClick(&f.grid, Qt::Key_PageUp);
    QCOMPARE(f.grid.Selection().Current().row, last - f.grid.RowsPerPage());
}

QTEST_MAIN(GridTest)
#include "test_grid.moc"
