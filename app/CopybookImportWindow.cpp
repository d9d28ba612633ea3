/*
 * Reads a copybook into reading_ and keeps the window's controls in step with it. The constructor
 * creates the controls, takes a first reading with the default choices, may replace it with one of
 * every record, and only then connects the choices. After that a change of record, code page,
 * format or check box goes through ReadAgain, which collects the choices with ChosenOptions, and
 * ShowReading, which updates the proposed name, the problem list, the summary and the Import
 * button. Import saves from the reading held in reading_, without reading the file again.
 */
#include "app/CopybookImportWindow.h"

#include "editor/LayoutGuessSave.h"
#include "editor/window/TypeNameToSave.h"
#include "grid/details/DetailsChoices.h"
#include "platform/CodePage.h"
#include "resources/Messages.h"
#include "store/ColumnWidth.h"
#include "store/FileTypeNames.h"
#include "store/RecordFormat.h"
#include "ui/ErrorReport.h"
#include "ui/FocusReturn.h"
#include "ui/GridTextMeasure.h"
#include "ui/MessageDialog.h"
#include "ui/WindowPlacement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <QVariant>

namespace lintavo {

namespace {

QString Msg(const char* text) {
    return QString::fromUtf8(text);
}

QString Plain(const char* text) {
    return Msg(text).remove(QLatin1Char('&'));
}

// The data of the record list's entry that reads every 01 level as a kind.
const QVariant EveryRecordEntry(QStringLiteral("every record"));

// The buddy takes the focus when the label's shortcut letter is pressed, and its accessible name
// is the label's text without ampersand and colon: "&Type:" gives "Type".
QLabel* BuddyLabel(const char* text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(Msg(text), parent);
    label->setBuddy(buddy);
    buddy->setAccessibleName(Plain(text).remove(QLatin1Char(':')));
    return label;
}

} // namespace

CopybookImportWindow::CopybookImportWindow(QWidget* parent, const QString& path)
    : QDialog(parent), edtTypeName(new QLineEdit(this)), cmbxRecord(new QComboBox(this)),
      cmbxCodePage(new QComboBox(this)), cmbxRecordFormat(new QComboBox(this)),
      chkOdoAtMax(new QCheckBox(Msg(msg::CopybookOdoAtMax), this)),
      lblSummary(new QLabel(this)), mmoProblems(new QPlainTextEdit(this)), path_(path) {
    ReturnFocusWhenHidden(this);
    setObjectName(QStringLiteral("CopybookImportWindow"));
    setWindowTitle(Msg(msg::CopybookImportCaption).arg(QFileInfo(path).fileName()));
    edtTypeName->setObjectName(QStringLiteral("edtTypeName"));
    edtTypeName->setToolTip(Msg(msg::CopybookNameTip));
    cmbxRecord->setObjectName(QStringLiteral("cmbxRecord"));
    cmbxCodePage->setObjectName(QStringLiteral("cmbxCodePage"));
    cmbxRecordFormat->setObjectName(QStringLiteral("cmbxRecordFormat"));
    chkOdoAtMax->setObjectName(QStringLiteral("chkOdoAtMax"));
    chkOdoAtMax->setAccessibleName(Plain(msg::CopybookOdoAtMax));
    lblSummary->setObjectName(QStringLiteral("lblSummary"));
    lblSummary->setWordWrap(true);
    lblSummary->setTextFormat(Qt::PlainText);
    mmoProblems->setObjectName(QStringLiteral("mmoProblems"));
    mmoProblems->setReadOnly(true);
    mmoProblems->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    mmoProblems->setTabChangesFocus(true);

    FillCodePageChoices(cmbxCodePage, Msg(msg::DefaultCodePageName), 37);
    SelectChoice(cmbxCodePage, 37);
    // ChosenOptions and Import cast the chosen value straight to RecordFormatKind, so the names
    // here have to stay in step with that enum.
    FillEnumChoices(cmbxRecordFormat, {msg::FormatLines, msg::FormatFixed, msg::FormatFixedCrLf,
                                       msg::FormatFixedLf, msg::FormatRdw, msg::FormatBdw});
    SelectChoice(cmbxRecordFormat, static_cast<int>(RecordFormatKind::Fixed));

    auto* form = new QFormLayout;
    form->addRow(BuddyLabel(msg::TypeNameLabel, edtTypeName, this), edtTypeName);
    form->addRow(BuddyLabel(msg::CopybookRecordLabel, cmbxRecord, this), cmbxRecord);
    form->addRow(BuddyLabel(msg::DetailsCodePage, cmbxCodePage, this), cmbxCodePage);
    form->addRow(BuddyLabel(msg::DetailsRecordFormat, cmbxRecordFormat, this), cmbxRecordFormat);
    form->addRow(QString(), chkOdoAtMax);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(lblSummary);
    layout->addWidget(BuddyLabel(msg::CopybookProblemsLabel, mmoProblems, this));
    layout->addWidget(mmoProblems, 1);

    auto* buttons = new QDialogButtonBox(this);
    btnImport = buttons->addButton(Msg(msg::CopybookImportButton), QDialogButtonBox::AcceptRole);
    btnImport->setObjectName(QStringLiteral("btnImport"));
    btnImport->setDefault(true);
    btnCancel = buttons->addButton(Msg(msg::Cancel), QDialogButtonBox::RejectRole);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    layout->addWidget(buttons);
    // The window closes only on a true result: a refused name or an exception from the save skips
    // accept() and leaves the choices on screen.
    connect(btnImport, &QPushButton::clicked, this, [this] {
        RunGuarded([this] {
            if (Import())
                accept();
        });
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // The record box is still empty here, so ChosenOptions names no record and the reader's own
    // choice comes back in recordName.
    reading_ = ReadCopybookForImport(path_, {}, ChosenOptions());
    {
        const QSignalBlocker blocker(cmbxRecord);
        cmbxRecord->addItems(reading_.layout.recordNames);
        // Several 01 levels may be the kinds of record of one file: offered as a last entry.
        if (reading_.layout.recordNames.size() > 1)
            cmbxRecord->addItem(Msg(msg::CopybookEveryRecordAsKinds), EveryRecordEntry);
        // A recordName that is not in the list gives -1, which leaves nothing selected.
        cmbxRecord->setCurrentIndex(
            static_cast<int>(reading_.layout.recordNames.indexOf(reading_.layout.recordName)));
        // Several 01 levels told apart by a key (88 levels on a common field) are one file's
        // kinds of record (a header, details, a trailer): read so at first.
        if (reading_.layout.recordNames.size() > 1) {
            // The box now stands on a single record, so the request for all of them is made by
            // hand: ChosenOptions fills in that record's name.
            CopybookOptions every = ChosenOptions();
            every.everyRecord = true;
            every.record.clear();
            CopybookReading kinds = ReadCopybookForImport(path_, {}, every);
            if (kinds.problems == 0 && !kinds.layout.kinds.Empty()) {
                // The reading and the box change together, because ChosenOptions later takes the
                // record from the box. When this trial has problems or finds no kinds, the
                // single-record reading and its entry stay.
                reading_ = std::move(kinds);
                cmbxRecord->setCurrentIndex(cmbxRecord->findData(EveryRecordEntry));
            }
        }
    }
    cmbxRecord->setEnabled(cmbxRecord->count() > 1);
    ShowReading();
    // Connected after the box is filled and the first reading is shown, so the setup above starts
    // no ReadAgain.
    connect(cmbxRecord, &QComboBox::currentIndexChanged, this,
            [this] { RunGuarded([this] { ReadAgain(); }); });
    connect(chkOdoAtMax, &QCheckBox::toggled, this,
            [this] { RunGuarded([this] { ReadAgain(); }); });
    // The code page gives COMP-5 its order, the format the longest record.
    for (QComboBox* box : {cmbxCodePage, cmbxRecordFormat})
        connect(box, &QComboBox::currentIndexChanged, this,
                [this] { RunGuarded([this] { ReadAgain(); }); });
    edtTypeName->selectAll();
    edtTypeName->setFocus();
    resize(560, 420);
    if (parent)
        CentreOnScreen(this);
}

CopybookOptions CopybookImportWindow::ChosenOptions() const {
    CopybookOptions options;
    if (cmbxRecord->count() > 0) {
        // Record entries are added without data, so the comparison is false for them even if a
        // record's name reads like the last entry.
        options.everyRecord = cmbxRecord->currentData() == EveryRecordEntry;
        if (!options.everyRecord)
            options.record = cmbxRecord->currentText();
    }
    options.odoAtMax = chkOdoAtMax->isChecked();
    options.comp5Order = Comp5OrderOf(ChosenValue(cmbxCodePage));
    options.format = static_cast<RecordFormatKind>(ChosenValue(cmbxRecordFormat));
    options.choicesInWindow = true;
    return options;
}

void CopybookImportWindow::ReadAgain() {
    // Assigned only once the reader has returned: if it throws, reading_ keeps the previous
    // reading and ShowReading is not run.
    reading_ = ReadCopybookForImport(path_, {}, ChosenOptions());
    ShowReading();
}

void CopybookImportWindow::ShowReading() {
    // A name the user typed is kept; the one proposed follows the record chosen: its 01 level's
    // name, or for every record as kinds the copybook's file name (one type for the whole file).
    const QString proposal =
        SuggestCopybookTypeName(reading_.layout.kinds.Empty()
                                    ? reading_.layout.recordName
                                    : QFileInfo(path_).completeBaseName());
    // At first both are empty, so the first proposal goes in. Later, with A proposed before and B
    // the new proposal, a box still holding A changes to B, while one holding a typed C stays.
    if (edtTypeName->text() == suggested_)
        edtTypeName->setText(proposal);
    suggested_ = proposal;
    QStringList lines;
    // Each problem is copied, so cutting its path down to the file name leaves the full path in
    // reading_.found.
    for (CopybookProblem p : reading_.found) {
        // The file's name without its folder: the copybook and its members, side by side.
        p.file = QFileInfo(p.file).fileName();
        lines << FormatCopybookProblem(p);
    }
    mmoProblems->setPlainText(lines.isEmpty() ? Msg(msg::CopybookNoProblems)
                                              : lines.join(QLatin1Char('\n')));
    const CopybookLayout& layout = reading_.layout;
    if (reading_.problems > 0)
        lblSummary->setText(Msg(msg::CopybookNotImportable).arg(reading_.problems));
    else if (!layout.kinds.Empty())
        lblSummary->setText(Msg(msg::CopybookKindsSummary)
                                .arg(layout.recordNames.join(QStringLiteral(", ")))
                                .arg(layout.elements.size())
                                .arg(layout.kinds.Names().join(QStringLiteral(", "))));
    else
        lblSummary->setText(Msg(msg::CopybookSummary)
                                .arg(layout.recordName)
                                .arg(layout.elements.size())
                                .arg(layout.recordLength));
    // The count in problems decides, not the number of lines listed, here as in the summary and in
    // Import.
    btnImport->setEnabled(reading_.problems == 0);
}

bool CopybookImportWindow::Import() {
    // Import is public and can be called without the button, so the button's condition is tested
    // again.
    if (reading_.problems > 0)
        return false; // nothing is saved from a copybook that was not read whole
    const std::optional<QString> chosen = TypeNameToSave(*edtTypeName);
    if (!chosen)
        return false;
    const QString& name = *chosen;
    // The reading supplies the elements, the boxes the format and code page to go with them; the
    // grid's text widths are passed along as the column measure.
    SaveImportedCopybook(name, ImportedCopybookLayout(
                                   reading_.layout,
                                   static_cast<RecordFormatKind>(ChosenValue(cmbxRecordFormat)),
                                   ChosenValue(cmbxCodePage)),
                         ColumnMeasure{GridTextAdvance(), GridAverageAdvance(), GridCellMargins});
    // Set only after the save has returned, so an exception there leaves SavedTypeName() as it
    // was.
    savedName_ = name;
    ShowMessage(MessageKind::Information, Msg(msg::TypeCreatedFormat).arg(name));
    return true;
}

} // namespace lintavo
