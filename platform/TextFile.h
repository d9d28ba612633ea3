// Whole-file reading and atomic writing of small 8-bit text files (catalogue, layout files).
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <string_view>
#include <vector>

namespace lintavo {

// The whole content of a regular file, read to its end whatever size the system reports.
// Raises "Cannot open file ..." when it cannot be opened (missing, a folder, a device, a pipe,
// no right) and "Cannot read file ..." when reading it fails.
QByteArray ReadWholeFile(const QString& path);
// The same for a path given as the bytes the system takes; `shownPath` names it in messages.
QByteArray ReadWholeFile(const QByteArray& nativePath, const QString& shownPath);

// Replaces the file's whole content atomically: either the new content is in place or the old
// file is left whole. Returns false with the system's reason (a sentence) when it cannot.
bool WriteFileAtomically(const QString& path, const QByteArray& content, QString* reason);

// Writes the lines' bytes with CR LF after each, replacing the file atomically. Raises
// "Cannot create file ..." when it cannot; the file then keeps what it held.
void WriteTextFileLines(const QString& path, const std::vector<std::string_view>& lines);

} // namespace lintavo
