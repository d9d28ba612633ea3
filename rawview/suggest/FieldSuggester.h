// Suggest Fields and Save as File Type of the raw view: the layout guessed from the file shown
// (on a thread of its own, progress with Cancel after half a second, the window answering
// meanwhile), its boundaries handed to the text area, and the edited fields saved as a file type.
#pragma once

#include "rawview/RawViewFormat.h"
#include "records/guess/LayoutGuess.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QProgressDialog;
class QWidget;

namespace lintavo {

class RawTextView;

class FieldSuggester : public QObject {
    Q_OBJECT
public:
    // `path` gives the file shown; `showAs` shows it again cut and decoded as the guess found
    // its records (when the view shows them otherwise).
    FieldSuggester(QWidget* window, RawTextView* view, std::function<QString()> path,
                   std::function<void(const RawViewFormat&)> showAs);

    // Guesses the layout of the file and shows its fields in the columns mode; false when the
    // user cancelled, the file could not be read (the error said) or it holds no records.
    bool Suggest();
    // Asks for a name and captions and saves the fields shown as a file type; the name saved,
    // or empty.
    QString SaveAsFileType();

    // The last guess, and the proposal to save made from it and the fields as edited now (one
    // kind of records, captions proposed).
    const std::optional<LayoutGuessResult>& Guess() const { return guess_; }
    LayoutGuessResult Proposal() const;
    // The type saved last, or empty.
    const QString& SavedTypeName() const { return savedName_; }

    // Called with the guess's progress window at every step (tests press its Cancel).
    using ProgressWatcher = std::function<void(QProgressDialog&)>;
    static ProgressWatcher SetProgressWatcher(ProgressWatcher watcher);
    // For tests: run by the guess, on its thread, once it has read the head of the file and
    // before it profiles the records (GuessOptions::afterHead); returns the one before.
    using GuessHook = std::function<void()>;
    static GuessHook SetGuessHook(GuessHook hook);

private:
    // Runs the guess on a thread while the window goes on; nothing when cancelled.
    std::optional<LayoutGuessResult> RunGuess(const QString& path);

    QWidget* window_;
    RawTextView* view_;
    std::function<QString()> path_;
    std::function<void(const RawViewFormat&)> showAs_;
    std::optional<LayoutGuessResult> guess_;
    std::size_t kind_ = 0; // the kind of records shown
    bool running_ = false;
    QString savedName_;
};

} // namespace lintavo
