/*
 * Tells a record's kind from the bytes of its key. The matcher turns each kind's key values into
 * tests once, with bounds in the form the record's fields are compared in, and keeps equal key
 * parts of different kinds as one. To classify, it cuts every part out of the record and takes the
 * first kind with a value whose tests all pass. The classifier remembers answers by key bytes, in
 * a direct table, a small hash table or a map depending on the key's size, and asks the matcher
 * for the rest. It changes its own state as it goes, so each thread needs its own.
 */
#include "records/kinds/RecordKindMatch.h"

#include "platform/CodePage.h"
#include "records/cutting/RecordCutting.h"
#include "records/values/CanonicalDecimal.h"
#include "records/values/ElementEncoding.h"

#include <QString>

#include <algorithm>

namespace lintavo {

namespace {

// Key bytes longer than this are not remembered by a classifier.
constexpr std::size_t MaxRememberedKey = 32;
// Nor more distinct keys than this.
constexpr std::size_t MaxRememberedKeys = std::size_t{1} << 16;
// The slots of a classifier's table of short keys; at most half of them are filled.
constexpr int SmallSlotBits = 13;
// Must be a power of two: the search for a slot wraps round with a mask.
constexpr std::size_t SmallSlots = std::size_t{1} << SmallSlotBits;

// Bare values for keys of these types are compared as numbers, so different bytes that decode to
// one number match the same value.
bool IsNumericKey(const ElementType& type) {
    return type.kind == ElementKind::Zoned || type.kind == ElementKind::Packed ||
           type.kind == ElementKind::Binary;
}

QString Shown(const KeyValueText& text) {
    return QString::fromStdString(text.text);
}

} // namespace

// Orders two decimals by their text: first the sign, then the length of the whole part, then the
// characters. This relies on there being no leading zeros. For 9 and 10 the lengths 1 and 2
// decide; 1.25 and 1.3 have equal lengths, so the text decides and 1.25 is the smaller. For -10
// and -9 the order of 10 and 9 is found and turned round.
int CompareCanonicalDecimals(std::string_view a, std::string_view b) {
    const bool negativeA = !a.empty() && a.front() == '-';
    const bool negativeB = !b.empty() && b.front() == '-';
    if (negativeA != negativeB)
        return negativeA ? -1 : 1;
    if (negativeA) {
        a.remove_prefix(1);
        b.remove_prefix(1);
    }
    // Without a point find gives npos, and substr then takes the whole text.
    const std::string_view wholeA = a.substr(0, a.find('.'));
    const std::string_view wholeB = b.substr(0, b.find('.'));
    int order = 0;
    if (wholeA.size() != wholeB.size())
        order = wholeA.size() < wholeB.size() ? -1 : 1;
    else
        order = a.compare(b) < 0 ? -1 : a.compare(b) > 0 ? 1 : 0;
    return negativeA ? -order : order;
}

// Each UTF-16 unit is looked up in the page's 256 entries and its index is the byte; the lowest
// index wins when a character is there twice. A page without a table leaves the UTF-8 bytes as
// they are.
std::optional<std::string> EncodeCodePage(std::string_view utf8, int codePage) {
    const char16_t* table = CodePageTable(codePage);
    if (!table)
        return std::string(utf8);
    std::string bytes;
    const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    for (const QChar c : text) {
        const char16_t* at = std::find(table, table + 256, c.unicode());
        if (at == table + 256)
            return std::nullopt;
        bytes.push_back(static_cast<char>(at - table));
    }
    return bytes;
}

// Each kind is kept at its index in the layout even when all its values are left out, because
// Classify returns that index as the kind.
KindMatcher::KindMatcher(const Layout& layout) {
    const RecordKinds& kinds = layout.kinds;
    for (std::size_t k = 0; k < kinds.kinds.size(); ++k) {
        const RecordKind& kind = kinds.kinds[k];
        Kind made;
        if (kind.other)
            other_ = static_cast<int>(k);
        // All parts of the kind are entered before its values are read, so parts_ does not grow
        // while the loop below holds a reference into it.
        std::vector<int> parts;
        for (const KeyPart& key : kinds.KeyOf(kind))
            parts.push_back(PartIndex(key, layout));
        for (const KeyValue& value : kind.values) {
            if (value.size() != parts.size())
                continue; // the reader refuses these
            std::vector<Test> tests;
            bool usable = true;
            for (std::size_t p = 0; p < parts.size() && usable; ++p) {
                const Part& part = parts_[static_cast<std::size_t>(parts[p])];
                QString problem;
                Test test;
                test.part = parts[p];
                std::optional<Bound> low = MakeBound(part, value[p].low, problem);
                std::optional<Bound> high;
                if (low && value[p].high)
                    high = MakeBound(part, *value[p].high, problem);
                // A bare 10 THRU a hex value on a packed key gives a number and a byte string,
                // which have no common order.
                if (low && high && low->isNumber != high->isNumber) {
                    problem = QStringLiteral("the range %1 THRU %2 mixes a number and bytes")
                                  .arg(Shown(value[p].low), Shown(*value[p].high));
                    // An empty high where the value has one is what the check below takes as
                    // failure.
                    high.reset();
                } else if (low && high &&
                           (low->isNumber ? CompareCanonicalDecimals(low->number, high->number) > 0
                                          : std::string_view(low->bytes) > std::string_view(high->bytes))) {
                    problem = QStringLiteral("the range %1 THRU %2 runs backwards: it selects nothing")
                                  .arg(Shown(value[p].low), Shown(*value[p].high));
                    high.reset();
                }
                // One bad part drops the whole value: with fewer tests it would select more
                // records than it was written for.
                if (!low || (value[p].high && !high)) {
                    problems_ << QStringLiteral("kind %1: %2; the value is left out").arg(kind.name, problem);
                    usable = false;
                    break;
                }
                test.low = *low;
                test.high = high;
                tests.push_back(test);
            }
            if (usable)
                made.values.push_back(tests);
        }
        kinds_.push_back(made);
    }
}

// Returns the position of an equal part already entered, or enters a new one, so that a field
// shared by several kinds is cut and decoded once a record. Element numbers count from 1; a key
// whose number is outside the layout is read by its start and length instead.
int KindMatcher::PartIndex(const KeyPart& key, const Layout& layout) {
    Part part;
    if (key.element > 0 && key.element <= static_cast<int>(layout.elements.size())) {
        part.span = layout.elements[static_cast<std::size_t>(key.element - 1)];
        part.type = layout.types[static_cast<std::size_t>(key.element - 1)];
    } else {
        part.span = {key.start, key.length};
    }
    part.codePage = EffectiveCodePage(part.type, layout.codePage);
    part.numeric = IsNumericKey(part.type);
    for (std::size_t i = 0; i < parts_.size(); ++i)
        if (parts_[i].span.start == part.span.start && parts_[i].span.width == part.span.width &&
            parts_[i].type == part.type && parts_[i].codePage == part.codePage)
            return static_cast<int>(i);
    parts_.push_back(part);
    return static_cast<int>(parts_.size()) - 1;
}

// Makes one end of a test: a canonical number for a bare value of a numeric key, else the bytes to
// compare. On failure it fills the problem text and returns nothing.
std::optional<KindMatcher::Bound> KindMatcher::MakeBound(const Part& part,
                                                         const KeyValueText& text,
                                                         QString& problem) const {
    Bound bound;
    if (text.form == KeyValueForm::Hex) {
        bound.bytes = text.text;
    } else if (part.numeric && text.form == KeyValueForm::Bare) {
        const std::optional<DecimalDigits> digits = ParseDecimal(text.text, part.type.scale);
        if (!digits) {
            problem = QStringLiteral("\"%1\" is no number of the key's scale (%2)")
                          .arg(Shown(text))
                          .arg(part.type.scale);
            return std::nullopt;
        }
        // Passes compares numbers as text for equality, so the value has to be written in the same
        // form as the decoded field.
        bound.number = CanonicalDecimal(digits->digits, digits->negative, part.type.scale);
        bound.isNumber = true;
        // Returns before the width check, which concerns bytes and not digits.
        return bound;
    } else if (part.type.kind == ElementKind::National) {
        const QString shown = Shown(text);
        for (const QChar c : shown) {
            // Two bytes a unit, the high one first: the letter A becomes 00 41.
            bound.bytes.push_back(static_cast<char>(c.unicode() >> 8));
            bound.bytes.push_back(static_cast<char>(c.unicode() & 0xFF));
        }
    } else {
        const std::optional<std::string> bytes = EncodeCodePage(text.text, part.codePage);
        if (!bytes) {
            problem = QStringLiteral("\"%1\" has a character that code page %2 lacks")
                          .arg(Shown(text), CodePageName(part.codePage));
            return std::nullopt;
        }
        bound.bytes = *bytes;
    }
    const auto width = static_cast<std::size_t>(std::max(part.span.width, 0));
    // Also keeps the unsigned subtraction in the padding below from wrapping round.
    if (bound.bytes.size() > width) {
        problem = QStringLiteral("\"%1\" is longer than the key's %2 bytes").arg(Shown(text)).arg(width);
        return std::nullopt;
    }
    // Text shorter than its key is padded with blanks, as a field is.
    const char blank = part.type.kind == ElementKind::Hex ? '\0'
                       : IsEbcdic(part.codePage)          ? '\x40'
                                                          : ' ';
    // Byte strings match only at equal length: AB for a four-byte EBCDIC key becomes C1 C2 40 40.
    if (text.form != KeyValueForm::Hex && part.type.kind != ElementKind::National)
        bound.bytes.append(width - bound.bytes.size(), blank);
    return bound;
}

// Numbers are decoded at the first test that needs them and kept in the scratch for the record's
// other tests, failures included. Ranges include both ends.
bool KindMatcher::Passes(const Test& test, Scratch& scratch) const {
    const auto p = static_cast<std::size_t>(test.part);
    const Part& part = parts_[p];
    if (test.low.isNumber) {
        if (!scratch.decoded[p]) {
            scratch.decoded[p] = true;
            // A key the record holds in part (or not at all) is no number.
            DecodeCutElement(scratch.bytes[p], part.span.width, part.type, part.codePage,
                             scratch.value);
            scratch.valid[p] = scratch.value.status != ValueStatus::Invalid;
            if (scratch.valid[p])
                scratch.numbers[p] = scratch.value.text;
        }
        // Checked before the number is read, as the entry may still hold an earlier record's text.
        if (!scratch.valid[p])
            return false;
        const std::string& number = scratch.numbers[p];
        if (!test.high)
            return number == test.low.number;
        return CompareCanonicalDecimals(number, test.low.number) >= 0 &&
               CompareCanonicalDecimals(number, test.high->number) <= 0;
    }
    const std::string_view bytes = scratch.bytes[p];
    if (!test.high)
        return bytes == test.low.bytes;
    // string_view compares bytes as unsigned, so C1 comes after 40.
    return bytes >= std::string_view(test.low.bytes) && bytes <= std::string_view(test.high->bytes);
}

// The scratch is reused from record to record to spare allocations; clearing the decoded flags is
// what makes the old numbers count as stale.
int KindMatcher::Classify(std::string_view record, Scratch& scratch) const {
    const std::size_t parts = parts_.size();
    scratch.bytes.resize(parts);
    scratch.numbers.resize(parts);
    scratch.decoded.assign(parts, false);
    scratch.valid.resize(parts);
    for (std::size_t p = 0; p < parts; ++p)
        scratch.bytes[p] = ExtractElement(record, parts_[p].span.start, parts_[p].span.width);
    // The order of the kinds matters: where values of two kinds overlap, the earlier kind gets the
    // record. The kind for all others is taken only after every value has failed.
    for (std::size_t k = 0; k < kinds_.size(); ++k)
        for (const std::vector<Test>& value : kinds_[k].values)
            if (std::all_of(value.begin(), value.end(),
                            [&](const Test& test) { return Passes(test, scratch); }))
                return static_cast<int>(k);
    return other_;
}

std::string KindMatcher::KeyBytes(std::string_view record) const {
    std::string bytes;
    for (const Part& part : parts_)
        bytes.append(ExtractElement(record, part.span.start, part.span.width));
    return bytes;
}

int KindMatcher::KindOf(std::string_view record) const {
    Scratch scratch;
    return Classify(record, scratch);
}

// Chooses how answers are remembered from the size of the key. Parts that cover one or two
// distinct bytes get a table with an entry for each combination, 256 or 65536. A part of width 2
// at start 5 covers offsets 4 and 5, so records need 6 bytes for the table to apply.
KindClassifier::KindClassifier(const KindMatcher& matcher) : matcher_(matcher) {
    std::size_t bytes = 0;
    // The record's bytes the key parts cover (as ExtractElement cuts them), and the length a
    // record needs to hold every part whole.
    std::vector<std::size_t> covered;
    std::size_t length = 0;
    for (const KindMatcher::Part& part : matcher_.parts_) {
        // One more byte a part for its length, which both key forms store: two parts of 3 bytes
        // take 8 and just fit one word.
        bytes += static_cast<std::size_t>(std::max(part.span.width, 0)) + 1;
        if (part.span.width <= 0)
            continue;
        const auto first = static_cast<std::size_t>(std::max(part.span.start, 1)) - 1;
        const auto width = static_cast<std::size_t>(part.span.width);
        // Collecting stops at three bytes, which is enough to rule the table out; overlapping
        // parts count a byte once.
        for (std::size_t at = first; at < first + width && covered.size() <= 2; ++at)
            if (std::find(covered.begin(), covered.end(), at) == covered.end())
                covered.push_back(at);
        length = std::max(length, first + width);
    }
    // The limit on kinds keeps every kind within the table's 16-bit entries.
    if (!covered.empty() && covered.size() <= 2 && matcher_.kinds_.size() < 32767) {
        std::sort(covered.begin(), covered.end());
        tableFirst_ = covered.front();
        tableSecond_ = covered.back();
        tableShift_ = covered.size() == 2 ? 8 : 0;
        tableLength_ = length;
        table_.assign(std::size_t{1} << (8 * covered.size()), NotYet);
    }
    remember_ = bytes <= MaxRememberedKey;
    small_ = bytes <= sizeof(std::uint64_t) && !matcher_.parts_.empty();
    if (small_) {
        // Zero marks a free slot.
        smallKeys_.assign(SmallSlots, 0);
        smallKinds_.assign(SmallSlots, UnknownKind);
    }
}

// Replaces the entry's NotYet with the kind, so that it is worked out once. Shorter records must
// not come here: a part cut short can give another kind for the same entry.
int KindClassifier::Learn(std::string_view record, std::size_t at) {
    // Every part lies whole in the record: its kind is the kind of these bytes.
    const int kind = matcher_.Classify(record, scratch_);
    table_[at] = static_cast<std::int16_t>(kind);
    return kind;
}

int KindClassifier::KindOfByKey(std::string_view record) {
    if (small_) {
        // The key's bytes, each part after its length, in one word.
        std::uint64_t key = 0;
        for (const KindMatcher::Part& part : matcher_.parts_) {
            const std::string_view bytes = ExtractElement(record, part.span.start, part.span.width);
            // The length plus 1 keeps the key from being zero and parts of different lengths
            // apart: C1 C2 gives 03 C1 C2, while a part cut to C1 gives 02 C1.
            key = (key << 8) | (bytes.size() + 1);
            for (const char c : bytes)
                key = (key << 8) | static_cast<unsigned char>(c);
        }
        // The top 13 bits of the product are the slot, from 0 to 8191.
        std::size_t slot = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ULL) >> (64 - SmallSlotBits));
        // The search ends because at least half of the slots stay free.
        while (smallKeys_[slot] != 0) {
            if (smallKeys_[slot] == key)
                return smallKinds_[slot];
            slot = (slot + 1) & (SmallSlots - 1);
        }
        const int kind = matcher_.Classify(record, scratch_);
        // Once 4096 keys are held, they are still found, and a new key is classified each time it
        // comes.
        if (smallUsed_ < SmallSlots / 2) {
            smallKeys_[slot] = key;
            smallKinds_[slot] = kind;
            ++smallUsed_;
        }
        return kind;
    }
    if (!remember_)
        return matcher_.Classify(record, scratch_);
    key_.clear();
    for (const KindMatcher::Part& part : matcher_.parts_) {
        const std::string_view bytes = ExtractElement(record, part.span.start, part.span.width);
        // The length fits in one byte, since keys remembered here take at most 32 bytes in all.
        key_.push_back(static_cast<char>(bytes.size()));
        key_.append(bytes);
    }
    // Records of a kind often come in runs: the last key first.
    if (haveLast_ && key_ == lastKey_)
        return lastKind_;
    int kind = 0;
    if (const auto found = seen_.find(key_); found != seen_.end()) {
        kind = found->second;
    } else {
        kind = matcher_.Classify(record, scratch_);
        // A full map takes no more keys, but a run of one new key is still answered by the last
        // key.
        if (seen_.size() < MaxRememberedKeys)
            seen_.emplace(key_, kind);
    }
    lastKey_ = key_;
    lastKind_ = kind;
    haveLast_ = true;
    return kind;
}

} // namespace lintavo
