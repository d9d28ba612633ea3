// A command of a window: its text, its shortcut (working anywhere in the window) and its name,
// for menus and tests.
#pragma once

#include <QKeySequence>

class QAction;
class QObject;

namespace lintavo {

QAction* MakeShortcutAction(QObject* parent, const char* text, const QKeySequence& shortcut,
                            const char* name);

} // namespace lintavo
