/*
 * Collects the choices for an export in a dialog and hands them out as plain values; it writes no
 * file itself. The constructor builds the widgets and wires them, Browse fills in the file name,
 * and after the dialog is accepted the caller reads Options, SelectedRowsOnly and FileName. The
 * Formats table ties the combo box to the rest: an item's index is the index of its format and
 * file filter.
 */
#include "ExportWindow.h"

#include "Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lintavo {

namespace {

struct FormatChoice {
    const char* text;
    ExportFormat format;
    const char* filter;
};
// The combo box is filled in this order and its index is used to look up entries here, so both
// must keep the same order.
constexpr FormatChoice Formats[] = {
    {msg::ExportCsv, ExportFormat::Csv, "CSV files (*.csv)"},
    {msg::ExportTsv, ExportFormat::Tsv, "TSV files (*.tsv *.txt)"},
    {msg::ExportJsonLines, ExportFormat::JsonLines, "JSON Lines files (*.jsonl)"},
};

} // namespace

ExportWindow::ExportWindow(bool rowsSelected, QWidget* parent)
    : QDialog(parent), cmbxFormat(new QComboBox(this)),
      chkHeader(new QCheckBox(QString::fromLatin1(msg::ExportHeader), this)),
      chkSelectedRows(new QCheckBox(QString::fromLatin1(msg::ExportSelectedRows), this)),
      chkTrim(new QCheckBox(QString::fromLatin1(msg::ExportTrim), this)),
      edtFile(new QLineEdit(this)),
      btnBrowse(new QPushButton(QString::fromLatin1(msg::ExportBrowse), this)),
      btnExport(new QPushButton(QString::fromLatin1(msg::ExportButton), this)),
      btnCancel(new QPushButton(QString::fromLatin1(msg::Cancel), this)) {
    setObjectName(QStringLiteral("ExportWindow"));
    setWindowTitle(QString::fromLatin1(msg::ExportCaption));
    cmbxFormat->setObjectName(QStringLiteral("cmbxFormat"));
    chkHeader->setObjectName(QStringLiteral("chkHeader"));
    chkSelectedRows->setObjectName(QStringLiteral("chkSelectedRows"));
    chkTrim->setObjectName(QStringLiteral("chkTrim"));
    edtFile->setObjectName(QStringLiteral("edtFile"));
    btnBrowse->setObjectName(QStringLiteral("btnBrowse"));
    btnExport->setObjectName(QStringLiteral("btnExport"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    for (const FormatChoice& choice : Formats)
        cmbxFormat->addItem(QString::fromLatin1(choice.text));
    chkHeader->setChecked(true);
    // Without selected rows the box stays grey, and SelectedRowsOnly answers false.
    chkSelectedRows->setEnabled(rowsSelected);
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
    form->addRow(chkTrim);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnExport);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    btnExport->setDefault(true);

    // JSON Lines has no caption line: its keys are the captions.
    connect(cmbxFormat, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Graying the box leaves its check mark alone, so the choice is back when another format
        // is picked.
        chkHeader->setEnabled(Formats[index].format != ExportFormat::JsonLines);
    });
    connect(btnBrowse, &QPushButton::clicked, this, &ExportWindow::Browse);
    connect(btnExport, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

ExportOptions ExportWindow::Options() const {
    ExportOptions options;
    // A combo box without a current item reports -1; max turns that into 0, the CSV entry.
    options.format = Formats[std::max(cmbxFormat->currentIndex(), 0)].format;
    options.header = chkHeader->isChecked();
    options.trim = chkTrim->isChecked();
    return options;
}

bool ExportWindow::SelectedRowsOnly() const {
    // The box counts while it can be used, so a check mark on a disabled box does not limit the
    // export.
    return chkSelectedRows->isEnabled() && chkSelectedRows->isChecked();
}

QString ExportWindow::FileName() const {
    return edtFile->text().trimmed();
}

void ExportWindow::Browse() {
    const FormatChoice& choice = Formats[std::max(cmbxFormat->currentIndex(), 0)];
    // The text already typed is the dialog's starting point. Cancelling returns an empty string,
    // and the field then keeps what it had.
    const QString chosen = QFileDialog::getSaveFileName(
        this, QString::fromLatin1(msg::ExportCaption), edtFile->text(),
        QString::fromLatin1(choice.filter) + QStringLiteral(";;All files (*)"));
    if (!chosen.isEmpty())
        edtFile->setText(chosen);
}

} // namespace lintavo
