// The data description entries of a copybook: level, name and clauses of every item, as read
// from its tokens. Level 77 is read as 01; 66 (RENAMES) and 88 (condition names) are kept aside.
#pragma once

#include "store/copybook/CopybookPicture.h"
#include "store/copybook/CopybookSource.h"

#include <optional>
#include <vector>

namespace lintavo {

enum class CopybookUsage {
    Display,
    Binary,    // COMP, COMP-4, BINARY: big-endian
    Packed,    // COMP-3, PACKED-DECIMAL
    Comp5,     // COMP-5: native binary, in the order of the machine that writes it
    Comp1,     // IBM hexadecimal floating point, 4 bytes
    Comp2,     // IBM hexadecimal floating point, 8 bytes
    IeeeShort, // FLOAT-BINARY-32
    IeeeLong,  // FLOAT-BINARY-64
    National,
    Display1,  // DBCS
};

// "COMP-3" and the like, for lists.
QString CopybookUsageWord(CopybookUsage usage);

struct CopybookSign {
    bool leading = false;
    bool separate = false;
};

struct CopybookItem {
    int level = 0;   // 1 to 49 (77 read as 1), 66 or 88
    QString name;    // upper case; "FILLER" for FILLER and unnamed items
    bool filler = false;
    QString file;
    int line = 0;
    std::optional<Picture> picture;
    QString pictureText;
    std::optional<CopybookUsage> usage;
    std::optional<CopybookSign> sign;
    bool sync = false;
    int occurs = 0;        // 0: no OCCURS; else the occurrences taken (the maximum)
    int occursMin = 0;     // OCCURS m TO n: m
    QString dependingOn;   // OCCURS ... DEPENDING ON
    QString redefines;     // upper case
    QString value;         // VALUE clause as written (88: the values)
    std::vector<CopybookToken> valueTokens; // the VALUE clause's words and literals
    QString renames;       // 66: "A" or "A THRU B"
    std::vector<std::size_t> children; // indexes into CopybookItems::items
};

struct CopybookItems {
    // Levels 01 to 49 in source order; `roots` are the 01 (and 77) items.
    std::vector<CopybookItem> items;
    std::vector<std::size_t> roots;
    // Levels 66 and 88, with the name of the item they follow.
    std::vector<CopybookItem> asides;
    std::vector<QString> asideOwners;
    std::vector<std::size_t> asideOwnerItems; // indexes into `items`; NoItem before any
    static constexpr std::size_t NoItem = static_cast<std::size_t>(-1);
};

// Reads the entries; an entry it cannot read is said in `problems` with its line and left out
// (or kept without the clause it could not read).
CopybookItems ReadCopybookItems(const std::vector<CopybookToken>& tokens,
                                std::vector<CopybookProblem>& problems);

} // namespace lintavo
