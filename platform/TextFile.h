// Whole-file reading and atomic writing of small 8-bit text files (catalogue, layout files).
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <string_view>
#include <vector>

namespace lintavo {

// The whole content of a regular file. Raises "Cannot open file ..." when it cannot be opened
// or read (missing, a folder, a device, no right).
QByteArray ReadWholeFile(const QString& path);

// The lines of a text file by the line rule, each shown as screen text.
QStringList ReadTextFileLines(const QString& path);

// Replaces the file's whole content atomically: either the new content is in place or the old
// file is left whole. Returns false with the system's reason when it cannot.
bool WriteFileAtomically(const QString& path, const QByteArray& content, QString* reason);

// Writes the lines' bytes with CR LF after each, replacing the file atomically. Raises
// "Cannot create file ..." when it cannot; the file then keeps what it held.
void WriteTextFileLines(const QString& path, const std::vector<std::string_view>& lines);

} // namespace lintavo
