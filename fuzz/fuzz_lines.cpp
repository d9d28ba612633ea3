// The line rule: no line holds CR or LF; the lines and their breaks rebuild the text up to the
// first NUL; scanning in two pieces finds the same lines as scanning at once.
#include "FuzzSupport.h"
#include "platform/LineRule.h"

#include <vector>

using namespace lintavo;
using namespace lintavo::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = View(data, size);
    const std::string_view text = TextBeforeNul(bytes);
    const std::vector<std::string_view> lines = SplitLines(bytes);

    std::size_t at = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        Check(line.find('\r') == std::string_view::npos, "no CR inside a line");
        Check(line.find('\n') == std::string_view::npos, "no LF inside a line");
        Check(line.data() == text.data() + at, "lines follow each other");
        at += line.size();
        const std::size_t breakStart = at;
        if (at < text.size() && text[at] == '\r')
            ++at;
        if (at < text.size() && text[at] == '\n')
            ++at;
        Check(at > breakStart || i + 1 == lines.size(), "a line end between lines");
    }
    Check(at == text.size(), "the lines and their breaks rebuild the text");
    Check(lines.empty() == text.empty(), "an empty text has no lines");

    // Two pieces, split anywhere, give the same line starts as one scan.
    std::vector<std::size_t> once;
    ScanLineBreaks(text.data(), 0, text.size(), true, [&](std::size_t s) { once.push_back(s); });
    const std::size_t split = text.empty() ? 0 : data[0] % (text.size() + 1);
    std::vector<std::size_t> twice;
    auto sink = [&](std::size_t s) { twice.push_back(s); };
    const std::size_t stopped = ScanLineBreaks(text.data(), 0, split, false, sink);
    ScanLineBreaks(text.data(), stopped, text.size(), true, sink);
    Check(once == twice, "scanning in pieces finds the same line ends");

    return 0;
}
