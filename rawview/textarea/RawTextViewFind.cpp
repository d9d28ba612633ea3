// The raw view's search: the Find window (Ctrl+F), Find Next and Find Previous (F3, Shift+F3).
#include "rawview/textarea/RawTextView.h"

#include "rawview/RawCodePage.h"
#include "rawview/RawSearch.h"
#include "rawview/textarea/RawFindWindow.h"
#include "resources/Messages.h"
#include "ui/PlainTip.h"
#include "ui/ProgressWindow.h"

#include <QProgressDialog>
#include <algorithm>

namespace lintavo {

RawTextView::FindProgressWatcher& RawTextView::InstalledFindWatcher() {
    static FindProgressWatcher watcher;
    return watcher;
}

RawTextView::FindProgressWatcher RawTextView::SetFindProgressWatcher(FindProgressWatcher watcher) {
    FindProgressWatcher previous = std::move(InstalledFindWatcher());
    InstalledFindWatcher() = std::move(watcher);
    return previous;
}

QString RawTextView::FindText(const QString& text, bool matchCase, SearchDirection direction) {
    lastFindText_ = text;
    lastFindCase_ = matchCase;
    if (text.isEmpty())
        return {};
    if (!WaitForRead()) // the whole text is searched: the rest of the file is read first
        return {};
    const std::size_t from = direction == SearchDirection::Forward ? std::max(caret_, anchor_)
                                                                   : std::min(caret_, anchor_);
    // In a code page the text is searched as its bytes there; a character the page lacks is
    // in no byte of the file. Without case, the page's letters are folded.
    std::vector<SearchPattern> patterns;
    const ByteFold* fold = nullptr;
    if (codePage_) {
        std::optional<std::string> bytes = codePage_->Encode(text);
        if (!bytes)
            return QString::fromLatin1(msg::NotFound);
        if (!matchCase) {
            fold = &codePage_->Fold();
            for (char& byte : *bytes)
                byte = static_cast<char>((*fold)[static_cast<unsigned char>(byte)]);
        }
        patterns.push_back({std::move(*bytes), SearchPattern::Cells::Any});
    } else {
        patterns = SearchPatterns(text);
    }
    const std::uint64_t version = text_.Version();
    const std::unique_ptr<QProgressDialog> progress = MakeProgressWindow(
        window(), QString::fromLatin1(msg::Searching).arg(text), QStringLiteral("SearchProgress"));
    bool changed = false;
    const RawSearchResult result =
        FindInRawText(text_, patterns, matchCase, from, direction, [&](double done) {
            const bool going = ShowProgress(*progress, done);
            if (InstalledFindWatcher())
                InstalledFindWatcher()(*progress);
            // The progress window lets events through before it shows: a text edited
            // meanwhile ends the search.
            changed = text_.Version() != version;
            return going && !progress->wasCanceled() && !changed;
        }, fold);
    progress->reset();
    if (result.cancelled || changed)
        return {};
    if (!result.found)
        return QString::fromLatin1(msg::NotFound);
    MoveCaret(result.at, false);
    MoveCaret(result.at + result.length, true);
    if (!result.wrapped)
        return {};
    return QString::fromLatin1(direction == SearchDirection::Forward ? msg::WentOnFromStart
                                                                     : msg::WentOnFromEnd);
}

void RawTextView::Find() {
    RawFindWindow dialog(
        [this, &dialog](SearchDirection direction) {
            return FindText(dialog.Text(), dialog.MatchCase(), direction);
        },
        this);
    QString start = lastFindText_;
    if (caret_ != anchor_ && std::max(caret_, anchor_) - std::min(caret_, anchor_) <= 200) {
        const QString selected = SelectedText();
        if (!selected.contains(QLatin1Char('\n')))
            start = selected;
    }
    dialog.SetQuery(start, lastFindCase_);
    dialog.show();
    dialog.PlaceAsideOwner(window()->frameGeometry());
    dialog.exec();
    setFocus();
}

void RawTextView::FindAgain(SearchDirection direction) {
    if (lastFindText_.isEmpty())
        return Find();
    const QString note = FindText(lastFindText_, lastFindCase_, direction);
    if (!note.isEmpty()) {
        const QRect caret = inputMethodQuery(Qt::ImCursorRectangle).toRect();
        ShowPlainTip(mapToGlobal(caret.isValid() ? caret.bottomLeft() : QPoint(0, 0)), note, this);
    }
}

} // namespace lintavo
