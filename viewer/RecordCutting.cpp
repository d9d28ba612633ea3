/*
 * Turns a layout file into a table of starts and widths, and cuts record lines by that table. The
 * whole table is filled whatever the number of elements in use; the count matters only when a line
 * is cut.
 */
#include "RecordCutting.h"

#include "IniFile.h"
#include "LayoutKeys.h"
#include "LayoutLocation.h"

namespace lintavo {

ElementLayout ReadElementLayout(IniFile& layoutFile) {
    ElementLayout elements{};
    for (int k = 1; k <= MaxElements; ++k) {
        ElementSpan& span = elements[static_cast<std::size_t>(k - 1)];
        span.width = layoutFile.ReadInteger(layout::Section(layout::ColNumChars),
                                            layout::NumCharsKey(k), layout::DefaultNumChars);
        // The default depends on the element: with a factor of 10, element 3 starts at byte 30.
        span.start = layoutFile.ReadInteger(layout::Section(layout::ColStartingPoints),
                                            layout::StartKey(k), layout::DefaultStartFactor * k);
    }
    return elements;
}

ElementLayout ReadElementLayout(const QString& typeName) {
    IniFile layoutFile = OpenLayoutFile(typeName);
    return ReadElementLayout(layoutFile);
}

void SplitRecord(std::string_view line, int count, const ElementLayout& layout,
                 std::array<std::string_view, MaxElements>& elements) {
    for (int k = 1; k <= MaxElements; ++k) {
        // With a count of 3, element 3 passes (3 <= 2 is false) and element 4 is skipped.
        if (k > 1 && count <= k - 1)
            continue;
        const ElementSpan& span = layout[static_cast<std::size_t>(k - 1)];
        // The pieces are views into the line, so its bytes must outlive them.
        elements[static_cast<std::size_t>(k - 1)] = ExtractElement(line, span.start, span.width);
    }
}

} // namespace lintavo
