/*
 * Holds a record's layout as the sorted starts of its inner fields, so an edit only adds or drops
 * positions and the fields are worked out on demand. A proposed layout comes in through
 * FromElements, edits change the set, and ElementsOf turns the result back into elements, taking
 * types from the proposal where a field is unchanged. Lookups are binary searches, so an edit must
 * leave the positions ascending and distinct.
 */
#include "records/guess/BoundarySet.h"

#include "platform/CodePage.h"

#include <algorithm>

namespace lintavo {

BoundarySet BoundarySet::FromElements(const std::vector<GuessedElement>& elements) {
    int width = 0;
    // Starts count from 1, so an element at 11 of 5 bytes ends at 11 + 5 - 1 = 15.
    for (const GuessedElement& element : elements)
        width = std::max(width, element.start + element.length - 1);
    BoundarySet boundaries(width);
    for (std::size_t i = 1; i < elements.size(); ++i) {
        const int position = elements[i].start;
        if (!boundaries.CanHold(position) || boundaries.At(position))
            continue;
        boundaries.boundaries_.push_back({position, elements[i].startSupport, true});
    }
    std::sort(boundaries.boundaries_.begin(), boundaries.boundaries_.end(),
              [](const FieldBoundary& a, const FieldBoundary& b) { return a.position < b.position; });
    return boundaries;
}

std::vector<FieldBoundary>::iterator BoundarySet::Find(int position) {
    return std::lower_bound(
        boundaries_.begin(), boundaries_.end(), position,
        [](const FieldBoundary& boundary, int p) { return boundary.position < p; });
}

std::optional<FieldBoundary> BoundarySet::At(int position) const {
    const auto at = const_cast<BoundarySet*>(this)->Find(position);
    if (at == boundaries_.end() || at->position != position)
        return std::nullopt;
    return *at;
}

bool BoundarySet::Add(int position) {
    if (!CanHold(position))
        return false;
    const auto at = Find(position);
    if (at != boundaries_.end() && at->position == position)
        return false;
    // Find gave the first boundary past the position, so inserting there keeps the order.
    boundaries_.insert(at, FieldBoundary{position, 1.0, false});
    return true;
}

bool BoundarySet::Remove(int position) {
    const auto at = Find(position);
    if (at == boundaries_.end() || at->position != position)
        return false;
    boundaries_.erase(at);
    return true;
}

bool BoundarySet::Toggle(int position) {
    if (!CanHold(position))
        return false;
    // Remove fails only where no boundary stands, and only then does Add run.
    return Remove(position) || Add(position);
}

bool BoundarySet::Move(int from, int to) {
    // Both ends are checked before anything is removed, so the final Add cannot fail and lose the
    // boundary.
    if (!At(from) || !CanHold(to))
        return false;
    if (from == to)
        return true;
    if (At(to))
        return false;
    Remove(from);
    return Add(to);
}

std::vector<FieldSpan> BoundarySet::Fields() const {
    std::vector<FieldSpan> fields;
    if (width_ == 0)
        return fields;
    // With width 10 and boundaries at 4 and 8 this gives the fields 1-3, 4-7 and 8-10.
    int start = 1;
    for (const FieldBoundary& boundary : boundaries_) {
        fields.push_back({start, boundary.position - start});
        start = boundary.position;
    }
    fields.push_back({start, width_ - start + 1});
    return fields;
}

std::optional<std::size_t> BoundarySet::FieldAt(int position) const {
    if (position < 1 || position > width_)
        return std::nullopt;
    // The number of boundaries at or before the byte is the field's index: with 4 and 8, byte 3
    // gives 0 and byte 4 gives 1.
    const auto after = std::upper_bound(
        boundaries_.begin(), boundaries_.end(), position,
        [](int p, const FieldBoundary& boundary) { return p < boundary.position; });
    return static_cast<std::size_t>(after - boundaries_.begin());
}

std::vector<GuessedElement> ElementsOf(const BoundarySet& boundaries,
                                       const std::vector<GuessedElement>& guessed,
                                       std::string_view header, int codePage) {
    std::vector<GuessedElement> elements;
    const std::vector<FieldSpan> fields = boundaries.Fields();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const FieldSpan& field = fields[i];
        const auto same = std::find_if(guessed.begin(), guessed.end(), [&](const auto& element) {
            return element.start == field.start && element.length == field.length;
        });
        GuessedElement element;
        if (same != guessed.end()) {
            element = *same;
        } else {
            element.type.word = QStringLiteral("text");
            element.confidence = 1.0;
            element.startSupport = 1.0;
        }
        element.start = field.start;
        element.length = field.length;
        const auto first = static_cast<std::size_t>(field.start - 1);
        // The guess's own caption is replaced even on a match. The size test matters because
        // substr throws on a start past the header's end.
        element.caption =
            header.size() > first
                ? DecodeCodePage(header.substr(first, static_cast<std::size_t>(field.length)),
                                 codePage)
                      .trimmed()
                : QString();
        // The number is the field's place among all fields: a blank third caption is Field3 even
        // when the others have names.
        if (element.caption.isEmpty())
            element.caption = QStringLiteral("Field%1").arg(i + 1);
        elements.push_back(std::move(element));
    }
    return elements;
}

} // namespace lintavo
