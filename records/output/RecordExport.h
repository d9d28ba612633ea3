// Writing the records of a loaded file as CSV, TSV or JSON Lines: every cell as the grid shows
// it, one output record per line of the file.
//
// The text written is UTF-8. A plain text element (text in the default code page) is written as
// its bytes are cut: a field whose bytes are valid UTF-8 as it is, any other read as Latin-1 (one
// character per byte), as the grid shows it. Any other element is written as its decoded value
// (DecodeElement): text in its code page, national text and hex as text; numbers in their
// canonical form ("-1234.50"), in JSON Lines as JSON numbers written from that text (never
// through a double); a warning never changes the value. A value that does not decode is written
// as ExportOptions::invalid says.
//
//  - CSV (RFC 4180): fields separated by commas, each record (the header too) ended by CR LF. A
//    field is put in double quotes only when it holds a comma, a double quote, a CR or an LF;
//    a double quote inside is doubled.
//  - TSV: fields separated by tabs, each record ended by LF. A tab, CR or LF inside a field is
//    written as a blank, so that every record stays one line of the same number of fields
//    (nothing else is changed; CSV or JSON Lines keep such fields exactly).
//  - JSON Lines: one object per record, {"Key": "value", ...} with the keys in column order
//    (UniqueKeys of the captions), each object followed by LF. Strings escape the double quote
//    and the backslash with a backslash and the characters below U+0020 as \u00XX. A number
//    whose text is no JSON number (a floating-point NaN or infinity) is written as a string.
#pragma once

#include "platform/Error.h"
#include "records/cutting/KindElements.h"
#include "records/cutting/RecordCutting.h"
#include "records/framing/LoadedText.h"
#include "records/framing/RecordFaults.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

class QIODevice;

namespace lintavo {

enum class ExportFormat { Csv, Tsv, JsonLines };

// What is written for a value that does not decode (a typed element's bytes).
enum class InvalidValues {
    Mark,  // AppendInvalidMark's "#INVALID[40 40 40 40: all blanks]" (a string in JSON Lines)
    Empty, // an empty field; null in JSON Lines
    Fail,  // the export stops with InvalidValueError
};

struct ExportOptions {
    ExportFormat format = ExportFormat::Csv;
    bool header = true;     // captions as the first line (CSV, TSV); ignored for JSON Lines
    bool trim = false;      // remove the trailing blanks (spaces) of each field
    bool trimLeading = false; // remove the leading blanks too (right-aligned numbers)
    long long firstRow = 0; // rows from 0, inclusive
    long long lastRow = -1; // inclusive; -1: to the last row
    int firstColumn = 0;    // columns from 0, inclusive
    int lastColumn = -1;    // inclusive; -1: to the last column cut
    long long recordLength = 0; // the layout's record length; records of another are counted
    InvalidValues invalid = InvalidValues::Mark;
    // When given, these rows (ascending, the records of one kind) in place of firstRow to
    // lastRow; rows past the file's are left out.
    const std::vector<std::uint32_t>* rows = nullptr;
    // When given, a record's fields are those of its kind's elements only (KindElements.h): the
    // others are left empty (null in JSON Lines), never decoded.
    const KindElements* kinds = nullptr;
    // The layout's element number (from 1) of each column, as a kind's own layout numbers its
    // columns apart from them; empty: column c is element c + 1. Errors name these numbers.
    std::vector<int> elementNumbers;
};

// What an export wrote.
struct ExportTally {
    long long records = 0;
    long long odd = 0; // of those, records whose length is not ExportOptions::recordLength
    RecordFaults faults; // found while the file was cut into records (when the exporter cut it)
};

struct ExportSource {
    const LoadedText& text;
    const Layout& layout; // the elements cut and their captions
};

// Called about every 16 MB of input with the part of the rows done (0 to 1); false cancels.
using ExportProgress = std::function<bool(double done)>;

// Raised by WriteRecords when the device refuses a write: "Cannot write the records. <reason>".
class ExportWriteError : public Error {
public:
    explicit ExportWriteError(const QString& reason);
    // The device's reason, a sentence.
    const QString& Reason() const { return reason_; }

private:
    QString reason_;
};

// Raised with InvalidValues::Fail at the first value that does not decode: "Cannot export
// record 3: element 2 "AMOUNT" does not decode (all blanks; bytes 40 40 40 40)." The records
// before it were written.
class InvalidValueError : public Error {
public:
    InvalidValueError(long long record, int element, const QString& caption,
                      std::string_view bytes, std::string_view reason);
    long long Record() const { return record_; } // from 1
    int Element() const { return element_; }     // from 1

private:
    long long record_;
    int element_;
};

// Writes the records of rows firstRow to lastRow (clamped to the file's lines; none when the
// range is empty) to `out`, on the calling thread. Returns false when cancelled. Raises
// ExportWriteError when writing fails, and InvalidValueError (after the records before it) with
// InvalidValues::Fail.
bool WriteRecords(QIODevice& out, const ExportSource& source, const ExportOptions& options,
                  const ExportProgress& progress = {}, ExportTally* tally = nullptr);

// Writes to a file through QSaveFile: a cancelled or failed export leaves no partial file and an
// existing file whole. A named pipe or a device standing at the path is written in place, never
// replaced; a folder is refused. Returns false when cancelled; raises "Cannot create file "<path>".
// <reason>" with the system's reason on failure.
bool ExportToFile(const QString& path, const ExportSource& source, const ExportOptions& options,
                  const ExportProgress& progress = {}, ExportTally* tally = nullptr);

// Writes to a file as ExportToFile does, the content made by `write` (false: cancelled).
bool WriteToFile(const QString& path, const std::function<bool(QIODevice&)>& write);

// Writes `bytes` whole to the device; raises ExportWriteError with the device's reason when it
// cannot.
void WriteAll(QIODevice& device, std::string_view bytes);

// Captions made unique for JSON keys: a repeated caption gets " (2)", " (3)" ... (a number no
// other key has); an empty (or blank) one becomes "Element N", N counted from 1.
QStringList UniqueKeys(const QStringList& captions);
// The same, names that differ only in letter case counting as the same with Qt::CaseInsensitive
// (column names of SQL engines).
QStringList UniqueKeys(const QStringList& captions, Qt::CaseSensitivity sensitivity);

// The format named on a command line: "csv", "tsv" or "jsonl" (also "jsonlines"), in any letter
// case; nothing for any other name.
std::optional<ExportFormat> ParseExportFormat(const QString& name);
// The words of --invalid: "mark", "empty" or "fail", in any letter case; nothing for any other.
std::optional<InvalidValues> ParseInvalidValues(const QString& word);

} // namespace lintavo
