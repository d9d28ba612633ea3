// The Export window: the format (CSV, TSV, JSON Lines), the captions as the first line (on at
// first), all records or only the selected ones, all fields or only the selected ones, blanks
// removed or kept (kept at first: fixed-width data pads with blanks and zeros), and the file,
// started as the data file's name with the format's extension in the data file's folder; and
// what is written for a typed value that does not decode (marked at first, left empty, or the
// export stopped).
#pragma once

#include "records/output/RecordExport.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace lintavo {

// The choices a user makes, kept from one export to the next for the session.
struct ExportChoices {
    int format = 0; // index in the format list
    bool header = true;
    bool trim = false;
    bool trimLeading = false;
    int invalid = 0; // index in the list of invalid-value choices (InvalidValues order)
    QString folder; // where the last export went; empty: the data file's folder
};

struct ExportWindowSetup {
    bool rowsSelected = false; // whether "only the selected records/fields" can be chosen
    QString dataFilePath;      // the file the grid shows; may be empty
    ExportChoices choices;
};

class ExportWindow : public QDialog {
    Q_OBJECT
public:
    explicit ExportWindow(const ExportWindowSetup& setup, QWidget* parent = nullptr);

    ExportOptions Options() const; // the row and column ranges are left to the caller
    bool SelectedRowsOnly() const;
    bool SelectedColumnsOnly() const;
    // The file box's text as typed.
    QString FileName() const;
    // The file to write: a relative name is taken from the data file's folder.
    QString FilePath() const;
    ExportChoices Choices() const;
    // Whether the file dialog of Browse... named the file and so asked before replacing it.
    bool ReplaceConfirmed() const { return !browsed_.isEmpty() && FilePath() == browsed_; }

    // Called when Export is pressed, with the window still open (a warning it shows stands in
    // front of the window); the window closes when it returns true.
    void SetExportHandler(std::function<bool()> handler) { exportHandler_ = std::move(handler); }

    QComboBox* cmbxFormat;
    QCheckBox* chkHeader;
    QCheckBox* chkSelectedRows;
    QCheckBox* chkSelectedColumns;
    QCheckBox* chkTrim;
    QCheckBox* chkTrimLeading;
    QComboBox* cmbxInvalid;
    QLineEdit* edtFile;
    QPushButton* btnBrowse;
    QPushButton* btnExport;
    QPushButton* btnCancel;

private:
    void Browse();
    void FormatChanged(int index);
    void ExportPressed();

    QString baseFolder_; // the data file's folder, or the process's when there is none
    int format_ = 0;     // the format whose extension the file name carries
    QString browsed_;    // the file Browse... chose
    std::function<bool()> exportHandler_;
};

} // namespace lintavo
