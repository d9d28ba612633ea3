/*
 * Lists the keys of a window in a table that F1 opens. An event filter on the application catches
 * F1 and passes the window it was pressed in to ShowShortcutsWindow, which makes that window's
 * keys window or refreshes the one it has. Refresh reads the rows anew through ShortcutRowsOf, so
 * they follow the actions and controls as they are at that moment. The keys window is a child of
 * the window it describes and is deleted with it.
 */
#include "ui/ShortcutsWindow.h"

#include "resources/Messages.h"
#include "ui/FocusReturn.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QTableWidget>
#include <QVBoxLayout>

namespace lintavo {

namespace {

// "&&" is parked as a private-use character while the single marks are removed, then put back as
// one ampersand: "Save && &Close" becomes "Save & Close". Removing the marks first would lose the
// ampersand meant to be shown.
QString WithoutAccessMarks(QString caption) {
    caption.replace(QLatin1String("&&"), QString(QChar(0xE000)));
    caption.remove(QLatin1Char('&'));
    caption.replace(QChar(0xE000), QLatin1Char('&'));
    return caption;
}

QString Text(const char* text) {
    return QString::fromLatin1(text);
}

// The fixed rows of a kind of window: the keys it handles without a command or a control.
const char* OwnKeysOf(const QWidget* window) {
    // Object names are compared before the QDialog test, since a named window that is also a
    // dialog has to get its own list and not the general one. A window that matches nothing gets
    // an empty text, which adds no rows.
    const QString name = window->objectName();
    if (name == QLatin1String("fTagFileViewer"))
        return msg::MainWindowKeys;
    if (name == QLatin1String("fNewFileTypeDescriber"))
        return msg::EditorKeys;
    if (name == QLatin1String("fRawViewOfForm"))
        return msg::RawViewKeys;
    if (name == QLatin1String("fAboutLintavo"))
        return msg::AboutKeys;
    if (qobject_cast<const QDialog*>(window))
        return msg::DialogKeys; // Find, Export, Go to Record, Go to Line and other dialogs
    return "";
}

// True when a widget inside the window offers the action in its context menu. The window's own
// policy is not looked at. The const_cast only serves the pointer comparison in contains().
bool InContextMenu(const QAction* action, const QWidget* window) {
    const QList<QWidget*> widgets = window->findChildren<QWidget*>();
    for (const QWidget* widget : widgets)
        if (widget->contextMenuPolicy() == Qt::ActionsContextMenu &&
            widget->actions().contains(const_cast<QAction*>(action)))
            return true;
    return false;
}

} // namespace

// The letter after the first single ampersand, in upper case: "A&&B&c" skips the pair and gives
// "C". The loop stops one short of the end, so an ampersand in last place gives nothing and i + 1
// stays in range.
QString AccessKeyOf(const QString& caption) {
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != QLatin1Char('&'))
            continue;
        if (caption[i + 1] == QLatin1Char('&')) {
            ++i; // "&&" is an ampersand shown
            continue;
        }
        return caption[i + 1].toUpper();
    }
    return {};
}

QList<ShortcutRow> ShortcutRowsOf(const QWidget* window) {
    QList<ShortcutRow> rows;
    // The window's commands: the actions it and its parts hold, once each.
    QList<QAction*> actions = window->actions();
    // An action can be both added to the window and a child of it; the check keeps it to one row.
    for (QAction* action : window->findChildren<QAction*>())
        if (!actions.contains(action))
            actions << action;
    for (const QAction* action : std::as_const(actions)) {
        if (action->isSeparator() || action->text().isEmpty())
            continue;
        // This is the action's primary shortcut; further ones are not listed.
        const QString keys = action->shortcut().toString(QKeySequence::NativeText);
        QString command = WithoutAccessMarks(action->text());
        // A context-menu command is listed even without a shortcut, with its keys left empty,
        // since the menu is a way to reach it. Other commands need a shortcut to get a row.
        if (InContextMenu(action, window))
            command = Text(msg::ContextMenuCommand).arg(command);
        else if (keys.isEmpty())
            continue;
        rows << ShortcutRow{keys, command};
    }
    // Access keys of the controls shown.
    for (const QWidget* widget : window->findChildren<QWidget*>()) {
        // isVisibleTo leaves out controls hidden within the window, such as those on a tab page
        // not in front, whether or not the window itself is shown. The second test drops controls
        // of child windows, among them the keys window itself.
        if (!widget->isVisibleTo(window) || widget->window() != window)
            continue;
        if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
            const QString key = AccessKeyOf(button->text());
            if (key.isEmpty())
                continue;
            const char* format =
                qobject_cast<const QCheckBox*>(button) ? msg::TogglesBox : msg::PressesButton;
            rows << ShortcutRow{Text(msg::AltKeyFormat).arg(key),
                                Text(format).arg(WithoutAccessMarks(button->text()))};
        } else if (const auto* label = qobject_cast<const QLabel*>(widget)) {
            // Without a buddy QLabel gives an ampersand no meaning as an access key, so such a
            // label has no row.
            const QString key = label->buddy() ? AccessKeyOf(label->text()) : QString();
            if (key.isEmpty())
                continue;
            rows << ShortcutRow{Text(msg::AltKeyFormat).arg(key),
                                Text(msg::GoesToBox).arg(WithoutAccessMarks(label->text()))};
        }
    }
    const QString own = Text(OwnKeysOf(window));
    for (const QString& line : own.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // Keys and command are parted by a tab: in "K<tab>Does it" the tab is at 1, so left(1) is
        // "K" and mid(2) is "Does it". A line without a tab gives -1, which puts the whole line in
        // both columns.
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        rows << ShortcutRow{line.left(tab), line.mid(tab + 1)};
    }
    rows << ShortcutRow{Text(msg::ShortcutsHelpKey), Text(msg::ShortcutsHelpCommand)};
    return rows;
}

// `described` must not be null: the constructor calls Refresh, which reads it at once. The columns
// are set up before that call, since Refresh fills them.
ShortcutsWindow::ShortcutsWindow(QWidget* described)
    : QDialog(described), tblKeys(new QTableWidget(this)), described_(described) {
    ReturnFocusWhenHidden(this);
    setObjectName(QStringLiteral("ShortcutsWindow"));
    tblKeys->setObjectName(QStringLiteral("tblKeys"));
    tblKeys->setColumnCount(2);
    tblKeys->setHorizontalHeaderLabels({Text(msg::ShortcutsKeyColumn),
                                        Text(msg::ShortcutsCommandColumn)});
    tblKeys->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblKeys->setSelectionBehavior(QAbstractItemView::SelectRows);
    tblKeys->setTabKeyNavigation(false); // Tab leaves the table
    tblKeys->verticalHeader()->hide();
    tblKeys->horizontalHeader()->setStretchLastSection(true);
    tblKeys->setWordWrap(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tblKeys);
    Refresh();
    resize(620, 420);
}

void ShortcutsWindow::Refresh() {
    const QString title = described_->windowTitle().isEmpty() ? described_->objectName()
                                                             : described_->windowTitle();
    setWindowTitle(Text(msg::ShortcutsCaption).arg(title));
    tblKeys->setAccessibleName(windowTitle());
    const QList<ShortcutRow> rows = ShortcutRowsOf(described_);
    tblKeys->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        // The table owns its items and deletes the one an item replaces, so repeated refreshes do
        // not pile them up.
        tblKeys->setItem(r, 0, new QTableWidgetItem(rows[r].keys));
        tblKeys->setItem(r, 1, new QTableWidgetItem(rows[r].command));
    }
    tblKeys->resizeColumnToContents(0);
    if (tblKeys->rowCount() > 0)
        tblKeys->setCurrentCell(0, 0);
}

// The search is kept to direct children because a dialog under `window` may have a keys window of
// its own, which a deeper search could return. A new window is filled by its constructor, so only
// one found again needs Refresh.
ShortcutsWindow* ShowShortcutsWindow(QWidget* window) {
    // One keys window per window, kept hidden between showings.
    auto* shown = window->findChild<ShortcutsWindow*>(QString(), Qt::FindDirectChildrenOnly);
    if (!shown)
        shown = new ShortcutsWindow(window);
    else
        shown->Refresh();
    shown->show();
    shown->raise();
    shown->activateWindow();
    shown->tblKeys->setFocus();
    return shown;
}

namespace {

class ShortcutsHelpFilter : public QObject {
public:
    using QObject::QObject;

protected:
    // Sees the events of the whole application, so the type is checked before the cast to
    // QKeyEvent. F1 with a modifier passes through, as does F1 in a popup or in a keys window,
    // which would otherwise open a list of its own keys. Returning true keeps a handled F1 from
    // the widget.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier)
            return false;
        QWidget* window = static_cast<QWidget*>(watched)->window();
        if (!window || qobject_cast<ShortcutsWindow*>(window) ||
            window->windowType() == Qt::Popup)
            return false;
        ShowShortcutsWindow(window);
        return true;
    }
};

} // namespace

void InstallShortcutsHelp() {
    // The filter belongs to the application object. The QPointer turns null when that is
    // destroyed, so a later application can have the filter installed again.
    static QPointer<QObject> installed;
    if (installed || !qApp)
        return;
    installed = new ShortcutsHelpFilter(qApp);
    qApp->installEventFilter(installed);
}

} // namespace lintavo
