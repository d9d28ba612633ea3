/*
 * Asks for a type name and a caption per field, then saves the guessed layout as a file type. The
 * constructor fills a table from the proposal's first kind, one row per element in the same order,
 * with only the captions editable. The Save button runs Save, which reads the captions back by row
 * number into a copy of the proposal, has the name settled and writes the layout. The window
 * closes as accepted only if all of that succeeded; the caller then reads the saved name.
 */
#include "rawview/suggest/SaveFileTypeWindow.h"

#include "editor/LayoutGuessSave.h"
#include "editor/window/TypeNameToSave.h"
#include "resources/Messages.h"
#include "store/ColumnWidth.h"
#include "store/FileTypeNames.h"
#include "ui/ErrorReport.h"
#include "ui/FocusReturn.h"
#include "ui/GridTextMeasure.h"
#include "ui/MessageDialog.h"
#include "ui/WindowPlacement.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace lintavo {

namespace {

QString Msg(const char* text) {
    return QString::fromUtf8(text);
}

// The table's columns from left to right; Columns, being last, is their number, so a new column
// goes before it and needs a header label too.
enum Column { FieldNumber, Start, Length, Type, Caption, Columns };

// A name proposed from the file's: the characters the layout editor takes, the rest dropped.
QString NameFromFile(const QString& fileName) {
    // Only ASCII letters, digits and underscores pass, so "Sales-2 (new)" becomes "Sales2new". A
    // name with none of these leaves the box empty.
    QString name;
    for (const QChar c : fileName)
        if ((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
            (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
            (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_'))
            name += c;
    return name;
}

// A cell that can be selected but not edited. Clearing the flag is needed because the table's edit
// triggers would open any editable cell; the table owns the item once it is set.
QTableWidgetItem* FixedItem(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

} // namespace

// The proposal must hold at least one kind, as its first is read here and in Save without a check.
// It is kept unchanged as the base for each attempt to save.
SaveFileTypeWindow::SaveFileTypeWindow(QWidget* parent, LayoutGuessResult proposal,
                                       const QString& fileName)
    : QDialog(parent), edtTypeName(new QLineEdit(this)), tblFields(new QTableWidget(this)),
      proposal_(std::move(proposal)) {
    ReturnFocusWhenHidden(this);
    setObjectName(QStringLiteral("SaveFileTypeWindow"));
    setWindowTitle(Msg(msg::SaveFileTypeCaption));
    auto* layout = new QVBoxLayout(this);
    auto* nameLabel = new QLabel(Msg(msg::TypeNameLabel), this);
    nameLabel->setBuddy(edtTypeName);
    edtTypeName->setObjectName(QStringLiteral("edtTypeName"));
    // The label's "&" marks its shortcut key and does not belong in the name a screen reader
    // speaks.
    edtTypeName->setAccessibleName(Msg(msg::TypeNameLabel).remove(QLatin1Char('&')));
    edtTypeName->setToolTip(Msg(msg::NameBoxTip));
    edtTypeName->setText(NameFromFile(fileName));
    edtTypeName->selectAll();
    layout->addWidget(nameLabel);
    layout->addWidget(edtTypeName);

    auto* captionsLabel = new QLabel(Msg(msg::FieldCaptionsLabel), this);
    captionsLabel->setBuddy(tblFields);
    tblFields->setObjectName(QStringLiteral("tblFields"));
    tblFields->setAccessibleName(Msg(msg::FieldCaptionsLabel).remove(QLatin1Char('&')));
    tblFields->setColumnCount(Columns);
    tblFields->setHorizontalHeaderLabels({Msg(msg::FieldColumn), Msg(msg::StartColumn),
                                          Msg(msg::LengthColumn), Msg(msg::TypeColumn),
                                          Msg(msg::CaptionColumn)});
    tblFields->verticalHeader()->hide();
    tblFields->setTabKeyNavigation(false); // Tab leaves the table
    // Captions open for typing as soon as their cell becomes current, with no double click needed.
    tblFields->setEditTriggers(QAbstractItemView::AllEditTriggers);
    tblFields->horizontalHeader()->setStretchLastSection(true);
    const std::vector<GuessedElement>& elements = proposal_.kinds.front().elements;
    tblFields->setRowCount(static_cast<int>(elements.size()));
    for (int row = 0; row < tblFields->rowCount(); ++row) {
        // Row and element share one index, and Save relies on it, so the rows must not be sorted
        // or moved.
        const GuessedElement& element = elements[static_cast<std::size_t>(row)];
        tblFields->setItem(row, FieldNumber, FixedItem(QString::number(row + 1)));
        tblFields->setItem(row, Start, FixedItem(QString::number(element.start)));
        tblFields->setItem(row, Length, FixedItem(QString::number(element.length)));
        tblFields->setItem(row, Type, FixedItem(element.type.word));
        // A plain item is editable by default, which makes this the one column the user can
        // change.
        tblFields->setItem(row, Caption, new QTableWidgetItem(element.caption));
    }
    // Comes after the rows are filled, since the widths are taken from the cells' contents; the
    // caption column stretches over what is left.
    tblFields->resizeColumnsToContents();
    tblFields->setCurrentCell(0, Caption);
    layout->addWidget(captionsLabel);
    layout->addWidget(tblFields, 1);

    auto* buttons = new QDialogButtonBox(this);
    btnSave = buttons->addButton(Msg(msg::SaveButton), QDialogButtonBox::AcceptRole);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnSave->setDefault(true);
    btnCancel = buttons->addButton(Msg(msg::Cancel), QDialogButtonBox::RejectRole);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // The window is accepted only when Save returns true. A missing caption or a name not settled
    // leaves it open with what was typed.
    connect(btnSave, &QPushButton::clicked, this, [this] {
        RunGuarded([this] {
            if (Save())
                accept();
        });
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(520, 420);
    if (parent)
        CentreOnScreen(this);
}

// Checks the captions, then the name, and writes last, so a refusal at either check leaves nothing
// saved. The captions go into a copy, and proposal_ stays as it was for the next try.
bool SaveFileTypeWindow::Save() {
    LayoutGuessResult proposal = proposal_;
    std::vector<GuessedElement>& elements = proposal.kinds.front().elements;
    for (int row = 0; row < tblFields->rowCount(); ++row) {
        // The item is never null here, as the constructor put one into the caption cell of each
        // row.
        QString caption = tblFields->item(row, Caption)->text();
        // A line break or NUL would break the layout file's line.
        caption.remove(QLatin1Char('\r')).remove(QLatin1Char('\n')).remove(QChar(0));
        // Trimmed before the check for emptiness, so a caption of blanks alone is refused. "
        // Net\r\n price " has become "Net price" by now.
        caption = caption.trimmed();
        if (caption.isEmpty()) {
            // The message counts from 1 like the field number column: row 2 is named as field 3.
            // The cell is then made current so that the user can type at once.
            ShowMessage(MessageKind::Warning, Msg(msg::FieldNeedsCaption).arg(row + 1));
            tblFields->setCurrentCell(row, Caption);
            tblFields->setFocus();
            return false;
        }
        elements[static_cast<std::size_t>(row)].caption = caption;
    }
    // Nothing comes back when no name was settled; the window then stays open.
    const std::optional<QString> chosen = TypeNameToSave(*edtTypeName);
    if (!chosen)
        return false;
    const QString& name = *chosen;
    SaveLayoutGuess(proposal, name,
                    ColumnMeasure{GridTextAdvance(), GridAverageAdvance(), GridCellMargins});
    // Set only after the layout has been written: if writing throws, no name is recorded, no
    // success is announced and the window is not accepted.
    savedName_ = name;
    ShowMessage(MessageKind::Information, Msg(msg::TypeCreatedFormat).arg(name));
    return true;
}

} // namespace lintavo
