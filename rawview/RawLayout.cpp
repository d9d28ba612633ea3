/*
 * Works out from its arguments alone which characters a line holds, where its wrapped rows start,
 * which line break to insert and which byte positions to mark. WrapRows moves on by the byte count
 * that DecodeRawChar returns, which is at least 1, so its loop ends.
 */
#include "rawview/RawLayout.h"

#include <algorithm>
#include <cmath>

namespace lintavo {

// `at` must be below the size of `bytes`. In UTF-8, E2 82 AC starts with 2 from the lead byte,
// becomes 0x82 with the second byte and 0x20AC with the third, with a count of 3.
RawChar DecodeRawChar(std::string_view bytes, std::size_t at, bool utf8, const char16_t* table) {
    const auto lead = static_cast<unsigned char>(bytes[at]);
    if (table)
        return {table[lead], 1};
    if (!utf8 || lead < 0x80)
        return {lead, 1};
    std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    char32_t code = length == 4 ? lead & 0x07 : length == 3 ? lead & 0x0F : lead & 0x1F;
    if (length == 1)
        return {lead, 1}; // a stray continuation byte: never in valid UTF-8
    std::size_t taken = 1;
    for (; taken < length && at + taken < bytes.size() && IsUtf8Continuation(bytes[at + taken]);
         ++taken)
        code = (code << 6) | (static_cast<unsigned char>(bytes[at + taken]) & 0x3F);
    // A sequence cut short takes only the bytes that fitted it: E2 82 before an A gives U+FFFD
    // with 2 bytes, and the A is decoded next.
    if (taken < length)
        return {0xFFFD, taken};
    return {code, length};
}

std::vector<std::size_t> WrapRows(std::string_view bytes, bool utf8, double width,
                                  const std::function<double(char32_t)>& advance, double tabWidth,
                                  const char16_t* table) {
    std::vector<std::size_t> starts{0};
    std::size_t rowStart = 0;
    double x = 0;
    std::size_t afterBlank = 0; // where the row may break: after its last blank
    double xAfterBlank = 0;
    for (std::size_t at = 0; at < bytes.size();) {
        const RawChar c = DecodeRawChar(bytes, at, utf8, table);
        const bool blank = c.code == ' ' || c.code == '\t';
        double w =
            c.code == '\t' && tabWidth > 0 ? tabWidth - std::fmod(x, tabWidth) : advance(c.code);
        // A blank may hang past the edge; anything else that does not fit starts a row.
        if (!blank && x + w > width && at > rowStart) {
            // With characters 1 wide and a width of 4, "ab cd" overflows at d: the row starts at
            // 3, after the blank, and x drops from 4 to 1, the width of the c carried over.
            if (afterBlank > rowStart) {
                rowStart = afterBlank;
                x -= xAfterBlank;
            } else {
                rowStart = at;
                x = 0;
            }
            starts.push_back(rowStart);
            if (c.code == '\t' && tabWidth > 0)
                w = tabWidth - std::fmod(x, tabWidth);
        }
        x += w;
        at += c.bytes;
        if (blank) {
            afterBlank = at;
            xAfterBlank = x;
        }
    }
    return starts;
}

std::string_view LineBreakBetween(char before, char after) {
    if (before == '\r' && after != '\n')
        return "\r";
    return "\n";
}

std::vector<long long> RulerNumbers(long long first, long long last) {
    std::vector<long long> numbers;
    // Rounds `first` up to a multiple of ten, so 11 gives 20 and 20 stays 20; the lower bound of
    // 10 keeps out zero and negative positions.
    for (long long n = std::max(10LL, (first + 9) / 10 * 10); n <= last; n += 10)
        numbers.push_back(n);
    return numbers;
}

std::vector<int> FieldStarts(const Layout& layout) {
    std::vector<int> starts;
    const int elements =
        std::clamp(layout.CutColumns(), 1, static_cast<int>(layout.elements.size()));
    for (int k = 0; k < elements; ++k)
        starts.push_back(std::max(1, layout.elements[static_cast<std::size_t>(k)].start));
    // std::unique drops only neighbours that are equal, so the sort must come first.
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    return starts;
}

} // namespace lintavo
