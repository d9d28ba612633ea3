#include "FindWindow.h"

#include "ErrorReport.h"
#include "Messages.h"
#include "Trace.h"
#include "WindowPlacement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lintavo {

FindWindow::FindWindow(const QStringList& captions, SearchRunner runner, QWidget* parent)
    : QDialog(parent), edtFindText(new QLineEdit(this)),
      chkMatchCase(new QCheckBox(QString::fromLatin1(msg::MatchCase), this)),
      chkWholeField(new QCheckBox(QString::fromLatin1(msg::WholeField), this)),
      cmbxIn(new QComboBox(this)),
      btnFindNext(new QPushButton(QString::fromLatin1(msg::FindNextButton), this)),
      btnFindPrevious(new QPushButton(QString::fromLatin1(msg::FindPreviousButton), this)),
      btnClose(new QPushButton(QString::fromLatin1(msg::CloseButton), this)),
      lblNote(new QLabel(this)), runner_(std::move(runner)) {
    setObjectName(QStringLiteral("FindWindow"));
    setWindowTitle(QString::fromLatin1(msg::FindCaption));
    edtFindText->setObjectName(QStringLiteral("edtFindText"));
    chkMatchCase->setObjectName(QStringLiteral("chkMatchCase"));
    chkWholeField->setObjectName(QStringLiteral("chkWholeField"));
    cmbxIn->setObjectName(QStringLiteral("cmbxIn"));
    btnFindNext->setObjectName(QStringLiteral("btnFindNext"));
    btnFindPrevious->setObjectName(QStringLiteral("btnFindPrevious"));
    btnClose->setObjectName(QStringLiteral("btnClose"));
    lblNote->setObjectName(QStringLiteral("lblNote"));
    lblNote->setTextFormat(Qt::PlainText);
    lblNote->setWordWrap(true);
    // Room for two lines (where the hit is, and going on from the other end), so that the
    // window keeps its size while searching.
    lblNote->setMinimumHeight(2 * lblNote->fontMetrics().lineSpacing());
    lblNote->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    cmbxIn->addItem(QString::fromLatin1(msg::AllFields));
    for (const QString& caption : captions)
        cmbxIn->addItem(caption);

    auto* form = new QFormLayout;
    auto* whatLabel = new QLabel(QString::fromLatin1(msg::FindWhat), this);
    whatLabel->setBuddy(edtFindText);
    form->addRow(whatLabel, edtFindText);
    auto* inLabel = new QLabel(QString::fromLatin1(msg::SearchIn), this);
    inLabel->setBuddy(cmbxIn);
    form->addRow(inLabel, cmbxIn);
    form->addRow(chkMatchCase);
    form->addRow(chkWholeField);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnFindNext);
    buttons->addWidget(btnFindPrevious);
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(lblNote);
    layout->addLayout(buttons);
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
    enable();
}

QString FindWindow::Text() const {
    return edtFindText->text();
}

SearchOptions FindWindow::Options() const {
    SearchOptions options;
    options.matchCase = chkMatchCase->isChecked();
    options.wholeField = chkWholeField->isChecked();
    options.column = cmbxIn->currentIndex() - 1;
    return options;
}

void FindWindow::SetQuery(const QString& text, const SearchOptions& options) {
    edtFindText->setText(text);
    edtFindText->selectAll();
    chkMatchCase->setChecked(options.matchCase);
    chkWholeField->setChecked(options.wholeField);
    cmbxIn->setCurrentIndex(options.column + 1 < cmbxIn->count() ? options.column + 1 : 0);
}

void FindWindow::Search(SearchDirection direction) {
    lblNote->clear();
    lblNote->setText(runner_(direction));
    if (Tracing())
        TraceEvent("find note " + lblNote->text().toStdString());
}

void FindWindow::PlaceAsideOwner(const QRect& avoid) {
    if (!parentWidget())
        return;
    adjustSize();
    MoveAside(this, parentWidget()->window(), avoid);
}

void FindWindow::KeepClearOf(const QRect& cell) {
    if (parentWidget() && !cell.isEmpty() && frameGeometry().intersects(cell))
        MoveAside(this, parentWidget()->window(), cell);
}

} // namespace lintavo

