// Loading a data file with a progress window that appears when the load takes longer than
// half a second and can be cancelled.
#pragma once

#include "records/framing/LoadedText.h"
#include "store/RecordFormat.h"

#include <QStringList>
#include <functional>
#include <memory>

class QProgressDialog;
class QWidget;

namespace lintavo {

// The progress window of a load: "Loading <file name>" (as plain text, whatever the name
// holds), Cancel, shown once the load has taken half a second.
std::unique_ptr<QProgressDialog> MakeLoadProgress(QWidget* parent, const QString& path);

// Called with the progress window after each step of a load, the way a scripted message
// handler answers message boxes: tests press its Cancel through it. Returns the one before.
using LoadProgressWatcher = std::function<void(QProgressDialog&)>;
LoadProgressWatcher SetLoadProgressWatcher(LoadProgressWatcher watcher);
// Calls the installed watcher, if any, with a load's progress window.
void WatchLoadProgress(QProgressDialog& progress);

// The loaded file, or nothing when the user cancelled. Raises the load's errors.
std::shared_ptr<const LoadedText> LoadDataFileWithProgress(QWidget* parent, const QString& path,
                                                           const LoadLimits& limits = {});
// The same, its records cut by `format` (lines in EBCDIC break at 0x15 and 0x25 when
// `ebcdicBreaks`).
std::shared_ptr<const LoadedText> LoadDataFileWithProgress(QWidget* parent, const QString& path,
                                                           const RecordFormat& format,
                                                           bool ebcdicBreaks,
                                                           const LoadLimits& limits = {});

// After a load: one information message that tells what of the layout's own settings was left
// out and what is wrong with the records (a partial last record, a missing break, a bad record
// descriptor word); nothing when all is well.
void ShowLoadNotes(const QStringList& layoutProblems, const LoadedText& text);

} // namespace lintavo
