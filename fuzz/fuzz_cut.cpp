// Record cutting: any line with any start and width gives exactly the piece a plain reference
// implementation of the substring rule gives, within the line's bounds.
#include "FuzzSupport.h"
#include "records/cutting/RecordCutting.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

using namespace lintavo;
using namespace lintavo::fuzz;

namespace {

// The substring rule, written out case by case.
std::string Reference(const std::string& line, long long start, long long width) {
    const long long length = static_cast<long long>(line.size());
    if (length == 0)
        return {};
    if (start < 1)
        start = 1;
    if (start > length)
        return {};
    if (width <= 0)
        return {};
    std::string piece;
    for (long long position = start; position <= length && position <= start + width - 1;
         ++position)
        piece.push_back(line[static_cast<std::size_t>(position - 1)]);
    return piece;
}

int ReadInt(const std::uint8_t* data) {
    std::int32_t value;
    std::memcpy(&value, data, sizeof value);
    return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 8)
        return 0;
    // Small values are more telling than random 32-bit ones: fold some inputs into -300..300.
    int start = ReadInt(data);
    int width = ReadInt(data + 4);
    if (data[0] & 1)
        start %= 301;
    if (data[4] & 1)
        width %= 301;
    const std::string line(reinterpret_cast<const char*>(data + 8), size - 8);
    const std::string_view piece = ExtractElement(line, start, width);
    Check(piece.empty() || (piece.data() >= line.data() &&
                            piece.data() + piece.size() <= line.data() + line.size()),
          "the piece lies within the line");
    Check(std::string(piece) == Reference(line, start, width), "the substring rule");

    // Layouts past the 27 standard elements too: 1 to 64 elements.
    const int elementCount = 1 + data[5] % 64;
    ElementLayout layout(static_cast<std::size_t>(elementCount));
    start = std::clamp(start, INT_MIN + 70, INT_MAX - 70); // room for the offsets below
    width = std::clamp(width, INT_MIN + 70, INT_MAX - 70);
    for (int k = 0; k < elementCount; ++k)
        layout[static_cast<std::size_t>(k)] = {start + k, width - k};
    std::vector<std::string_view> elements(static_cast<std::size_t>(elementCount), "untouched");
    const int count = (data[1] % 80) - 5;
    SplitRecord(line, count, layout, elements);
    for (int k = 1; k <= elementCount; ++k) {
        const bool cut = k == 1 || count >= k;
        if (cut)
            Check(std::string(elements[static_cast<std::size_t>(k - 1)]) ==
                      Reference(line, layout[static_cast<std::size_t>(k - 1)].start,
                                layout[static_cast<std::size_t>(k - 1)].width),
                  "every element cut by the rule");
        else
            Check(elements[static_cast<std::size_t>(k - 1)] == "untouched",
                  "elements past the count keep their text");
    }
    return 0;
}
