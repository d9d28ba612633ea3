// The Find window: the text, Match case, Whole field, and the field searched in ("all fields"
// or one caption); Find Next and Find Previous search from the grid's current cell while the
// window stays open, and a note under the buttons tells when the search went on from the other
// end of the file. Esc or Close closes it.
#pragma once

#include "records/search/RecordSearch.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace lintavo {

class FindWindow : public QDialog {
    Q_OBJECT
public:
    // Runs one search and returns the note to show (empty for none).
    using SearchRunner = std::function<QString(SearchDirection)>;

    FindWindow(const QStringList& captions, SearchRunner runner, QWidget* parent = nullptr);

    QString Text() const;
    SearchOptions Options() const;
    void SetQuery(const QString& text, const SearchOptions& options);

    // Places the window beside its owner (the main window), or where it leaves `avoid` (a
    // rectangle on the screen) clear.
    void PlaceAsideOwner(const QRect& avoid);
    // Moves the window off `cell` (on the screen) when it covers it.
    void KeepClearOf(const QRect& cell);

    QLineEdit* edtFindText;
    QCheckBox* chkMatchCase;
    QCheckBox* chkWholeField;
    QComboBox* cmbxIn;
    QPushButton* btnFindNext;
    QPushButton* btnFindPrevious;
    QPushButton* btnClose;
    QLabel* lblNote;

private:
    void Search(SearchDirection direction);

    SearchRunner runner_;
};

} // namespace lintavo
