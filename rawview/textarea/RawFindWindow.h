// The raw view's Find window: the text and Match case; Find Next and Find Previous search from
// the caret while the window stays open, and the note line under the buttons tells "Not found",
// or that the search went on from the other end of the file. Esc or Close closes it.
#pragma once

#include "records/search/RecordSearch.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace lintavo {

class RawFindWindow : public QDialog {
    Q_OBJECT
public:
    // Runs one search and returns the note to show (empty for none).
    using SearchRunner = std::function<QString(SearchDirection)>;

    RawFindWindow(SearchRunner runner, QWidget* parent = nullptr);

    QString Text() const;
    bool MatchCase() const;
    void SetQuery(const QString& text, bool matchCase);
    // Places the window beside the raw view's window, clear of `avoid` (on the screen).
    void PlaceAsideOwner(const QRect& avoid);

    QLineEdit* edtFindText;
    QCheckBox* chkMatchCase;
    QPushButton* btnFindNext;
    QPushButton* btnFindPrevious;
    QPushButton* btnClose;
    QLabel* lblNote;

private:
    void Search(SearchDirection direction);

    SearchRunner runner_;
};

} // namespace lintavo
