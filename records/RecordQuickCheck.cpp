/*
 * Prepares the flat list that SurelyValid runs over; the QuickValueCheck objects are pointed to,
 * not copied, so they must outlive it.
 */
#include "RecordQuickCheck.h"

#include <algorithm>

namespace lintavo {

RecordQuickCheck::RecordQuickCheck(const std::vector<Element>& elements) {
    for (const Element& element : elements) {
        if (!element.quick->Usable() || element.span.start < 1 || element.span.width < 1) {
            usable_ = false;
            return;
        }
        const auto start = static_cast<std::size_t>(element.span.start - 1);
        const auto width = static_cast<std::size_t>(element.span.width);
        // An element at 5 of width 3 needs 7 bytes; the furthest end of them all counts.
        needed_ = std::max(needed_, start + width);
        if (element.quick->Binary()) {
            binaries_.push_back(element);
            continue;
        }
        for (std::size_t i = 0; i < width; ++i)
            places_.push_back({start + i, element.quick->TableOf(i)});
    }
}

} // namespace lintavo
