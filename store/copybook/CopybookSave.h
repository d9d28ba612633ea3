// A layout of any number of elements as a layout file holds it: the standard sections with the
// keys of every element (ElCaption28 and on included, which the grid does not show yet), and
// the sections of our own. Written for an imported copybook, read back for an exported one.
#pragma once

#include "store/ColumnWidth.h"
#include "store/copybook/CopybookLayout.h"
#include "store/RecordFormat.h"
#include "store/RecordKinds.h"

#include <QStringList>

namespace lintavo {

class IniFile;

struct FullLayout {
    RecordFormat records;
    int codePage = DefaultCodePage;
    std::vector<CopybookElement> elements; // elements 1 to NumCols
    std::vector<OdoTable> odoTables;       // [OccursDependingOn]
    bool odoAtMax = false;
    RecordKinds kinds; // the kinds of record, their elements numbers into `elements`
    QStringList problems; // entries of our own sections that could not be applied
};

// Erases the element sections and [Records] and [ElementTypes], then writes NumCols, every
// element's caption, width (from what it shows and its caption, by `measure`: see
// ElementColumnWidth), start and length, the record format and code page, and a type entry for
// every element that is not text in the layout's code page. Raises "Unable to write to ..." as
// IniFile does.
void WriteFullLayout(IniFile& layoutFile, const FullLayout& layout,
                     const ColumnMeasure& measure = ColumnMeasure::Fixed());

// Reads elements 1 to NumCols (at most Layout::MaxColumns) with the readers' defaults, the
// record format, the code page and the element types; an entry that cannot be applied is told
// in `problems` and leaves its element text.
FullLayout ReadFullLayout(IniFile& layoutFile);

} // namespace lintavo
