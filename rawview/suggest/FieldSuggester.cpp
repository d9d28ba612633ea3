/*
 * Guesses a file's record layout and lets the user save it as a file type. Suggest takes the path
 * from a callback, runs the guess on a worker thread while a local event loop keeps the window
 * alive, then picks the kind with the most records and hands its fields to the view. The guess and
 * the index of that kind are kept in guess_ and kind_. SaveAsFileType needs them: it joins them
 * with the fields as the view holds them now and passes the result to the save window.
 */
#include "rawview/suggest/FieldSuggester.h"

#include "editor/LayoutGuessSave.h"
#include "rawview/suggest/SaveFileTypeWindow.h"
#include "rawview/textarea/RawTextView.h"
#include "resources/Messages.h"
#include "ui/ErrorReport.h"
#include "ui/MessageDialog.h"
#include "ui/ProgressWindow.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QProgressDialog>
#include <QTimer>
#include <algorithm>
#include <exception>
#include <thread>

namespace lintavo {

namespace {

QString Msg(const char* text) {
    return QString::fromUtf8(text);
}

FieldSuggester::ProgressWatcher& InstalledWatcher() {
    static FieldSuggester::ProgressWatcher watcher;
    return watcher;
}

// Whether the view cuts and decodes the file as the guess found its records.
bool ShownAs(const RawViewFormat& shown, const RawViewFormat& guessed) {
    // The row rules are compared, not the record formats, since several formats are shown alike:
    // any format that is not of fixed length gives lines, so two such formats match when their
    // code pages do.
    const RowRule a = shown.Rows(), b = guessed.Rows();
    return a.breaks == b.breaks && a.length == b.length && shown.codePage == guessed.codePage;
}

FieldSuggester::GuessHook& InstalledGuessHook() {
    static FieldSuggester::GuessHook hook;
    return hook;
}

} // namespace

// Returns the hook replaced, so that it can be restored. The worker reads the hook when it starts,
// so it has to be installed before Suggest is called.
FieldSuggester::GuessHook FieldSuggester::SetGuessHook(GuessHook hook) {
    return std::exchange(InstalledGuessHook(), std::move(hook));
}

FieldSuggester::ProgressWatcher FieldSuggester::SetProgressWatcher(ProgressWatcher watcher) {
    return std::exchange(InstalledWatcher(), std::move(watcher));
}

FieldSuggester::FieldSuggester(QWidget* window, RawTextView* view, std::function<QString()> path,
                               std::function<void(const RawViewFormat&)> showAs)
    : QObject(window), window_(window), view_(view), path_(std::move(path)),
      showAs_(std::move(showAs)) {}

// The worker and this thread share the locals above by reference, so the function must not leave
// before the join. `control` carries the progress out and the stop request in; `result` and
// `error` are read only once the worker has ended.
std::optional<LayoutGuessResult> FieldSuggester::RunGuess(const QString& path) {
    GuessControl control;
    std::optional<LayoutGuessResult> result;
    std::exception_ptr error;
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        try {
            GuessOptions options;
            options.control = &control;
            options.afterHead = InstalledGuessHook();
            // A cancelled guess leaves both result and error empty; any other exception is carried
            // over to the calling thread, as one that escaped the thread's function would end the
            // program.
            result = GuessLayout(path, options);
        } catch (const GuessCancelled&) {
        } catch (...) {
            error = std::current_exception();
        }
        // Set last and on each path, also after an exception, because the event loop below ends on
        // nothing else.
        finished = true;
    });
    {
        const std::unique_ptr<QProgressDialog> progress = MakeProgressWindow(
            window_, Msg(msg::SuggestingFields).arg(QFileInfo(path).fileName()),
            QStringLiteral("SuggestProgress"));
        QEventLoop loop;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
            // The total is 0 until the guess has set it; the progress then stays at 0 and nothing
            // is divided by zero.
            const std::uint64_t total = control.total;
            const double done = total == 0 ? 0.0 : double(control.done) / double(total);
            if (InstalledWatcher())
                InstalledWatcher()(*progress);
            // Cancel, or the window closed meanwhile: the guess stops at its next check, and
            // a result that came meanwhile is not shown.
            if (!ShowProgress(*progress, done) || !view_->isVisible())
                control.stop = true;
            // A cancel does not end the loop by itself: it goes on until the worker has noticed
            // the stop and finished, so the join below hardly waits.
            if (finished)
                loop.quit();
        });
        tick.start(20);
        loop.exec();
        progress->reset();
    }
    worker.join();
    // An error comes before the check for a cancel, so a guess that failed is reported even if
    // Cancel was pressed too.
    if (error)
        std::rethrow_exception(error);
    if (control.stop)
        return std::nullopt;
    return result;
}

// The event loop in RunGuess still delivers clicks, so a second call can arrive while the first is
// running; running_ turns it away. The flag is cleared on the exception path too, or no later
// guess could start.
bool FieldSuggester::Suggest() {
    const QString path = path_();
    if (running_ || path.isEmpty())
        return false;
    running_ = true;
    std::optional<LayoutGuessResult> guess;
    try {
        guess = RunGuess(path);
    } catch (...) {
        running_ = false;
        throw;
    }
    running_ = false;
    if (!guess)
        return false; // cancelled
    // Of kinds with equally many records the first wins: counts of 10, 40 and 40 give index 1.
    const auto kind = std::max_element(
        guess->kinds.begin(), guess->kinds.end(),
        [](const auto& a, const auto& b) { return a.records < b.records; });
    if (kind == guess->kinds.end() || kind->elements.empty()) {
        ShowMessage(MessageKind::Information, Msg(msg::NoFieldsToSuggest).arg(path));
        return false;
    }
    // The index is taken while `kind` still belongs to `guess`, before the move into guess_ on the
    // next line. A cancelled or empty guess never gets here, so the one before it stays in place.
    kind_ = static_cast<std::size_t>(kind - guess->kinds.begin());
    guess_ = std::move(guess);
    const RawViewFormat guessed{guess_->shape.format, guess_->shape.codePage};
    if (showAs_ && !ShownAs(view_->Format(), guessed))
        showAs_(guessed);
    const GuessedRecordKind& shown = guess_->kinds[kind_];
    view_->SetColumnsMode(true);
    view_->SetSuggestedFields(BoundarySet::FromElements(shown.elements), shown.elements,
                              guess_->headerLine, guess_->shape.codePage);
    if (guess_->kinds.size() > 1)
        ShowMessage(MessageKind::Information, Msg(msg::SeveralKindsShown)
                                                  .arg(guess_->kinds.size())
                                                  .arg(shown.key)
                                                  .arg(shown.records));
    return true;
}

// Built anew at each call from copies, so guess_ keeps the fields as guessed while the proposal
// has those edited in the view. Without a guess it has no kinds at all, which is why
// SaveAsFileType checks guess_ first.
LayoutGuessResult FieldSuggester::Proposal() const {
    LayoutGuessResult proposal;
    if (!guess_)
        return proposal;
    proposal.shape = guess_->shape;
    proposal.fileSize = guess_->fileSize;
    proposal.records = guess_->records;
    proposal.sampled = guess_->sampled;
    proposal.header = guess_->header;
    proposal.headerLine = guess_->headerLine;
    GuessedRecordKind kind = guess_->kinds[kind_];
    kind.key.clear();
    kind.elements = ElementsOf(view_->SuggestedFields(), kind.elements, guess_->headerLine,
                               guess_->shape.codePage);
    proposal.kinds.push_back(std::move(kind));
    return proposal;
}

QString FieldSuggester::SaveAsFileType() {
    if (!guess_ || view_->SuggestedFields().Empty())
        return {};
    const LayoutGuessResult proposal = Proposal();
    // A proposal no layout can hold is refused as the guess command refuses it.
    if (const auto problem = GuessLayoutProblem(proposal)) {
        // The problem's text is made into a sentence: its first letter raised, a full stop added.
        QString text = *problem;
        text[0] = text[0].toUpper();
        ShowMessage(MessageKind::Warning, text + QLatin1Char('.'));
        return {};
    }
    // completeBaseName drops only the last suffix: "orders.2020.dat" offers "orders.2020", which
    // the window then reduces to "orders2020".
    SaveFileTypeWindow window(window_, proposal, QFileInfo(path_()).completeBaseName());
    if (window.exec() != QDialog::Accepted)
        return {};
    savedName_ = window.SavedTypeName();
    return savedName_;
}

} // namespace lintavo
