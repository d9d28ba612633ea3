#include "records/cutting/OdoCutting.h"

#include "records/cutting/RecordCutting.h"
#include "records/values/ElementDecoding.h"

#include <charconv>

namespace lintavo {

namespace {

// The count a decoded value holds: a whole number in canonical text, or nothing.
std::optional<long long> WholeNumber(const std::string& text) {
    long long value = 0;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || at != end)
        return std::nullopt;
    return value;
}

} // namespace

void CutOdoRecord(std::string_view record, const Layout& layout, OdoCut& out) {
    const auto columns = static_cast<std::size_t>(layout.CutColumns());
    out.spans.assign(layout.elements.begin(), layout.elements.begin() + static_cast<long>(columns));
    out.absent.assign(columns, 0);
    out.badCountElement = -1;
    out.reason.clear();
    DecodedValue value;
    for (const OdoTable& t : layout.odoTables) {
        const auto count = static_cast<std::size_t>(t.countElement - 1);
        const auto first = static_cast<std::size_t>(t.firstElement - 1);
        const auto last = static_cast<std::size_t>(t.lastElement - 1);
        if (count >= columns || first > last || last >= columns)
            continue; // the reader keeps such tables out; a narrower NumCols cuts them off
        long long occurrences = t.max;
        if (out.Valid()) {
            const ElementSpan& span = out.spans[count];
            DecodeCutElement(ExtractElement(record, span.start, span.width), span.width,
                             layout.types[count], layout.codePage, value);
            const std::optional<long long> read =
                value.status == ValueStatus::Invalid ? std::nullopt : WholeNumber(value.text);
            if (!read) {
                out.badCountElement = static_cast<int>(count);
                out.reason = "the count of OCCURS " + std::to_string(t.min) + " TO " +
                             std::to_string(t.max) + " does not read as a whole number" +
                             (value.reason.empty() ? std::string() : ": " + value.reason);
            } else if (*read < t.min || *read > t.max) {
                out.badCountElement = static_cast<int>(count);
                out.reason = "count " + std::to_string(*read) + " is outside " +
                             std::to_string(t.min) + " to " + std::to_string(t.max);
            } else {
                occurrences = *read;
            }
        }
        // What lies after the table is found by its bytes, not by its number: the alternatives
        // of a REDEFINES earlier in the record are numbered after every shown element.
        const int tableStart = layout.elements[first].start;
        const long long tableEnd = tableStart + static_cast<long long>(t.max) * t.size;
        auto outside = [&](std::size_t k) { return k < first || k > last; };
        if (!out.Valid() && !layout.odoAtMax) {
            // Where the occurrences end is unknown: nothing from the table on is cut.
            for (std::size_t k = 0; k < columns; ++k)
                if ((!outside(k) || layout.elements[k].start >= tableStart) && !out.absent[k])
                    out.absent[k] = 2;
            return;
        }
        for (std::size_t k = first; k <= last; ++k)
            if ((layout.elements[k].start - tableStart) / t.size >= occurrences)
                out.absent[k] = 1;
        if (!layout.odoAtMax) {
            const long long shift = (t.max - occurrences) * t.size;
            for (std::size_t k = 0; k < columns; ++k)
                if (outside(k) && layout.elements[k].start >= tableEnd)
                    out.spans[k].start -= static_cast<int>(shift);
        }
    }
}

} // namespace lintavo
