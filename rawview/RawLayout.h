// Pure helpers of the raw view's layout: characters of a line's bytes, where wrapped rows
// start, and where byte positions lie in the columns mode.
#pragma once

#include "records/cutting/RecordCutting.h"

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

namespace lintavo {

// One character of a line: UTF-8 sequences in a line of valid UTF-8, single bytes (Latin-1)
// otherwise. This is DecodeBytes's rule (platform/Text.h) one character at a time, with each
// character's byte count, which laying out and painting a row need; whether the line is UTF-8
// is decided by IsUtf8, as DecodeBytes decides it. With a code page's table, every byte is the
// table's character (one byte one character), whatever `utf8` says.
struct RawChar {
    char32_t code = 0;
    std::size_t bytes = 1;
};
RawChar DecodeRawChar(std::string_view bytes, std::size_t at, bool utf8,
                      const char16_t* table = nullptr);
inline bool IsUtf8Continuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The starts of the rows that a stretch of a line wraps into at `width`, the first being 0:
// a row ends after its last blank that fits; a row without blanks breaks before the first
// character that does not fit. Every row holds at least one character. `advance` gives a
// character's width; a tab reaches the next multiple of `tabWidth`.
std::vector<std::size_t> WrapRows(std::string_view bytes, bool utf8, double width,
                                  const std::function<double(char32_t)>& advance, double tabWidth,
                                  const char16_t* table = nullptr);

// Long lines are wrapped in stretches of this many bytes (moved on to a character's start),
// each from its own start, so that any row of any line is found by walking one stretch.
constexpr std::size_t WrapStretch = 16384;

// In the columns mode every byte takes one cell: the x of byte position `position` (from 1)
// in the viewport, scrolled sideways by `scrollX` pixels. In 64 bits: a line of hundreds of
// megabytes is billions of pixels wide.
inline long long ColumnLeft(long long position, int cellWidth, long long scrollX) {
    return (position - 1) * cellWidth - scrollX;
}

// The line break that Enter puts between the bytes `before` and `after` so that the text gains
// exactly one line: an LF, but a CR after a lone CR (an LF would join it into one CR LF break),
// and an LF again where that CR is followed by an LF (a CR would join that LF).
std::string_view LineBreakBetween(char before, char after);

// The byte positions (from 1) that the ruler marks with their number: every tenth one from
// `first` to `last`.
std::vector<long long> RulerNumbers(long long first, long long last);

// The byte positions (from 1) where the fields of a file type start: element 1 always, element
// k (2 to 27) when `count` is at least k, as records are cut; each position once, in order.
std::vector<int> FieldStarts(const Layout& layout);

} // namespace lintavo
