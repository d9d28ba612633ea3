// The records of each kind, listed once over the whole file (on two threads): what the grid
// shows of one kind, and what export writes of it. Record numbers stay the file's.
#pragma once

#include "records/kinds/RecordKindPass.h"

#include <cstdint>
#include <vector>

namespace lintavo {

struct KindIndex {
    // The records (from 0, ascending) of each kind, at the kind's index; then those of no kind.
    std::vector<std::vector<std::uint32_t>> rows;
    std::vector<std::uint32_t> unknown;
    // Each record's kind plus 1 (0 for no kind): the kind of any row at once.
    std::vector<std::uint8_t> kindOf;
    bool cancelled = false;

    // The kind of record `row`, or UnknownKind.
    int KindOfRow(std::size_t row) const {
        return row < kindOf.size() ? static_cast<int>(kindOf[row]) - 1 : UnknownKind;
    }
};

// Lists the records of every kind of `layout`. On cancel the result says so and is partial.
KindIndex IndexRecordKinds(const LoadedText& text, const Layout& layout,
                           const KindProgress& progress = {}, const KindPassOptions& options = {});

// The layout of one kind: its elements (all when it names none) as the columns, each with its
// caption, type and width. `elementNumbers` receives the element numbers (from 1) of the
// columns when given.
Layout KindLayout(const Layout& layout, int kind, std::vector<int>* elementNumbers = nullptr);

} // namespace lintavo
