// Save as File Type (the raw view's suggested fields): the name of the new type and a caption
// for each field, beside its start, length and type; Save writes the layout as the layout editor
// would and lists the type in the catalogue, asking before it replaces a type that exists.
#pragma once

#include "records/guess/LayoutGuess.h"

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace lintavo {

class SaveFileTypeWindow : public QDialog {
    Q_OBJECT
public:
    // `proposal`: one kind of records whose elements carry the proposed captions; `fileName`
    // proposes the type's name.
    SaveFileTypeWindow(QWidget* parent, LayoutGuessResult proposal, const QString& fileName);

    QLineEdit* edtTypeName;
    QTableWidget* tblFields;
    QPushButton* btnSave;
    QPushButton* btnCancel;

    // The name saved under (normalised), once saved.
    const QString& SavedTypeName() const { return savedName_; }

    // Checks the name and captions, asks before replacing a type, saves; true when saved.
    bool Save();

private:
    LayoutGuessResult proposal_;
    QString savedName_;
};

} // namespace lintavo
