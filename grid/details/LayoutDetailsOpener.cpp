/*
 * Opens the Layout Details window for the current file type, from a shortcut action or from the
 * menu of a column's caption. Both ways end in Open, which reads the layout file anew, settles the
 * element to select, and gives the window its save handler and its Record Kinds entry. The
 * layout's name is asked for at each use and not stored, and while it is empty the action is
 * disabled.
 */
#include "grid/details/LayoutDetailsOpener.h"

#include "grid/details/KindChecksWindow.h"
#include "grid/details/LayoutDetailsWindow.h"
#include "grid/RecordGrid.h"
#include "platform/Text.h"
#include "records/model/RecordModel.h"
#include "resources/Messages.h"
#include "store/IniFile.h"
#include "store/Layout.h"
#include "store/LayoutLocation.h"
#include "ui/ErrorReport.h"
#include "ui/MessageDialog.h"
#include "ui/ShortcutAction.h"

#include <QAction>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QTableWidget>
#include <QWidget>
#include <algorithm>
#include <memory>

namespace lintavo {

namespace {

// A caption in a menu entry: one line, not too long, its "&" shown rather than taken as the
// access key.
QString MenuCaption(QString caption) {
    // The limit includes the ellipsis: a caption of 41 characters becomes its first 39 and the
    // ellipsis, 40 in all. The "&" is doubled after the cut, so that no pair is split.
    constexpr int Longest = 40;
    caption = OneLine(caption);
    if (caption.size() > Longest)
        caption = caption.left(Longest - 1) + QChar(0x2026);
    return caption.replace(QLatin1Char('&'), QLatin1String("&&"));
}

// "Record Kinds..." (Ctrl+R) on the Layout Details window's context menu (its background and
// the rows' numbers): the window of the kinds' checks, saved to the layout file at once.
void AddKindChecksEntry(LayoutDetailsWindow& details, const QString& typeName,
                        const QString& layoutPath) {
    auto* action = new QAction(QString::fromLatin1(msg::KindChecksAction), &details);
    action->setObjectName(QStringLiteral("actRecordKinds"));
    action->setShortcut(Qt::CTRL | Qt::Key_R);
    // The shortcut works while the focus is on the window or a control in it.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    details.addAction(action);
    details.setContextMenuPolicy(Qt::ActionsContextMenu);
    // The row header is a widget with a context menu of its own, so it needs the action and the
    // policy as well.
    details.tblElements->verticalHeader()->addAction(action);
    details.tblElements->verticalHeader()->setContextMenuPolicy(Qt::ActionsContextMenu);
    // The name and path are copied because the action outlives this call. The window is also the
    // connection's context, so the connection ends with it and the reference stays valid.
    QObject::connect(action, &QAction::triggered, &details, [&details, typeName, layoutPath] {
        RunGuarded([&] {
            // Read at each opening, so that checks saved a moment ago are shown.
            IniFile file(layoutPath, QFileInfo(layoutPath).fileName());
            const Layout layout = ReadLayout(file);
            if (layout.kinds.Empty()) {
                ShowMessage(MessageKind::Information,
                            QString::fromLatin1(msg::KindChecksNoKinds).arg(typeName));
                return;
            }
            KindChecksWindow window(typeName, layoutPath, layout, &details);
            window.exec();
        });
    });
}

} // namespace

LayoutDetailsOpener::LayoutDetailsOpener(QWidget* window, RecordGrid* grid,
                                         std::function<QByteArray()> layoutName)
    : QObject(window),
      actLayoutDetails(MakeShortcutAction(this, msg::LayoutDetailsAction,
                                          Qt::CTRL | Qt::SHIFT | Qt::Key_D, "actLayoutDetails")),
      window_(window), grid_(grid), layoutName_(std::move(layoutName)) {
    window->addAction(actLayoutDetails);
    grid->addAction(actLayoutDetails);
    connect(actLayoutDetails, &QAction::triggered, this,
            [this] { RunGuarded([this] { Open(); }); });
    connect(grid, &RecordGrid::CaptionMenuRequested, this, &LayoutDetailsOpener::ShowCaptionMenu);
    // Choosing a file type configures the grid's captions.
    RecordModel* records = grid->Records();
    connect(records, &QAbstractItemModel::headerDataChanged, this,
            &LayoutDetailsOpener::UpdateEnabled);
    connect(records, &QAbstractItemModel::modelReset, this, &LayoutDetailsOpener::UpdateEnabled);
    // Sets the state at the start, before the first of these signals arrives.
    UpdateEnabled();
}

void LayoutDetailsOpener::UpdateEnabled() {
    actLayoutDetails->setEnabled(!layoutName_().isEmpty());
}

void LayoutDetailsOpener::Open(int element) {
    const QByteArray name = layoutName_();
    if (name.isEmpty()) {
        ShowMessage(MessageKind::Information, QString::fromLatin1(msg::ChooseFileTypeFirst));
        return;
    }
    // Element 0 means that none was given: the current cell's column decides, and without a valid
    // cell it stays 0.
    if (element == 0) {
        const GridCell current = grid_->Selection().Current();
        if (current.IsValid())
            element = grid_->Records()->ElementOfColumn(current.column);
    }
    IniFile layoutFile = OpenLayoutFileByBytes(ToView(name));
    const Layout layout = ReadLayout(layoutFile);
    LayoutDetailsWindow details(DecodeBytes(ToView(name)), layout, window_);
    // The name is captured by value and the file opened again at each save, so the draft goes into
    // the file as it is then.
    details.SetSaveHandler([name](const LayoutDetailsDraft& draft) {
        IniFile file = OpenLayoutFileByBytes(ToView(name));
        return SaveLayoutDetails(file, draft);
    });
    connect(&details, &LayoutDetailsWindow::Saved, this, &LayoutDetailsOpener::Saved);
    AddKindChecksEntry(details, DecodeBytes(ToView(name)), layoutFile.Path());
    details.SelectElement(element);
    // Runs until the window is closed, which keeps the local window alive for the handlers that
    // refer to it.
    details.exec();
}

// The caller owns the menu and has to delete it; ShowCaptionMenu does so through its unique_ptr.
QMenu* LayoutDetailsOpener::MakeCaptionMenu(int column) {
    auto* menu = new QMenu(grid_);
    menu->setObjectName(QStringLiteral("CaptionMenu"));
    // Elements 1 to 27 are cut whatever the layout file gives; past them, those the loaded
    // layout cuts.
    const int cut = std::max(StandardElements, grid_->Records()->CutColumns());
    const int element = column < cut ? grid_->Records()->ElementOfColumn(column) : 0;
    QString text = QString::fromLatin1(msg::LayoutDetailsAction);
    if (element > 0) {
        QString caption = grid_->Records()->Caption(column);
        if (Trim(caption).isEmpty())
            caption = QString::fromLatin1(msg::NoCaptionElement).arg(element);
        text = QString::fromLatin1(msg::LayoutDetailsOfAction)
                   .replace(QLatin1String("%1"), MenuCaption(caption));
    }
    QAction* details = menu->addAction(text);
    details->setObjectName(QStringLiteral("actCaptionLayoutDetails"));
    // An element of 0 makes Open fall back to the current cell.
    details->setData(element);
    details->setEnabled(actLayoutDetails->isEnabled());
    // Sent before the menu is shown, so that a receiver can still add entries.
    emit CaptionMenuMade(menu);
    return menu;
}

void LayoutDetailsOpener::ShowCaptionMenu(int column, const QPoint& globalPos) {
    const std::unique_ptr<QMenu> menu(MakeCaptionMenu(column));
    // The window opens once the menu has closed.
    QAction* chosen = menu->exec(globalPos);
    // Null when the menu was dismissed. The name is compared because a receiver of CaptionMenuMade
    // may have added entries, and choosing one of those must not open the window.
    if (chosen && chosen->objectName() == QLatin1String("actCaptionLayoutDetails"))
        RunGuarded([this, element = chosen->data().toInt()] { Open(element); });
}

} // namespace lintavo
