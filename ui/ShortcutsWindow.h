// The keys window (F1 in any of the program's windows): a read-only table of the keys and
// context-menu commands of the window it was opened from. The rows come from the window itself
// (its commands with their shortcuts, its buttons, check boxes and labelled boxes with their
// access keys, as they are shown) and from a fixed list of the keys each kind of window handles
// on its own. Esc or the close box closes it.
#pragma once

#include <QDialog>
#include <QList>
#include <QString>

class QTableWidget;

namespace lintavo {

struct ShortcutRow {
    QString keys;
    QString command;
    bool operator==(const ShortcutRow&) const = default;
};

// The rows for a window, in the order: its commands, its controls' access keys, the keys the
// window handles itself, F1.
QList<ShortcutRow> ShortcutRowsOf(const QWidget* window);

// The access key of a caption ("&Find" gives "F"), or nothing.
QString AccessKeyOf(const QString& caption);

class ShortcutsWindow : public QDialog {
    Q_OBJECT
public:
    explicit ShortcutsWindow(QWidget* described);

    // Fills the table from the window described, as it is now.
    void Refresh();

    QTableWidget* tblKeys;

private:
    QWidget* described_;
};

// Opens (or brings forward) the keys window of `window`.
ShortcutsWindow* ShowShortcutsWindow(QWidget* window);

// Makes F1 open the keys window in every window of the program; safe to call more than once.
void InstallShortcutsHelp();

} // namespace lintavo
