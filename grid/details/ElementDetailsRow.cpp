/*
 * Builds one table row of editing controls from an element's details and turns the controls'
 * values back into details on demand. The constructor fills the controls, places them in their
 * cells and then connects the signals, so that loading neither announces a change nor replaces the
 * given width. Afterwards a change of a type field runs through ShowType, which fits the visible
 * controls to the type, then Changed, and for what affects the display MeasureWidth, whose new
 * width can send Changed once more. Focus and wheel events of the controls pass through the event
 * filter.
 */
#include "grid/details/ElementDetailsRow.h"

#include "grid/details/DetailsChoices.h"
#include "resources/Messages.h"
#include "store/ColumnWidth.h"
#include "store/ElementTypeText.h"
#include "ui/GridTextMeasure.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <climits>

namespace lintavo {

namespace {

// The most digits and the widest scale a number of ours has.
constexpr int MaxDigits = 38;
// The widest column the grid draws (wider widths are cut to it).
constexpr int MaxColumnWidth = 32000;
// A layout value is read up to 2,047 characters.
constexpr int MaxCaption = 2047;

// The order of the type box's entries. Each entry carries its enumeration value as item data, so
// this order need not be the enumeration's own.
constexpr ElementKind Kinds[] = {ElementKind::Text,  ElementKind::National, ElementKind::Hex,
                                 ElementKind::Zoned, ElementKind::Packed,   ElementKind::Binary,
                                 ElementKind::Float, ElementKind::Edited};

QString ColumnTitle(int column) {
    return QString::fromLatin1(msg::DetailsColumns).split(QLatin1Char('\t')).value(column);
}

QSpinBox* MakeSpinBox(int minimum, int maximum) {
    auto* box = new QSpinBox;
    box->setRange(minimum, maximum);
    box->setAlignment(Qt::AlignRight);
    return box;
}

} // namespace

ElementDetailsRow::ElementDetailsRow(QTableWidget* table, int element,
                                     const ElementDetails& details)
    : QObject(table), edtCaption(new QLineEdit), spnStart(MakeSpinBox(0, INT_MAX)),
      spnLength(MakeSpinBox(0, INT_MAX)), cmbxType(new QComboBox),
      spnDigits(MakeSpinBox(0, MaxDigits)), spnScale(MakeSpinBox(-MaxDigits, MaxDigits)),
      cmbxSign(new QComboBox), chkSigned(new QCheckBox), cmbxOrder(new QComboBox),
      cmbxFloatForm(new QComboBox), cmbxCodePage(new QComboBox),
      spnWidth(MakeSpinBox(0, MaxColumnWidth)), table_(table), element_(element),
      kept_(details.type) {
    edtCaption->setMaxLength(MaxCaption);
    // Qt shows this text in place of the box's minimum, here 0.
    spnDigits->setSpecialValueText(QString::fromLatin1(msg::DigitsFromLength));
    for (const ElementKind kind : Kinds)
        cmbxType->addItem(ElementKindName(kind), static_cast<int>(kind));
    // These texts, and those of the two boxes below, must stand in the order of their
    // enumeration's values: the entries are numbered from 0 and Details() casts the number back.
    FillEnumChoices(cmbxSign, {msg::SignUnsigned, msg::SignTrailing, msg::SignLeading,
                               msg::SignTrailingSeparate, msg::SignLeadingSeparate});
    FillEnumChoices(cmbxOrder, {msg::BigEndian, msg::LittleEndian});
    FillEnumChoices(cmbxFloatForm, {msg::FloatIbm, msg::FloatIeee});
    // This call also selects the element's page, so no SelectChoice for this box follows below.
    FillCodePageChoices(cmbxCodePage, QString::fromLatin1(msg::LayoutCodePageName),
                        details.type.codePage);

    const ElementType& type = details.type;
    edtCaption->setText(details.caption);
    spnStart->setValue(details.start);
    spnLength->setValue(details.length);
    SelectChoice(cmbxType, static_cast<int>(type.kind));
    spnDigits->setValue(type.digits);
    spnScale->setValue(type.scale);
    SelectChoice(cmbxSign, static_cast<int>(type.sign));
    chkSigned->setChecked(type.isSigned);
    SelectChoice(cmbxOrder, static_cast<int>(type.order));
    SelectChoice(cmbxFloatForm, static_cast<int>(type.floatForm));
    spnWidth->setValue(details.width);

    Place(Caption, edtCaption, "edtCaption");
    Place(Start, spnStart, "spnStart");
    Place(Length, spnLength, "spnLength");
    Place(Type, cmbxType, "cmbxType");
    Place(Digits, spnDigits, "spnDigits");
    Place(Scale, spnScale, "spnScale");
    Place(Sign, cmbxSign, "cmbxSign");
    Place(Signed, chkSigned, "chkSigned");
    Place(Order, cmbxOrder, "cmbxOrder");
    Place(FloatForm, cmbxFloatForm, "cmbxFloatForm");
    Place(CodePage, cmbxCodePage, "cmbxCodePage");
    Place(Width, spnWidth, "spnWidth");
    // Comes after the Place calls: a control that has no parent yet would open as a window of its
    // own when made visible.
    ShowType();

    // The row is brought up to date before Changed goes out, so that a receiver finds the controls
    // and tooltips already fitting the new type.
    const auto changed = [this] {
        ShowType();
        emit Changed();
    };
    connect(edtCaption, &QLineEdit::textChanged, this, changed);
    for (QSpinBox* box : {spnStart, spnLength, spnDigits, spnScale})
        connect(box, &QSpinBox::valueChanged, this, changed);
    for (QComboBox* box : {cmbxType, cmbxSign, cmbxOrder, cmbxFloatForm, cmbxCodePage})
        connect(box, &QComboBox::currentIndexChanged, this, changed);
    connect(chkSigned, &QCheckBox::toggled, this, changed);
    // The width has no part in the type, so it needs no ShowType.
    connect(spnWidth, &QSpinBox::valueChanged, this, &ElementDetailsRow::Changed);
    // What the element shows changes its width: connected last, so that Details() reads the
    // controls' new values.
    connect(edtCaption, &QLineEdit::textChanged, this, &ElementDetailsRow::MeasureWidth);
    for (QSpinBox* box : {spnLength, spnDigits, spnScale})
        connect(box, &QSpinBox::valueChanged, this, &ElementDetailsRow::MeasureWidth);
    for (QComboBox* box : {cmbxType, cmbxSign})
        connect(box, &QComboBox::currentIndexChanged, this, &ElementDetailsRow::MeasureWidth);
    connect(chkSigned, &QCheckBox::toggled, this, &ElementDetailsRow::MeasureWidth);
}

void ElementDetailsRow::MeasureWidth() {
    // Made at the first measurement and then shared by all rows.
    static const ColumnMeasure measure{GridTextAdvance(), GridAverageAdvance(), GridCellMargins};
    const ElementDetails details = Details();
    // The box cuts the result to its range, so a needed width of 40000 becomes 32000. It signals
    // only when the value differs, and that signal is passed on as Changed.
    spnWidth->setValue(ElementColumnWidth(details.caption.trimmed(), details.type,
                                          details.length, measure));
}

void ElementDetailsRow::Place(Column column, QWidget* control, const char* name) {
    // The control stands in a frame of its own, so that hiding it leaves its cell blank (the
    // table shows every cell's widget again when it scrolls).
    auto* cell = new QWidget;
    auto* layout = new QHBoxLayout(cell);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(control);
    if (column == Signed)
        layout->setAlignment(control, Qt::AlignCenter);
    control->setObjectName(QString::fromLatin1(name) + QString::number(element_));
    control->setAccessibleName(QString::fromLatin1(msg::DetailsElementCell)
                                   .arg(QString::number(element_), ColumnTitle(column)));
    control->installEventFilter(this);
    // A wheel over a row scrolls the table: a control that took the focus from the wheel (the
    // default of combo and spin boxes) would change its value instead.
    if ((control->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus)
        control->setFocusPolicy(Qt::StrongFocus);
    // The table takes ownership of the frame and with it the control. Elements count from 1 and
    // rows from 0, so element 1 stands in row 0.
    table_->setCellWidget(element_ - 1, column, cell);
}

QWidget* ElementDetailsRow::Control(Column column) const {
    const QList<QWidget*> controls = Controls();
    return column >= 0 && column < controls.size() ? controls[column] : nullptr;
}

// The order must match enum Column: Control() uses a column as an index into this list, and
// eventFilter turns a position in it back into a column.
QList<QWidget*> ElementDetailsRow::Controls() const {
    return {edtCaption, spnStart,  spnLength, cmbxType,      spnDigits,    spnScale,
            cmbxSign,   chkSigned, cmbxOrder, cmbxFloatForm, cmbxCodePage, spnWidth};
}

ElementDetails ElementDetailsRow::Details() const {
    ElementDetails details;
    details.caption = edtCaption->text();
    details.start = spnStart->value();
    details.length = spnLength->value();
    ElementType& type = details.type;
    // Starts from the type the row was made with, so that values without a control survive; the
    // controls' values then go over it.
    type = kept_;
    type.kind = static_cast<ElementKind>(ChosenValue(cmbxType));
    type.digits = spnDigits->value();
    type.scale = spnScale->value();
    type.sign = static_cast<ZonedSign>(ChosenValue(cmbxSign));
    type.isSigned = chkSigned->isChecked();
    type.order = static_cast<ByteOrder>(ChosenValue(cmbxOrder));
    // The namespace is needed here because the enumerator FloatForm of Column hides the type of
    // that name inside the class.
    type.floatForm = static_cast<lintavo::FloatForm>(ChosenValue(cmbxFloatForm));
    type.codePage = ChosenValue(cmbxCodePage);
    type = WithoutUnusedFields(type);
    details.width = spnWidth->value();
    return details;
}

void ElementDetailsRow::ShowType() {
    // Read back from the controls, so they must hold their values before this runs. A hidden
    // control keeps its value: a kind changed and then changed back shows the same digits and
    // scale as before.
    const ElementType type = Details().type;
    const TypeFields fields = FieldsOfKind(type.kind);
    spnDigits->setVisible(fields.digits);
    spnScale->setVisible(fields.scale);
    cmbxSign->setVisible(fields.sign);
    chkSigned->setVisible(fields.isSigned);
    cmbxOrder->setVisible(fields.order);
    cmbxFloatForm->setVisible(fields.floatForm);
    cmbxCodePage->setVisible(fields.codePage);
    const QString tip = DescribeElementType(type);
    for (QWidget* control : Controls())
        control->setToolTip(tip);
    // A row need not have a header item, in which case the pointer is null.
    if (QTableWidgetItem* header = table_->verticalHeaderItem(element_ - 1))
        header->setToolTip(tip);
}

bool ElementDetailsRow::eventFilter(QObject* watched, QEvent* event) {
    auto* control = qobject_cast<QWidget*>(watched);
    if (!control)
        return false;
    if (event->type() == QEvent::FocusIn) {
        // The position is -1 for a watched widget that is not in the list; column 0 is then used.
        const int column = static_cast<int>(Controls().indexOf(control));
        table_->setCurrentCell(element_ - 1, std::max(column, 0));
        table_->scrollTo(table_->model()->index(element_ - 1, std::max(column, 0)));
        emit Focused(element_);
    } else if (event->type() == QEvent::Wheel && !control->hasFocus()) {
        // The viewport gets the wheel event in the control's place, and returning true keeps the
        // control from seeing it too. A control with the focus still gets the wheel and changes
        // its value.
        QCoreApplication::sendEvent(table_->viewport(), event);
        return true;
    }
    return false;
}

} // namespace lintavo
