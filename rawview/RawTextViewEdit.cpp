// The raw view's editing, undo, selection and clipboard.
#include "RawTextView.h"

#include "MessageDialog.h"
#include "Messages.h"
#include "ProgressWindow.h"
#include "RawLayout.h"
#include "RawTextCopy.h"
#include "RawTextAccessible.h"
#include "RawTextViewParts.h"

#include <QApplication>
#include <QClipboard>
#include <QProgressDialog>
#include <algorithm>

namespace lintavo {

using namespace rawview;

// The result is dereferenced unchecked because no progress callback is passed, and only a
// callback's false makes CopyRawText return nothing.
QString RawTextView::TextBetween(std::size_t from, std::size_t to) const {
    return *CopyRawText(text_, from, to,
                        [this](std::size_t start, std::size_t end) { return LineIsUtf8(start, end); });
}

QString RawTextView::SelectedText() const {
    return TextBetween(std::min(anchor_, caret_), std::max(anchor_, caret_));
}

std::string RawTextView::Encode(const QString& text) const {
    // Typed text takes the line's own encoding: Latin-1 in a line that is not UTF-8.
    const std::size_t line = text_.LineOf(std::min(caret_, anchor_));
    if (LineIsUtf8(text_.LineStart(line), text_.LineEnd(line)))
        return text.toUtf8().toStdString();
    return text.toLatin1().toStdString();
}

// Erase and insert are two steps on the piece table, with top_ moved along after each so that the
// rows on screen stay put when the change lies above them. An empty selection makes this a plain
// insertion at the caret.
void RawTextView::ReplaceSelection(const QString& text) {
    const std::size_t from = std::min(anchor_, caret_);
    const std::size_t to = std::max(anchor_, caret_);
    // Encoded before the erase, because Encode picks the encoding from the line at the selection's
    // start as it still stands.
    const std::string bytes = Encode(text);
    if (to > from) {
        text_.Erase(from, to);
        // With 10 to 30 erased, a top_ of 50 becomes 30, while a top_ of 20, inside the erased
        // bytes, falls back to 10.
        if (top_ > from)
            top_ = top_ >= to ? top_ - (to - from) : from;
    }
    text_.Insert(from, bytes);
    // A top_ equal to `from` stays, so text inserted right at the top of the view is shown and not
    // scrolled past.
    if (top_ > from)
        top_ += bytes.size();
    caret_ = anchor_ = from + bytes.size();
    AfterEdit();
}

// Deletes a range without touching the clipboard and leaves the caret, with nothing selected,
// where the range began. An empty or reversed range does nothing, not even the notifications of
// AfterEdit.
void RawTextView::EraseRange(std::size_t from, std::size_t to) {
    if (to <= from)
        return;
    text_.Erase(from, to);
    if (top_ > from)
        top_ = top_ >= to ? top_ - (to - from) : from;
    caret_ = anchor_ = from;
    AfterEdit();
}

// The common end of each change to the text: replacing, erasing, undo and redo set the caret first
// and then call this. The offsets are clamped before anything reads the text through them, since
// an undo or redo may have made it shorter than top_.
void RawTextView::AfterEdit() {
    caret_ = std::min(caret_, text_.Size());
    anchor_ = std::min(anchor_, text_.Size());
    top_ = std::min(top_, text_.Size());
    // Never between a CR and its LF.
    if (caret_ > 0 && caret_ < text_.Size() && text_.At(caret_ - 1) == '\r' &&
        text_.At(caret_) == '\n')
        caret_ = anchor_ = caret_ - 1;
    preferredX_ = -1;
    SetTop(top_);
    EnsureCaretVisible();
    viewport()->update();
    NotifyRawTextChanged(this);
    emit CaretMoved();
}

void RawTextView::Undo() {
    if (!text_.CanUndo())
        return;
    // The offset that Undo returns becomes both caret and anchor, so no selection survives;
    // AfterEdit then brings it into view.
    caret_ = anchor_ = text_.Undo();
    AfterEdit();
}

void RawTextView::Redo() {
    if (!text_.CanRedo())
        return;
    caret_ = anchor_ = text_.Redo();
    AfterEdit();
}

// One watcher shared by all views, made on first use; an empty one means none is installed.
RawTextView::CopyProgressWatcher& RawTextView::InstalledCopyWatcher() {
    static CopyProgressWatcher watcher;
    return watcher;
}

// Hands back the watcher that was installed, so that the caller can put it back afterwards.
RawTextView::CopyProgressWatcher RawTextView::SetCopyProgressWatcher(CopyProgressWatcher watcher) {
    CopyProgressWatcher previous = std::move(InstalledCopyWatcher());
    InstalledCopyWatcher() = std::move(watcher);
    return previous;
}

// True only once the text is on the clipboard. With nothing selected, the question answered with
// anything but Yes, or the copy cancelled, it returns false and the clipboard keeps what it had.
bool RawTextView::Copy() {
    if (caret_ == anchor_)
        return false;
    const std::size_t from = std::min(anchor_, caret_);
    const std::size_t to = std::max(anchor_, caret_);
    // Rounded up to whole millions of bytes, so a small selection is said to be 1 and not 0, and
    // 1,000,001 bytes count as 2.
    const QString megabytes = QString::number((to - from + 999'999) / 1'000'000);
    if (to - from > CopyAskAbove &&
        ShowMessage(MessageKind::Warning, QString::fromLatin1(msg::CopyManyBytes).arg(megabytes),
                    MessageButtons::YesNo) != MessageAnswer::Yes)
        return false;
    // Built in steps: past a tenth of a second the progress window shows, and from then on the
    // window stays responsive and Cancel works.
    const std::unique_ptr<QProgressDialog> progress = MakeProgressWindow(
        window(), QString::fromLatin1(msg::CopyingText).arg(megabytes),
        QStringLiteral("RawCopyProgress"));
    progress->setMinimumDuration(100);
    const std::optional<QString> copied = CopyRawText(
        text_, from, to,
        [this](std::size_t start, std::size_t end) { return LineIsUtf8(start, end); },
        [&](double done) {
            // The watcher runs before ShowProgress, so a Cancel it presses can be seen in the same
            // step.
            if (InstalledCopyWatcher())
                InstalledCopyWatcher()(*progress);
            return ShowProgress(*progress, done);
        });
    progress->reset();
    if (!copied)
        return false;
    QApplication::clipboard()->setText(*copied);
    return true;
}

void RawTextView::Cut() {
    if (caret_ == anchor_)
        return;
    // The selection is erased only after a copy that succeeded; a declined or cancelled one must
    // not lose the text.
    if (!Copy())
        return;
    EraseRange(std::min(anchor_, caret_), std::max(anchor_, caret_));
}

void RawTextView::Paste() {
    const QString pasted = QApplication::clipboard()->text();
    if (pasted.isEmpty())
        return;
    text_.EndUndoGroup(); // a paste is a step of its own
    ReplaceSelection(pasted);
    // Closes the paste's group as well, so that what is typed next does not join it.
    text_.EndUndoGroup();
}

void RawTextView::SelectAll() {
    anchor_ = 0;
    caret_ = text_.Size();
    EnsureCaretVisible();
    viewport()->update();
    emit CaretMoved();
}

} // namespace lintavo
