#include "app/MainWindowKeys.h"

#include "grid/RecordGrid.h"
#include "ui/ShortcutAction.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

namespace lintavo {

namespace {
constexpr char GridFocusAction[] = "actGridFocus";
} // namespace

MainWindowKeys::MainWindowKeys(QWidget* window, RecordGrid* grid, QComboBox* typeBox)
    : QObject(window), actGridFocus(new QAction(this)), window_(window), grid_(grid),
      typeBox_(typeBox) {
    actGridFocus->setObjectName(QString::fromLatin1(GridFocusAction));
    actGridFocus->setShortcut(Qt::Key_F6);
    actGridFocus->setShortcutContext(Qt::WindowShortcut);
    window->addAction(actGridFocus);
    connect(actGridFocus, &QAction::triggered, this, &MainWindowKeys::ToggleGridFocus);
    typeBox->installEventFilter(this);
    if (typeBox->lineEdit())
        typeBox->lineEdit()->installEventFilter(this);
}

void MainWindowKeys::ToggleGridFocus() {
    if (grid_->hasFocus()) {
        QWidget* back = before_;
        if (!back || !back->isVisible() || !back->isEnabled() || back->window() != window_)
            back = typeBox_;
        back->setFocus(Qt::ShortcutFocusReason);
        return;
    }
    before_ = QApplication::focusWidget();
    if (!grid_->Selection().Current().IsValid())
        grid_->SelectCell({0, 0}); // a cell to start from; nothing when there are no records
    grid_->setFocus(Qt::ShortcutFocusReason);
}

bool MainWindowKeys::eventFilter(QObject* watched, QEvent* event) {
    // Ctrl+C in the file-type box while the grid shows a selection copies the grid's cells, and
    // Ctrl+A selects all of them (going into the grid).
    // The box holds only the chosen type's name, which the user has no reason to copy, while
    // the highlighted cells are what the user is looking at: copying the name instead was the
    // surprise users met after moving the current cell and tabbing on. Left unaccepted, the
    // override lets the window's Copy command take the key; both the box and its edit field
    // are watched, since the box hands the key on to the field.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool gridKey =
            key->matches(QKeySequence::Copy) || key->matches(QKeySequence::SelectAll);
        if (gridKey && !grid_->Selection().IsEmpty()) {
            event->ignore();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace lintavo
