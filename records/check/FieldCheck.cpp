#include "records/check/FieldCheck.h"

#include "records/check/RecordQuickCheck.h"
#include "records/cutting/RecordCutting.h"
#include "records/cutting/RecordPlaces.h"
#include "records/framing/FileChange.h"
#include "records/framing/RecordBlock.h"
#include "records/values/ElementDecoding.h"
#include "records/values/QuickValueCheck.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <system_error>

namespace lintavo {

namespace {

// Records read between two reports of progress (and looks at a cancel).
constexpr std::size_t Piece = 65536;
// Below this many records a second thread costs more than it saves.
constexpr std::size_t MinSplitRecords = std::size_t{1} << 18;

// A checked element: where it lies and how its values are judged.
struct CheckedColumn {
    int index;
    ElementSpan span;
    ElementValidator validator;
    QuickValueCheck quick; // most values are passed by it without asking the validator

    // The value of bytes cut for the element at `at`: one its record holds in part is invalid;
    // one wholly past the record's end is absent and counts as valid.
    ValueCheck Check(std::string_view bytes, const ElementSpan& at) const {
        if (const ElementHeld held = HeldOf(validator.Type(), bytes.size(), at.width);
            held != ElementHeld::Whole)
            return held == ElementHeld::None ? ValueCheck{}
                                             : ValueCheck{ValueStatus::Invalid, InvalidKind::Other};
        return quick.SurelyValid(bytes) ? ValueCheck{} : validator.Check(bytes);
    }
};

// Whether element k (from 0) is the count of an OCCURS ... DEPENDING ON table: a count that
// cannot be used makes it invalid, whatever its type.
bool IsOdoCount(const Layout& layout, int k) {
    return std::any_of(layout.odoTables.begin(), layout.odoTables.end(),
                       [&](const OdoTable& table) { return table.countElement == k + 1; });
}

std::vector<CheckedColumn> CheckedColumns(const Layout& layout) {
    std::vector<CheckedColumn> columns;
    for (int k = 0; k < layout.CutColumns(); ++k) {
        const auto at = static_cast<std::size_t>(k);
        ElementValidator validator(layout.types[at], layout.codePage);
        if (validator.CanFail() || IsOdoCount(layout, k))
            columns.push_back({k, layout.elements[at], validator,
                               QuickValueCheck(layout.types[at], layout.codePage,
                                               layout.elements[at].width)});
    }
    return columns;
}

// The value of `column` in the record `places` took (its bytes `line`): an occurrence past its
// count or past the record's end is absent and counts as valid; a count that cannot be used is
// invalid.
ValueCheck CheckValue(std::string_view line, const CheckedColumn& column,
                      const RecordPlaces& places) {
    if (!places.Move())
        return column.Check(ExtractElement(line, column.span.start, column.span.width),
                            column.span);
    const ElementSpan* span = places.Span(static_cast<std::size_t>(column.index));
    if (!span)
        return {};
    if (places.BadCount(column.index))
        return {ValueStatus::Invalid, InvalidKind::Other};
    return column.Check(ExtractElement(line, span->start, span->width), *span);
}

bool AllQuick(const std::vector<CheckedColumn>& columns) {
    return std::all_of(columns.begin(), columns.end(),
                       [](const CheckedColumn& c) { return c.quick.Usable(); });
}

std::vector<RecordQuickCheck::Element> QuickElements(const std::vector<CheckedColumn>& columns) {
    std::vector<RecordQuickCheck::Element> elements;
    for (const CheckedColumn& column : columns)
        if (column.quick.Usable())
            elements.push_back({column.span, &column.quick});
    return elements;
}

// The checked columns a record is judged by, with the quick look over them all. Not copied:
// the quick look points into the columns.
struct CheckPlan {
    explicit CheckPlan(std::vector<CheckedColumn> checked)
        : columns(std::move(checked)), whole(QuickElements(columns)), allQuick(AllQuick(columns)) {}
    CheckPlan(const CheckPlan&) = delete;
    CheckPlan& operator=(const CheckPlan&) = delete;

    std::vector<CheckedColumn> columns;
    RecordQuickCheck whole;
    bool allQuick;
};

// The plan of each record: with record kinds, each kind that leaves out elements has one of
// its own elements only (made once), found by the record's kind; every other record has all.
class CheckPlans {
public:
    CheckPlans(const std::vector<CheckedColumn>& columns, const KindElements* kinds)
        : kinds_(kinds && kinds->Restricts() ? kinds : nullptr),
          all_(std::make_unique<CheckPlan>(columns)) {
        bySlot_.fill(all_.get());
        if (!kinds_)
            return;
        for (int slot = 1; slot < static_cast<int>(bySlot_.size()); ++slot) {
            const std::uint8_t* held = kinds_->HeldByKind(slot - 1);
            if (!held)
                continue;
            std::vector<CheckedColumn> own;
            for (const CheckedColumn& column : columns)
                if (column.index >= kinds_->Columns() || held[column.index])
                    own.push_back(column);
            own_.push_back(std::make_unique<CheckPlan>(std::move(own)));
            bySlot_[static_cast<std::size_t>(slot)] = own_.back().get();
        }
    }
    const CheckPlan& Of(std::size_t record) const {
        return kinds_ ? *bySlot_[kinds_->SlotOf(record)] : *all_;
    }

private:
    const KindElements* kinds_;
    std::unique_ptr<CheckPlan> all_;
    std::vector<std::unique_ptr<CheckPlan>> own_;
    std::array<const CheckPlan*, 256> bySlot_{};
};

// Counts the values of record `row`, its bytes `line`, into `values`.
void CountRecord(std::string_view line, std::size_t row, const CheckPlan& plan,
                 std::vector<FieldValueCounts>& values, RecordPlaces& places) {
    // The quick look knows the layout's places only, not where a record's counts put them.
    const bool surely = !places.Move() && plan.whole.SurelyValid(line);
    if (surely && plan.allQuick)
        return;
    places.Take(line, static_cast<long long>(row));
    for (const CheckedColumn& column : plan.columns) {
        if (surely && column.quick.Usable())
            continue; // judged valid by the record's quick look
        const ValueCheck check = CheckValue(line, column, places);
        if (check.status == ValueStatus::Valid)
            continue;
        FieldValueCounts& element = values[static_cast<std::size_t>(column.index)];
        auto tally = [&](FieldFault fault) {
            const auto i = static_cast<std::size_t>(fault);
            if (element.count[i]++ == 0)
                element.first[i] = static_cast<long long>(row);
        };
        if (check.status == ValueStatus::Warning) {
            tally(FieldFault::Warning);
            continue;
        }
        tally(FieldFault::Invalid);
        if (check.invalid == InvalidKind::AllBlanks)
            tally(FieldFault::AllBlanks);
        else if (check.invalid == InvalidKind::AllZeroBytes)
            tally(FieldFault::AllZeroBytes);
        else if (check.invalid == InvalidKind::AllFfBytes)
            tally(FieldFault::AllFfBytes);
    }
}

// Counts the values of records [begin, end) into `values`, reading them block by block into
// `block`; with `rows`, of the records rows[begin] to rows[end - 1], one by one (those past the
// text's are left out). Each record by its plan.
void CountRange(const LoadedText& text, const std::vector<std::uint32_t>* rows,
                const CheckPlans& plans, std::size_t begin, std::size_t end,
                std::vector<FieldValueCounts>& values, RecordBlock& block, RecordPlaces& places) {
    if (rows) {
        for (std::size_t i = begin; i < end; ++i) {
            const std::size_t record = (*rows)[i];
            if (record < text.LineCount())
                CountRecord(text.Line(record), record, plans.Of(record), values, places);
        }
        return;
    }
    for (std::size_t from = begin; from < end;) {
        const std::size_t to = RecordBlockEnd(text, from, end);
        block.Read(text, from, to);
        for (std::size_t row = from; row < to; ++row)
            CountRecord(block.Line(row), row, plans.Of(row), values, places);
        from = to;
    }
}

// Adds the counts of later records to those of earlier ones.
void Join(std::vector<FieldValueCounts>& earlier, const std::vector<FieldValueCounts>& later) {
    for (std::size_t k = 0; k < earlier.size(); ++k) {
        for (std::size_t i = 0; i < FieldFaultKinds; ++i) {
            earlier[k].count[i] += later[k].count[i];
            if (earlier[k].first[i] < 0)
                earlier[k].first[i] = later[k].first[i];
        }
    }
}

// The records from `splitAt` on (or the rows' records from it), counted on a helper thread that
// tells how far it has come and stops when told.
class HelperHalf {
public:
    HelperHalf(const LoadedText& text, const std::vector<std::uint32_t>* rows,
               const Layout& layout, const CheckPlans& plans, std::size_t begin, std::size_t end,
               std::vector<FieldValueCounts> values)
        : text_(text), rows_(rows), plans_(plans), begin_(begin), end_(end),
          values_(std::move(values)), places_(layout) {}
    // Leaving early (the caller's half raised): the helper stops, and the future waits for it.
    ~HelperHalf() { stop_ = true; }
    HelperHalf(const HelperHalf&) = delete;
    HelperHalf& operator=(const HelperHalf&) = delete;

    void Start() {
        try {
            done_ = std::async(std::launch::async, [this] { Run(); });
        } catch (const std::system_error&) {
            inline_ = true; // no thread to be had: counted by Finish on the caller's thread
        }
    }
    std::size_t Counted() const { return counted_.load(std::memory_order_relaxed); }
    void Stop() { stop_ = true; }
    // Waits for the helper, asking `keepOn` between waits; false from it stops the helper.
    std::vector<FieldValueCounts>& Finish(const std::function<bool()>& keepOn) {
        if (inline_) {
            Run();
        } else {
            while (done_.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
                if (!stop_ && !keepOn())
                    stop_ = true;
            done_.get();
        }
        return values_;
    }

private:
    void Run() {
        for (std::size_t at = begin_; at < end_ && !stop_; at += Piece) {
            CountRange(text_, rows_, plans_, at, std::min(end_, at + Piece), values_, block_,
                       places_);
            counted_.store(std::min(end_, at + Piece) - begin_, std::memory_order_relaxed);
        }
    }

    const LoadedText& text_;
    const std::vector<std::uint32_t>* rows_;
    const CheckPlans& plans_;
    std::size_t begin_;
    std::size_t end_;
    std::vector<FieldValueCounts> values_;
    RecordBlock block_;
    RecordPlaces places_;
    std::future<void> done_;
    bool inline_ = false;
    std::atomic<bool> stop_{false};
    std::atomic<std::size_t> counted_{0};
};

} // namespace

int FieldCheck::CheckedElements() const {
    return static_cast<int>(std::count_if(elements.begin(), elements.end(),
                                          [](const FieldValueCounts& e) { return e.checked; }));
}

std::uint64_t FieldCheck::Total(FieldFault fault) const {
    std::uint64_t total = 0;
    for (const FieldValueCounts& element : elements)
        total += element.Count(fault);
    return total;
}

std::vector<bool> CheckedElements(const Layout& layout) {
    std::vector<bool> checked(static_cast<std::size_t>(std::max(layout.CutColumns(), 0)), false);
    for (const CheckedColumn& column : CheckedColumns(layout))
        checked[static_cast<std::size_t>(column.index)] = true;
    return checked;
}

FieldCheck CheckFieldValues(const LoadedText& text, const Layout& layout,
                            const FieldCheckProgress& progress, const FieldCheckOptions& options) {
    FieldCheck result;
    result.records = options.rows ? options.rows->size() : text.LineCount();
    const std::vector<CheckedColumn> columns = CheckedColumns(layout);
    result.elements.resize(static_cast<std::size_t>(std::max(layout.CutColumns(), 0)));
    for (const CheckedColumn& column : columns)
        result.elements[static_cast<std::size_t>(column.index)].checked = true;
    const std::size_t records = result.records;
    if (columns.empty() || records == 0)
        return result;
    std::size_t middle = options.splitAt;
    if (middle == 0)
        middle = records >= MinSplitRecords ? records / 2 : records;
    middle = std::min(middle, records);
    // Each record judged by its kind's elements: a plan a kind, made once.
    const CheckPlans plans(columns, options.kinds);
    HelperHalf helper(text, options.rows, layout, plans, middle, records, result.elements);
    if (middle < records)
        helper.Start();
    auto tell = [&](std::size_t mine) {
        if (!progress)
            return true;
        return progress(double(mine + helper.Counted()) / double(records));
    };
    RecordBlock block;
    RecordPlaces places(layout);
    for (std::size_t at = 0; at < middle; at += Piece) {
        CountRange(text, options.rows, plans, at, std::min(middle, at + Piece), result.elements,
                   block, places);
        if (!tell(std::min(middle, at + Piece))) {
            result.cancelled = true;
            helper.Stop();
            break;
        }
    }
    if (middle < records) {
        const std::vector<FieldValueCounts>& later = helper.Finish([&] {
            if (tell(middle))
                return true;
            result.cancelled = true;
            return false;
        });
        Join(result.elements, later);
    }
    if (!result.cancelled)
        RaiseIfFileChanged(text); // its lost records were counted as zeros
    return result;
}

InvalidValueHit FindInvalidValue(const LoadedText& text, const Layout& layout, GridCell from,
                                 SearchDirection direction, const FieldCheckProgress& progress,
                                 const std::vector<std::uint32_t>* rows,
                                 const KindElements* kinds) {
    InvalidValueHit hit;
    const std::vector<CheckedColumn> columns = CheckedColumns(layout);
    const std::size_t records = rows ? rows->size() : text.LineCount();
    // The file record of row r; rows past the file's are none.
    auto record = [&](std::size_t r) { return rows ? static_cast<std::size_t>((*rows)[r]) : r; };
    if (rows && !rows->empty() && rows->back() >= text.LineCount())
        return hit;
    if (columns.empty() || records == 0)
        return hit;
    const bool forward = direction == SearchDirection::Forward;
    const int pastLast = layout.CutColumns();
    // The first row and, in it, the columns after (Forward) or before (Backward) this one.
    std::size_t row = 0;
    int column = forward ? -1 : pastLast;
    if (from.IsValid()) {
        row = std::min(static_cast<std::size_t>(from.row), records - 1);
        column = from.column;
    } else if (!forward) {
        row = records - 1;
    }
    auto found = [&](std::size_t r, int c) {
        hit.cell = {static_cast<int>(r), c};
        return hit;
    };
    std::size_t searched = 0;
    RecordPlaces places(layout);
    while (true) {
        const std::string_view line = text.Line(record(row));
        places.Take(line, static_cast<long long>(record(row)));
        // A record's values are those of its kind's elements.
        const std::uint8_t* held = kinds ? kinds->HeldOf(record(row)) : nullptr;
        auto judged = [&](const CheckedColumn& c) {
            return !held || c.index >= kinds->Columns() || held[c.index];
        };
        if (forward) {
            for (const CheckedColumn& c : columns)
                if (c.index > column && judged(c) &&
                    CheckValue(line, c, places).status == ValueStatus::Invalid)
                    return found(row, c.index);
        } else {
            for (auto c = columns.rbegin(); c != columns.rend(); ++c)
                if (c->index < column && judged(*c) &&
                    CheckValue(line, *c, places).status == ValueStatus::Invalid)
                    return found(row, c->index);
        }
        if (forward ? row + 1 >= records : row == 0)
            return hit;
        row = forward ? row + 1 : row - 1;
        column = forward ? -1 : pastLast;
        if (++searched % Piece == 0 && progress &&
            !progress(double(forward ? row : records - row) / double(records))) {
            hit.cancelled = true;
            return hit;
        }
    }
}

} // namespace lintavo
