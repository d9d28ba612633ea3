/*
 * Builds the search dialog and turns its boxes into a text and a SearchOptions; the searching
 * itself is left to the callback given to the constructor. The layout helper's buttons call
 * Search() with a direction, Search() passes it to the callback, and the string that comes back
 * fills the note label. The callback is handed the direction alone, so the text and options have
 * to be fetched through Text() and Options().
 */
#include "grid/FindWindow.h"

#include "platform/Trace.h"
#include "resources/Messages.h"
#include "ui/FindWindowLayout.h"
#include "ui/FocusReturn.h"
#include "ui/WindowPlacement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

namespace lintavo {

FindWindow::FindWindow(const QStringList& captions, SearchRunner runner, QWidget* parent)
    : QDialog(parent), edtFindText(new QLineEdit(this)),
      chkMatchCase(new QCheckBox(QString::fromLatin1(msg::MatchCase), this)),
      chkWholeField(new QCheckBox(QString::fromLatin1(msg::WholeField), this)),
      cmbxIn(new QComboBox(this)),
      runner_(std::move(runner)) {
    ReturnFocusWhenHidden(this);
    setObjectName(QStringLiteral("FindWindow"));
    setWindowTitle(QString::fromLatin1(msg::FindCaption));
    edtFindText->setObjectName(QStringLiteral("edtFindText"));
    chkMatchCase->setObjectName(QStringLiteral("chkMatchCase"));
    chkWholeField->setObjectName(QStringLiteral("chkWholeField"));
    cmbxIn->setObjectName(QStringLiteral("cmbxIn"));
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
    const FindWindowParts parts = LayOutFindWindow(this, form, edtFindText, [this](bool forward) {
        Search(forward ? SearchDirection::Forward : SearchDirection::Backward);
    });
    // The layout helper makes the buttons and the note, so these members have no value until it
    // has returned.
    btnFindNext = parts.findNext;
    btnFindPrevious = parts.findPrevious;
    btnClose = parts.close;
    lblNote = parts.note;
}

QString FindWindow::Text() const {
    return edtFindText->text();
}

SearchOptions FindWindow::Options() const {
    SearchOptions options;
    options.matchCase = chkMatchCase->isChecked();
    options.wholeField = chkWholeField->isChecked();
    // The all-fields entry sits at 0 and becomes column -1; the third caption, entry 3, becomes
    // column 2.
    options.column = cmbxIn->currentIndex() - 1;
    return options;
}

void FindWindow::SetQuery(const QString& text, const SearchOptions& options) {
    edtFindText->setText(text);
    edtFindText->selectAll();
    chkMatchCase->setChecked(options.matchCase);
    chkWholeField->setChecked(options.wholeField);
    // Reverses the shift in Options(). A column beyond the captions falls back to all fields: with
    // 4 captions the box has 5 entries, so column 4 would need entry 5 and gets 0.
    cmbxIn->setCurrentIndex(options.column + 1 < cmbxIn->count() ? options.column + 1 : 0);
}

void FindWindow::Search(SearchDirection direction) {
    // An old note must not stand beside a search that is still running.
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
    // The qualifier is needed because the member of the same name hides the free function.
    if (parentWidget())
        lintavo::KeepClearOf(this, parentWidget()->window(), cell);
}

} // namespace lintavo

