// Copying the selected cells from the grid's context menu and shortcuts: Copy (Ctrl+C), Copy with
// Captions (Ctrl+Shift+C) and Select All (Ctrl+A).
#pragma once

#include <QObject>

class QAction;
class QWidget;

namespace lintavo {

class RecordGrid;

class RecordCopier : public QObject {
    Q_OBJECT
public:
    // Past this many cells a copy asks first: the clipboard is no place for a whole file.
    static constexpr long long AskAbove = 1'000'000;

    RecordCopier(QWidget* window, RecordGrid* grid);

    QAction* actCopy;
    QAction* actCopyWithCaptions;
    QAction* actSelectAll;

    // Puts the selected cells on the clipboard as text and as an HTML table.
    void Copy(bool captions);

private:
    QWidget* window_;
    RecordGrid* grid_;
};

} // namespace lintavo
