// The byte layout of one record of a copybook: where every data item lies (SYNCHRONIZED slack
// bytes counted from the 01 level, OCCURS flattened, REDEFINES overlaid), the elements a layout
// gets from it (the elementary items of the first definitions, one per occurrence), and the
// rows of a list like a compiler's.
#pragma once

#include "store/copybook/CopybookItems.h"
#include "store/ElementType.h"
#include "store/OdoTable.h"
#include "store/RecordFormat.h"
#include "store/RecordKinds.h"

#include <optional>

namespace lintavo {

struct CopybookElement {
    QString caption; // the item's name, its occurrence ("AMOUNT(2,3)"), qualified where repeated
    int start = 1;   // from 1
    int length = 0;
    ElementType type;
};

// One row of the list: a data item at its first occurrence, slack bytes, or a 66/88 entry.
struct CopybookRow {
    int level = 0;        // 0 for slack bytes
    QString name;
    int start = 0;        // from 1; 0 for a 66 or 88 entry
    int length = 0;       // one occurrence
    QString type;         // "group", "packed", "text" ...
    std::optional<int> digits;
    std::optional<int> scale;
    QString notes;        // OCCURS, REDEFINES (hidden), SYNC slack, edited pictures ...
    bool hidden = false;  // below a REDEFINES: listed, not an element
};

struct CopybookOptions {
    QString record;        // the 01 level to read; empty: the first
    bool odoAtMax = false; // OCCURS ... DEPENDING ON taken at the maximum, with a note
    // Record kinds (see CopybookKinds.h): every 01 level read, one kind each ...
    bool everyRecord = false;
    // ... or the alternatives of these REDEFINES items (the redefined item or one redefining it)
    QStringList kindFrom;
    QString kindKey; // the key's item; empty: found from the 88 levels
    // The order COMP-5 is read in (Comp5OrderOf the code page unless chosen), and whether it
    // was chosen (--comp5-order) rather than taken from the code page.
    ByteOrder comp5Order = ByteOrder::Big;
    bool comp5OrderChosen = false;
    // The record format the layout is for: a record longer than it holds is refused.
    RecordFormatKind format = RecordFormatKind::Fixed;
    // Whether the notes name the import window's choices (its Record box) rather than the
    // command's options (--record, --kinds).
    bool choicesInWindow = false;
};

// The order of COMP-5 in records of `codePage`: big-endian for EBCDIC (z/OS writes it so),
// little-endian otherwise (the machines whose compilers write ASCII records).
ByteOrder Comp5OrderOf(int codePage);

// The most bytes one record of `format` holds: 32,756 after an RDW (32,760 with its 4 bytes),
// 2,147,483,647 for fixed-length records and lines.
long long MaxRecordLengthOf(RecordFormatKind format);

// The most elements a layout is made with from a copybook.
inline constexpr long long MaxCopybookElements = 100'000;

struct CopybookLayout {
    QString recordName; // the 01 level read
    QStringList recordNames; // every 01 (and 77) level
    int recordLength = 0;
    std::vector<CopybookElement> elements;
    std::vector<CopybookRow> rows;
    // OCCURS ... DEPENDING ON tables over `elements` (element numbers from 1), and whether they
    // are read at their maximum (CopybookOptions::odoAtMax).
    std::vector<OdoTable> odoTables;
    bool odoAtMax = false;
    // With kinds asked for: each element's items from its 01 level down to it (indexes into
    // CopybookItems::items), the length of each 01 level read, and the kinds.
    std::vector<std::vector<std::size_t>> elementItems;
    std::vector<std::pair<std::size_t, int>> recordLengths;
    RecordKinds kinds;
};

CopybookLayout BuildCopybookLayout(const CopybookItems& items, const CopybookOptions& options,
                                   std::vector<CopybookProblem>& problems);

// The list: a heading, then one line a row (level, name, start, end, length, type, digits,
// scale, notes), columns aligned; nothing when no item was placed.
QString FormatCopybookList(const CopybookLayout& layout);

} // namespace lintavo

namespace lintavo {

// The whole reading: the file (or the text, named `fileName`) with its COPY members, its items,
// the layout of the record chosen.
CopybookLayout ReadCopybook(const QString& path, const QStringList& includeDirs,
                            const CopybookOptions& options, std::vector<CopybookProblem>& problems);
CopybookLayout ReadCopybookText(const QString& text, const QString& fileName,
                                const QStringList& includeDirs, const CopybookOptions& options,
                                std::vector<CopybookProblem>& problems);

} // namespace lintavo
