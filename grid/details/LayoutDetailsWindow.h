// The Layout Details window: how a file type's records are cut (lines, a fixed length with or
// without a line break, record descriptor words, in blocks or not), its code page, and each
// element's caption, start, length and type, one row an element. Save checks the values (a
// problem is told and nothing is written) and hands them to the save handler; Close, Esc and
// the close box ask first when there are unsaved changes.
#pragma once

#include "store/Layout.h"
#include "store/LayoutDetailsDraft.h"

#include <QDialog>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace lintavo {

class ElementDetailsRow;

class LayoutDetailsWindow : public QDialog {
    Q_OBJECT
public:
    // `typeName` names the file type in the title and the questions; `layout` is its layout as
    // read, the values it could not apply ("left out") included.
    LayoutDetailsWindow(const QString& typeName, const Layout& layout, QWidget* parent = nullptr);

    // Writes the values; returns the problem when it writes nothing. Errors it raises are
    // reported and leave the window open with its values.
    using SaveHandler = std::function<std::optional<DetailsProblem>(const LayoutDetailsDraft&)>;
    void SetSaveHandler(SaveHandler handler) { saveHandler_ = std::move(handler); }

    // Selects element k's row (from 1), scrolls to it and puts the focus on its caption.
    void SelectElement(int k);

    // The values as the controls show them.
    LayoutDetailsDraft Draft() const;
    // Whether they differ from what was last read or saved.
    bool HasChanges() const;
    // Checks, asks about elements past a fixed record's end, and saves; true when written.
    bool Save();

    int ElementCount() const { return static_cast<int>(rows_.size()); }
    // Element k's row (from 1). The rows' controls are made when a row comes into view, its
    // neighbour takes the focus or it is asked for here, so that a layout of a thousand
    // elements opens at once.
    ElementDetailsRow* Row(int k);

    QComboBox* cmbxRecordFormat;
    QSpinBox* spnRecordLength;
    QComboBox* cmbxRdwOrder;
    QCheckBox* chkRdwIncludes;
    QComboBox* cmbxCodePage;
    QLabel* lblLeftOut;
    QTableWidget* tblElements;
    QPushButton* btnSave;
    QPushButton* btnClose;

signals:
    // The values were written to the layout file.
    void Saved();

public slots:
    // Close, Esc and the close box: asks "Save the changes ...?" first when there are any.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    // The table's viewport growing (the window laid out, shown, resized or maximised) brings
    // rows into view without a scroll.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void MakeTopControls(const Layout& layout);
    void MakeTable(const LayoutDetailsDraft& draft);
    void LayOut();
    void SetTabOrder();
    // Makes the controls of element k's row, after the nearest row made above it in the Tab
    // order; returns the row.
    ElementDetailsRow* MakeRow(int k);
    // Makes the rows in view, and one beyond each end.
    void MakeRowsInView();
    // Enables the record length for fixed formats and the RDW choices for RDW and BDW.
    void UpdateRecordControls();
    // Puts the focus on the control a problem is about.
    void ShowProblem(const DetailsProblem& problem);

    QString typeName_;
    std::vector<ElementDetailsRow*> rows_; // nothing for the rows not made yet
    std::vector<ElementDetails> unmade_;   // the values of the rows as read
    LayoutDetailsDraft saved_;
    SaveHandler saveHandler_;
    int elementToShow_ = 0;
};

} // namespace lintavo
