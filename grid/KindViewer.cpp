/*
 * Switches a record grid between all records and the records of one kind. ListKinds() goes through
 * the loaded text once and gives the model a shared index; ShowKind() then hands the model that
 * same index with another kind number, and lists first only if the model has none. Kind numbers
 * start at 0 and -1 stands for all records, while the shortcut actions are numbered one higher,
 * with 0 for all records. The model holds the kind shown, and the keys, menus, widths and label
 * read it from there.
 */
#include "grid/KindViewer.h"

#include "grid/RecordGrid.h"
#include "platform/Trace.h"
#include "records/kinds/RecordKindIndex.h"
#include "records/model/CellDescription.h"
#include "records/model/KindView.h"
#include "records/model/RecordModel.h"
#include "resources/Messages.h"
#include "ui/ErrorReport.h"
#include "ui/MessageDialog.h"
#include "ui/ProgressWindow.h"
#include "ui/ShortcutAction.h"

#include <QAction>
#include <QMenu>
#include <QProgressDialog>
#include <QWidget>

namespace lintavo {

namespace {

// The most kinds that have a key of their own: Ctrl+1 to Ctrl+9.
constexpr int KeyedKinds = 9;
constexpr int KindColumnWidth = 80;

// A kind's name as a menu shows it: an ampersand is no access key.
QString MenuText(QString text) {
    return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}

} // namespace

KindViewer::KindViewer(QWidget* window, RecordGrid* grid,
                       std::function<void(const QString&)> showCount)
    : QObject(window), window_(window), grid_(grid), showCount_(std::move(showCount)) {
    // Action n must sit at index n of the list: UpdateActions() and AddToCaptionMenu() find a
    // kind's action at its number plus one.
    for (int number = 0; number <= KeyedKinds; ++number) {
        const QByteArray name = "actShowKind" + QByteArray::number(number);
        QAction* action = MakeShortcutAction(this, msg::ShowAllRecordsAction,
                                             Qt::CTRL | Qt::Key(Qt::Key_0 + number), name.constData());
        // Qt matches a shortcut only through a widget that holds the action, and this object is
        // not a widget.
        window->addAction(action);
        actShowKind << action;
        connect(action, &QAction::triggered, this, [this, number] {
            RunGuarded([this, number] {
                const RecordModel* model = grid_->Records();
                // The shown kind's key again brings every record back.
                const int kind = number == 0 || model->ShownKind() == number - 1 ? -1 : number - 1;
                // Ctrl+3 asks for kind 2, or for -1 when kind 2 is already the one shown.
                ShowKind(kind);
            });
        });
    }
    actShowRowKind = MakeShortcutAction(this, msg::ShowOnlyRowKindAction, QKeySequence(),
                                        "actShowRowKind");
    actGridShowAll = MakeShortcutAction(this, msg::ShowAllRecordsAction, QKeySequence(),
                                        "actGridShowAll");
    auto* separator = new QAction(this);
    separator->setSeparator(true);
    grid->addActions({separator, actShowRowKind, actGridShowAll});
    // Under this policy Qt builds the menu from the grid's own actions, so UpdateGridMenu() shapes
    // it by hiding and showing them.
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(actShowRowKind, &QAction::triggered, this,
            [this] { RunGuarded([this] { ShowKind(menuKind_); }); });
    connect(actGridShowAll, &QAction::triggered, this,
            [this] { RunGuarded([this] { ShowKind(-1); }); });
    connect(grid, &RecordGrid::CellMenuAboutToShow, this, &KindViewer::UpdateGridMenu);
    connect(grid, &RecordGrid::SelectionChanged, this, &KindViewer::UpdateCountLabel);
    // The grid must have its record model by now, as both calls use it unchecked.
    UpdateActions();
    UpdateGridMenu(-1);
}

void KindViewer::UpdateGridMenu(int row) {
    const RecordModel* model = grid_->Records();
    const bool listed = model->Kinds() != nullptr && model->Text() && model->CutColumns() > 0;
    // Kept in a member because the action is triggered later, when the clicked row is no longer at
    // hand. It is -1 when one kind is shown, no row was clicked or the kinds are not listed, and
    // that hides the entry.
    menuKind_ = listed && model->ShownKind() < 0 && row >= 0 ? model->KindOfRow(row) : -1;
    if (menuKind_ >= 0)
        actShowRowKind->setText(QString::fromLatin1(msg::ShowOnlyKindAction)
                                    .arg(MenuText(KindNameOf(model->AllRecordsLayout(), menuKind_))));
    actShowRowKind->setVisible(menuKind_ >= 0);
    actGridShowAll->setVisible(listed && model->ShownKind() >= 0);
}

void KindViewer::UpdateCountLabel() {
    const RecordModel* model = grid_->Records();
    // With one kind shown the label does not depend on the current row, so a moved selection needs
    // no new text.
    if (model->Kinds() && model->ShownKind() < 0)
        showCount_(CountLabel());
}

void KindViewer::UpdateActions() {
    const Layout layout = grid_->Records()->AllRecordsLayout();
    const int kinds = static_cast<int>(layout.kinds.kinds.size());
    actShowKind[0]->setEnabled(kinds > 0);
    // Numbers past the declared kinds get a general text and are disabled: with 3 kinds, actions 1
    // to 3 carry names and 4 to 9 are off. The name is looked up only after that comparison.
    for (int number = 1; number <= KeyedKinds; ++number) {
        QAction* action = actShowKind[number];
        action->setText(number <= kinds
                            ? QString::fromLatin1(msg::ShowOnlyKindAction)
                                  .arg(MenuText(layout.kinds.kinds[number - 1].name))
                            : QString::fromLatin1(msg::ShowOnlyKindNumberAction).arg(number));
        action->setEnabled(number <= kinds);
    }
}

bool KindViewer::ListKinds() {
    RecordModel* model = grid_->Records();
    const LoadedText* text = model->Text();
    if (!text)
        return false;
    const Layout layout = model->AllRecordsLayout();
    KindIndex index;
    {
        // The block destroys the progress window before the model is changed.
        const std::unique_ptr<QProgressDialog> progress = MakeProgressWindow(
            window_,
            QString::fromLatin1(msg::ListingRecordKinds)
                .arg(CountText(static_cast<long long>(text->LineCount()))),
            QStringLiteral("KindListProgress"));
        if (Tracing())
            TraceEvent("kind list start");
        // What ShowProgress returns goes back to the indexer, and a stopped listing is seen below
        // as index.cancelled.
        index = IndexRecordKinds(*text, layout,
                                 [&](double done) { return ShowProgress(*progress, done); });
        progress->reset();
        if (Tracing())
            TraceEvent("kind list end");
    }
    // A partial index is dropped, leaving the model as it was.
    if (index.cancelled)
        return false;
    model->ShowKinds(std::make_shared<const KindIndex>(std::move(index)), -1);
    return true;
}

bool KindViewer::Loaded() {
    UpdateActions();
    RecordModel* model = grid_->Records();
    // Nothing to list counts as success, since false is kept for a listing that did not finish. On
    // this path the widths and the label are left alone.
    if (model->AllRecordsLayout().kinds.Empty() || !model->Text() || model->CutColumns() <= 0)
        return true;
    const bool listed = ListKinds();
    // Done after a cancelled listing too, as the records are shown either way.
    ApplyWidths();
    showCount_(CountLabel());
    return listed;
}

bool KindViewer::ShowKind(int kind) {
    RecordModel* model = grid_->Records();
    const Layout layout = model->AllRecordsLayout();
    if (layout.kinds.Empty() || !model->Text() || model->CutColumns() <= 0) {
        ShowMessage(MessageKind::Information, QString::fromLatin1(
                                                  model->Text() ? msg::NoRecordKinds
                                                                : msg::NoRecordsLoaded));
        return false;
    }
    if (kind >= static_cast<int>(layout.kinds.kinds.size()))
        return false;
    // The same record stays current where the kind shown holds it.
    const GridCell current = grid_->Selection().Current();
    // Remembered as a record number and before any listing, because a row number stands for
    // another record once the kind shown changes.
    const long long record = current.IsValid() ? model->RecordOf(current.row) : -1;
    // Tells whether this call does the listing. ListKinds() leaves -1 shown, so a request for -1
    // then matches the shown kind, yet the grid has changed and the steps below must still run.
    const bool listedNow = !model->Kinds();
    if (listedNow && !ListKinds())
        return false;
    if (kind != model->ShownKind())
        model->ShowKinds(model->SharedKinds(), kind);
    else if (!listedNow)
        return false;
    ApplyWidths();
    showCount_(CountLabel());
    const long long row = record >= 0 ? model->RowOf(record) : -1;
    // A record that the shown kind does not hold has a negative row, and the first row becomes
    // current instead.
    grid_->SelectCell({row >= 0 ? static_cast<int>(row) : 0, 0});
    grid_->setFocus();
    return true;
}

void KindViewer::ApplyWidths() {
    const RecordModel* model = grid_->Records();
    const Layout all = model->AllRecordsLayout();
    // A single kind has its own columns, so its widths come from its own layout.
    const Layout shown = model->ShownKind() >= 0 ? KindLayout(all, model->ShownKind()) : all;
    for (int c = 0; c < model->columnCount(); ++c) {
        // The Kind column has no width in the layout and takes this one; another column past the
        // end of the widths gets 50.
        int width = KindColumnWidth;
        if (c != model->KindColumn())
            width = c < static_cast<int>(shown.widths.size()) ? shown.widths[static_cast<std::size_t>(c)]
                                                             : 50;
        grid_->SetColumnWidth(c, width);
    }
}

QString KindViewer::CountLabel() const {
    const RecordModel* model = grid_->Records();
    const long long total = model->Text() ? static_cast<long long>(model->Text()->LineCount()) : 0;
    const Layout all = model->AllRecordsLayout();
    if (model->ShownKind() < 0) {
        if (!model->Kinds() || all.kinds.Empty())
            return QString::fromLatin1(msg::RowsFormat).arg(total);
        // The current row's kind, else the first kind: how to see one kind alone.
        const GridCell current = grid_->Selection().Current();
        // Negative when there is no current row or its kind is not known.
        int kind = current.IsValid() ? model->KindOfRow(current.row) : -1;
        if (kind < 0)
            kind = 0;
        // One arg() call: a kind's name holding "%1" stays as written.
        if (kind < KeyedKinds)
            return QString::fromLatin1(msg::AllKindsCountFormat)
                .arg(CountText(total), QString::number(kind + 1), KindNameOf(all, kind));
        // Kinds from 9 on have no key to name: kind 8 is still announced with number 9 above, kind
        // 9 by its name alone.
        return QString::fromLatin1(msg::AllKindsCountMenuFormat)
            .arg(CountText(total), KindNameOf(all, kind));
    }
    // While one kind is shown, the model's rows are that kind's records, so rowCount() is the
    // number shown out of the total.
    return KindCountText(model->rowCount(), total, KindNameOf(all, model->ShownKind()));
}

void KindViewer::AddToCaptionMenu(QMenu* menu) {
    const RecordModel* model = grid_->Records();
    const Layout layout = model->AllRecordsLayout();
    if (layout.kinds.Empty() || !model->Text() || model->CutColumns() <= 0)
        return;
    menu->addSeparator();
    for (int kind = 0; kind < static_cast<int>(layout.kinds.kinds.size()); ++kind) {
        // The first nine kinds reuse the shortcut actions, which are connected already; a later
        // kind gets an action made by the menu, which owns it, and is connected here.
        QAction* action =
            kind < KeyedKinds ? actShowKind[kind + 1]
                              : menu->addAction(QString::fromLatin1(msg::ShowOnlyKindAction)
                                                    .arg(MenuText(layout.kinds.kinds[kind].name)));
        if (kind < KeyedKinds)
            menu->addAction(action);
        else
            connect(action, &QAction::triggered, this,
                    [this, kind] { RunGuarded([this, kind] { ShowKind(kind); }); });
        action->setCheckable(true);
        // Triggering a checkable action flips its mark, and the shortcut actions outlive the menu,
        // so the mark is set from the model each time. Setting it does not emit triggered, so no
        // kind is switched.
        action->setChecked(model->ShownKind() == kind);
    }
    menu->addAction(actShowKind[0]);
    actShowKind[0]->setCheckable(true);
    actShowKind[0]->setChecked(model->ShownKind() < 0);
}

} // namespace lintavo
