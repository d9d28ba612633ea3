/*
 * Turns the counts of a finished check into a table, and a chosen table cell back into a cell of
 * the grid. SetCheck copies the counts into values_ and fills one row per entry, so a table row is
 * also the element's index. Target reads the same vector when a cell is activated, and a valid
 * answer goes out as GoToCell; moving the grid is left to the receiver. FaultOf ties the two sides
 * together: the count shown, its tooltip and the jump use the same fault for a column.
 */
#include "grid/check/FieldCheckWindow.h"

#include "platform/Trace.h"
#include "records/model/CellDescription.h"
#include "resources/Messages.h"
#include "ui/FocusReturn.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace lintavo {

namespace {

QString Text(const char* text) {
    return QString::fromUtf8(text);
}

// What each column counts; the caption, type and first-invalid columns go to the first
// invalid value.
FieldFault FaultOf(int column) {
    switch (column) {
    case FieldCheckWindow::Warnings:
        return FieldFault::Warning;
    case FieldCheckWindow::AllBlanks:
        return FieldFault::AllBlanks;
    case FieldCheckWindow::AllZeroBytes:
        return FieldFault::AllZeroBytes;
    case FieldCheckWindow::AllFfBytes:
        return FieldFault::AllFfBytes;
    default:
        return FieldFault::Invalid;
    }
}

// The widest the type column starts.
constexpr int MaxTypeWidth = 300;

// The item has no owner until setItem gives it to the table, so each one made here has to be set.
// Numbers are aligned right so that their digits line up.
QTableWidgetItem* Item(const QString& text, bool number) {
    auto* item = new QTableWidgetItem(text);
    if (number)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

} // namespace

FieldCheckWindow::FieldCheckWindow(QWidget* parent)
    : QDialog(parent), tblFields(new QTableWidget(this)), lblSummary(new QLabel(this)),
      lblHint(new QLabel(Text(msg::FieldCheckHint), this)) {
    ReturnFocusWhenHidden(this);
    setObjectName(QStringLiteral("FieldCheckWindow"));
    setWindowTitle(Text(msg::FieldCheckCaption));
    setModal(false);
    lblSummary->setObjectName(QStringLiteral("lblSummary"));
    lblSummary->setTextFormat(Qt::PlainText);
    lblSummary->setWordWrap(true);
    lblHint->setObjectName(QStringLiteral("lblHint"));
    lblHint->setTextFormat(Qt::PlainText);
    tblFields->setObjectName(QStringLiteral("tblFields"));
    tblFields->setAccessibleName(Text(msg::FieldCheckCaption));
    tblFields->setColumnCount(Columns);
    // The column count has to be set before this, as only existing columns get a label. The labels
    // come as one message split at its tabs, so they must stand in the order of the Column enum.
    tblFields->setHorizontalHeaderLabels(Text(msg::FieldCheckColumns).split(QLatin1Char('\t')));
    tblFields->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblFields->setSelectionMode(QAbstractItemView::SingleSelection);
    tblFields->setTabKeyNavigation(false); // Tab leaves the table
    tblFields->verticalHeader()->hide();
    // A long type description wraps in its column ("zoned decimal, 9 digits, scale 2, sign
    // trailing, ..."): its row grows instead of cutting it.
    tblFields->setWordWrap(true);
    tblFields->setTextElideMode(Qt::ElideNone);
    // A double click, or Enter on the current cell.
    connect(tblFields, &QTableWidget::activated, this, [this](const QModelIndex& index) {
        // Target gives no cell for a count of 0 or a field that was not checked, so activating
        // such a cell does nothing.
        const GridCell cell = Target(index.row(), index.column());
        if (cell.IsValid())
            emit GoToCell(cell);
    });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    btnClose = buttons->button(QDialogButtonBox::Close);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    // Enter in the table goes to a record; it never closes the window.
    btnClose->setAutoDefault(false);
    btnClose->setDefault(false);
    // The Close button has the reject role, so a click arrives as rejected and not as accepted.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblSummary);
    layout->addWidget(tblFields, 1);
    layout->addWidget(lblHint);
    layout->addWidget(buttons);
}

void FieldCheckWindow::SetCheck(const FieldCheck& check, const QStringList& captions,
                                const QStringList& types) {
    // Copied before the table is filled: the row count below and every later call of Target depend
    // on it, and the caller's check need not outlive this call.
    values_ = check.elements;
    lblSummary->setText(
        Text(check.cancelled ? msg::FieldCheckCancelled : msg::FieldCheckSummary)
            .arg(CountText(static_cast<long long>(check.records)),
                 CountText(check.CheckedElements()),
                 CountText(static_cast<long long>(check.Total(FieldFault::Invalid))),
                 CountText(static_cast<long long>(check.Total(FieldFault::Warning)))));
    tblFields->clearContents();
    tblFields->setRowCount(static_cast<int>(values_.size()));
    for (int row = 0; row < tblFields->rowCount(); ++row) {
        const FieldValueCounts& values = values_[static_cast<std::size_t>(row)];
        // value() gives an empty string past the end of the list, so a list shorter than the
        // elements is no error. An empty caption is replaced by a text with the element's number
        // counted from 1: row 0 becomes 1.
        QString caption = captions.value(row);
        if (caption.isEmpty())
            caption = Text(msg::NoCaptionElement).arg(row + 1);
        tblFields->setItem(row, Caption, Item(caption, false));
        QTableWidgetItem* type = Item(types.value(row), false);
        type->setToolTip(types.value(row)); // the whole description where the column cuts it
        tblFields->setItem(row, Type, type);
        // Caption is 0 and Type is 1, both filled above, so this runs from Invalid (2) to
        // FirstInvalid (7); Columns (8) is only the end mark.
        for (int column = Invalid; column < Columns; ++column) {
            QTableWidgetItem* item = nullptr;
            if (!values.checked) {
                item = Item(Text(msg::FieldNotChecked), true);
                item->setToolTip(Text(msg::FieldNotCheckedTip));
            } else {
                // A record index counted from 0, negative when no value has this fault. It is
                // shown counted from 1: a first of 41 gives 42 in the FirstInvalid column and in
                // the tooltip. Without a fault that column stays empty, while the count columns
                // show 0.
                const long long first = values.First(FaultOf(column));
                item = Item(column == FirstInvalid
                                ? (first < 0 ? QString() : CountText(first + 1))
                                : CountText(static_cast<long long>(values.Count(FaultOf(column)))),
                            true);
                item->setToolTip(first < 0 ? Text(msg::FieldNoneTip)
                                           : Text(msg::FieldGoToTip).arg(CountText(first + 1)));
            }
            tblFields->setItem(row, column, item);
        }
    }
    tblFields->resizeColumnsToContents();
    // Long type descriptions wrap within the column's width (their tooltip holds them too).
    tblFields->setColumnWidth(Type, std::min(tblFields->columnWidth(Type), MaxTypeWidth));
    // Has to follow the limit on the Type column's width, because the wrapping, and with it the
    // height of a row, depends on that width.
    tblFields->resizeRowsToContents();
    // The first field checked is current, ready for Enter.
    const auto checked = std::find_if(values_.begin(), values_.end(),
                                      [](const FieldValueCounts& v) { return v.checked; });
    // The distance from the start is the row: with elements 0 and 1 not checked and 2 checked, row
    // 2 becomes current.
    tblFields->setCurrentCell(static_cast<int>(checked - values_.begin()), Invalid);
    // Wide enough for every column, high enough for a dozen rows.
    const int width = tblFields->horizontalHeader()->length() + 2 * tblFields->frameWidth() +
                      tblFields->verticalScrollBar()->sizeHint().width() +
                      layout()->contentsMargins().left() + layout()->contentsMargins().right() +
                      4;
    // With 20 fields and a row height of 30, 12 rows count, which makes 360 pixels before the
    // header and frame are added. The minimum height set from this stops at 400, so a long layout
    // scrolls instead of forcing a tall window.
    const int rows = std::min(tblFields->rowCount(), 12);
    const int height = tblFields->horizontalHeader()->height() +
                       rows * tblFields->verticalHeader()->defaultSectionSize() +
                       2 * tblFields->frameWidth();
    tblFields->setMinimumHeight(std::min(height, 400));
    // Read after the minimum height is set, so that the size hint takes it into account.
    resize(std::max(width, sizeHint().width()), sizeHint().height());
}

// The bounds are tested before values_ is read, so an index outside the table gives no cell. Rows
// and columns change roles here: a table row is an element, which is a column of the grid. Row 3
// in the Warnings column, with the first warning in record 41, gives {41, 3}. The first number is
// a record of the checked text, which the receiver must still turn into a grid row.
GridCell FieldCheckWindow::Target(int row, int column) const {
    if (row < 0 || static_cast<std::size_t>(row) >= values_.size() || column < 0 ||
        column >= Columns)
        return {};
    const FieldValueCounts& values = values_[static_cast<std::size_t>(row)];
    // A field that was not checked takes the same way out as one without the fault.
    const long long first = values.checked ? values.First(FaultOf(column)) : -1;
    if (first < 0)
        return {};
    return {static_cast<int>(first), row};
}

void FieldCheckWindow::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    if (Tracing())
        TraceEvent("field check window painted");
}

} // namespace lintavo
