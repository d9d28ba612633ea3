/*
 * Gathers the choices for one export in a dialog and turns them into plain data. Two constant
 * tables give each combo box its entries, and a box's current index is the row that the rest of
 * the code looks up. The constructor fills the controls from the setup before it connects any
 * signal; after that, format changes and browsing rewrite the file box, which is the one source of
 * the path. Pressing Export asks the handler, if one is set, whether the dialog may close.
 */
#include "grid/ExportWindow.h"

#include "resources/Messages.h"
#include "ui/FocusReturn.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lintavo {

namespace {

// A row's position is both its combo box index and the number kept in ExportChoices::format, so
// moving a row changes what a remembered number selects. The extension has no dot; code that
// builds a file name adds it.
struct FormatChoice {
    const char* text;
    ExportFormat format;
    const char* extension;
    const char* filter;
};
constexpr FormatChoice Formats[] = {
    {msg::ExportCsv, ExportFormat::Csv, "csv", "CSV files (*.csv)"},
    {msg::ExportTsv, ExportFormat::Tsv, "tsv", "TSV files (*.tsv *.txt)"},
    {msg::ExportJsonLines, ExportFormat::JsonLines, "jsonl", "JSON Lines files (*.jsonl)"},
};
constexpr int FormatCount = static_cast<int>(std::size(Formats));

// As with the formats, the row number is what ExportChoices::invalid carries from one export to
// the next.
struct InvalidChoice {
    const char* text;
    InvalidValues invalid;
};
constexpr InvalidChoice InvalidChoices[] = {
    {msg::ExportInvalidMark, InvalidValues::Mark},
    {msg::ExportInvalidEmpty, InvalidValues::Empty},
    {msg::ExportInvalidFail, InvalidValues::Fail},
};
constexpr int InvalidChoiceCount = static_cast<int>(std::size(InvalidChoices));

// Does no range check: the index must be 0 to FormatCount - 1, which callers ensure by clamping or
// testing it first.
QString ExtensionOf(int format) {
    return QString::fromLatin1(Formats[format].extension);
}

} // namespace

ExportWindow::ExportWindow(const ExportWindowSetup& setup, QWidget* parent)
    : QDialog(parent), cmbxFormat(new QComboBox(this)),
      chkHeader(new QCheckBox(QString::fromLatin1(msg::ExportHeader), this)),
      chkSelectedRows(new QCheckBox(QString::fromLatin1(msg::ExportSelectedRows), this)),
      chkSelectedColumns(new QCheckBox(QString::fromLatin1(msg::ExportSelectedColumns), this)),
      chkTrim(new QCheckBox(QString::fromLatin1(msg::ExportTrim), this)),
      chkTrimLeading(new QCheckBox(QString::fromLatin1(msg::ExportTrimLeading), this)),
      cmbxInvalid(new QComboBox(this)),
      edtFile(new QLineEdit(this)),
      btnBrowse(new QPushButton(QString::fromLatin1(msg::ExportBrowse), this)),
      btnExport(new QPushButton(QString::fromLatin1(msg::ExportButton), this)),
      btnCancel(new QPushButton(QString::fromLatin1(msg::Cancel), this)) {
    ReturnFocusWhenHidden(this);
    setObjectName(QStringLiteral("ExportWindow"));
    setWindowTitle(QString::fromLatin1(msg::ExportCaption));
    cmbxFormat->setObjectName(QStringLiteral("cmbxFormat"));
    chkHeader->setObjectName(QStringLiteral("chkHeader"));
    chkSelectedRows->setObjectName(QStringLiteral("chkSelectedRows"));
    chkSelectedColumns->setObjectName(QStringLiteral("chkSelectedColumns"));
    chkTrim->setObjectName(QStringLiteral("chkTrim"));
    chkTrimLeading->setObjectName(QStringLiteral("chkTrimLeading"));
    cmbxInvalid->setObjectName(QStringLiteral("cmbxInvalid"));
    edtFile->setObjectName(QStringLiteral("edtFile"));
    btnBrowse->setObjectName(QStringLiteral("btnBrowse"));
    btnExport->setObjectName(QStringLiteral("btnExport"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    for (const FormatChoice& choice : Formats)
        cmbxFormat->addItem(QString::fromLatin1(choice.text));
    for (const InvalidChoice& choice : InvalidChoices)
        cmbxInvalid->addItem(QString::fromLatin1(choice.text));
    edtFile->setMinimumWidth(320);

    auto* form = new QFormLayout;
    auto* formatLabel = new QLabel(QString::fromLatin1(msg::ExportFormatLabel), this);
    formatLabel->setBuddy(cmbxFormat);
    form->addRow(formatLabel, cmbxFormat);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(edtFile);
    fileRow->addWidget(btnBrowse);
    auto* fileLabel = new QLabel(QString::fromLatin1(msg::ExportFileLabel), this);
    fileLabel->setBuddy(edtFile);
    form->addRow(fileLabel, fileRow);
    form->addRow(chkHeader);
    form->addRow(chkSelectedRows);
    form->addRow(chkSelectedColumns);
    form->addRow(chkTrim);
    form->addRow(chkTrimLeading);
    auto* invalidLabel = new QLabel(QString::fromLatin1(msg::ExportInvalidLabel), this);
    invalidLabel->setBuddy(cmbxInvalid);
    form->addRow(invalidLabel, cmbxInvalid);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnExport);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    btnExport->setDefault(true);

    // The choices of the last export, and the file named after the data file in its folder (or
    // in the folder of the last export), so that Enter does what is expected.
    const ExportChoices& choices = setup.choices;
    // A remembered number outside the table is pulled to its nearest end: with three formats, 7
    // becomes 2 and -1 becomes 0. format_ has to be set before the file name below takes its
    // extension from it.
    format_ = std::clamp(choices.format, 0, FormatCount - 1);
    cmbxFormat->setCurrentIndex(format_);
    chkHeader->setChecked(choices.header);
    // FormatChanged is not connected yet, so its rule for the caption box is applied here as well.
    // Only the enabling changes; the tick stays and counts again when another format is picked.
    chkHeader->setEnabled(Formats[format_].format != ExportFormat::JsonLines);
    chkTrim->setChecked(choices.trim);
    chkTrimLeading->setChecked(choices.trimLeading);
    cmbxInvalid->setCurrentIndex(std::clamp(choices.invalid, 0, InvalidChoiceCount - 1));
    // Without selected rows both boxes are disabled, and SelectedRowsOnly and SelectedColumnsOnly
    // then answer false whatever the tick.
    chkSelectedRows->setEnabled(setup.rowsSelected);
    chkSelectedColumns->setEnabled(setup.rowsSelected);
    const QFileInfo data(setup.dataFilePath);
    // Stays the data file's folder even when the suggested name goes into the last export's
    // folder, so a relative name typed later is resolved beside the data file.
    baseFolder_ = setup.dataFilePath.isEmpty() ? QDir::currentPath() : data.absolutePath();
    const QString folder = choices.folder.isEmpty() ? baseFolder_ : choices.folder;
    const QString name = setup.dataFilePath.isEmpty() ? QStringLiteral("records")
                                                      : data.completeBaseName();
    // Only the last suffix of the data file is dropped: "a.b.txt" exported as CSV is offered as
    // "a.b.csv".
    edtFile->setText(QDir::toNativeSeparators(QDir(folder).filePath(
        name + QLatin1Char('.') + ExtensionOf(format_))));

    // Connected last, so that setting the starting index above does not run FormatChanged on a
    // half-filled window.
    connect(cmbxFormat, &QComboBox::currentIndexChanged, this, &ExportWindow::FormatChanged);
    connect(btnBrowse, &QPushButton::clicked, this, &ExportWindow::Browse);
    connect(btnExport, &QPushButton::clicked, this, &ExportWindow::ExportPressed);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void ExportWindow::FormatChanged(int index) {
    // A combo box reports -1 when it has no current entry, which must not reach the table.
    if (index < 0 || index >= FormatCount)
        return;
    // JSON Lines has no caption line: its keys are the captions.
    chkHeader->setEnabled(Formats[index].format != ExportFormat::JsonLines);
    // The extension follows the format, unless the user typed one of their own.
    const QString text = edtFile->text();
    // format_ still holds the previous format here and is updated only at the end. Going from CSV
    // to TSV turns "out.csv" or "out.CSV" into "out.tsv", while "out.txt" is left alone.
    const QString oldSuffix = QLatin1Char('.') + ExtensionOf(format_);
    if (text.endsWith(oldSuffix, Qt::CaseInsensitive))
        edtFile->setText(text.left(text.size() - oldSuffix.size()) + QLatin1Char('.') +
                         ExtensionOf(index));
    format_ = index;
}

// An index of -1 is read as row 0, so the tables are never indexed below their start. The header
// flag is the bare tick, even while the box is disabled for JSON Lines.
ExportOptions ExportWindow::Options() const {
    ExportOptions options;
    options.format = Formats[std::max(cmbxFormat->currentIndex(), 0)].format;
    options.header = chkHeader->isChecked();
    options.trim = chkTrim->isChecked();
    options.trimLeading = chkTrimLeading->isChecked();
    options.invalid = InvalidChoices[std::max(cmbxInvalid->currentIndex(), 0)].invalid;
    return options;
}

bool ExportWindow::SelectedRowsOnly() const {
    return chkSelectedRows->isEnabled() && chkSelectedRows->isChecked();
}

bool ExportWindow::SelectedColumnsOnly() const {
    return chkSelectedColumns->isEnabled() && chkSelectedColumns->isChecked();
}

// A name of blanks alone comes back empty and so counts as no name.
QString ExportWindow::FileName() const {
    return edtFile->text().trimmed();
}

// With the base folder /data, "out.csv" gives /data/out.csv, while an absolute name ignores the
// base. An empty name is returned as it is, since resolving it would yield a folder instead of a
// file.
QString ExportWindow::FilePath() const {
    const QString name = FileName();
    if (name.isEmpty())
        return name;
    return QFileInfo(QDir(baseFolder_), QDir::fromNativeSeparators(name)).absoluteFilePath();
}

// The counterpart of the constructor's setup: these values preset the next window. The two
// selection ticks are left out, as they depend on the rows selected at the time. Without a file
// name the folder keeps its default value.
ExportChoices ExportWindow::Choices() const {
    ExportChoices choices;
    choices.format = std::max(cmbxFormat->currentIndex(), 0);
    choices.header = chkHeader->isChecked();
    choices.trim = chkTrim->isChecked();
    choices.trimLeading = chkTrimLeading->isChecked();
    choices.invalid = std::max(cmbxInvalid->currentIndex(), 0);
    const QString path = FilePath();
    if (!path.isEmpty())
        choices.folder = QFileInfo(path).absolutePath();
    return choices;
}

// A handler that returns false keeps the window open with its entries intact, so the user can
// correct them and press again.
void ExportWindow::ExportPressed() {
    if (!exportHandler_ || exportHandler_())
        accept();
}

void ExportWindow::Browse() {
    const FormatChoice& choice = Formats[std::max(cmbxFormat->currentIndex(), 0)];
    // The dialog asks before it names an existing file; the export asks again only for a name
    // typed into the box.
    const FocusReturn focusReturn(this);
    const QString chosen = QFileDialog::getSaveFileName(
        this, QString::fromLatin1(msg::ExportCaption), FilePath(),
        QString::fromLatin1(choice.filter) + QStringLiteral(";;All files (*)"));
    // An empty result means the dialog was cancelled; the box and browsed_ then keep what they
    // had.
    if (!chosen.isEmpty()) {
        edtFile->setText(QDir::toNativeSeparators(chosen));
        // Taken from FilePath() after the box is set, not from the dialog's string, so it has
        // exactly the form that later calls return while the text is unchanged.
        browsed_ = FilePath();
    }
}

} // namespace lintavo
