/*
 * Builds a find dialog that holds no search logic of its own. The callback given to
 * LayOutFindWindow calls Search, which hands the direction to the runner passed at construction
 * and shows the string it returns. The runner gets only the direction, so the query is there for
 * it through Text and MatchCase.
 */
#include "rawview/textarea/RawFindWindow.h"

#include "resources/Messages.h"
#include "ui/FindWindowLayout.h"
#include "ui/FocusReturn.h"
#include "ui/WindowPlacement.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

namespace lintavo {

RawFindWindow::RawFindWindow(SearchRunner runner, QWidget* parent)
    : QDialog(parent), edtFindText(new QLineEdit(this)),
      chkMatchCase(new QCheckBox(QString::fromLatin1(msg::MatchCase), this)),
      runner_(std::move(runner)) {
    ReturnFocusWhenHidden(this);
    setObjectName(QStringLiteral("RawFindWindow"));
    setWindowTitle(QString::fromLatin1(msg::FindCaption));
    edtFindText->setObjectName(QStringLiteral("edtFindText"));
    chkMatchCase->setObjectName(QStringLiteral("chkMatchCase"));

    auto* form = new QFormLayout;
    auto* whatLabel = new QLabel(QString::fromLatin1(msg::FindWhat), this);
    whatLabel->setBuddy(edtFindText);
    form->addRow(whatLabel, edtFindText);
    form->addRow(chkMatchCase);
    // The button and note members have no value until this call returns, so nothing above may use
    // them.
    const FindWindowParts parts = LayOutFindWindow(this, form, edtFindText, [this](bool forward) {
        Search(forward ? SearchDirection::Forward : SearchDirection::Backward);
    });
    btnFindNext = parts.findNext;
    btnFindPrevious = parts.findPrevious;
    btnClose = parts.close;
    lblNote = parts.note;
}

QString RawFindWindow::Text() const {
    return edtFindText->text();
}

bool RawFindWindow::MatchCase() const {
    return chkMatchCase->isChecked();
}

void RawFindWindow::SetQuery(const QString& text, bool matchCase) {
    edtFindText->setText(text);
    // Selected so that typing at once replaces the old text.
    edtFindText->selectAll();
    chkMatchCase->setChecked(matchCase);
}

void RawFindWindow::Search(SearchDirection direction) {
    // Drops the previous note before the runner starts, so it cannot pass for the answer to this
    // search.
    lblNote->clear();
    lblNote->setText(runner_(direction));
}

void RawFindWindow::PlaceAsideOwner(const QRect& avoid) {
    if (!parentWidget())
        return;
    // A dialog not shown yet may still have a default size, so it takes its laid-out size before
    // it is placed.
    adjustSize();
    MoveAside(this, parentWidget()->window(), avoid);
}

} // namespace lintavo
