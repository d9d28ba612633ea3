// Record Kinds... from Layout Details' context menu: a window of its own, one row a kind of
// record, where the order rule (First, Last) and each trailer's checks are set: the element
// that holds a count and what it counts (kinds, ALL, ALL-BUT-FIRST-LAST, BLOCKS), the element
// that holds a sum and the element it sums over a kind, and likewise a hash total. Save writes
// the layout file's [RecordKinds] section (the kinds themselves as they were).
#pragma once

#include "store/Layout.h"

#include <QDialog>

#include <optional>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace lintavo {

class KindChecksWindow : public QDialog {
    Q_OBJECT
public:
    enum Column { KindColumn, FirstColumn, LastColumn, CountInColumn, CountsColumn, SumInColumn,
                  SumOfColumn, HashInColumn, HashOfColumn, Columns };

    // `layoutPath` is the layout file the checks are saved to; `layout` as read from it.
    KindChecksWindow(const QString& typeName, const QString& layoutPath, const Layout& layout,
                     QWidget* parent = nullptr);

    // The kinds with the checks the controls show, or the problem that keeps them from being
    // saved.
    std::optional<RecordKinds> ChosenKinds(QString* problem) const;
    // Checks and writes the section; true when written (a problem is said and nothing written).
    bool Save();

    // The combo box in a row's column (CountInColumn to HashOfColumn).
    QComboBox* Box(int row, Column column) const;

    QLabel* lblIntro;
    QTableWidget* tblKinds;
    QPushButton* btnSave;
    QPushButton* btnClose;

signals:
    void Saved();

private:
    void FillRow(int row, const RecordKind& kind);
    QComboBox* ElementBox(const RecordKind& kind, int chosen);
    QComboBox* SummedBox(int chosenElement, const QString& chosenKind);

    QString typeName_;
    QString layoutPath_;
    Layout layout_;
};

} // namespace lintavo
