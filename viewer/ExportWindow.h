// The Export window: the format (CSV, TSV, JSON Lines), the captions as the first line (on at
// first), all records or only the selected ones, trailing blanks removed or kept (kept at first:
// fixed-width data pads with blanks and zeros), and the file, chosen with Browse.
#pragma once

#include "RecordExport.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace lintavo {

class ExportWindow : public QDialog {
    Q_OBJECT
public:
    // `rowsSelected`: whether "only the selected records" can be chosen.
    explicit ExportWindow(bool rowsSelected, QWidget* parent = nullptr);

    ExportOptions Options() const; // firstRow and lastRow are left to the caller
    bool SelectedRowsOnly() const;
    QString FileName() const;

    QComboBox* cmbxFormat;
    QCheckBox* chkHeader;
    QCheckBox* chkSelectedRows;
    QCheckBox* chkTrim;
    QLineEdit* edtFile;
    QPushButton* btnBrowse;
    QPushButton* btnExport;
    QPushButton* btnCancel;

private:
    void Browse();
};

} // namespace lintavo
