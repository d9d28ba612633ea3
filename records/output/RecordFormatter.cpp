#include "records/output/RecordFormatter.h"

#include "platform/Text.h"
#include "records/values/CellText.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace lintavo {

namespace {

// What a byte asks of each format, one bit per need.
enum ByteNeed : unsigned char {
    HighByte = 1,   // 0x80 and above: UTF-8 or Latin-1
    CsvQuote = 2,   // the field must be quoted
    TsvReplace = 4, // written as a blank
    JsonEscape = 8, // escaped in a JSON string
};

constexpr std::array<unsigned char, 256> MakeNeeds() {
    std::array<unsigned char, 256> needs{};
    for (int c = 0; c < 256; ++c) {
        unsigned char need = 0;
        if (c >= 0x80)
            need |= HighByte;
        if (c == ',' || c == '"' || c == '\r' || c == '\n')
            need |= CsvQuote;
        if (c == '\t' || c == '\r' || c == '\n')
            need |= TsvReplace;
        if (c < 0x20 || c == '"' || c == '\\')
            need |= JsonEscape;
        needs[static_cast<std::size_t>(c)] = need;
    }
    return needs;
}
constexpr std::array<unsigned char, 256> Needs = MakeNeeds();

unsigned NeedsOf(std::string_view bytes) {
    unsigned needs = 0;
    for (const char c : bytes)
        needs |= Needs[static_cast<unsigned char>(c)];
    return needs;
}

std::string_view WithoutTrailingBlanks(std::string_view field) {
    const std::size_t end = field.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view{} : field.substr(0, end + 1);
}

std::string_view WithoutLeadingBlanks(std::string_view field) {
    const std::size_t start = field.find_first_not_of(' ');
    return start == std::string_view::npos ? std::string_view{} : field.substr(start);
}

void AppendCsv(std::string& out, std::string_view field, unsigned needs) {
    if (!(needs & CsvQuote)) {
        out.append(field);
        return;
    }
    out += '"';
    for (const char c : field) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

void AppendTsv(std::string& out, std::string_view field, unsigned needs) {
    if (!(needs & TsvReplace)) {
        out.append(field);
        return;
    }
    for (const char c : field)
        out += (c == '\t' || c == '\r' || c == '\n') ? ' ' : c;
}

void AppendJson(std::string& out, std::string_view field, unsigned needs) {
    out += '"';
    if (!(needs & JsonEscape)) {
        out.append(field);
    } else {
        static constexpr char Hex[] = "0123456789ABCDEF";
        for (const char c : field) {
            const auto byte = static_cast<unsigned char>(c);
            if (c == '"' || c == '\\') {
                out += '\\';
                out += c;
            } else if (byte < 0x20) {
                out += "\\u00";
                out += Hex[byte >> 4];
                out += Hex[byte & 0xF];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

// Appends one field of UTF-8 text in the format, whose bytes need `needs`.
void AppendText(std::string& out, std::string_view field, ExportFormat format, unsigned needs) {
    switch (format) {
    case ExportFormat::Csv:
        AppendCsv(out, field, needs);
        break;
    case ExportFormat::Tsv:
        AppendTsv(out, field, needs);
        break;
    case ExportFormat::JsonLines:
        AppendJson(out, field, needs);
        break;
    }
}

// Appends one field in the format, turned into UTF-8 first when it is not.
void AppendField(std::string& out, std::string_view field, ExportFormat format,
                 std::string& scratch) {
    const unsigned needs = NeedsOf(field);
    if (needs & HighByte) {
        // As the grid shows the field; the special characters are all ASCII, so the needs stay.
        scratch.clear();
        AppendShownAsUtf8(scratch, field);
        field = scratch;
    }
    AppendText(out, field, format, needs);
}

} // namespace

bool IsJsonNumber(std::string_view text) {
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t from = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i;
        return i - from;
    };
    if (i < text.size() && text[i] == '-')
        ++i;
    const std::size_t intFrom = i;
    const std::size_t intDigits = digits();
    if (intDigits == 0 || (intDigits > 1 && text[intFrom] == '0'))
        return false;
    if (i < text.size() && text[i] == '.') {
        ++i;
        if (digits() == 0)
            return false;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        if (digits() == 0)
            return false;
    }
    return i == text.size();
}

RecordFormatter::RecordFormatter(const Layout& layout, const ExportOptions& options)
    : layout_(layout.elements), types_(layout.types), codePage_(layout.codePage),
      captions_(layout.captions), options_(options) {
    const int allColumns = layout.CutColumns();
    const QStringList& captions = layout.captions;
    plain_.assign(static_cast<std::size_t>(allColumns), 0);
    fast_.resize(static_cast<std::size_t>(allColumns));
    lastColumn_ = options.lastColumn < 0 ? allColumns
                                         : std::clamp(options.lastColumn + 1, 0, allColumns);
    firstColumn_ = std::clamp(options.firstColumn, 0, lastColumn_);
    allFast_ = lastColumn_ > firstColumn_;
    for (int c = 0; c < allColumns; ++c) {
        const auto k = static_cast<std::size_t>(c);
        plain_[k] = IsPlainText(types_[k], codePage_);
        if (c < firstColumn_ || c >= lastColumn_)
            continue;
        if (!plain_[k]) {
            allPlain_ = false;
            fast_[k] = FastFieldWriter(types_[k], codePage_, options);
        }
        if (!fast_[k].Writes())
            allFast_ = false;
        else
            fastRoom_ += fast_[k].MaxSize(static_cast<std::size_t>(std::max(layout_[k].width, 0)));
        if (NeedsWholeBytes(types_[k]) && layout_[k].width > 0)
            wholeEnd_ =
                std::max(wholeEnd_, static_cast<std::size_t>(std::max(layout_[k].start, 1)) - 1 +
                                        static_cast<std::size_t>(layout_[k].width));
    }
    if (!layout.odoTables.empty()) {
        // Where the elements lie differs from record to record: no fixed-place fast path.
        odo_ = true;
        odoLayout_ = layout;
        allPlain_ = allFast_ = false;
    }
    heldColumns_ = options.kinds ? options.kinds->Columns() : 0;
    json_ = options.format == ExportFormat::JsonLines;
    separator_ = options.format == ExportFormat::Csv ? ',' : '\t';
    recordEnd_ = json_ ? (lastColumn_ > firstColumn_ ? "}\n" : "{}\n")
                       : (options.format == ExportFormat::Csv ? "\r\n" : "\n");
    // The most a record without special bytes can take: every field whole, with what goes
    // around it.
    plainRoom_ = recordEnd_.size();
    for (int c = firstColumn_; c < lastColumn_; ++c) {
        plainRoom_ += 1;
        widthSum_ += static_cast<unsigned long long>(
            std::max(layout_[static_cast<std::size_t>(c)].width, 0));
    }
    std::string scratch;
    if (json_) {
        // The keys are those of all the layout's columns, so a part of the columns keeps their
        // names.
        QStringList names = captions.mid(0, allColumns);
        while (names.size() < allColumns)
            names.append(QString());
        const QStringList keys = UniqueKeys(names);
        prefixes_.resize(static_cast<std::size_t>(firstColumn_));
        for (int c = firstColumn_; c < lastColumn_; ++c) {
            std::string prefix = c == firstColumn_ ? "{" : ", ";
            AppendField(prefix, ToView(keys[c].toUtf8()), ExportFormat::JsonLines, scratch);
            prefix += ": ";
            plainRoom_ += prefix.size() + 2;
            prefixes_.push_back(std::move(prefix));
        }
    } else if (options.header) {
        for (int c = firstColumn_; c < lastColumn_; ++c) {
            if (c > firstColumn_)
                header_ += separator_;
            const QByteArray caption = c < captions.size() ? captions[c].toUtf8() : "";
            AppendField(header_, ToView(caption), options.format, scratch);
        }
        header_ += recordEnd_;
    }
    fastRoom_ += recordEnd_.size();
    for (int c = firstColumn_; c < lastColumn_; ++c)
        fastRoom_ += json_ ? prefixes_[static_cast<std::size_t>(c)].size() : 1;
}

std::string_view RecordFormatter::Field(std::string_view line, int column) const {
    return Field(line, layout_[static_cast<std::size_t>(column)]);
}

std::string_view RecordFormatter::Field(std::string_view line, const ElementSpan& span) const {
    std::string_view field = ExtractElement(line, span.start, span.width);
    if (options_.trim)
        field = WithoutTrailingBlanks(field);
    if (options_.trimLeading)
        field = WithoutLeadingBlanks(field);
    return field;
}

void RecordFormatter::AppendPlainRecord(std::string& out, std::string_view line,
                                        const std::uint8_t* held) const {
    // Written straight into room made for the longest such record.
    const std::size_t old = out.size();
    // A field is at most as long as its width and as the line.
    const auto columns = static_cast<unsigned long long>(lastColumn_ - firstColumn_);
    out.resize(old + plainRoom_ +
               static_cast<std::size_t>(std::min(widthSum_, columns * line.size())));
    char* const begin = out.data() + old;
    char* at = begin;
    const auto put = [&at](std::string_view bytes) {
        if (!bytes.empty()) // an empty field may have no bytes at all
            std::memcpy(at, bytes.data(), bytes.size());
        at += bytes.size();
    };
    for (int c = firstColumn_; c < lastColumn_; ++c) {
        const std::string_view field = Foreign(held, c) ? std::string_view{} : Field(line, c);
        if (json_) {
            put(prefixes_[static_cast<std::size_t>(c)]);
            *at++ = '"';
            put(field);
            *at++ = '"';
        } else {
            if (c > firstColumn_)
                *at++ = separator_;
            put(field);
        }
    }
    put(recordEnd_);
    out.resize(old + static_cast<std::size_t>(at - begin));
}

bool RecordFormatter::AppendFastRecord(std::string& out, std::string_view line,
                                       const std::uint8_t* held) const {
    const std::size_t old = out.size();
    out.resize(old + fastRoom_);
    char* at = out.data() + old;
    // Taken once: the bytes written through `at` may alias anything, so members read in the
    // loop would be read again for every field.
    const ElementSpan* const spans = layout_.data();
    const FastFieldWriter* const writers = fast_.data();
    const std::string* const prefixes = prefixes_.data();
    const bool json = json_;
    const char separator = separator_;
    const int first = firstColumn_;
    const int last = lastColumn_;
    for (int c = first; c < last; ++c) {
        const auto k = static_cast<std::size_t>(c);
        if (json) {
            const std::string& prefix = prefixes[k];
            CopySmall(at, prefix.data(), prefix.size());
            at += prefix.size();
        } else if (c > first) {
            *at++ = separator;
        }
        if (Foreign(held, c))
            continue; // an empty field
        at = writers[k].Write(at, ExtractElement(line, spans[k].start, spans[k].width));
        if (!at) {
            out.resize(old);
            return false;
        }
    }
    CopySmall(at, recordEnd_.data(), recordEnd_.size());
    at += recordEnd_.size();
    out.resize(static_cast<std::size_t>(at - out.data()));
    return true;
}

bool RecordFormatter::AppendInvalid(std::string& out, std::string_view bytes,
                                    std::string_view reason, std::string& mark) const {
    switch (options_.invalid) {
    case InvalidValues::Fail:
        return false;
    case InvalidValues::Empty:
        if (json_)
            out += "null";
        return true;
    case InvalidValues::Mark:
        mark.clear();
        AppendInvalidMark(mark, bytes, reason);
        AppendText(out, mark, options_.format, NeedsOf(mark));
        return true;
    }
    return true;
}

int RecordFormatter::AppendOdoRecord(std::string& out, std::string_view line,
                                     FormatScratch& scratch, const std::uint8_t* held) const {
    OdoCut& cut = scratch.cut;
    CutOdoRecord(line, odoLayout_, cut);
    for (int c = firstColumn_; c < lastColumn_; ++c) {
        const auto k = static_cast<std::size_t>(c);
        if (json_)
            out.append(prefixes_[k]);
        else if (c > firstColumn_)
            out += separator_;
        const ElementSpan& span = cut.spans[k];
        if (cut.absent[k] || Foreign(held, c)) {
            if (json_)
                out += "null";
        } else if (c == cut.badCountElement) {
            if (!AppendInvalid(out, ExtractElement(line, span.start, span.width), cut.reason, scratch.text))
                return c;
        } else if (plain_[k]) {
            AppendField(out, Field(line, span), options_.format, scratch.text);
        } else if (!AppendDecoded(out, line, c, span, scratch)) {
            return c;
        }
    }
    out.append(recordEnd_);
    return -1;
}

bool RecordFormatter::AppendDecoded(std::string& out, std::string_view line, int column,
                                    FormatScratch& scratch) const {
    return AppendDecoded(out, line, column, layout_[static_cast<std::size_t>(column)], scratch);
}

bool RecordFormatter::AppendDecoded(std::string& out, std::string_view line, int column,
                                    const ElementSpan& span, FormatScratch& scratch) const {
    const auto k = static_cast<std::size_t>(column);
    const ElementType& type = types_[k];
    // The bytes whole: a blank is part of a typed value's bytes (0x40 in a packed number).
    const std::string_view bytes = ExtractElement(line, span.start, span.width);
    const ElementHeld held = HeldOf(type, bytes.size(), span.width);
    if (held == ElementHeld::None) {
        // Absent, as an occurrence past its count.
        if (json_)
            out += "null";
        return true;
    }
    if (held == ElementHeld::Whole && fast_[k].TryAppend(out, bytes))
        return true;
    DecodedValue& value = scratch.value;
    // An edited number goes out as the number it reads as, not as its characters.
    DecodeCutElement(bytes, span.width, type, codePage_, value, true);
    if (value.status == ValueStatus::Invalid)
        return AppendInvalid(out, bytes, value.reason, scratch.text);
    std::string_view text = value.text;
    if (type.IsNumber() || type.IsEdited()) {
        // The canonical text: digits, '-', '.', and for floating point 'e', '+', "NaN" and
        // "Infinity"; nothing any format quotes or escapes.
        if (json_ && !IsJsonNumber(text))
            AppendJson(out, text, NeedsOf(text));
        else
            out.append(text);
        return true;
    }
    if (options_.trim)
        text = WithoutTrailingBlanks(text);
    if (options_.trimLeading)
        text = WithoutLeadingBlanks(text);
    AppendText(out, text, options_.format, NeedsOf(text));
    return true;
}

int RecordFormatter::AppendRecord(std::string& out, std::string_view line,
                                  FormatScratch& scratch, const std::uint8_t* held) const {
    if (odo_)
        return AppendOdoRecord(out, line, scratch, held);
    // A record that leaves out columns writes "null" for them in JSON Lines, which the room
    // the quick ways make does not count on.
    const bool quick = !held || !json_;
    // Most records are plain ASCII without a byte any format treats specially: their fields go
    // out as they are, without looking at each field's bytes again.
    if (quick && allPlain_ && NeedsOf(line) == 0) {
        AppendPlainRecord(out, line, held);
        return -1;
    }
    // Most records of typed columns hold common values only.
    // A record that ends inside a number goes the slow way, which says so.
    if (quick && allFast_ && line.size() >= wholeEnd_ && AppendFastRecord(out, line, held))
        return -1;
    for (int c = firstColumn_; c < lastColumn_; ++c) {
        if (json_)
            out.append(prefixes_[static_cast<std::size_t>(c)]);
        else if (c > firstColumn_)
            out += separator_;
        if (Foreign(held, c)) {
            if (json_)
                out += "null";
        } else if (plain_[static_cast<std::size_t>(c)])
            AppendField(out, Field(line, c), options_.format, scratch.text);
        else if (!AppendDecoded(out, line, c, scratch))
            return c;
    }
    out.append(recordEnd_);
    return -1;
}

InvalidValueError RecordFormatter::Failure(std::string_view line, long long row,
                                           int column) const {
    const auto k = static_cast<std::size_t>(column);
    // The layout's number of the element, as the grid's tooltips give it.
    const int element = k < options_.elementNumbers.size() ? options_.elementNumbers[k] : column + 1;
    ElementSpan span = layout_[k];
    if (odo_) {
        OdoCut cut;
        CutOdoRecord(line, odoLayout_, cut);
        span = cut.spans[k];
        if (column == cut.badCountElement) {
            const std::string_view bytes = ExtractElement(line, span.start, span.width);
            return InvalidValueError(row + 1, element, captions_.value(column), bytes,
                                     cut.reason);
        }
    }
    const std::string_view bytes = ExtractElement(line, span.start, span.width);
    DecodedValue value;
    DecodeCutElement(bytes, span.width, types_[k], codePage_, value, true);
    return InvalidValueError(row + 1, element, captions_.value(column), bytes, value.reason);
}

} // namespace lintavo
