// Record kinds in the grid. When the loaded file type declares kinds, their records are listed
// once per load (with the progress window and Cancel) and the grid shows every record with a
// last "Kind" column. Ctrl+1 to Ctrl+9 show kind 1 to 9 alone (its records as the rows, its
// elements and captions as the columns); Ctrl+0, or the shown kind's own key again, brings every
// record back. The captions' context menu offers the same, and the grid's own context menu the
// right-clicked row's kind. The record count label says how many records of how many are shown,
// and with every record shown, how to show the current row's kind alone. Record numbers stay the file's: the record model maps rows.
#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class QAction;
class QMenu;
class QWidget;

namespace lintavo {

class RecordGrid;

class KindViewer : public QObject {
    Q_OBJECT
public:
    // `showCount` puts the record count's text in the window's label.
    KindViewer(QWidget* window, RecordGrid* grid, std::function<void(const QString&)> showCount);

    // Ctrl+0 (every record) and Ctrl+1 to Ctrl+9 (kind 1 to 9 alone), at their numbers.
    QList<QAction*> actShowKind;
    // On the grid's own context menu: "Show Only KIND" for the right-clicked row's kind while
    // every record is shown, "Show All Records" while one kind is; hidden otherwise.
    QAction* actShowRowKind;
    QAction* actGridShowAll;

    // After a load: lists the records of each kind when the file type declares kinds, and shows
    // every record with the Kind column. False when the listing was cancelled (the grid then
    // shows the records without kinds until a kind is asked for).
    bool Loaded();
    // Shows kind `kind` (from 0) alone, or with -1 every record; lists the kinds first when the
    // listing of this load was cancelled. False when nothing changed.
    bool ShowKind(int kind);
    // The record count label's text for what the grid shows.
    QString CountLabel() const;
    // Adds "Show Only KIND" for each kind and "Show All Records" to the captions' menu.
    void AddToCaptionMenu(QMenu* menu);

private:
    // The actions' texts and whether they do anything, for the type loaded.
    void UpdateActions();
    // Fits the grid menu's entries to shown row `row` (-1: none).
    void UpdateGridMenu(int row);
    // The label's text again, when it names the current row's kind.
    void UpdateCountLabel();
    // Lists the kinds of the records loaded; false when cancelled.
    bool ListKinds();
    void ApplyWidths();

    QWidget* window_;
    RecordGrid* grid_;
    std::function<void(const QString&)> showCount_;
    int menuKind_ = -1; // the kind actShowRowKind shows
};

} // namespace lintavo
