// The raw view's text between two offsets as the clipboard gets it: lines joined by "\n", each
// line decoded as UTF-8 when it is valid UTF-8, else as Latin-1, or through a code page's table
// when one is given (one byte one character). Fixed-length rows are joined by "\n" too, as they
// are shown one a row. Built in steps of about a
// megabyte, reporting after each how far it is, so that a copy of a whole big file can show its
// progress and be cancelled.
#pragma once

#include <QString>
#include <cstddef>
#include <functional>
#include <optional>

namespace lintavo {

class PieceTable;

// Whether the line [start, end) is UTF-8.
using LineUtf8 = std::function<bool(std::size_t start, std::size_t end)>;
// Called with the part done (0 to 1) about every megabyte; false cancels.
using RawCopyProgress = std::function<bool(double done)>;

// The bytes a step takes at most.
inline constexpr std::size_t RawCopyStep = std::size_t{1} << 20;

// The text of [from, to); nothing when cancelled.
std::optional<QString> CopyRawText(const PieceTable& text, std::size_t from, std::size_t to,
                                   const LineUtf8& lineIsUtf8,
                                   const RawCopyProgress& progress = {},
                                   const char16_t* table = nullptr);

} // namespace lintavo
