/*
 * Fills controls from a layout's record format, code page and elements, and reads them back into a
 * draft that is checked and handed to the save handler. The constructor keeps the first such draft
 * in saved_, and HasChanges() compares later ones with it. Element rows are made late: rows_ and
 * unmade_ run in parallel, and Draft() takes an element from its row if there is one, otherwise
 * from unmade_. Scrolling, resizing, focus and Row() lead to MakeRow(), which also links the new
 * controls into the Tab order. Closing goes through reject(), which may run Save() first.
 */
#include "grid/details/LayoutDetailsWindow.h"

#include "grid/details/DetailsChoices.h"
#include "grid/details/ElementDetailsRow.h"
#include "resources/Messages.h"
#include "ui/ErrorReport.h"
#include "ui/FocusReturn.h"
#include "ui/MessageDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>

namespace lintavo {

namespace {

QString Text(const char* text) {
    return QString::fromLatin1(text);
}

// The widths of the table's columns, in pixels.
constexpr int ColumnWidths[ElementDetailsRow::ColumnCount] = {150, 84,  84,  150, 60, 60,
                                                              140, 56, 104, 124, 130, 72};

// Byte order and "includes itself" apply to both kinds, so UpdateRecordControls() enables the two
// controls by this one test.
bool IsRdw(RecordFormatKind kind) {
    return kind == RecordFormatKind::Rdw || kind == RecordFormatKind::Bdw;
}

// The end of the furthest element: the record length a fixed format starts with.
long long FurthestEnd(const LayoutDetailsDraft& draft) {
    // Stays 0 when there are no elements; MakeTopControls() raises that to 1.
    long long end = 0;
    // Starts count from 1, so an element at 11 with length 5 ends at 11 + 5 - 1 = 15. The sum is
    // made in long long so that a large start and length do not overflow.
    for (const ElementDetails& element : draft.elements)
        end = std::max(end, static_cast<long long>(element.start) + element.length - 1);
    return end;
}

// The buddy is the control that takes the focus when the label's mnemonic is pressed.
QLabel* MakeLabel(const char* text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(Text(text), parent);
    label->setBuddy(buddy);
    return label;
}

} // namespace

LayoutDetailsWindow::LayoutDetailsWindow(const QString& typeName, const Layout& layout,
                                         QWidget* parent)
    : QDialog(parent), cmbxRecordFormat(new QComboBox(this)), spnRecordLength(new QSpinBox(this)),
      cmbxRdwOrder(new QComboBox(this)),
      chkRdwIncludes(new QCheckBox(Text(msg::DetailsRdwIncludes), this)),
      cmbxCodePage(new QComboBox(this)), lblLeftOut(new QLabel(this)),
      tblElements(new QTableWidget(this)), btnSave(new QPushButton(Text(msg::DetailsSave), this)),
      btnClose(new QPushButton(Text(msg::CloseButton), this)), typeName_(typeName) {
    ReturnFocusWhenHidden(this);
    setObjectName(QStringLiteral("LayoutDetailsWindow"));
    // Built without arg(): a name holding "%1" stays as it is.
    setWindowTitle(Text(msg::LayoutDetailsCaption).replace(QLatin1String("%1"), typeName));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setSizeGripEnabled(true);
    const LayoutDetailsDraft draft = DraftOfLayout(layout);
    // The order of these calls matters. MakeTable() sizes rows_ before LayOut() asks for row 1.
    // SetTabOrder() links the code page to Save before any row exists, and MakeRow() then puts
    // each row's controls in between; linked afterwards, Save would come straight after the code
    // page, ahead of the rows.
    MakeTopControls(layout);
    MakeTable(draft);
    SetTabOrder();
    LayOut();
    MakeRowsInView();
    UpdateRecordControls();
    // Read back from the controls instead of copied from `draft`: they can hold values the layout
    // does not, such as a record length worked out from the elements, and a comparison with the
    // layout's own values could then report changes nobody made.
    saved_ = Draft(); // as the controls show the layout

    tblElements->viewport()->installEventFilter(this);
    connect(tblElements->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &LayoutDetailsWindow::MakeRowsInView);
    // A taller view can show more rows while the scroll position stays the same, so a change of
    // range is followed as well as a change of value.
    connect(tblElements->verticalScrollBar(), &QScrollBar::rangeChanged, this,
            &LayoutDetailsWindow::MakeRowsInView);
    const auto changed = [this] { UpdateRecordControls(); };
    connect(cmbxRecordFormat, &QComboBox::currentIndexChanged, this, changed);
    // The guard keeps an error raised while saving from passing out of the slot into Qt's event
    // loop.
    connect(btnSave, &QPushButton::clicked, this, [this] { RunGuarded([this] { Save(); }); });
    connect(btnClose, &QPushButton::clicked, this, &LayoutDetailsWindow::reject);
}

void LayoutDetailsWindow::MakeTopControls(const Layout& layout) {
    cmbxRecordFormat->setObjectName(QStringLiteral("cmbxRecordFormat"));
    spnRecordLength->setObjectName(QStringLiteral("spnRecordLength"));
    cmbxRdwOrder->setObjectName(QStringLiteral("cmbxRdwOrder"));
    chkRdwIncludes->setObjectName(QStringLiteral("chkRdwIncludes"));
    cmbxCodePage->setObjectName(QStringLiteral("cmbxCodePage"));
    lblLeftOut->setObjectName(QStringLiteral("lblLeftOut"));
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnClose->setObjectName(QStringLiteral("btnClose"));

    // The choice is selected and read back as the enumerator's number, so the captions have to
    // stand in the order of RecordFormatKind.
    FillEnumChoices(cmbxRecordFormat, {msg::FormatLines, msg::FormatFixed, msg::FormatFixedCrLf,
                                       msg::FormatFixedLf, msg::FormatRdw, msg::FormatBdw});
    SelectChoice(cmbxRecordFormat, static_cast<int>(layout.records.kind));
    spnRecordLength->setRange(0, INT_MAX);
    spnRecordLength->setAlignment(Qt::AlignRight);
    spnRecordLength->setGroupSeparatorShown(true);
    // Formats without a fixed length still get a number in the disabled box, so that a switch to a
    // fixed one starts with a length that reaches the furthest element: ends at 15 and 40 give 40,
    // and no elements give 1.
    const long long length = layout.records.IsFixed()
                                 ? layout.records.length
                                 : std::max(FurthestEnd(DraftOfLayout(layout)), 1LL);
    // The spin box holds an int, so a longer length is cut to INT_MAX before the cast.
    spnRecordLength->setValue(static_cast<int>(std::min<long long>(length, INT_MAX)));
    FillEnumChoices(cmbxRdwOrder, {msg::BigEndian, msg::LittleEndian});
    SelectChoice(cmbxRdwOrder, static_cast<int>(layout.records.rdwOrder));
    chkRdwIncludes->setChecked(layout.records.rdwIncludesItself);
    FillCodePageChoices(cmbxCodePage, Text(msg::DefaultCodePageName), layout.codePage);

    // What the reading left out is lost by a save: it is told here.
    lblLeftOut->setTextFormat(Qt::PlainText);
    lblLeftOut->setWordWrap(true);
    lblLeftOut->setText(Text(msg::DetailsLeftOut) + QLatin1Char('\n') +
                        layout.problems.join(QLatin1Char('\n')));
    lblLeftOut->setVisible(!layout.problems.isEmpty());
}

void LayoutDetailsWindow::MakeTable(const LayoutDetailsDraft& draft) {
    tblElements->setObjectName(QStringLiteral("tblElements"));
    tblElements->setAccessibleName(Text(msg::DetailsElements).remove(QLatin1Char('&')));
    tblElements->setColumnCount(ElementDetailsRow::ColumnCount);
    tblElements->setHorizontalHeaderLabels(Text(msg::DetailsColumns).split(QLatin1Char('\t')));
    const int count = static_cast<int>(draft.elements.size());
    tblElements->setRowCount(count);
    tblElements->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblElements->setSelectionBehavior(QAbstractItemView::SelectRows);
    tblElements->setSelectionMode(QAbstractItemView::SingleSelection);
    tblElements->setTabKeyNavigation(false); // Tab goes from control to control
    // The focus belongs to the controls inside the rows; the table itself would be an extra stop.
    tblElements->setFocusPolicy(Qt::NoFocus);
    // With one fixed height for all rows, the scroll range and rowAt() are right before a row's
    // controls exist.
    tblElements->verticalHeader()->setDefaultSectionSize(30);
    tblElements->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    for (int c = 0; c < ElementDetailsRow::ColumnCount; ++c)
        tblElements->setColumnWidth(c, ColumnWidths[c]);
    for (int k = 1; k <= count; ++k)
        tblElements->setVerticalHeaderItem(k - 1, new QTableWidgetItem(QString::number(k)));
    // These values are not updated later: once a row is made, its controls hold the element's
    // values and Draft() no longer reads the entry here.
    unmade_ = draft.elements;
    rows_.assign(draft.elements.size(), nullptr);
}

ElementDetailsRow* LayoutDetailsWindow::MakeRow(int k) {
    // A reference to the slot, so the assignment below fills rows_ itself. A filled slot is
    // returned as it is, which lets callers ask for the same row any number of times.
    ElementDetailsRow*& made = rows_[static_cast<std::size_t>(k - 1)];
    if (made)
        return made;
    made = new ElementDetailsRow(tblElements, k, unmade_[static_cast<std::size_t>(k - 1)]);
    QWidget* before = cmbxCodePage;
    // Rows can be made in any order. With rows 1, 2 and 40 made, row 20 finds row 2 and goes in
    // after its last control, ahead of row 40; with no row made above, it follows the code page.
    for (int above = k - 1; above >= 1; --above) {
        if (const ElementDetailsRow* row = rows_[static_cast<std::size_t>(above - 1)]) {
            before = row->Controls().back();
            break;
        }
    }
    for (QWidget* control : made->Controls()) {
        // setTabOrder() moves `control` to the place right after `before`, so what followed
        // `before` now follows the new controls.
        QWidget::setTabOrder(before, control);
        before = control;
    }
    // Tab and Shift+Tab go on to the rows beside the one with the focus.
    connect(made, &ElementDetailsRow::Focused, this, [this](int element) {
        // Without its neighbours made, Tab from this row would jump to the next row that happens
        // to exist, or to Save. Making a neighbour does not make the one beyond it; that waits
        // until the neighbour has the focus.
        if (element > 1)
            MakeRow(element - 1);
        if (element < ElementCount())
            MakeRow(element + 1);
    });
    return made;
}

void LayoutDetailsWindow::MakeRowsInView() {
    const int count = ElementCount();
    if (count == 0)
        return;
    // rowAt() gives -1 where no row lies, as when the rows end above the bottom of the view.
    int first = tblElements->rowAt(0);
    int last = tblElements->rowAt(tblElements->viewport()->height() - 1);
    if (first < 0)
        first = 0;
    // The guess is kept within the table: from row 0, 1000 elements give 30 and 5 elements give 4.
    if (last < 0)
        last = std::min(count - 1, first + 30);
    // Rows here count from 0 and elements from 1: with rows 10 to 20 in view, rows 9 to 21 are
    // made, which are elements 10 to 22.
    for (int row = std::max(first - 1, 0); row <= std::min(last + 1, count - 1); ++row)
        MakeRow(row + 1);
}

void LayoutDetailsWindow::LayOut() {
    auto* top = new QGridLayout;
    top->addWidget(MakeLabel(msg::DetailsRecordFormat, cmbxRecordFormat, this), 0, 0);
    top->addWidget(cmbxRecordFormat, 0, 1);
    top->addWidget(MakeLabel(msg::DetailsRecordLength, spnRecordLength, this), 0, 2);
    top->addWidget(spnRecordLength, 0, 3);
    top->addWidget(MakeLabel(msg::DetailsRdwOrder, cmbxRdwOrder, this), 1, 0);
    top->addWidget(cmbxRdwOrder, 1, 1);
    top->addWidget(chkRdwIncludes, 1, 2, 1, 2);
    top->addWidget(MakeLabel(msg::DetailsCodePage, cmbxCodePage, this), 2, 0);
    top->addWidget(cmbxCodePage, 2, 1);
    top->setColumnStretch(4, 1);
    // The label over the table needs a control that can take the focus, so row 1 is made here
    // already. A layout without elements has none, and the table stands in.
    QWidget* firstCaption =
        rows_.empty() ? static_cast<QWidget*>(tblElements) : Row(1)->Controls().front();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnClose);
    // Enter in a field then presses Save.
    btnSave->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(lblLeftOut);
    layout->addWidget(MakeLabel(msg::DetailsElements, firstCaption, this));
    layout->addWidget(tblElements, 1);
    layout->addLayout(buttons);
    // The columns add up to 1214 pixels, and 40 more are left beside the row numbers. On a screen
    // with 1280 pixels available the limit below gives 1240.
    int width = tblElements->verticalHeader()->sizeHint().width() + 40;
    for (const int column : ColumnWidths)
        width += column;
    // As wide as the table, as far as the screen has room.
    if (const QScreen* screen = parentWidget() ? parentWidget()->screen() : this->screen())
        width = std::min(width, screen->availableGeometry().width() - 40);
    resize(width, 600);
}

void LayoutDetailsWindow::SetTabOrder() {
    // The rows come between the code page and Save as they are made (MakeRow).
    const QList<QWidget*> order{cmbxRecordFormat, spnRecordLength, cmbxRdwOrder, chkRdwIncludes,
                                cmbxCodePage,     btnSave,         btnClose};
    for (qsizetype i = 0; i + 1 < order.size(); ++i)
        QWidget::setTabOrder(order[i], order[i + 1]);
}

// The range is checked here because MakeRow() indexes the vectors without a check. Callers rely on
// nullptr for 0 and for numbers past the last element.
ElementDetailsRow* LayoutDetailsWindow::Row(int k) {
    return k >= 1 && k <= ElementCount() ? MakeRow(k) : nullptr;
}

LayoutDetailsDraft LayoutDetailsWindow::Draft() const {
    LayoutDetailsDraft draft;
    draft.records.kind = static_cast<RecordFormatKind>(ChosenValue(cmbxRecordFormat));
    draft.records.length = spnRecordLength->value();
    draft.records.rdwOrder = static_cast<ByteOrder>(ChosenValue(cmbxRdwOrder));
    draft.records.rdwIncludesItself = chkRdwIncludes->isChecked();
    // saved_ is made by this method too, so both sides of HasChanges() have gone through the same
    // step.
    draft.records = WithoutUnusedValues(draft.records);
    draft.codePage = ChosenValue(cmbxCodePage);
    // Reading the draft makes no rows, so checking for changes stays cheap in a long layout.
    for (std::size_t i = 0; i < rows_.size(); ++i)
        draft.elements.push_back(rows_[i] ? rows_[i]->Details() : unmade_[i]);
    return draft;
}

bool LayoutDetailsWindow::HasChanges() const {
    return Draft() != saved_;
}

// Disabled controls keep their values, so switching to another format and back brings the earlier
// entries back. The constructor calls this once itself, as the signal is connected only after the
// choices are filled.
void LayoutDetailsWindow::UpdateRecordControls() {
    const auto kind = static_cast<RecordFormatKind>(ChosenValue(cmbxRecordFormat));
    spnRecordLength->setEnabled(RecordFormat{kind}.IsFixed());
    cmbxRdwOrder->setEnabled(IsRdw(kind));
    chkRdwIncludes->setEnabled(IsRdw(kind));
}

void LayoutDetailsWindow::SelectElement(int k) {
    if (!Row(k))
        return;
    // Remembered for showEvent(), which repeats the selection once the table has its real size; a
    // scroll before that has no proper view to centre in.
    elementToShow_ = k;
    tblElements->selectRow(k - 1);
    tblElements->scrollTo(tblElements->model()->index(k - 1, 0),
                          QAbstractItemView::PositionAtCenter);
    Row(k)->edtCaption->setFocus();
}

void LayoutDetailsWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Laid out now: the row chosen before the first showing can be scrolled to. A restore from
    // minimised leaves the view where the user put it.
    if (!event->spontaneous() && elementToShow_ > 0)
        SelectElement(elementToShow_);
}

bool LayoutDetailsWindow::eventFilter(QObject* watched, QEvent* event) {
    // The viewport already has its new height when this event arrives, so rowAt() sees the larger
    // view. The event is passed on, not consumed.
    if (watched == tblElements->viewport() && event->type() == QEvent::Resize)
        MakeRowsInView();
    return QDialog::eventFilter(watched, event);
}

void LayoutDetailsWindow::ShowProblem(const DetailsProblem& problem) {
    // The fallback for a problem whose element number has no row, such as 0.
    QWidget* control = spnRecordLength;
    // Row() makes the controls if the row was never in view, so a problem far down the table can
    // still take the focus.
    if (ElementDetailsRow* row = Row(problem.element)) {
        tblElements->selectRow(problem.element - 1);
        switch (problem.field) {
        case DetailsField::RecordLength:
        case DetailsField::Caption:
            control = row->edtCaption;
            break;
        case DetailsField::Start:
            control = row->spnStart;
            break;
        case DetailsField::Length:
            control = row->spnLength;
            break;
        case DetailsField::Type:
            control = row->cmbxType;
            break;
        }
    }
    control->setFocus();
}

// The draft is read once, so the values checked, written and kept in saved_ are the same.
bool LayoutDetailsWindow::Save() {
    const LayoutDetailsDraft draft = Draft();
    if (const std::optional<DetailsProblem> problem = FirstBlockingProblem(draft)) {
        ShowMessage(MessageKind::Warning, problem->text);
        ShowProblem(*problem);
        return false;
    }
    // Unlike the problems above, this one can be accepted: Yes goes on to the handler, and any
    // other answer leads back to the element.
    if (const std::optional<DetailsProblem> past = FirstElementPastRecordEnd(draft)) {
        if (ShowMessage(MessageKind::Warning, past->text, MessageButtons::YesNo) !=
            MessageAnswer::Yes) {
            ShowProblem(*past);
            return false;
        }
    }
    // Without a handler nothing is written, so the values still count as unsaved.
    if (!saveHandler_)
        return false;
    if (const std::optional<DetailsProblem> problem = saveHandler_(draft)) {
        ShowMessage(MessageKind::Warning, problem->text);
        ShowProblem(*problem);
        return false;
    }
    // Set before the signal, so that a slot asking HasChanges() already compares with the written
    // values.
    saved_ = draft;
    emit Saved();
    return true;
}

void LayoutDetailsWindow::reject() {
    if (HasChanges()) {
        const QString question =
            Text(msg::DetailsSaveChanges).replace(QLatin1String("%1"), typeName_);
        switch (ShowMessage(MessageKind::Warning, question, MessageButtons::YesNoCancel)) {
        case MessageAnswer::Yes: {
            bool saved = false;
            // `saved` stays false when Save() raises an error as well as when it refuses, and
            // either way the window stays open.
            RunGuarded([&] { saved = Save(); });
            if (!saved)
                return; // the problem was told; the window stays with the values
            break;
        }
        case MessageAnswer::No:
            break;
        default:
            return; // Cancel: the window stays
        }
    }
    // Reached with no changes, after a successful save, or after No, which drops the changes.
    QDialog::reject();
}

} // namespace lintavo
