/*
 * Keeps the cut of one record and answers questions about its elements from it.
 */
#include "records/cutting/RecordPlaces.h"

namespace lintavo {

void RecordPlaces::Take(std::string_view line, long long record) {
    // A negative record number is cut every time, as it cannot be told from the forgotten state.
    if (!Move() || (record >= 0 && record == taken_))
        return;
    CutOdoRecord(line, *layout_, cut_);
    taken_ = record;
}

// When places move, Take must come first: absent is empty until then.
const ElementSpan* RecordPlaces::Span(std::size_t element) const {
    if (!Move())
        return &layout_->elements[element];
    return cut_.absent[element] ? nullptr : &cut_.spans[element];
}

bool RecordPlaces::AfterBadCount(std::size_t element) const {
    return Move() && cut_.absent[element] == 2;
}

const std::string* RecordPlaces::BadCount(int element) const {
    return Move() && cut_.badCountElement == element ? &cut_.reason : nullptr;
}

} // namespace lintavo
