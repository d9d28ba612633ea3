/*
 * Builds the find dialog and passes its searches to the runner given at construction, showing the
 * text that comes back in a note under the fields. The runner is told only the direction; the
 * query is read from the widgets through Text and MatchCase. The dialog keeps no search position
 * of its own.
 */
#include "RawFindWindow.h"

#include "ErrorReport.h"
#include "Messages.h"
#include "WindowPlacement.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lintavo {

RawFindWindow::RawFindWindow(SearchRunner runner, QWidget* parent)
    : QDialog(parent), edtFindText(new QLineEdit(this)),
      chkMatchCase(new QCheckBox(QString::fromLatin1(msg::MatchCase), this)),
      btnFindNext(new QPushButton(QString::fromLatin1(msg::FindNextButton), this)),
      btnFindPrevious(new QPushButton(QString::fromLatin1(msg::FindPreviousButton), this)),
      btnClose(new QPushButton(QString::fromLatin1(msg::CloseButton), this)),
      lblNote(new QLabel(this)), runner_(std::move(runner)) {
    setObjectName(QStringLiteral("RawFindWindow"));
    setWindowTitle(QString::fromLatin1(msg::FindCaption));
    edtFindText->setObjectName(QStringLiteral("edtFindText"));
    chkMatchCase->setObjectName(QStringLiteral("chkMatchCase"));
    btnFindNext->setObjectName(QStringLiteral("btnFindNext"));
    btnFindPrevious->setObjectName(QStringLiteral("btnFindPrevious"));
    btnClose->setObjectName(QStringLiteral("btnClose"));
    lblNote->setObjectName(QStringLiteral("lblNote"));
    // As plain text, a note holding something like <b> is shown as it stands; the label's default
    // format could take it as markup.
    lblNote->setTextFormat(Qt::PlainText);
    lblNote->setWordWrap(true);
    // Room for two lines is kept even while the note is empty, so a short note does not push the
    // buttons down.
    lblNote->setMinimumHeight(2 * lblNote->fontMetrics().lineSpacing());
    lblNote->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto* form = new QFormLayout;
    auto* whatLabel = new QLabel(QString::fromLatin1(msg::FindWhat), this);
    whatLabel->setBuddy(edtFindText);
    form->addRow(whatLabel, edtFindText);
    form->addRow(chkMatchCase);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnFindNext);
    buttons->addWidget(btnFindPrevious);
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(lblNote);
    layout->addLayout(buttons);
    // Enter in the text field presses Find Next.
    btnFindNext->setDefault(true);
    edtFindText->setMinimumWidth(260);

    connect(btnFindNext, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { Search(SearchDirection::Forward); }); });
    connect(btnFindPrevious, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { Search(SearchDirection::Backward); }); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    auto enable = [this] {
        const bool any = !edtFindText->text().isEmpty();
        btnFindNext->setEnabled(any);
        btnFindPrevious->setEnabled(any);
    };
    connect(edtFindText, &QLineEdit::textChanged, this, enable);
    // textChanged comes only when the text changes, so the empty field at the start needs this
    // first call to disable both buttons.
    enable();
}

QString RawFindWindow::Text() const {
    return edtFindText->text();
}

bool RawFindWindow::MatchCase() const {
    return chkMatchCase->isChecked();
}

void RawFindWindow::SetQuery(const QString& text, bool matchCase) {
    edtFindText->setText(text);
    // With the text selected, typing replaces the old query.
    edtFindText->selectAll();
    chkMatchCase->setChecked(matchCase);
}

void RawFindWindow::Search(SearchDirection direction) {
    // Cleared before the run: if the runner throws, the note stays empty and does not show the
    // previous search's answer.
    lblNote->clear();
    lblNote->setText(runner_(direction));
}

void RawFindWindow::PlaceAsideOwner(const QRect& avoid) {
    if (!parentWidget())
        return;
    // The size is settled first, so that the window is placed by the size it will have.
    adjustSize();
    MoveAside(this, parentWidget()->window(), avoid);
}

} // namespace lintavo
