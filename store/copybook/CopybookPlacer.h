// Places the items of a copybook's records: every item at its byte (SYNCHRONIZED slack counted
// from the 01 level, OCCURS flattened, REDEFINES overlaid, the longest alternative taking the
// area), the list's rows, and the elements before their captions are made. Before that, a
// record can be measured in 64 bits without laying out its tables, so that one too long for its
// format, or of too many elements, is refused before anything is made.
#pragma once

#include "store/copybook/CopybookElementary.h"
#include "store/copybook/CopybookLayout.h"

#include <optional>
#include <vector>

namespace lintavo {

class CopybookPlacer {
public:
    // An element before its caption is made: the names from the 01 level down and the
    // subscripts.
    struct PendingElement {
        QStringList chain;
        std::vector<std::size_t> items; // the items of `chain`
        bool hidden = false;
        std::vector<int> subscripts;
        bool filler = false;
        CopybookElement element;
    };

    // What a record would be, found before any element is made: its length and element count
    // (each counted up to Bound), and the items that pass the limits.
    struct Measure {
        long long length = 0;
        long long elements = 0;
        std::optional<std::size_t> tooLong; // the first item that ends past the format's records
        long long tooLongEnd = 0;           // where it ends
        std::optional<std::size_t> tooMany; // the item whose occurrences pass the elements' limit
    };

    // Far past every limit, and far from overflowing when multiplied by an OCCURS count.
    static constexpr long long Bound = 1LL << 40;

    CopybookPlacer(const CopybookItems& items, const CopybookOptions& options,
                   std::vector<CopybookProblem>& problems);

    // The record measured, one occurrence of each table placed: nothing listed or made.
    Measure MeasureRecord(std::size_t root);

    // The record placed: its rows listed and its elements made; returns its length.
    int PlaceRecord(std::size_t root);

    std::vector<CopybookRow> rows;
    std::vector<PendingElement> pending;
    std::vector<OdoTable> odoTables;

private:
    // Bytes from the record's start, in 64 bits: a copybook's sizes may pass what an int holds
    // before the reader refuses them.
    struct Placed {
        long long start = 0; // from 0
        long long end = 0;
    };

    struct Inherited {
        std::optional<CopybookUsage> usage;
        std::optional<CopybookSign> sign;
    };

    void Problem(const CopybookItem& item, const QString& text, bool note = false);

    CopybookElementary Describe(const CopybookItem& item, const Inherited& inherited) const;

    // The largest boundary a SYNCHRONIZED item at or below the item asks for (1: none).
    int MaxAlign(std::size_t index, Inherited inherited) const;

    // Places every occurrence of the item from `offset`; returns where the first starts (after
    // any slack bytes) and where the last ends.
    Placed Place(std::size_t index, long long offset, Inherited inherited, QStringList chain,
                 std::vector<int> subscripts, bool hidden, bool first);

    Placed PlaceAll(std::size_t index, long long offset, const Inherited& inherited,
                    const QStringList& chain, std::vector<int> subscripts, bool hidden, bool first);

    // What an OCCURS ... DEPENDING ON table is read as, said once.
    void SayOdo(const CopybookItem& item, bool countFound);

    Placed PlaceOne(std::size_t index, long long offset, const Inherited& inherited,
                    const QStringList& chain, const std::vector<int>& subscripts, bool hidden,
                    bool first);

    // A REDEFINES longer than the item it redefines: the area takes the longest (as compilers
    // in IBM mode reserve it), said as a note and on the item's row.
    void SayLongerRedefines(const CopybookItem& item, std::size_t fromRow, long long length,
                            long long redefinedLength);

    // The row of slack bytes from `offset` (from 0).
    static CopybookRow SlackRow(long long offset, long long length, const QString& notes);
    static void AddNote(CopybookRow& row, const QString& note);

    // The innermost table the item lies in, else the item: where the elements multiply.
    std::size_t InnermostTable(std::size_t index) const;

    Placed PlaceElementary(const CopybookItem& item, long long offset, const Inherited& inherited,
                           const QStringList& chain, const std::vector<int>& subscripts,
                           bool hidden, bool first, CopybookRow row);

    // The order COMP-5 is read in, said once a layout.
    void SayComp5Order(const CopybookItem& item);

    static QString TypeDetail(const ElementType& t);

    const CopybookItems& items_;
    std::vector<std::size_t> itemChain_;
    // The first element of the 01 level being placed (several are with --kinds).
    std::size_t recordFirstPending_ = 0;
    const CopybookOptions& options_;
    std::vector<CopybookProblem>& problems_;
    const long long maxLength_;
    // Measuring: nothing is listed or made, each table's first occurrence stands for all, and
    // an element counts as many times as the tables around it occur.
    bool dry_ = false;
    long long weight_ = 1;
    Measure measure_;
    bool comp5Said_ = false;
};

} // namespace lintavo
