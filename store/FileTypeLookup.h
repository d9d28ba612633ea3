// Finding a file type named on a command line in the catalogue, and saying clearly what is wrong
// when it is not there.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace lintavo {

// The catalogue entry (its bytes as stored, trimmed) whose trimmed text is `name`, as the main
// window compares a chosen entry; nothing when there is none. Raises the file error when the
// catalogue exists but cannot be read.
std::optional<QByteArray> FindCatalogueEntry(const QString& name);

// What to say when `name` is not a file type: which folder's catalogue was read (or that there
// is none), the known types and the nearest name; with `layoutOption`, that --layout names a
// layout file instead. Several sentences, no line break.
QString UnknownFileTypeText(const QString& name, bool layoutOption);

// Of `candidates`, the one nearest to `name` (fewest single-letter edits, letter case ignored)
// when it is near enough to be a slip of the fingers; empty otherwise.
QString NearestName(const QString& name, const QStringList& candidates);

} // namespace lintavo
