/*
 * Cuts one line into its layout's elements; the first is cut even for a count of 0, and entries
 * past the count are left untouched.
 */
#include "RecordCutting.h"


namespace lintavo {

void SplitRecord(std::string_view line, int count, const ElementLayout& layout,
                 std::array<std::string_view, MaxElements>& elements) {
    for (int k = 1; k <= MaxElements; ++k) {
        if (k > 1 && count <= k - 1)
            continue;
        const ElementSpan& span = layout[static_cast<std::size_t>(k - 1)];
        elements[static_cast<std::size_t>(k - 1)] = ExtractElement(line, span.start, span.width);
    }
}

} // namespace lintavo
