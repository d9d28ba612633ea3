#include "LineRule.h"

#include <string>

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
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

std::string NormaliseLineBreaks(std::string_view bytes) {
    const std::string_view text = TextBeforeNul(bytes);
    std::string out;
    out.reserve(text.size());
    std::size_t start = 0;
    ScanLineBreaks(text.data(), 0, text.size(), true, [&](std::size_t next) {
        out.append(text.substr(start, LineEnd(text.data(), start, next) - start));
        out.push_back('\n');
        start = next;
    });
    out.append(text.substr(start));
    return out;
}

} // namespace lintavo
