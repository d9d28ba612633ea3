// The console's record kinds: `lintavo export --kind NAME` writes the records of one kind with
// that kind's elements, `--split` every kind to a file of its own; `lintavo check-kinds` counts
// the records of each kind and checks the layout's order rule and trailer checks.
#pragma once

#include "records/output/RecordExport.h"
#include "store/Layout.h"

#include <QString>
#include <QStringList>

#include <optional>

class QIODevice;

namespace lintavo {

// What is wrong with asking for `kind` (or --split) of `layout`, for a usage error; empty when
// nothing is.
QString KindExportRefusal(const Layout& layout, const std::optional<QString>& kind, bool split,
                          const std::optional<QString>& output);

// The file a kind is split into: the output's name with the kind's name before its extension
// ("out.csv" and DETAIL give "out.DETAIL.csv"), characters that cannot stand in a file name
// written as "_".
QString SplitOutputPath(const QString& output, const QString& kindName);

// Loads `input`, lists the records of every kind on two threads and writes the kind asked for
// (to `output`, or to `standardOutput` when there is none) or, with `split`, every kind to its
// SplitOutputPath; with neither, every record with each record's kind's elements only (the
// others empty; null in JSON Lines), on two threads. Returns the notes for standard error (records of no kind left out, faults
// found in the records). Raises the file errors and ExportWriteError.
QStringList ExportKinds(const Layout& layout, const QString& input,
                        const std::optional<QString>& output, const std::optional<QString>& kind,
                        bool split, ExportOptions options, QIODevice* standardOutput);

QString CheckKindsUsageText();

// Checks the kinds of the records of `input`: the report as text, and whether it passed.
struct KindCheckRun {
    QString report;
    bool passed = false;
};
KindCheckRun CheckKindsOfFile(const Layout& layout, const QString& input);

} // namespace lintavo
