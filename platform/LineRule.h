// The line rule for 8-bit text files: a line ends at CR LF, at a lone CR or at a lone LF; a line
// end at the very end of the text adds no line; the first NUL byte ends the text. In an EBCDIC
// code page the same rule holds with NL (0x15) and LF (0x25) each taking the place of LF: a
// line ends at a lone NL or LF, at a lone CR (0x0D, as in ASCII) and at CR NL or CR LF.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lintavo {

// The bytes that end lines: CR, and one or two bytes that play the part of LF.
struct LineBreaks {
    char cr;
    char lf;
    char nl; // the same as lf where there is no second one
    bool IsLf(char c) const { return c == lf || c == nl; }
};
inline constexpr LineBreaks AsciiBreaks{'\r', '\n', '\n'};
inline constexpr LineBreaks EbcdicBreaks{'\x0d', '\x25', '\x15'};

// The text up to (not including) its first NUL byte.
inline std::string_view TextBeforeNul(std::string_view bytes) {
    const void* nul = std::memchr(bytes.data(), 0, bytes.size());
    return nul ? bytes.substr(0, static_cast<const char*>(nul) - bytes.data()) : bytes;
}

// Scans data[begin, end) for line breaks and calls sink(offset) with the offset at which the
// line after each break starts. A CR LF pair is one break (CR NL too, for EBCDIC `breaks`). `end` is the end of the text when
// `final` is true; otherwise more text may follow, and a CR in the last scanned byte is left
// for the next call (its LF may still come). Returns the offset up to which breaks were seen;
// the next call starts there.
template <class Sink>
std::size_t ScanLineBreaks(const char* data, std::size_t begin, std::size_t end, bool final,
                           Sink&& sink, const LineBreaks& breaks = AsciiBreaks) {
    std::size_t pos = begin;
    auto handle = [&](std::size_t at) -> bool {
        if (breaks.IsLf(data[at])) {
            sink(at + 1);
            return true;
        }
        // CR: consumes a following LF.
        if (at + 1 < end) {
            sink(breaks.IsLf(data[at + 1]) ? at + 2 : at + 1);
            return true;
        }
        if (final) {
            sink(at + 1);
            return true;
        }
        return false; // the LF may be in text not read yet
    };
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8(breaks.cr);
    const __m128i lf = _mm_set1_epi8(breaks.lf);
    const __m128i nl = _mm_set1_epi8(breaks.nl);
    std::size_t skipUntil = pos; // a CR LF handled as one break skips its LF
    while (pos + 16 <= end) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + pos));
        unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, cr), _mm_cmpeq_epi8(block, lf)),
                         _mm_cmpeq_epi8(block, nl))));
        while (mask != 0) {
            const std::size_t at = pos + static_cast<std::size_t>(__builtin_ctz(mask));
            mask &= mask - 1;
            if (at < skipUntil)
                continue;
            if (!handle(at))
                return at;
            skipUntil = (data[at] == breaks.cr && at + 1 < end && breaks.IsLf(data[at + 1]))
                            ? at + 2
                            : at + 1;
        }
        pos += 16;
    }
    if (skipUntil > pos)
        pos = skipUntil;
#endif
    while (pos < end) {
        const char c = data[pos];
        if (breaks.IsLf(c) || c == breaks.cr) {
            if (!handle(pos))
                return pos;
            pos += (c == breaks.cr && pos + 1 < end && breaks.IsLf(data[pos + 1])) ? 2 : 1;
        } else {
            ++pos;
        }
    }
    return end;
}

// The end of the line that starts at `start` when the next line starts at `nextStart` (or the
// text ends there): the line's break, if any, is not part of it.
inline std::size_t LineEnd(const char* data, std::size_t start, std::size_t nextStart,
                           const LineBreaks& breaks = AsciiBreaks) {
    std::size_t end = nextStart;
    if (end > start && breaks.IsLf(data[end - 1]))
        --end;
    if (end > start && data[end - 1] == breaks.cr)
        --end;
    return end;
}

// The lines of a text by the line rule, the text ending at its first NUL.
std::vector<std::string_view> SplitLines(std::string_view bytes);

} // namespace lintavo
