/*
 * Cuts a line into views of its bytes, bounded by the shorter of layout and output.
 */
#include "records/cutting/RecordCutting.h"

#include <algorithm>

namespace lintavo {

void SplitRecord(std::string_view line, int count, const ElementLayout& layout,
                 std::span<std::string_view> elements) {
    const auto cut = static_cast<int>(std::min(layout.size(), elements.size()));
    for (int k = 1; k <= cut; ++k) {
        // Element 1 is cut even when count is 0; with count 2, element 3 keeps its old value.
        if (k > 1 && count <= k - 1)
            continue;
        const ElementSpan& span = layout[static_cast<std::size_t>(k - 1)];
        elements[static_cast<std::size_t>(k - 1)] = ExtractElement(line, span.start, span.width);
    }
}

} // namespace lintavo
