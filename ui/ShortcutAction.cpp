/*
 * Makes the action as a child of `parent`; its shortcut works only once the action is also added
 * to a widget.
 */
#include "ui/ShortcutAction.h"

#include <QAction>

namespace lintavo {

QAction* MakeShortcutAction(QObject* parent, const char* text, const QKeySequence& shortcut,
                            const char* name) {
    auto* action = new QAction(QString::fromLatin1(text), parent);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WindowShortcut);
    return action;
}

} // namespace lintavo
