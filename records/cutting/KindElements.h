// Which elements a record holds by its kind. A layout with record kinds keeps every kind's
// elements in one list, and each kind names its own; a record is judged (shown, checked, found,
// copied, exported) only by the elements of its own kind. A kind that names no elements holds
// every element, and so does a record of no kind (its key selects none): it is judged by every
// element, as in a layout without kinds.
#pragma once

#include "store/RecordKinds.h"

#include <array>
#include <cstdint>
#include <vector>

namespace lintavo {

// Whether element `element` (from 1) belongs to kind `kind` (its index in kinds.kinds): true
// when the kind names no elements, and for any index that is no kind (a record of no kind).
bool ElementOfKind(const RecordKinds& kinds, int kind, int element);

// Whether some kind leaves out one of the first `columns` elements: then records are judged by
// their kinds.
bool KindsLeaveOutElements(const RecordKinds& kinds, int columns);

// The same rule for every record of a file at once, as a small table of kinds × columns made
// once: a record's flags are one lookup by its kind. Column c is element c + 1.
class KindElements {
public:
    // Every record holds every column.
    KindElements() = default;
    // The first `columns` elements of `kinds`' layout; `kindOf` holds each record's kind plus 1
    // (0 for no kind), as KindIndex keeps it, and must outlive this table.
    KindElements(const RecordKinds& kinds, int columns, const std::vector<std::uint8_t>* kindOf);

    // Whether some record leaves out a column.
    bool Restricts() const { return kindOf_ != nullptr; }
    // The flags of record `record`'s columns (1: held), or nullptr when it holds every column.
    const std::uint8_t* HeldOf(std::size_t record) const {
        if (!kindOf_ || record >= kindOf_->size())
            return nullptr;
        const int at = offset_[(*kindOf_)[record]];
        return at < 0 ? nullptr : table_.data() + at;
    }
    // Whether record `record` holds column `column` (from 0); true past the columns made.
    bool Holds(std::size_t record, int column) const {
        const std::uint8_t* held = HeldOf(record);
        return !held || column < 0 || column >= columns_ || held[column] != 0;
    }
    // The flags of kind `kind` (its index; another index: no kind), or nullptr when it holds
    // every column.
    const std::uint8_t* HeldByKind(int kind) const {
        const int slot = kind >= 0 && kind + 1 < static_cast<int>(offset_.size()) ? kind + 1 : 0;
        const int at = offset_[static_cast<std::size_t>(slot)];
        return at < 0 ? nullptr : table_.data() + at;
    }
    int Columns() const { return columns_; }
    // Record `record`'s kind plus 1 (0: no kind, or no kinds told): the slot HeldBySlot takes.
    std::uint8_t SlotOf(std::size_t record) const {
        return kindOf_ && record < kindOf_->size() ? (*kindOf_)[record] : 0;
    }

private:
    int columns_ = 0;
    const std::vector<std::uint8_t>* kindOf_ = nullptr;
    std::vector<std::uint8_t> table_; // the rows of the kinds that leave out a column
    // Where each kindOf value's row starts in table_; -1 for a kind that holds every column.
    std::array<int, 256> offset_ = MakeNoOffsets();

    static constexpr std::array<int, 256> MakeNoOffsets() {
        std::array<int, 256> none{};
        for (int& at : none)
            at = -1;
        return none;
    }
};

} // namespace lintavo
