/*
 * Shows a finished check of record kinds as a summary above a read-only report. The constructor
 * builds the widgets once, and SetCheck replaces both texts, so one window serves any number of
 * checks. Neither the check nor the layout is kept after that call.
 */
#include "grid/check/KindCheckWindow.h"

#include "records/check/KindCheckReport.h"
#include "records/model/CellDescription.h"
#include "resources/Messages.h"
#include "ui/FocusReturn.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lintavo {

namespace {

QString Text(const char* text) {
    return QString::fromUtf8(text);
}

} // namespace

KindCheckWindow::KindCheckWindow(QWidget* parent)
    : QDialog(parent), lblSummary(new QLabel(this)), txtReport(new QPlainTextEdit(this)) {
    ReturnFocusWhenHidden(this);
    setObjectName(QStringLiteral("KindCheckWindow"));
    setWindowTitle(Text(msg::KindCheckCaption));
    setModal(false);
    lblSummary->setObjectName(QStringLiteral("lblSummary"));
    lblSummary->setTextFormat(Qt::PlainText); // kind names and keys are shown as they are
    lblSummary->setWordWrap(true);
    txtReport->setObjectName(QStringLiteral("txtReport"));
    txtReport->setAccessibleName(Text(msg::KindCheckCaption));
    txtReport->setReadOnly(true);
    // Long lines wrap at the window's width: nothing of the report is cut off at the right.
    txtReport->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // A fixed-width font keeps text that is lined up with spaces in line.
    txtReport->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    btnClose = buttons->button(QDialogButtonBox::Close);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    // Close has the reject role, so its click arrives here as rejected.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblSummary);
    layout->addWidget(txtReport, 1);
    layout->addWidget(buttons);
    resize(560, 360);
}

void KindCheckWindow::SetCheck(const KindCheck& check, const Layout& layout) {
    const QString said = KindCheckSummary(check, layout);
    // The message for one record takes only the summary; the other takes the count and the summary
    // in a single arg() call, so a "%1" in a kind's name is not replaced by mistake.
    const QString summary = check.records == 1
                                ? Text(msg::KindCheckSummaryOne).arg(said)
                                : Text(msg::KindCheckSummary)
                                      .arg(CountText(static_cast<long long>(check.records)), said);
    lblSummary->setText(summary);
    // Set as plain text, so characters that look like markup appear as they are.
    txtReport->setPlainText(FormatKindCheck(check, layout));
}

} // namespace lintavo
