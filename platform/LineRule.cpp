/*
 * Cuts a text at the breaks ScanLineBreaks reports, returning views into the caller's bytes, which
 * must outlive them.
 */
#include "platform/LineRule.h"

namespace lintavo {

std::vector<std::string_view> SplitLines(std::string_view bytes) {
    const std::string_view text = TextBeforeNul(bytes);
    std::vector<std::string_view> lines;
    if (text.empty())
        return lines;
    std::size_t start = 0;
    ScanLineBreaks(text.data(), 0, text.size(), true, [&](std::size_t next) {
        lines.push_back(text.substr(start, LineEnd(text.data(), start, next) - start));
        start = next;
    });
    // A last line without a break: "a\nb" leaves start at 2 of 3, "a\n" leaves nothing.
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

} // namespace lintavo
