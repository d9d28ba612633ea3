/*
 * Turns each kind's list of element numbers into a row of 0/1 flags, so that a record's elements
 * are looked up by its kind instead of searched for.
 */
#include "records/cutting/KindElements.h"

#include <algorithm>

namespace lintavo {

bool ElementOfKind(const RecordKinds& kinds, int kind, int element) {
    if (kind < 0 || kind >= static_cast<int>(kinds.kinds.size()))
        return true;
    const std::vector<int>& own = kinds.kinds[static_cast<std::size_t>(kind)].elements;
    return own.empty() || std::find(own.begin(), own.end(), element) != own.end();
}

bool KindsLeaveOutElements(const RecordKinds& kinds, int columns) {
    for (int kind = 0; kind < static_cast<int>(kinds.kinds.size()); ++kind)
        for (int element = 1; element <= columns; ++element)
            if (!ElementOfKind(kinds, kind, element))
                return true;
    return false;
}

KindElements::KindElements(const RecordKinds& kinds, int columns,
                           const std::vector<std::uint8_t>* kindOf)
    : columns_(std::max(columns, 0)) {
    // A kindOf byte holds the kind plus 1, so kind 254 in slot 255 is the last that fits.
    const int count = std::min(static_cast<int>(kinds.kinds.size()), 255);
    for (int kind = 0; kind < count; ++kind) {
        std::vector<std::uint8_t> row(static_cast<std::size_t>(columns_), 0);
        for (int c = 0; c < columns_; ++c)
            row[static_cast<std::size_t>(c)] = ElementOfKind(kinds, kind, c + 1) ? 1 : 0;
        if (std::all_of(row.begin(), row.end(), [](std::uint8_t held) { return held != 0; }))
            continue;
        // Taken before the insert, so it is the row's first index: with 3 columns, a second stored
        // row starts at 3.
        offset_[static_cast<std::size_t>(kind + 1)] = static_cast<int>(table_.size());
        table_.insert(table_.end(), row.begin(), row.end());
    }
    // Without rows kindOf_ stays null, and HeldOf answers nullptr for every record.
    if (!table_.empty())
        kindOf_ = kindOf;
}

} // namespace lintavo
