#include "records/kinds/RecordKindIndex.h"

#include "records/framing/HugeBuffer.h"
#include "records/kinds/RecordKindBlocks.h"

#include <algorithm>
#include <array>
#include <future>
#include <numeric>
#include <system_error>

namespace lintavo {

namespace {

// Below this many records a second thread costs more than it saves.
constexpr std::size_t MinSplitRecords = std::size_t{1} << 18;

// Resizes `list` (empty) to `size` zeros on huge pages where the system gives them: the lists
// of a big file are tens of megabytes of fresh memory, and a fault a 4 KB page costs more than
// the pass itself.
template <class T>
void ResizeOnHugePages(std::vector<T>& list, std::size_t size) {
    list.reserve(size);
    AdviseHugePages(list.data(), size * sizeof(T));
    list.resize(size);
}

// Writes the numbers of rows [from, to) into the list of each one's kind (`lists` at its
// kindOf entry: 0 the unknown ones), from the list's position in `at` on.
void ListRows(const std::uint8_t* kindOf, std::size_t from, std::size_t to,
              const std::vector<std::vector<std::uint32_t>*>& lists, std::vector<std::size_t> at) {
    std::vector<std::uint32_t*> out;
    for (std::size_t k = 0; k < lists.size(); ++k)
        out.push_back(lists[k]->data() + at[k]);
    std::uint32_t** ends = out.data();
    for (std::size_t row = from; row < to; ++row)
        *ends[kindOf[row]]++ = static_cast<std::uint32_t>(row);
}

// Runs `first` on the caller's thread and `second` on a helper thread at once (both on the
// caller's thread when no thread is to be had); returns when both are done.
template <class First, class Second>
void RunBoth(First&& first, Second&& second) {
    std::future<void> helped;
    try {
        helped = std::async(std::launch::async, std::forward<Second>(second));
    } catch (const std::system_error&) {
        first();
        second();
        return;
    }
    first();
    helped.get();
}

} // namespace

// Two steps: the pass writes each record's kind and counts the kinds of each half; then every
// list is made at its size and both halves write their rows into it at once, the helper's after
// the caller's.
KindIndex IndexRecordKinds(const LoadedText& text, const Layout& layout,
                           const KindProgress& progress, const KindPassOptions& options) {
    KindIndex index;
    const KindMatcher matcher(layout);
    const auto kinds = static_cast<std::size_t>(matcher.KindCount());
    const std::size_t records = text.LineCount();
    ResizeOnHugePages(index.kindOf, records);
    std::uint8_t* kindOf = index.kindOf.data();
    // Per half: the records of each kind (at the kind plus 1, 0 for no kind), and where the
    // records visited end (a cancelled pass stops early).
    std::array<std::vector<std::size_t>, 2> counts;
    for (auto& half : counts)
        half.assign(kinds + 1, 0);
    const std::size_t middle = KindPassSplit(records, options);
    std::array<std::size_t, 2> begins{0, middle};
    std::array<std::size_t, 2> ends{0, middle};
    const KindBlockVisit visit = [&counts, &ends, kindOf](int half, const RecordBlock&,
                                                          std::size_t from, std::span<const int> of) {
        std::size_t* count = counts[static_cast<std::size_t>(half)].data();
        std::uint8_t* out = kindOf + from;
        for (std::size_t i = 0; i < of.size(); ++i) {
            const auto slot = static_cast<std::uint8_t>(of[i] + 1);
            out[i] = slot;
            ++count[slot];
        }
        ends[static_cast<std::size_t>(half)] = from + of.size();
    };
    index.cancelled = !VisitKindBlocks(text, matcher, visit, progress, options);

    index.rows.resize(kinds);
    std::vector<std::vector<std::uint32_t>*> lists{&index.unknown};
    for (auto& rows : index.rows)
        lists.push_back(&rows);
    // The lists' fresh memory is most of the work: each thread makes about half of it (the
    // biggest list to the thread that has less).
    std::array<std::vector<std::size_t>, 2> mine;
    std::array<std::size_t, 2> sizes{0, 0};
    std::vector<std::size_t> order(kinds + 1);
    std::iota(order.begin(), order.end(), std::size_t{0});
    auto total = [&counts](std::size_t k) { return counts[0][k] + counts[1][k]; };
    std::stable_sort(order.begin(), order.end(),
                     [&total](std::size_t a, std::size_t b) { return total(a) > total(b); });
    for (const std::size_t k : order) {
        const std::size_t to = sizes[0] <= sizes[1] ? 0 : 1;
        mine[to].push_back(k);
        sizes[to] += total(k);
    }
    auto make = [&](std::size_t thread) {
        for (const std::size_t k : mine[thread])
            ResizeOnHugePages(*lists[k], total(k));
    };
    if (records >= MinSplitRecords)
        RunBoth([&] { make(0); }, [&] { make(1); });
    else {
        make(0);
        make(1);
    }
    const std::vector<std::size_t> none(kinds + 1, 0);
    auto list = [&](std::size_t half) {
        ListRows(kindOf, begins[half], ends[half], lists, half == 0 ? none : counts[0]);
    };
    if (ends[0] > begins[0] && ends[1] > begins[1])
        RunBoth([&] { list(0); }, [&] { list(1); });
    else {
        list(0);
        list(1);
    }
    return index;
}

Layout KindLayout(const Layout& layout, int kind, std::vector<int>* elementNumbers) {
    std::vector<int> numbers;
    if (kind >= 0 && kind < static_cast<int>(layout.kinds.kinds.size()))
        numbers = layout.kinds.kinds[static_cast<std::size_t>(kind)].elements;
    if (numbers.empty())
        for (int k = 1; k <= layout.CutColumns(); ++k)
            numbers.push_back(k);
    Layout made = layout;
    const QStringList captions = layout.CutCaptions();
    made.numCols = static_cast<int>(numbers.size());
    made.elements.clear();
    made.types.clear();
    made.captions.clear();
    made.widths.clear();
    for (const int number : numbers) {
        const auto at = static_cast<std::size_t>(number - 1);
        made.elements.push_back(layout.elements[at]);
        made.types.push_back(layout.types[at]);
        made.captions.append(number <= captions.size() ? captions[number - 1]
                                                       : layout.captions.value(number - 1));
        made.widths.push_back(at < layout.widths.size() ? layout.widths[at] : 50);
    }
    // OCCURS ... DEPENDING ON tables numbered as the kind's columns: a table is kept when its
    // count and all its occurrences are among the kind's elements, the occurrences one after
    // the other; the kind's other tables are read at their maximum (no count to read them by).
    made.odoTables.clear();
    auto columnOf = [&](int number) {
        const auto at = std::find(numbers.begin(), numbers.end(), number);
        return at == numbers.end() ? 0 : static_cast<int>(at - numbers.begin()) + 1;
    };
    for (const OdoTable& table : layout.odoTables) {
        OdoTable mapped = table;
        mapped.countElement = columnOf(table.countElement);
        mapped.firstElement = columnOf(table.firstElement);
        mapped.lastElement = columnOf(table.lastElement);
        bool whole = mapped.countElement > 0 && mapped.firstElement > 0 &&
                     mapped.lastElement - mapped.firstElement == table.lastElement - table.firstElement;
        for (int k = 0; whole && k <= table.lastElement - table.firstElement; ++k)
            whole = numbers[static_cast<std::size_t>(mapped.firstElement - 1 + k)] == table.firstElement + k;
        if (whole)
            made.odoTables.push_back(mapped);
    }
    if (elementNumbers)
        *elementNumbers = numbers;
    if (made.numCols == 0) { // keep the grid's one column
        made.captions.append(QString());
        made.widths.push_back(50);
    }
    return made;
}

} // namespace lintavo
