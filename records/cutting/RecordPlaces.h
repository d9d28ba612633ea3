// Where one record's elements lie: at the layout's places, or, for a layout with OCCURS ...
// DEPENDING ON tables, where the record's own counts put them (cut by CutOdoRecord). The record
// cut last is kept, so the elements of one record are cut once however many are asked for.
// One per thread: it keeps the cut it reuses.
#pragma once

#include "records/cutting/OdoCutting.h"
#include "store/Layout.h"

#include <string>
#include <string_view>

namespace lintavo {

class RecordPlaces {
public:
    // `layout` is kept by reference and read at every call: it may change, then call Forget.
    explicit RecordPlaces(const Layout& layout) : layout_(&layout) {}

    // Whether the places move with each record's counts.
    bool Move() const { return !layout_->odoTables.empty(); }
    // Takes record `record`, its bytes `line`: cuts it when the places move and it is not the
    // record taken last.
    void Take(std::string_view line, long long record);
    // The next Take cuts whatever record it is given (the layout or the text changed).
    void Forget() { taken_ = -1; }

    // The element's place in the record taken; nullptr for an occurrence past its count.
    const ElementSpan* Span(std::size_t element) const;
    // Whether the element has no place in the record taken because it follows a count that
    // cannot be used (not merely an occurrence past its table's count).
    bool AfterBadCount(std::size_t element) const;
    // Why the element, a table's count, could not be used in the record taken; else nullptr.
    const std::string* BadCount(int element) const;

private:
    const Layout* layout_;
    OdoCut cut_;
    long long taken_ = -1;
};

} // namespace lintavo
