// One record of a layout as one line of an export format (CSV, TSV, JSON Lines), every field
// exactly as the grid cuts it; see RecordExport.h for the formats. The formatter holds only what
// the layout and options decide, so several threads may format with one formatter at once, each
// with a scratch string of its own.
#pragma once

#include "RecordCutting.h"
#include "RecordExport.h"

#include <QStringList>
#include <string>
#include <string_view>
#include <vector>

namespace lintavo {

class RecordFormatter {
public:
    RecordFormatter(const Layout& layout, const ExportOptions& options);

    // The captions line (CSV, TSV, when asked for), its end included; empty otherwise.
    const std::string& Header() const { return header_; }
    // Appends the record cut from `line` (without its break), its end included.
    void AppendRecord(std::string& out, std::string_view line, std::string& scratch) const;
    // Whether the line's length is not the layout's record length (when one is given).
    bool IsOdd(std::string_view line) const {
        return options_.recordLength > 0 &&
               static_cast<long long>(line.size()) != options_.recordLength;
    }

private:
    // Column `column`'s field of the line, its blanks removed as asked.
    std::string_view Field(std::string_view line, int column) const;

    const ElementLayout& layout_; // the elements of the layout given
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
};

} // namespace lintavo
