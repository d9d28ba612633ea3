// The kinds of record a file may hold (a header, details and a trailer; or company, person and
// address records), told apart by a key: each kind has a name, the key values that select it and
// its own elements. Plain data as the layout file's [RecordKinds] section gives it (see
// RecordKindsSection.h); records/kinds/RecordKindMatch.h tells a record's kind.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <vector>

namespace lintavo {

// One part of a key: an element (its bytes and type), or bytes at a start and length.
struct KeyPart {
    int element = 0; // from 1; 0: the bytes below, read as text in the layout's code page
    int start = 0;   // from 1
    int length = 0;
    bool operator==(const KeyPart&) const = default;
};

// A value as written: a bare word (a number for a numeric key part, text otherwise), quoted
// text ('H' or "H") or hex (X'C8', its bytes kept here).
enum class KeyValueForm { Bare, Quoted, Hex };

struct KeyValueText {
    KeyValueForm form = KeyValueForm::Bare;
    std::string text; // UTF-8; for Hex the bytes
    bool operator==(const KeyValueText&) const = default;
};

// A value of one key part, or a range of them ("1 THRU 9").
struct KeyValuePart {
    KeyValueText low;
    std::optional<KeyValueText> high;
    bool operator==(const KeyValuePart&) const = default;
};

// A value of the whole key: one part for each key part.
using KeyValue = std::vector<KeyValuePart>;

struct RecordKind {
    QString name;
    std::vector<KeyPart> key; // empty: the section's key
    bool other = false;       // selects every record no other kind selects
    std::vector<KeyValue> values;
    std::vector<int> elements; // the kind's elements, numbers from 1 into the layout's
    long long length = 0;      // the kind's record length; 0 for any
    // A trailer's checks: element countElement holds the number of records of kind countKind;
    // element sumElement holds the exact sum of element sumOf over the records of sumKind.
    int countElement = 0;
    QString countKind;
    int sumElement = 0;
    QString sumKind;
    int sumOf = 0;
    bool operator==(const RecordKind&) const = default;
};

// The longest START:LENGTH key part: a key's values are padded to its length.
constexpr int MaxKeyPartLength = 65536;

// The most kinds a layout holds: a record's kind is kept in one byte.
constexpr int MaxRecordKinds = 250;

struct RecordKinds {
    std::vector<KeyPart> key; // the key of every kind that gives none of its own
    std::vector<RecordKind> kinds;
    // The order rule: exactly one record of kind `first`, the file's first; of `last`, its last.
    QString first;
    QString last;

    bool Empty() const { return kinds.empty(); }
    const std::vector<KeyPart>& KeyOf(const RecordKind& kind) const {
        return kind.key.empty() ? key : kind.key;
    }
    // The kind of that name (letter case aside), or -1.
    int Find(const QString& name) const;
    QStringList Names() const;
    bool operator==(const RecordKinds&) const = default;
};

// "3" (element 3) or "1:2" (2 bytes from byte 1), parts joined by "+": "1:1+4". Nothing, and
// `problem` set, for anything else.
std::optional<std::vector<KeyPart>> ParseKeyParts(const QString& text, QString* problem = nullptr);
QString FormatKeyParts(const std::vector<KeyPart>& parts);

// Values separated by commas; the parts of a value for a key of several parts by "/"; a range as
// "LOW THRU HIGH". A word is bare (1, H, -5.20), quoted ('H', "a b", a quote doubled inside) or
// hex (X'C8'). "OTHER" alone sets `other`.
struct ParsedKindValues {
    std::vector<KeyValue> values;
    bool other = false;
    QString problem; // empty when read
};
ParsedKindValues ParseKindValues(const QString& text);
QString FormatKindValues(const std::vector<KeyValue>& values, bool other);

// "1,2,5-9": element numbers from 1, at most `maxElement`.
std::optional<std::vector<int>> ParseElementList(const QString& text, int maxElement,
                                                 QString* problem = nullptr);
QString FormatElementList(const std::vector<int>& elements);

} // namespace lintavo
