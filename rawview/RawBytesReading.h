// Reading a whole file's bytes for the raw view of a mainframe file (fixed-length records, an
// EBCDIC code page): every byte kept as it is (binary fields hold NUL bytes), no line index
// built here (rows of fixed-length records need none). The memory taken is the file's size.
#pragma once

#include "LoadedText.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace lintavo {

// The bytes of the file; nothing when `progress` cancelled. Raises the file errors, and "There
// is not enough memory ..." before taking any memory when the file is larger than what
// `availableMemory` says can still be had.
std::optional<std::string>
ReadWholeRawFile(const QString& path, const LoadProgress& progress = {},
                 const std::function<std::uint64_t()>& availableMemory = SystemAvailableMemory);

} // namespace lintavo
