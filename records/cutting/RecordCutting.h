// Cutting a record line into its elements. Positions count bytes from 1.
#pragma once

#include "store/Layout.h"

#include <span>
#include <string_view>

namespace lintavo {

// The part of the line that begins at `start` and is at most `width` bytes long: a start below
// 1 counts as 1; a start past the end or a width of 0 or less gives the empty text.
inline std::string_view ExtractElement(std::string_view line, int start, int width) {
    const auto length = static_cast<long long>(line.size());
    const long long first = start < 1 ? 1 : start;
    if (length == 0 || first > length || width <= 0)
        return {};
    const long long count = width < length - first + 1 ? width : length - first + 1;
    return line.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(count));
}

// Cuts element 1 always and element k (2 to the layout's number of elements) when `count` is at
// least k, into elements[k - 1]; leaves the other outputs as they were. Cuts no more elements
// than `elements` holds.
void SplitRecord(std::string_view line, int count, const ElementLayout& layout,
                 std::span<std::string_view> elements);

} // namespace lintavo
