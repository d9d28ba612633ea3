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

// What a trailer's count counts.
enum class CountScope {
    Kinds,           // the records of the kinds named (one or several)
    All,             // every record of the file
    AllButFirstLast, // every record but those of the First and Last kinds
    Blocks,          // the blocks of a file of blocked records (bdw); other formats have none
};

// The layout file's word for a scope other than Kinds ("ALL", "ALL-BUT-FIRST-LAST", "BLOCKS"),
// and the scope of such a word (letter case aside).
QString CountScopeWord(CountScope scope);
std::optional<CountScope> CountScopeOfWord(const QString& word);

struct RecordKind {
    QString name;
    std::vector<KeyPart> key; // empty: the section's key
    bool other = false;       // selects every record no other kind selects
    std::vector<KeyValue> values;
    std::vector<int> elements; // the kind's elements, numbers from 1 into the layout's
    long long length = 0;      // the kind's record length; 0 for any
    // A trailer's checks: element countElement holds a count (see CountScope); element
    // sumElement holds the exact sum of element sumOf over the records of sumKind; element
    // hashElement holds the sum of element hashOf over the records of hashKind kept to its own
    // digits (the sum modulo 10^digits, a hash total).
    int countElement = 0;
    CountScope countScope = CountScope::Kinds;
    QStringList countKinds; // CountScope::Kinds: the kinds whose records are counted
    int sumElement = 0;
    QString sumKind;
    int sumOf = 0;
    int hashElement = 0;
    QString hashKind;
    int hashOf = 0;
    bool HasChecks() const { return countElement > 0 || sumElement > 0 || hashElement > 0; }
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
    // Whether the next load of a file of this type runs Check Record Kinds and shows its
    // report: set by a copybook import that proposes checks, cleared by that first load.
    bool checkAtFirstLoad = false;

    bool Empty() const { return kinds.empty(); }
    // Whether an order rule or a trailer's check is declared.
    bool HasChecks() const;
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
