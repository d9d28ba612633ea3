/*
 * Writes a layout's elements into numbered keys of an INI file and builds the same structure from
 * such a file. Both directions number elements from 1 while the vector counts from 0, and both
 * keep captions, starts, lengths and types in separate sections joined by that number. The record
 * format, code page and kinds pass through a Layout, so they share the code for ordinary layouts.
 * A type entry repeats its element's start and length, and reading uses these to tell whether the
 * entry still belongs to the element.
 */
#include "store/copybook/CopybookSave.h"

#include "store/ColumnWidth.h"
#include "store/ElementTypeText.h"
#include "store/IniFile.h"
#include "store/Layout.h"
#include "store/LayoutKeys.h"

#include <algorithm>

namespace lintavo {

void WriteFullLayout(IniFile& file, const FullLayout& full, const ColumnMeasure& measure) {
    using namespace layout;
    // Without this, a file that held 30 elements and now gets 12 would keep the old keys of
    // elements 13 to 30.
    for (const char* section : {ColNames, ColWidths, ColStartingPoints, ColNumChars})
        file.EraseSection(Section(section));
    file.WriteInteger(Section(General), NumCols, static_cast<int>(full.elements.size()));
    const QString names = Section(ColNames);
    const QString widths = Section(ColWidths);
    const QString starts = Section(ColStartingPoints);
    const QString numChars = Section(ColNumChars);
    for (std::size_t i = 0; i < full.elements.size(); ++i) {
        const CopybookElement& e = full.elements[i];
        const int n = static_cast<int>(i) + 1;
        file.WriteString(names, CaptionKey(n), e.caption);
        file.WriteInteger(widths, WidthKey(n),
                          ElementColumnWidth(e.caption, e.type, e.length, measure));
        file.WriteInteger(starts, StartKey(n), e.start);
        file.WriteInteger(numChars, NumCharsKey(n), e.length);
    }
    // The record format and code page through the one writer of our sections, then the type of
    // every element (past the 27th too).
    Layout formats;
    formats.records = full.records;
    formats.codePage = full.codePage;
    formats.odoTables = full.odoTables;
    formats.odoAtMax = full.odoAtMax;
    formats.kinds = full.kinds;
    WriteLayoutFormats(file, formats);
    const QString types = Section(ElementTypes);
    for (std::size_t i = 0; i < full.elements.size(); ++i) {
        const CopybookElement& e = full.elements[i];
        // A default type gets no entry; on reading, a missing entry leaves the element with that
        // same default.
        if (e.type == ElementType{})
            continue;
        file.WriteString(types, ElementTypeKey(static_cast<int>(i) + 1),
                         FormatElementTypeEntry({e.type, e.start, e.length}));
    }
}

FullLayout ReadFullLayout(IniFile& file) {
    using namespace layout;
    FullLayout full;
    const Layout standard = ReadLayout(file);
    full.records = standard.records;
    full.codePage = standard.codePage;
    full.odoTables = standard.odoTables;
    full.odoAtMax = standard.odoAtMax;
    full.kinds = standard.kinds;
    // A negative NumCols gives no elements, and an oversized one cannot run the loop past
    // MaxColumns.
    const int count = std::clamp(standard.numCols, 0, Layout::MaxColumns);
    for (int n = 1; n <= count; ++n) {
        CopybookElement e;
        e.caption = file.ReadString(Section(ColNames), CaptionKey(n),
                                    QString::fromLatin1(DefaultCaption));
        e.start = file.ReadInteger(Section(ColStartingPoints), StartKey(n),
                                   DefaultStartFactor * n);
        e.length = file.ReadInteger(Section(ColNumChars), NumCharsKey(n), DefaultNumChars);
        if (const std::optional<QString> entry =
                file.FindString(Section(ElementTypes), ElementTypeKey(n))) {
            const ParsedElementType parsed = ParseElementTypeEntry(*entry);
            const QString where = QStringLiteral("%1, [%2] %3")
                                      .arg(file.FileName(), Section(ElementTypes),
                                           ElementTypeKey(n));
            // The entry is applied when its start and length both match. For an element at 10 with
            // length 5, an entry for start 12 and length 3 is reported as bytes 12 to 14 and the
            // type stays default.
            if (!parsed.entry)
                full.problems << QStringLiteral("%1: %2").arg(where, parsed.problem);
            else if (parsed.entry->start != e.start || parsed.entry->length != e.length)
                full.problems << QStringLiteral("%1: written for bytes %2 to %3, not the "
                                                "element's; left out")
                                     .arg(where)
                                     .arg(parsed.entry->start)
                                     .arg(parsed.entry->start + parsed.entry->length - 1);
            else
                e.type = parsed.entry->type;
        }
        // Added even when its type entry was refused, so later elements keep their numbers.
        full.elements.push_back(e);
    }
    return full;
}

} // namespace lintavo
