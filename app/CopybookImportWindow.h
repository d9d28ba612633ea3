// New Type from Copybook: a copybook read as a file type. The window shows the record read (a
// choice when the copybook has several 01 levels), what the reader could not read with its line
// numbers, and takes the type's name (proposed from the 01 level's), the code page (which gives
// COMP-5 its byte order) and the record format. Import saves the layout and lists the type,
// asking before it replaces one; it is offered only when the copybook was read without a problem.
#pragma once

#include "editor/CopybookImport.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace lintavo {

class CopybookImportWindow : public QDialog {
    Q_OBJECT
public:
    // Reads the copybook at `path`; raises the file's error when it cannot be read.
    CopybookImportWindow(QWidget* parent, const QString& path);

    QLineEdit* edtTypeName;
    QComboBox* cmbxRecord;
    QComboBox* cmbxCodePage;
    QComboBox* cmbxRecordFormat;
    QCheckBox* chkOdoAtMax;
    QLabel* lblSummary;
    QPlainTextEdit* mmoProblems;
    QPushButton* btnImport;
    QPushButton* btnCancel;

    const CopybookReading& Reading() const { return reading_; }
    // The name saved under (normalised), once saved.
    const QString& SavedTypeName() const { return savedName_; }

    // Checks the name, asks before replacing a type, saves; true when saved.
    bool Import();

private:
    // The record, the OCCURS choice, the code page (COMP-5's order) and the record format
    // (the longest record) chosen.
    CopybookOptions ChosenOptions() const;
    // Reads the copybook again with the choices shown, and shows it.
    void ReadAgain();
    void ShowReading();

    QString path_;
    CopybookReading reading_;
    QString suggested_; // the name last proposed
    QString savedName_;
};

} // namespace lintavo
