// A file that changed (was cut short) while a whole pass read it: the pass's result would hold
// zeros for the bytes lost, so the pass fails instead of reporting success.
#pragma once

#include <QString>

#include <cstdint>

namespace lintavo {

class LoadedText;

// "FILE changed while it was read (it is now N bytes shorter)."; without the part in brackets
// when the file is no shorter now.
QString FileChangedText(const QString& path, std::uint64_t shorterBy);

// After a pass over `text`: raises Error(FileChangedText) naming the file by its path as given
// when it changed while it was read (LoadedText::FileChanged).
void RaiseIfFileChanged(const LoadedText& text);

} // namespace lintavo
