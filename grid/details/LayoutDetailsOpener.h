// Layout Details from the main window: "Layout Details..." (Ctrl+Shift+D) on the grid's context
// menu opens the window at the current cell's element, and a right click on a caption offers
// "Layout Details of <caption>..." for that element. Both work once a file type is chosen;
// a save is told through Saved, so that the grid is configured and loaded again.
#pragma once

#include <QByteArray>
#include <QObject>
#include <functional>

class QAction;
class QMenu;
class QWidget;

namespace lintavo {

class RecordGrid;

class LayoutDetailsOpener : public QObject {
    Q_OBJECT
public:
    // `layoutName` gives the bytes that name the chosen file type's layout file, empty while
    // no type is chosen.
    LayoutDetailsOpener(QWidget* window, RecordGrid* grid, std::function<QByteArray()> layoutName);

    QAction* actLayoutDetails;

    // Opens the window (modal) at element k (from 1), or at the current cell's element for 0.
    void Open(int element = 0);
    // The menu a right click on column `column`'s caption (from 0) opens, its entry's data the
    // element it opens at (0 past the elements cut); the caller owns it.
    QMenu* MakeCaptionMenu(int column);

signals:
    // The layout file was written.
    void Saved();
    // A captions' menu was made (before it shows): others add their entries to it.
    void CaptionMenuMade(QMenu* menu);

private:
    void UpdateEnabled();
    void ShowCaptionMenu(int column, const QPoint& globalPos);

    QWidget* window_;
    RecordGrid* grid_;
    std::function<QByteArray()> layoutName_;
};

} // namespace lintavo
