// The raw view's editing, undo, selection and clipboard.
#include "rawview/textarea/RawTextView.h"

#include "platform/CodePage.h"
#include "rawview/RawCodePage.h"
#include "rawview/RawLayout.h"
#include "rawview/RawTextCopy.h"
#include "rawview/textarea/RawTextAccessible.h"
#include "rawview/textarea/RawTextViewParts.h"
#include "resources/Messages.h"
#include "ui/MessageDialog.h"
#include "ui/ProgressWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QProgressDialog>
#include <algorithm>

namespace lintavo {

using namespace rawview;

QString RawTextView::TextBetween(std::size_t from, std::size_t to) const {
    return *CopyRawText(
        text_, from, to,
        [this](std::size_t start, std::size_t end) { return LineIsUtf8(start, end); }, {}, table_);
}

QString RawTextView::SelectedText() const {
    return TextBetween(std::min(anchor_, caret_), std::max(anchor_, caret_));
}

std::optional<std::string> RawTextView::Encode(const QString& text) const {
    if (codePage_) {
        // Through the code page, or not at all: a character it lacks is never written as
        // another one.
        qsizetype missing = 0;
        if (std::optional<std::string> bytes = codePage_->Encode(text, &missing))
            return bytes;
        const bool pair = text.at(missing).isHighSurrogate() && missing + 1 < text.size();
        ShowMessage(MessageKind::Warning,
                    QString::fromLatin1(msg::NotInCodePage)
                        .arg(text.mid(missing, pair ? 2 : 1), CodePageName(format_.codePage)));
        return std::nullopt;
    }
    // Typed text takes the line's own encoding: Latin-1 in a line that is not UTF-8.
    const std::size_t line = text_.LineOf(std::min(caret_, anchor_));
    if (LineIsUtf8(text_.LineStart(line), text_.LineEnd(line)))
        return text.toUtf8().toStdString();
    return text.toLatin1().toStdString();
}

std::string RawTextView::TypedLineBreak() const {
    const std::size_t from = std::min(anchor_, caret_);
    const std::size_t to = std::max(anchor_, caret_);
    const char before = from > 0 ? text_.At(from - 1) : '\0';
    const char after = text_.At(to);
    if (text_.Rule().breaks != BreakRule::Ebcdic)
        return std::string(LineBreakBetween(before, after));
    // A lone CR before (an NL or LF would join it) or after (a CR would join it): as
    // LineBreakBetween does in ASCII.
    if (before == EbcdicBreaks.cr && !EbcdicBreaks.IsLf(after))
        return std::string(1, EbcdicBreaks.cr);
    // Else the break the file uses already: the caret's line's own, else the one before it.
    const std::size_t line = text_.LineOf(from);
    std::string own(1, EbcdicBreaks.lf);
    if (line + 1 < text_.LineCount())
        own = text_.Read(text_.LineEnd(line), text_.LineStart(line + 1));
    else if (line > 0)
        own = text_.Read(text_.LineEnd(line - 1), text_.LineStart(line));
    if (before == EbcdicBreaks.cr || (own == std::string(1, EbcdicBreaks.cr) && EbcdicBreaks.IsLf(after)))
        return std::string(1, EbcdicBreaks.lf);
    return own;
}

void RawTextView::ReplaceSelection(const QString& text) {
    const std::optional<std::string> bytes = Encode(text);
    if (bytes)
        ReplaceSelectionBytes(*bytes);
}

void RawTextView::ReplaceSelectionBytes(const std::string& bytes) {
    const std::size_t from = std::min(anchor_, caret_);
    const std::size_t to = std::max(anchor_, caret_);
    if (to > from) {
        text_.Erase(from, to);
        if (top_ > from)
            top_ = top_ >= to ? top_ - (to - from) : from;
    }
    text_.Insert(from, bytes);
    if (top_ > from)
        top_ += bytes.size();
    caret_ = anchor_ = from + bytes.size();
    AfterEdit();
}

void RawTextView::EraseRange(std::size_t from, std::size_t to) {
    if (to <= from)
        return;
    text_.Erase(from, to);
    if (top_ > from)
        top_ = top_ >= to ? top_ - (to - from) : from;
    caret_ = anchor_ = from;
    AfterEdit();
}

void RawTextView::AfterEdit() {
    caret_ = std::min(caret_, text_.Size());
    anchor_ = std::min(anchor_, text_.Size());
    top_ = std::min(top_, text_.Size());
    // Never between a CR and its LF.
    if (text_.InsideBreak(caret_))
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
    caret_ = anchor_ = text_.Undo();
    AfterEdit();
}

void RawTextView::Redo() {
    if (!text_.CanRedo())
        return;
    caret_ = anchor_ = text_.Redo();
    AfterEdit();
}

RawTextView::CopyProgressWatcher& RawTextView::InstalledCopyWatcher() {
    static CopyProgressWatcher watcher;
    return watcher;
}

RawTextView::CopyProgressWatcher RawTextView::SetCopyProgressWatcher(CopyProgressWatcher watcher) {
    CopyProgressWatcher previous = std::move(InstalledCopyWatcher());
    InstalledCopyWatcher() = std::move(watcher);
    return previous;
}

bool RawTextView::Copy() {
    if (caret_ == anchor_)
        return false;
    const std::size_t from = std::min(anchor_, caret_);
    const std::size_t to = std::max(anchor_, caret_);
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
            if (InstalledCopyWatcher())
                InstalledCopyWatcher()(*progress);
            return ShowProgress(*progress, done);
        },
        table_);
    progress->reset();
    if (!copied)
        return false;
    QApplication::clipboard()->setText(*copied);
    return true;
}

void RawTextView::Cut() {
    if (caret_ == anchor_)
        return;
    if (!Copy())
        return;
    EraseRange(std::min(anchor_, caret_), std::max(anchor_, caret_));
}

void RawTextView::Paste() {
    QString pasted = QApplication::clipboard()->text();
    // Fixed-length records hold no line breaks: records copied one a line come back joined.
    if (text_.FixedRows())
        pasted.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    if (pasted.isEmpty())
        return;
    text_.EndUndoGroup(); // a paste is a step of its own
    ReplaceSelection(pasted);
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
