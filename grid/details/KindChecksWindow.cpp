/*
 * Edits the order rule and trailer checks of a layout's record kinds in a table with one row a
 * kind. The constructor fills the rows from the window's own copy of the layout, ChosenKinds turns
 * the controls back into kinds, and Save puts these into a freshly read layout and writes the
 * section. A row's number is also the kind's index in that copy, so the rows must keep its order.
 * Closing the window drops whatever was not saved.
 */
#include "grid/details/KindChecksWindow.h"

#include "resources/Messages.h"
#include "store/IniFile.h"
#include "store/RecordKindsSection.h"
#include "ui/ErrorReport.h"
#include "ui/MessageDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace lintavo {

namespace {

QString Text(const char* text) {
    return QString::fromUtf8(text);
}

// A combo box's entry for "summed element `element` over kind `kind`".
QString SummedData(const QString& kind, int element) {
    // Kind "DTL" with element 3 gives "DTL", a line feed and "3". ChosenKinds splits the data at
    // the line feed, so both places must keep this form.
    return kind + QLatin1Char('\n') + QString::number(element);
}

} // namespace

KindChecksWindow::KindChecksWindow(const QString& typeName, const QString& layoutPath,
                                   const Layout& layout, QWidget* parent)
    : QDialog(parent), lblIntro(new QLabel(Text(msg::KindChecksIntro), this)),
      tblKinds(new QTableWidget(this)), typeName_(typeName), layoutPath_(layoutPath),
      layout_(layout) {
    setObjectName(QStringLiteral("KindChecksWindow"));
    setWindowTitle(Text(msg::KindChecksCaption).arg(typeName));
    lblIntro->setWordWrap(true);
    lblIntro->setObjectName(QStringLiteral("lblIntro"));
    tblKinds->setObjectName(QStringLiteral("tblKinds"));
    tblKinds->setColumnCount(Columns);
    tblKinds->setHorizontalHeaderLabels(Text(msg::KindChecksColumns).split(QLatin1Char('|')));
    tblKinds->verticalHeader()->hide();
    tblKinds->setRowCount(static_cast<int>(layout.kinds.kinds.size()));
    // The rows are filled before itemChanged is connected, so setting the first check marks does
    // not run the handler below.
    for (int row = 0; row < tblKinds->rowCount(); ++row)
        FillRow(row, layout.kinds.kinds[static_cast<std::size_t>(row)]);
    tblKinds->resizeColumnsToContents();
    // Room to type a list of kinds; the window as wide as its columns where the screen allows.
    tblKinds->setColumnWidth(CountsColumn, std::max(tblKinds->columnWidth(CountsColumn), 170));
    int tableWidth = tblKinds->frameWidth() * 2 + 4;
    for (int c = 0; c < Columns; ++c)
        tableWidth += tblKinds->columnWidth(c);
    // First and Last are one kind each: checking one unchecks the others.
    connect(tblKinds, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        // Unchecking the other rows sends itemChanged again for each one that was checked. Those
        // calls end here because their item is no longer checked, which stops the recursion.
        if ((item->column() != FirstColumn && item->column() != LastColumn) ||
            item->checkState() != Qt::Checked)
            return;
        for (int row = 0; row < tblKinds->rowCount(); ++row)
            if (row != item->row())
                tblKinds->item(row, item->column())->setCheckState(Qt::Unchecked);
    });

    auto* buttons = new QDialogButtonBox(this);
    btnSave = buttons->addButton(Text(msg::DetailsSave), QDialogButtonBox::AcceptRole);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnClose = buttons->addButton(QDialogButtonBox::Close);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    // The button box's accepted signal is not connected, so the window stays open after saving and
    // further changes can follow.
    connect(btnSave, &QPushButton::clicked, this, [this] { RunGuarded([this] { Save(); }); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);

    auto* box = new QVBoxLayout(this);
    box->addWidget(lblIntro);
    box->addWidget(tblKinds, 1);
    box->addWidget(buttons);
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const int room = screen ? screen->availableGeometry().width() - 40 : 1200;
    // At least 700 wide, but never wider than the room. Columns of 900 in all ask for 930; with
    // 800 available on the screen the room is 760, and the window gets 760.
    resize(std::min(std::max(tableWidth + 30, 700), room), 340);
}

QComboBox* KindChecksWindow::ElementBox(const RecordKind& kind, int chosen) {
    auto* box = new QComboBox(tblKinds);
    box->addItem(Text(msg::KindChecksNone), 0);
    std::vector<int> elements = kind.elements;
    // A kind that lists no elements of its own is offered all elements of the layout, numbered
    // from 1.
    if (elements.empty())
        for (int e = 1; e <= static_cast<int>(layout_.elements.size()); ++e)
            elements.push_back(e);
    for (const int e : elements)
        box->addItem(QStringLiteral("%1 (%2)").arg(layout_.captions.value(e - 1).trimmed()).arg(e), e);
    // An element that is not among the entries gives -1 and so shows as the first entry, none.
    box->setCurrentIndex(std::max(0, box->findData(chosen)));
    return box;
}

// Offers each number element once for every kind that lists it, because a total runs over the
// records of one kind: the same element under two kinds makes two entries.
QComboBox* KindChecksWindow::SummedBox(int chosenElement, const QString& chosenKind) {
    auto* box = new QComboBox(tblKinds);
    box->addItem(Text(msg::KindChecksNone), QString());
    for (const RecordKind& kind : layout_.kinds.kinds)
        for (const int e : kind.elements)
            if (layout_.types[static_cast<std::size_t>(e - 1)].IsNumber())
                box->addItem(Text(msg::KindChecksOf)
                                 .arg(layout_.captions.value(e - 1).trimmed(), kind.name),
                             SummedData(kind.name, e));
    // The stored name is looked up first, and the data is built from the name in the list of
    // kinds, since that is the spelling the entries were made with. An unknown kind leaves the
    // first entry, none, chosen.
    const int kind = layout_.kinds.Find(chosenKind);
    if (kind >= 0 && chosenElement > 0)
        box->setCurrentIndex(std::max(
            0, box->findData(SummedData(layout_.kinds.kinds[static_cast<std::size_t>(kind)].name,
                                        chosenElement))));
    return box;
}

void KindChecksWindow::FillRow(int row, const RecordKind& kind) {
    auto* name = new QTableWidgetItem(kind.name);
    name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    tblKinds->setItem(row, KindColumn, name);
    // Compares the index that Find gives with the row, so a name that is not found checks no row.
    for (const auto& [column, on] : {std::pair{FirstColumn, layout_.kinds.Find(layout_.kinds.first) == row},
                                     std::pair{LastColumn, layout_.kinds.Find(layout_.kinds.last) == row}}) {
        auto* item = new QTableWidgetItem;
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        tblKinds->setItem(row, column, item);
    }
    tblKinds->setCellWidget(row, CountInColumn, ElementBox(kind, kind.countElement));
    auto* counts = new QComboBox(tblKinds);
    // Editable because a count can cover several kinds, typed as a list with commas; the entries
    // offer single kinds and the scope words.
    counts->setEditable(true);
    counts->addItem(QString());
    counts->addItems(layout_.kinds.Names());
    for (const CountScope scope : {CountScope::All, CountScope::AllButFirstLast, CountScope::Blocks})
        counts->addItem(CountScopeWord(scope));
    // Without a count element the box stays empty whatever the scope is. Otherwise it shows the
    // form ChosenKinds reads back: the kinds DTL and ADJ appear as "DTL, ADJ".
    counts->setCurrentText(kind.countElement == 0 ? QString()
                           : kind.countScope == CountScope::Kinds
                               ? kind.countKinds.join(QStringLiteral(", "))
                               : CountScopeWord(kind.countScope));
    tblKinds->setCellWidget(row, CountsColumn, counts);
    tblKinds->setCellWidget(row, SumInColumn, ElementBox(kind, kind.sumElement));
    tblKinds->setCellWidget(row, SumOfColumn, SummedBox(kind.sumOf, kind.sumKind));
    tblKinds->setCellWidget(row, HashInColumn, ElementBox(kind, kind.hashElement));
    tblKinds->setCellWidget(row, HashOfColumn, SummedBox(kind.hashOf, kind.hashKind));
}

QComboBox* KindChecksWindow::Box(int row, Column column) const {
    // Gives null for a column without a combo box, such as First.
    return qobject_cast<QComboBox*>(tblKinds->cellWidget(row, column));
}

std::optional<RecordKinds> KindChecksWindow::ChosenKinds(QString* problem) const {
    // Starts from the window's copy, so that whatever has no control here stays as it was; the
    // order rule and the checks are then set anew from the rows.
    RecordKinds kinds = layout_.kinds;
    kinds.first.clear();
    kinds.last.clear();
    const auto fail = [&](const QString& text) {
        if (problem)
            *problem = text;
        return std::nullopt;
    };
    for (int row = 0; row < tblKinds->rowCount(); ++row) {
        RecordKind& kind = kinds.kinds[static_cast<std::size_t>(row)];
        if (tblKinds->item(row, FirstColumn)->checkState() == Qt::Checked)
            kinds.first = kind.name;
        if (tblKinds->item(row, LastColumn)->checkState() == Qt::Checked)
            kinds.last = kind.name;
        kind.countElement = Box(row, CountInColumn)->currentData().toInt();
        // Reset before the count is read, so that a row without a count element keeps no scope or
        // kinds from earlier, even when its Counts box holds text.
        kind.countScope = CountScope::Kinds;
        kind.countKinds.clear();
        if (kind.countElement > 0) {
            const QString counts = Box(row, CountsColumn)->currentText().trimmed();
            // The scope words are tried first, so such a word wins over a kind of the same name.
            if (const std::optional<CountScope> scope = CountScopeOfWord(counts)) {
                kind.countScope = *scope;
            } else {
                // Empty parts are skipped: "DTL,," names one kind, while a text of commas alone
                // names none and fails below.
                for (const QString& word : counts.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                    const int of = kinds.Find(word);
                    if (of < 0)
                        return fail(Text(msg::KindChecksUnknownKind).arg(kind.name, word.trimmed()));
                    // Stores the name from the list of kinds, not the typed word.
                    kind.countKinds << kinds.kinds[static_cast<std::size_t>(of)].name;
                }
                if (kind.countKinds.isEmpty())
                    return fail(Text(msg::KindChecksCountMissing)
                                    .arg(kind.name, Box(row, CountInColumn)->currentText()));
            }
        }
        // Reads one total, for the sum and the hash alike, and says whether it is complete.
        // Element 5 with data for "DTL" and 3 gives summed element 3 of kind DTL. Element 5 with
        // none chosen splits into a single empty part, so the summed element is 0 and the result
        // false. With element 0 there is no total: the other box is ignored and the result is
        // true.
        const auto total = [&](Column in, Column of, int& element, int& summed, QString& summedKind) {
            element = Box(row, in)->currentData().toInt();
            const QStringList data = Box(row, of)->currentData().toString().split(QLatin1Char('\n'));
            summed = element > 0 && data.size() == 2 ? data[1].toInt() : 0;
            summedKind = summed > 0 ? data[0] : QString();
            return element == 0 || summed > 0;
        };
        if (!total(SumInColumn, SumOfColumn, kind.sumElement, kind.sumOf, kind.sumKind))
            return fail(Text(msg::KindChecksOfMissing).arg(kind.name, Box(row, SumInColumn)->currentText()));
        if (!total(HashInColumn, HashOfColumn, kind.hashElement, kind.hashOf, kind.hashKind))
            return fail(Text(msg::KindChecksOfMissing).arg(kind.name, Box(row, HashInColumn)->currentText()));
    }
    return kinds;
}

bool KindChecksWindow::Save() {
    QString problem;
    const std::optional<RecordKinds> kinds = ChosenKinds(&problem);
    if (!kinds) {
        ShowMessage(MessageKind::Warning, problem);
        return false;
    }
    IniFile file(layoutPath_, QFileInfo(layoutPath_).fileName());
    Layout layout = ReadLayout(file); // the file as it is now: its elements are kept
    // The kinds come whole from the window, so a change made to them in the file since the window
    // opened is replaced.
    layout.kinds = *kinds;
    layout.kinds.checkAtFirstLoad = false; // the user has seen and set the checks
    WriteRecordKindsSection(file, layout);
    file.UpdateFile();
    // Keeps the window's copy in step, as the next ChosenKinds starts from it.
    layout_.kinds = *kinds;
    // Sent after UpdateFile has returned, so that a receiver can read the layout file again.
    emit Saved();
    ShowMessage(MessageKind::Information, Text(msg::KindChecksSaved).arg(typeName_));
    return true;
}

} // namespace lintavo
