// Telling a record's kind by its key: the values of each kind (text in the key's code page, hex
// bytes, numbers for numeric key elements compared by their decoded value, so packed 1C and 1F
// are both 1; ranges), the "other" kind for every key no kind names, or none (unknown).
#pragma once

#include "records/values/ElementDecoding.h"
#include "store/Layout.h"

#include <QStringList>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace lintavo {

// The kind of a record that no kind selects.
inline constexpr int UnknownKind = -1;

class KindMatcher {
public:
    explicit KindMatcher(const Layout& layout);

    int KindCount() const { return static_cast<int>(kinds_.size()); }
    // The kind of `record`: its index in layout.kinds.kinds, or UnknownKind. The first kind
    // whose values match wins; the other kind when none does.
    int KindOf(std::string_view record) const;
    // Values that can never match (a number for a text key that does not fit, a number with more
    // decimals than its element), one sentence each; they are left out.
    const QStringList& Problems() const { return problems_; }
    // The bytes of every key part of the record, one after the other (what a check shows of a
    // key no kind names).
    std::string KeyBytes(std::string_view record) const;

private:
    friend class KindClassifier;
    struct Part {
        ElementSpan span;
        ElementType type;
        int codePage = DefaultCodePage; // the key bytes' code page
        bool numeric = false;           // compared as decoded numbers
    };
    struct Bound {
        std::string bytes;  // text and hex: the bytes, padded to the part's length
        std::string number; // numeric parts: the canonical decimal
        bool isNumber = false;
    };
    struct Test {
        int part = 0; // into parts_
        Bound low;
        std::optional<Bound> high;
    };
    struct Kind {
        std::vector<std::vector<Test>> values; // any value, all of its tests
    };
    struct Scratch {
        std::vector<std::string_view> bytes;
        std::vector<std::string> numbers;
        std::vector<bool> decoded; // numbers[i] made for this record
        std::vector<bool> valid;
        DecodedValue value;
    };

    int PartIndex(const KeyPart& key, const Layout& layout);
    std::optional<Bound> MakeBound(const Part& part, const KeyValueText& text, QString& problem) const;
    int Classify(std::string_view record, Scratch& scratch) const;
    bool Passes(const Test& test, Scratch& scratch) const;

    std::vector<Part> parts_;
    std::vector<Kind> kinds_;
    int other_ = UnknownKind;
    QStringList problems_;
};

// A matcher's use on one thread over many records: the kinds of the key bytes seen are
// remembered, so a pass decodes each distinct key once. When the key's parts cover at most two
// bytes of the record, a record long enough to hold them all finds its kind in a table over
// those bytes (256 or 65,536 kinds, each told by the matcher the first time its bytes are seen).
class KindClassifier {
public:
    explicit KindClassifier(const KindMatcher& matcher);
    int KindOf(std::string_view record) {
        if (record.size() >= tableLength_) {
            const std::size_t at =
                (std::size_t{static_cast<unsigned char>(record[tableFirst_])} << tableShift_) |
                static_cast<unsigned char>(record[tableSecond_]);
            const int kind = table_[at];
            return kind != NotYet ? kind : Learn(record, at);
        }
        return KindOfByKey(record);
    }

private:
    static constexpr std::int16_t NotYet = -32768;
    int Learn(std::string_view record, std::size_t at);
    int KindOfByKey(std::string_view record);

    const KindMatcher& matcher_;
    KindMatcher::Scratch scratch_;
    // The table over the key's bytes: records of at least tableLength_ bytes (SIZE_MAX: no
    // table) are looked up by their bytes at tableFirst_ and tableSecond_ (the same for a key of
    // one byte, then tableShift_ is 0).
    std::size_t tableLength_ = static_cast<std::size_t>(-1);
    std::size_t tableFirst_ = 0;
    std::size_t tableSecond_ = 0;
    int tableShift_ = 0;
    std::vector<std::int16_t> table_;
    // Keys of at most 8 bytes (with a length byte a part) in a small table of their own.
    bool small_ = false;
    std::vector<std::uint64_t> smallKeys_; // 0: an empty slot (a key is never 0: lengths count)
    std::vector<int> smallKinds_;
    std::size_t smallUsed_ = 0;
    std::string key_;
    std::unordered_map<std::string, int> seen_;
    std::string lastKey_;
    int lastKind_ = UnknownKind;
    bool haveLast_ = false;
    bool remember_ = true;
};

// Compares two canonical decimals (see CanonicalDecimal.h): <0, 0, >0.
int CompareCanonicalDecimals(std::string_view a, std::string_view b);

// Text (UTF-8) as the bytes of a code page: UTF-8 for DefaultCodePage, the page's byte for each
// character of an EBCDIC page. Nothing when a character has no byte there.
std::optional<std::string> EncodeCodePage(std::string_view utf8, int codePage);

} // namespace lintavo
