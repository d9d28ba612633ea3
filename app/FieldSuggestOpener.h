// "Open File to Suggest Fields..." on the grid's context menu (Ctrl+Shift+O), `lintavo --suggest
// FILE`, and a file dropped while no type is chosen: a file that has no type yet opens in the raw
// view with its fields suggested from its data; a type saved there is told through Saved.
#pragma once

#include <QObject>
#include <QString>

class QAction;
class QWidget;

namespace lintavo {

class RecordGrid;

class FieldSuggestOpener : public QObject {
    Q_OBJECT
public:
    FieldSuggestOpener(QWidget* window, RecordGrid* grid);

    QAction* actOpenToSuggest;

    // Asks for the file in the open dialog, then opens it as Open does.
    void ChooseAndOpen();
    // Shows the raw view of `path` with its fields suggested (modal); the name of the type saved
    // there, empty when none was.
    QString Open(const QString& path);

signals:
    // A type was saved for the file at `path`.
    void Saved(const QString& typeName, const QString& path);

private:
    QWidget* window_;
};

} // namespace lintavo
