// The boundaries of a record's fields as the user edits them over a proposed layout: a sorted
// set of byte positions (from 1) where a field starts, inside a record of a known width. The
// first field always starts at 1, so a boundary lies from 2 to the width; the fields run from
// one boundary to the byte before the next, the last one to the width. Each boundary keeps how
// strongly the records support it (1 for one the user set).
#pragma once

#include "records/guess/LayoutGuess.h"

#include <QString>

#include <optional>
#include <string_view>
#include <vector>

namespace lintavo {

struct FieldBoundary {
    int position = 2;        // the first byte of the field it starts, from 1
    double confidence = 1.0; // the share of records that support it; 1 for one the user set
    bool guessed = false;    // proposed by the guess, not set by the user
    bool operator==(const FieldBoundary&) const = default;
};

struct FieldSpan {
    int start = 1;  // from 1
    int length = 1; // bytes
    bool operator==(const FieldSpan&) const = default;
};

class BoundarySet {
public:
    BoundarySet() = default;
    // No boundary yet: one field over the whole record (none when the width is 0).
    explicit BoundarySet(int width) : width_(width < 0 ? 0 : width) {}
    // The boundaries between consecutive proposed elements, each with the share of records
    // that support it; the width is where the last element ends.
    static BoundarySet FromElements(const std::vector<GuessedElement>& elements);

    int Width() const { return width_; }
    const std::vector<FieldBoundary>& Boundaries() const { return boundaries_; }
    bool Empty() const { return width_ == 0; }
    // Whether a boundary can stand at the position: from 2 to the width.
    bool CanHold(int position) const { return position >= 2 && position <= width_; }
    std::optional<FieldBoundary> At(int position) const;

    // False (and nothing changed) when the position cannot hold one or holds one already.
    bool Add(int position);
    // False when there is none there.
    bool Remove(int position);
    // Adds one where there is none, else removes it; false when the position cannot hold one.
    bool Toggle(int position);
    // Moves the boundary at `from` to `to`; it then counts as the user's. False (and nothing
    // changed) when there is none at `from`, `to` cannot hold one, or another stands at `to`.
    // Moving it onto its own place changes nothing and is true.
    bool Move(int from, int to);

    // The fields from 1 to the width, in order.
    std::vector<FieldSpan> Fields() const;
    // The index of the field holding the byte position (from 1); nothing past the width.
    std::optional<std::size_t> FieldAt(int position) const;

private:
    std::vector<FieldBoundary>::iterator Find(int position);

    int width_ = 0;
    std::vector<FieldBoundary> boundaries_; // sorted by position, no two alike
};

// The elements to save for the edited fields: a field the guess proposed with the same start and
// length keeps its type, confidence and samples; any other is text. Captions are the words of
// the header line (its bytes, decoded by the code page) above each field, else Field1, Field2,
// ...; a blank cut of the header gives FieldN too.
std::vector<GuessedElement> ElementsOf(const BoundarySet& boundaries,
                                       const std::vector<GuessedElement>& guessed,
                                       std::string_view header = {}, int codePage = 0);

} // namespace lintavo
