// One record of a layout as one line of an export format (CSV, TSV, JSON Lines), every field as
// the grid shows it; see RecordExport.h for the formats. The formatter holds only what the
// layout and options decide, so several threads may format with one formatter at once, each
// with a scratch of its own.
#pragma once

#include "records/cutting/OdoCutting.h"
#include "records/cutting/RecordCutting.h"
#include "records/output/FastFieldWriter.h"
#include "records/output/RecordExport.h"
#include "records/values/ElementDecoding.h"

#include <QStringList>
#include <string>
#include <string_view>
#include <vector>

namespace lintavo {

// What formatting reuses from record to record, one per thread.
struct FormatScratch {
    std::string text;
    DecodedValue value;
    OdoCut cut; // a record with OCCURS ... DEPENDING ON tables
};

class RecordFormatter {
public:
    RecordFormatter(const Layout& layout, const ExportOptions& options);

    // The captions line (CSV, TSV, when asked for), its end included; empty otherwise.
    const std::string& Header() const { return header_; }
    // Appends the record cut from `line` (without its break), its end included. Returns -1, or
    // with InvalidValues::Fail the column (from 0) of the first value that does not decode; the
    // record is then appended only in part. With `held` (a flag a column, see KindHeld), the
    // columns not held are left empty (null in JSON Lines).
    [[nodiscard]] int AppendRecord(std::string& out, std::string_view line, FormatScratch& scratch,
                                   const std::uint8_t* held = nullptr) const;
    // The columns record `row` (from 0) holds by its kind (ExportOptions::kinds), or nullptr
    // when it holds them all.
    const std::uint8_t* KindHeld(long long row) const {
        return options_.kinds && row >= 0 ? options_.kinds->HeldOf(static_cast<std::size_t>(row))
                                          : nullptr;
    }
    // Whether the line's length is not the layout's record length (when one is given).
    bool IsOdd(std::string_view line) const {
        return options_.recordLength > 0 &&
               static_cast<long long>(line.size()) != options_.recordLength;
    }
    // The error for the value of `column` in `line` that AppendRecord could not write; `row`
    // counts from 0.
    InvalidValueError Failure(std::string_view line, long long row, int column) const;

private:
    // Column `column`'s field of the line, its blanks removed as asked.
    std::string_view Field(std::string_view line, int column) const;
    std::string_view Field(std::string_view line, const ElementSpan& span) const;
    // A record of a layout with OCCURS ... DEPENDING ON tables: cut by CutOdoRecord, an absent
    // occurrence empty (JSON null), a count that cannot be used an invalid value.
    int AppendOdoRecord(std::string& out, std::string_view line, FormatScratch& scratch,
                        const std::uint8_t* held) const;
    // The plain record written straight into room made for it (no field needs a change); the
    // columns not `held` (CSV, TSV) empty.
    void AppendPlainRecord(std::string& out, std::string_view line,
                           const std::uint8_t* held) const;
    // Writes the record with the fast writers alone, or returns false (nothing appended) when a
    // field needs the decoder; the columns not `held` (CSV, TSV) empty.
    bool AppendFastRecord(std::string& out, std::string_view line,
                          const std::uint8_t* held) const;
    // Whether column c is left out of a record holding `held`.
    bool Foreign(const std::uint8_t* held, int c) const {
        return held && c < heldColumns_ && held[c] == 0;
    }
    // Appends a typed column's decoded value; false when it does not decode and the export
    // must stop.
    bool AppendDecoded(std::string& out, std::string_view line, int column,
                       FormatScratch& scratch) const;
    bool AppendDecoded(std::string& out, std::string_view line, int column,
                       const ElementSpan& span, FormatScratch& scratch) const;
    // An invalid value as --invalid says (`mark` is scratch space); false when the export must
    // stop.
    bool AppendInvalid(std::string& out, std::string_view bytes, std::string_view reason,
                       std::string& mark) const;

    const ElementLayout& layout_; // the elements of the layout given
    std::vector<ElementType> types_;
    std::vector<char> plain_;           // shown by the plain rule (IsPlainText), per column cut
    std::vector<FastFieldWriter> fast_; // the typed columns' common values
    bool allFast_ = false;     // every column written is typed and has a fast writer
    std::size_t fastRoom_ = 0; // the most a record written by them all takes
    std::size_t wholeEnd_ = 0; // a record shorter than this ends inside a number written
    bool allPlain_ = true;                  // every column written is
    int codePage_ = DefaultCodePage;
    QStringList captions_;
    ExportOptions options_;
    int firstColumn_ = 0;
    int lastColumn_ = 0; // exclusive
    bool json_ = false;
    char separator_ = ',';
    std::string_view recordEnd_;
    std::size_t plainRoom_ = 0;        // what a plain record takes besides its fields
    unsigned long long widthSum_ = 0;  // the fields' widths
    std::string header_;
    std::vector<std::string> prefixes_; // JSON: what goes before each value
    Layout odoLayout_;  // the layout, when it has OCCURS ... DEPENDING ON tables
    bool odo_ = false;
    int heldColumns_ = 0; // the columns ExportOptions::kinds tells of
};

// Whether `text` is a number as JSON writes one.
bool IsJsonNumber(std::string_view text);

} // namespace lintavo
