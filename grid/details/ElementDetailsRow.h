// One element's row of the Layout Details table: caption, start, length, type, digits, scale,
// sign, signed, byte order, float form, code page and the grid column's width, each a control in
// its cell. The controls a type does not use are hidden (their cells blank); the row's tooltip
// describes the type. A change of caption, length or type sets the width anew from what the
// element shows, measured in the grid's font (the width stays editable).
#pragma once

#include "store/LayoutDetailsDraft.h"

#include <QList>
#include <QObject>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;
class QTableWidget;
class QWidget;

namespace lintavo {

class ElementDetailsRow : public QObject {
    Q_OBJECT
public:
    // The table's columns.
    enum Column {
        Caption,
        Start,
        Length,
        Type,
        Digits,
        Scale,
        Sign,
        Signed,
        Order,
        FloatForm,
        CodePage,
        Width,
        ColumnCount
    };

    // Makes the controls of element `element` (from 1) in row element - 1 of `table`.
    ElementDetailsRow(QTableWidget* table, int element, const ElementDetails& details);

    ElementDetails Details() const;
    // The controls in the order Tab visits them, the hidden ones included.
    QList<QWidget*> Controls() const;
    // The control of a column.
    QWidget* Control(Column column) const;

    QLineEdit* edtCaption;
    QSpinBox* spnStart;
    QSpinBox* spnLength;
    QComboBox* cmbxType;
    QSpinBox* spnDigits;
    QSpinBox* spnScale;
    QComboBox* cmbxSign;
    QCheckBox* chkSigned;
    QComboBox* cmbxOrder;
    QComboBox* cmbxFloatForm;
    QComboBox* cmbxCodePage;
    QSpinBox* spnWidth;

signals:
    // Any control of the row changed.
    void Changed();
    // A control of the row took the focus.
    void Focused(int element);

protected:
    // Scrolls a control that takes the focus into view; the mouse wheel over a control without
    // the focus scrolls the table instead of changing the value.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Place(Column column, QWidget* control, const char* name);
    // Shows the controls the type uses and the tooltip that describes it.
    void ShowType();
    // The width the element's caption, length and type need in the grid.
    void MeasureWidth();

    QTableWidget* table_;
    int element_;
    ElementType kept_; // the values no control shows (the zoned overpunch)
};

} // namespace lintavo
