/*
 * Presents the grid to accessibility clients as a table whose cell objects are made on demand. The
 * factory creates a RecordGridAccessible for a grid; its calls lead to Cell, which makes a cell
 * object, registers it with QAccessible and keeps its id in cells_ by row and column. Row -1
 * stands for the captions throughout. Cell objects hold only a position and read text, place and
 * state from the grid when asked. Calls that hand out data cells trim the store before fetching
 * any, and a change in the model's shape empties it, after which earlier cell pointers must not be
 * used.
 */
#include "grid/RecordGridAccessible.h"

#include "grid/RecordGrid.h"
#include "records/model/RecordModel.h"

#include <QAccessibleEvent>
#include <QScrollBar>

namespace lintavo {

namespace {

// Enough cells for many screens. Past that, the next call that hands cells out first drops the
// kept cells that are off screen; no cell is dropped while a call is running.
constexpr int MaxKeptCells = 20000;

// Puts the row above the low 20 bits and the column in them: row 2, column 3 gives 2 * 1048576 + 3
// = 2097155. Captions, with row -1, get negative keys and so never meet a data cell. Keys are
// unique for up to 2^20 columns.
qint64 CellKey(int row, int column) {
    return (static_cast<qint64>(row) << 20) ^ static_cast<qint64>(column & 0xfffff);
}

// One cell of the grid, or a caption (row -1).
class RecordCellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    RecordCellAccessible(RecordGrid* grid, int row, int column)
        : grid_(grid), row_(row), column_(column) {}

    // The grid may be gone or have shrunk since the cell was made, so the position is checked on
    // each call. RowCount includes the caption row, hence the 1 taken off; a caption stays valid
    // in a grid without records.
    bool isValid() const override {
        return grid_ && column_ >= 0 && column_ < grid_->ColumnCount() && row_ >= -1 &&
               row_ < grid_->RowCount() - 1;
    }
    // A cell has no QObject behind it, which is why it has to be registered and found by id.
    QObject* object() const override { return nullptr; }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(grid_.data());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override {
        return row_ < 0 ? QAccessible::ColumnHeader : QAccessible::Cell;
    }
    // Name and value are the same text, read from the model on each call, so changed data needs no
    // new cell object.
    QString text(QAccessible::Text type) const override {
        if (!isValid() || (type != QAccessible::Name && type != QAccessible::Value))
            return {};
        return row_ < 0 ? grid_->Records()->Caption(column_)
                        : grid_->Records()->DisplayText(row_, column_);
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid())
            return {};
        const QRect cell = row_ < 0 ? grid_->CaptionRect(column_) : grid_->CellRect(row_, column_);
        if (cell.isEmpty())
            return {};
        return QRect(grid_->viewport()->mapToGlobal(cell.topLeft()), cell.size());
    }
    // Captions report only whether they are visible and that they are read-only; selection and
    // focus apply to data cells.
    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid())
            return state;
        state.invisible = rect().isEmpty();
        if (row_ >= 0) {
            state.selectable = true;
            state.focusable = true;
            state.selected = isSelected();
            const GridCell current = grid_->Selection().Current();
            // The same condition under which paintEvent marks a cell as focused.
            state.focused = grid_->hasFocus() && current.row == row_ && current.column == column_;
        }
        state.readOnly = true;
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        // The result is a void pointer, so it must first be cast to the table cell base, whose
        // address within the object differs from that of this.
        return type == QAccessible::TableCellInterface
                   ? static_cast<QAccessibleTableCellInterface*>(this)
                   : nullptr;
    }

    // QAccessibleTableCellInterface
    bool isSelected() const override {
        return row_ >= 0 && grid_ && grid_->Selection().Contains(row_, column_);
    }
    QList<QAccessibleInterface*> columnHeaderCells() const override {
        // The cast relies on Factory making the grid's interface. The pointer is tested before
        // use, as there may be no table any more.
        auto* table = static_cast<RecordGridAccessible*>(parent());
        return row_ >= 0 && table ? QList<QAccessibleInterface*>{table->CaptionCell(column_)}
                                  : QList<QAccessibleInterface*>{};
    }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return column_; }
    int rowIndex() const override { return row_; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

private:
    QPointer<RecordGrid> grid_;
    int row_;
    int column_;
};

// Qt asks with the class names up an object's inheritance chain; a null answer lets other
// factories have their turn.
QAccessibleInterface* Factory(const QString& className, QObject* object) {
    if (className == QLatin1String("lintavo::RecordGrid") && object && object->isWidgetType())
        return new RecordGridAccessible(static_cast<RecordGrid*>(object));
    return nullptr;
}

} // namespace

void InstallRecordGridAccessibility() {
    // The static initialiser runs once, so creating several grids installs the factory a single
    // time.
    static const bool installed = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    Q_UNUSED(installed);
}

// Reports the current cell as focused, since cells take no real keyboard focus. Returns early when
// no client is active, which saves making cell objects for nobody.
void NotifyRecordGridFocus(RecordGrid* grid) {
    if (!QAccessible::isActive() || !grid->hasFocus())
        return;
    auto* table = static_cast<RecordGridAccessible*>(QAccessible::queryAccessibleInterface(grid));
    const GridCell current = grid->Selection().Current();
    if (!table || !current.IsValid())
        return;
    // The event refers to the cell by its registered id, so the cell has to come from the table's
    // store; TrimCells never drops the current one.
    QAccessibleEvent event(table->cellAt(current.row, current.column), QAccessible::Focus);
    QAccessible::updateAccessibility(&event);
}

RecordGridAccessible::RecordGridAccessible(RecordGrid* grid)
    : QAccessibleWidget(grid, QAccessible::Table) {
    // A new load or type changes the rows or columns: the cells made so far describe a grid
    // that is gone. These signals never come while a reader's call is running.
    const QAbstractItemModel* model = grid->Records();
    // The lambda holds this object while the connections' context is the grid, which can outlive
    // it; the destructor therefore disconnects them. Plain data changes are not listened to, as
    // the cells read their texts afresh.
    const auto forget = [this] { ForgetCells(); };
    connections_ = {
        QObject::connect(model, &QAbstractItemModel::rowsInserted, grid, forget),
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, grid, forget),
        QObject::connect(model, &QAbstractItemModel::columnsInserted, grid, forget),
        QObject::connect(model, &QAbstractItemModel::columnsRemoved, grid, forget),
        QObject::connect(model, &QAbstractItemModel::modelReset, grid, forget),
        QObject::connect(model, &QAbstractItemModel::layoutChanged, grid, forget),
    };
}

RecordGridAccessible::~RecordGridAccessible() {
    for (const QMetaObject::Connection& connection : connections_)
        QObject::disconnect(connection);
    // The cells are registered with QAccessible and not owned by the hash, so clearing it alone
    // would leave them behind.
    ForgetCells();
}

RecordGrid* RecordGridAccessible::Grid() const {
    return static_cast<RecordGrid*>(widget());
}

void* RecordGridAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

// Deletes the cell objects themselves, so pointers handed out earlier are no longer usable
// afterwards.
void RecordGridAccessible::ForgetCells() {
    for (QAccessible::Id id : std::as_const(cells_))
        QAccessible::deleteAccessibleInterface(id);
    cells_.clear();
}

// Returns the kept cell or makes and registers a new one; a position outside the grid gives null.
// It does not trim, because selectedCells calls it in a loop and trimming would delete cells
// already put in the list.
QAccessibleInterface* RecordGridAccessible::Cell(int row, int column) const {
    RecordGrid* grid = Grid();
    if (!grid || column < 0 || column >= grid->ColumnCount() || row < -1 ||
        row >= grid->RowCount() - 1)
        return nullptr;
    const qint64 key = CellKey(row, column);
    if (const auto found = cells_.constFind(key); found != cells_.constEnd())
        return QAccessible::accessibleInterface(found.value());
    QAccessibleInterface* cell = new RecordCellAccessible(grid, row, column);
    // Registering hands the object to QAccessible; from here on it is deleted through its id.
    cells_.insert(key, QAccessible::registerAccessibleInterface(cell));
    return cell;
}

// Does nothing below the limit. Above it, captions, rows on screen and the current cell stay, so
// the store can remain over the limit if those alone are enough to fill it.
void RecordGridAccessible::TrimCells() const {
    RecordGrid* grid = Grid();
    if (!grid || cells_.size() < MaxKeptCells)
        return;
    const long long top = grid->TopRow();
    // The row after the last whole one, which may be partly visible: with row 100 on top and 12
    // per page, rows 100 to 112 are kept.
    const long long bottom = top + grid->RowsPerPage();
    const GridCell current = grid->Selection().Current();
    for (auto it = cells_.begin(); it != cells_.end();) {
        QAccessibleInterface* cell = QAccessible::accessibleInterface(it.value());
        const QAccessibleTableCellInterface* place = cell ? cell->tableCellInterface() : nullptr;
        const int row = place ? place->rowIndex() : 0;
        // An id whose object no longer exists gives no place, so its entry is erased without a
        // delete.
        const bool keep = place && (row < 0 || (row >= top && row <= bottom) ||
                                    (row == current.row && place->columnIndex() == current.column));
        if (keep) {
            ++it;
            continue;
        }
        if (cell)
            QAccessible::deleteAccessibleInterface(it.value());
        it = cells_.erase(it);
    }
}

// Does not trim: a cell calls this from its own columnHeaderCells, and trimming could delete that
// very cell.
QAccessibleInterface* RecordGridAccessible::CaptionCell(int column) const {
    return Cell(-1, column);
}

// Row -1 is refused here, so captions are reached through CaptionCell or as children, not as table
// rows.
QAccessibleInterface* RecordGridAccessible::cellAt(int row, int column) const {
    TrimCells();
    return row >= 0 ? Cell(row, column) : nullptr;
}

int RecordGridAccessible::columnCount() const {
    return Grid() ? Grid()->ColumnCount() : 0;
}

// Data rows only; the caption row is not part of the table's count.
int RecordGridAccessible::rowCount() const {
    return Grid() ? Grid()->RowCount() - 1 : 0;
}

QString RecordGridAccessible::columnDescription(int column) const {
    return Grid() ? Grid()->Records()->Caption(column) : QString();
}

QString RecordGridAccessible::rowDescription(int) const {
    return {};
}

int RecordGridAccessible::selectedCellCount() const {
    const GridSelection& selection = Grid()->Selection();
    if (selection.IsEmpty())
        return 0;
    // Multiplied in 64 bits and then capped: rows 0 to 99 in columns 0 to 2 make 300, while all
    // rows of a huge file in several columns would overflow an int.
    const long long count = static_cast<long long>(selection.Bottom() - selection.Top() + 1) *
                            (selection.Right() - selection.Left() + 1);
    return static_cast<int>(std::min<long long>(count, INT_MAX));
}

QList<QAccessibleInterface*> RecordGridAccessible::selectedCells() const {
    // The selected cells on screen: a selection may hold millions.
    TrimCells();
    QList<QAccessibleInterface*> cells;
    const GridSelection& selection = Grid()->Selection();
    if (selection.IsEmpty())
        return cells;
    // Cuts the selection to the rows on screen. Rows 5 to 500 with row 100 on top and 12 per page
    // give 100 to 112; a selection wholly off screen makes first greater than last and the list
    // empty.
    const int first = std::max(selection.Top(), Grid()->TopRow());
    const int last = std::min<long long>(
        selection.Bottom(), Grid()->TopRow() + static_cast<long long>(Grid()->RowsPerPage()));
    for (int row = first; row <= last; ++row)
        for (int column = selection.Left(); column <= selection.Right(); ++column)
            cells << Cell(row, column);
    return cells;
}

void RecordGridAccessible::modelChange(QAccessibleTableModelChangeEvent*) {
    ForgetCells();
}

// Children: the captions, then the cells on screen row by row.
int RecordGridAccessible::childCount() const {
    RecordGrid* grid = Grid();
    if (!grid)
        return 0;
    // One row beyond the whole ones, as far as there are records. With 100 rows, 3 columns and 12
    // rows per page, there are 3 * (1 + 13) = 42 children at the top and 3 * (1 + 12) = 39 when
    // scrolled to row 88.
    const long long rowsShown =
        std::min<long long>(grid->RowCount() - 1 - grid->TopRow(), grid->RowsPerPage() + 1);
    return grid->ColumnCount() * static_cast<int>(1 + std::max<long long>(rowsShown, 0));
}

QAccessibleInterface* RecordGridAccessible::child(int index) const {
    RecordGrid* grid = Grid();
    // A grid without columns has no children, so this also guards the division below.
    if (!grid || index < 0 || index >= childCount())
        return nullptr;
    TrimCells();
    const int columns = grid->ColumnCount();
    // With 3 columns and row 88 on top, index 7 gives 7 / 3 - 1 = 1, so row 89, and 7 % 3 = column
    // 1.
    const int row = index / columns - 1;
    return Cell(row < 0 ? -1 : grid->TopRow() + row, index % columns);
}

// The inverse of child. An index holds only for the current scroll position, and a cell off screen
// has none. It does not trim, as that could delete the cell being asked about.
int RecordGridAccessible::indexOfChild(const QAccessibleInterface* child) const {
    RecordGrid* grid = Grid();
    if (!grid || !child)
        return -1;
    const auto* cell = const_cast<QAccessibleInterface*>(child)->tableCellInterface();
    if (!cell)
        return -1;
    // Children: the captions (index 0 to columns - 1), then the rows on screen from the top row.
    const int row = cell->rowIndex();
    if (row >= 0 && row < grid->TopRow())
        return -1;
    // Counts the caption row as 0 and the top row as 1: row 89 under top row 88 gives 2, and 2 * 3
    // + 1 = 7 for column 1.
    const long long onScreen = row < 0 ? 0 : static_cast<long long>(row) - grid->TopRow() + 1;
    const long long index = onScreen * grid->ColumnCount() + cell->columnIndex();
    return index < childCount() ? static_cast<int>(index) : -1;
}

QAccessibleInterface* RecordGridAccessible::childAt(int x, int y) const {
    RecordGrid* grid = Grid();
    if (!grid)
        return nullptr;
    TrimCells();
    // Clients pass screen coordinates, while CellAt expects a point of the viewport.
    const QPoint point = grid->viewport()->mapFromGlobal(QPoint(x, y));
    const GridCell cell = grid->CellAt(point);
    return cell.IsValid() ? Cell(cell.row, cell.column) : nullptr;
}

// Names the same cell as NotifyRecordGridFocus announces, and none while the grid itself lacks
// focus.
QAccessibleInterface* RecordGridAccessible::focusChild() const {
    RecordGrid* grid = Grid();
    if (!grid || !grid->hasFocus())
        return nullptr;
    TrimCells();
    const GridCell current = grid->Selection().Current();
    return current.IsValid() ? Cell(current.row, current.column) : nullptr;
}

} // namespace lintavo
