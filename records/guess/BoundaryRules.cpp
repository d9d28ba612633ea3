#include "records/guess/BoundaryRules.h"

#include <algorithm>
#include <map>

namespace lintavo {

namespace {

constexpr double Almost = 0.99;

bool IsBlankColumn(const ColumnStats& s) {
    return s.covering > 0 && s.blank >= 0.995;
}
// Digits wherever the column is used, and used in most records.
bool IsDigitColumn(const ColumnStats& s) {
    return s.covering > 0 && s.blank <= 0.5 && s.digit >= 0.95 * (1.0 - s.blank);
}
// A column that holds a sign in every record: two punctuation bytes, '+' and '-' (a
// constant one is a separator, a decimal point or a dash).
bool IsSignColumn(const ColumnStats& s) {
    return s.covering > 0 && s.punct >= 0.98 && s.distinct == 2;
}
// A point or comma in the same place in every record.
bool IsPointColumn(const ColumnStats& s) {
    return s.covering > 0 && s.topShare >= 0.98 && (s.top == '.' || s.top == ',' || s.top == 0x4B ||
                                                    s.top == 0x6B);
}
// Whether the sign at q ends the number before it rather than leading the digits after it: no
// digits follow, or it follows decimals (a point two or three digits back) and the number
// before has no sign in front of it.
bool SignTrails(const std::vector<ColumnStats>& stats, int q) {
    const int width = static_cast<int>(stats.size());
    if (q + 1 >= width || stats[q + 1].digit < 0.9)
        return true;
    // The number before has its sign in front already: this one leads the next. (A second
    // point is another number's: the search stops there. A sign found there that itself ends
    // the number before it is not in front: "51.46+64032139.73-0000480".)
    int first = q - 1, points = 0;
    while (first >= 0 && (stats[first].digit >= 0.9 || IsPointColumn(stats[first]))) {
        if (IsPointColumn(stats[first]) && ++points > 1)
            break;
        --first;
    }
    if (first >= 0 && first < q - 1 && points <= 1 && IsSignColumn(stats[first]) &&
        !SignTrails(stats, first))
        return false;
    for (const int decimals : {2, 3})
        if (q > decimals && IsPointColumn(stats[q - decimals - 1]) &&
            stats[q - 1].digit >= 0.9)
            return true;
    return false;
}
// Whether, in the samples, a digit follows a sign at p clearly more often than it follows a blank
// there: the sign leads the number after it (a right-aligned signed amount) or joins two parts
// of one field (a ZIP+4 code), rather than ending the number before it.
bool DigitsFollowTheSign(const std::vector<std::string>* samples, int p) {
    if (!samples)
        return false;
    std::size_t signs = 0, signDigits = 0, blanks = 0, blankDigits = 0;
    const auto at = static_cast<std::size_t>(p);
    for (const std::string& record : *samples) {
        if (record.size() <= at + 1)
            continue;
        const bool digit = record[at + 1] >= '0' && record[at + 1] <= '9';
        if (record[at] == '-' || record[at] == '+') {
            ++signs;
            signDigits += digit;
        } else if (record[at] == ' ') {
            ++blanks;
            blankDigits += digit;
        }
    }
    if (signs == 0)
        return false;
    const double afterSign = static_cast<double>(signDigits) / static_cast<double>(signs);
    const double afterBlank =
        blanks ? static_cast<double>(blankDigits) / static_cast<double>(blanks) : 0.0;
    return afterSign >= 0.9 && afterSign - afterBlank >= 0.2;
}
// A sign that stands blank for plus: blanks and '-' (or '+') only, both seen.
bool IsBlankOrSignColumn(const ColumnProfile& profile, int p, const ColumnStats& s, bool ebcdic) {
    const double covering = static_cast<double>(profile.Covering(p));
    if (covering <= 0 || s.blank < 0.005)
        return false;
    const double signs = static_cast<double>(profile.ByteCount(p, ebcdic ? 0x60 : '-') +
                                             profile.ByteCount(p, ebcdic ? 0x4E : '+')) /
                         covering;
    return signs >= 0.005 && s.blank + signs >= 0.999;
}
bool IsPackedByte(const ColumnStats& s) {
    return s.digitNibbles >= Almost && s.top != 0x40;
}
// Binary bytes: most records hold a byte that is no text here.
bool IsBinaryColumn(const ColumnStats& s) {
    return s.other >= 0.3 || (s.letter + s.digit + s.blank + s.punct < 0.9);
}

// The share of the records reaching p that count in `count`.
double Share(const ColumnProfile& profile, int p, std::uint64_t count) {
    const double covering = static_cast<double>(profile.Covering(p));
    return covering > 0 ? static_cast<double>(count) / covering : 0;
}

} // namespace

std::vector<Boundary> FindBoundaries(const ColumnProfile& profile,
                                     const std::vector<ColumnStats>& stats, bool ebcdic,
                                     const std::vector<std::string>* samples) {
    const int width = profile.Width();
    std::map<int, double> found;
    const auto add = [&found](int p, double support) {
        double& kept = found[p];
        kept = std::max(kept, support);
    };
    std::vector<bool> inPacked(static_cast<std::size_t>(width), false);
    if (ebcdic) {
        // Packed numbers: a last byte with a sign half-byte, digit bytes before it.
        for (int p = 0; p < width; ++p) {
            const ColumnStats& s = stats[p];
            if (s.packedSign < Almost || s.top == 0x40 || s.letter > 0.5)
                continue;
            int first = p;
            while (first > 0 && p - first < 15 && !inPacked[first - 1] &&
                   IsPackedByte(stats[first - 1]) && stats[first - 1].packedSign < Almost)
                --first;
            // One constant byte alone ('-' is 0x2D) is a code or a separator, not a number.
            if (first == p && s.topShare >= Almost)
                continue;
            for (int q = first; q <= p; ++q)
                inPacked[q] = true;
            if (first > 0)
                add(first, s.packedSign);
            if (p + 1 < width)
                add(p + 1, s.packedSign);
        }
        // Binary runs: boundaries around them and every four bytes inside.
        for (int p = 0; p < width;) {
            if (inPacked[p] || !IsBinaryColumn(stats[p])) {
                ++p;
                continue;
            }
            int end = p;
            while (end < width && !inPacked[end] && IsBinaryColumn(stats[end]))
                ++end;
            // A big-endian number starts with its high bytes, often zero: take them in.
            while (p > 0 && !inPacked[p - 1] && stats[p - 1].topShare >= Almost &&
                   stats[p - 1].top == 0x00)
                --p;
            const int run = end - p;
            const int step = run % 4 == 0 ? 4 : run % 2 == 0 ? 2 : run;
            for (int q = p; q <= end; q += step)
                if (q > 0 && q < width)
                    add(q, 1.0);
            p = end;
        }
    }
    for (int p = 1; p < width; ++p) {
        const ColumnStats& before = stats[p - 1];
        const ColumnStats& at = stats[p];
        if (at.covering == 0)
            break;
        if (inPacked[p] && inPacked[p - 1])
            continue;
        // A filler column (always blank) meets a used one.
        if (IsBlankColumn(before) != IsBlankColumn(at)) {
            // Unless the blanks lead a right-aligned number: they are its first bytes.
            const bool leadsNumber = IsBlankColumn(before) && at.blank >= 0.3 &&
                                     at.digit >= 0.9 * (1.0 - at.blank);
            if (!leadsNumber)
                add(p, IsBlankColumn(before) ? before.blank : at.blank);
            continue;
        }
        // A signed zoned number ends in an overpunched digit: keep it with its digits, and end
        // the field after it.
        if (ebcdic && at.zonedSign >= Almost && at.zonedSigned > 0.01 && at.zonedDigit < Almost &&
            before.zonedDigit >= Almost) {
            if (p + 1 < width)
                add(p + 1, at.zonedSign);
            continue;
        }
        // A digit run meets a letter run in almost every record.
        const double digitLetter = Share(profile, p, profile.DigitLetterSwaps(p));
        if (digitLetter >= 0.9) {
            add(p, digitLetter);
            continue;
        }
        // Zero padding starts again: touching zero-padded numbers.
        const double zeroHere = at.zero / std::max(1e-9, 1.0 - at.blank);
        const double zeroBefore = before.zero / std::max(1e-9, 1.0 - before.blank);
        // (The digit before varies: a constant one, as the 2 of 2026, is no number's end.)
        if (IsDigitColumn(before) && IsDigitColumn(at) && zeroHere >= 0.5 && zeroBefore <= 0.25 &&
            zeroHere - zeroBefore >= 0.35 && before.topShare < 0.9) {
            add(p, at.zero + at.blank);
            continue;
        }
        // A sign stands at one end of its number: a field ends after a trailing sign and
        // starts at a leading one.
        const bool signBefore = IsSignColumn(before);
        const bool signHere = IsSignColumn(at);
        if (signBefore || signHere) {
            if ((signHere && !SignTrails(stats, p)) || (signBefore && SignTrails(stats, p - 1)))
                add(p, signHere ? at.punct : before.punct);
            continue;
        }
        // A sign after its number, blank for plus ("123.45-"): it ends the number's field.
        if (IsDigitColumn(before) && IsBlankOrSignColumn(profile, p, at, ebcdic) &&
            SignTrails(stats, p) && !DigitsFollowTheSign(samples, p)) {
            if (p + 1 < width)
                add(p + 1, before.digit);
            continue;
        }
        // A number ends: a column that always holds a digit meets one that is often blank.
        if (before.digit >= 0.98 && at.blank >= 0.3) {
            add(p, before.digit);
            continue;
        }
        // A record type: a constant letter first, then values.
        if (p == 1 && before.topShare >= 0.999 && before.letter >= 0.999 && at.distinct >= 3) {
            add(p, before.topShare);
            continue;
        }
        // A field starts: where this position is used, the one before is blank or of the other
        // class of digits and letters, unless both hold digits (a right-aligned number) or a
        // sign moves with the number's length.
        const double used = 1.0 - at.blank;
        if (used * at.covering < 20 || used < 0.005)
            continue;
        const double breaks = (Share(profile, p, profile.BlankThenUsed(p)) + digitLetter) / used;
        const double digitsBefore = before.digit / std::max(1e-9, 1.0 - before.blank);
        const double digitsHere = at.digit / used;
        const bool rightAlignedNumber = digitsBefore >= 0.9 && digitsHere >= 0.9;
        const bool floatingSign = at.punct / used >= 0.9 && at.blank > 0.02;
        // The column before holds the sign of these digits, blank for plus ("   -8991880").
        const bool signBeforeDigits = IsBlankOrSignColumn(profile, p - 1, before, ebcdic) &&
                                      DigitsFollowTheSign(samples, p - 1);
        if (breaks >= 0.6 && !rightAlignedNumber && !floatingSign && !signBeforeDigits)
            add(p, breaks * used + (1 - used) * before.blank);
    }
    std::vector<Boundary> boundaries;
    for (const auto& [p, support] : found)
        if (p > 0 && p < width)
            boundaries.push_back({p, std::min(1.0, support)});
    return boundaries;
}

DateForm DateFormOf(std::string_view t) {
    const auto digits = [&t](std::size_t from, std::size_t n, int& value) {
        value = 0;
        for (std::size_t i = from; i < from + n; ++i) {
            if (t[i] < '0' || t[i] > '9')
                return false;
            value = value * 10 + (t[i] - '0');
        }
        return true;
    };
    const auto valid = [](int y, int m, int d) {
        static constexpr int days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        if (y < 1900 || y > 2099 || m < 1 || m > 12 || d < 1 || d > days[m - 1])
            return false;
        const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
        return !(m == 2 && d == 29 && !leap);
    };
    int y = 0, m = 0, d = 0;
    if (t.size() == 8) {
        if (digits(0, 4, y) && digits(4, 2, m) && digits(6, 2, d) && valid(y, m, d))
            return DateForm::Ymd;
        if (digits(0, 2, d) && digits(2, 2, m) && digits(4, 4, y) && valid(y, m, d))
            return DateForm::Dmy;
    }
    if (t.size() == 10 && (t[4] == '-' || t[4] == '/' || t[4] == '.') && t[7] == t[4] &&
        digits(0, 4, y) && digits(5, 2, m) && digits(8, 2, d) && valid(y, m, d))
        return DateForm::IsoDashed;
    return DateForm::None;
}

namespace {

// Whether nearly every record that reaches `at` + 9 holds a time of day there: a blank or 'T',
// then HH:MM:SS.
bool TimeFollows(const std::vector<std::string>& samples, int at, int width) {
    if (at + 9 > width)
        return false;
    std::size_t seen = 0, valid = 0;
    for (const std::string& record : samples) {
        if (record.size() < static_cast<std::size_t>(at + 9))
            continue;
        ++seen;
        const std::string_view t = std::string_view(record).substr(static_cast<std::size_t>(at), 9);
        const auto two = [&t](std::size_t from, int below) {
            return t[from] >= '0' && t[from] <= '9' && t[from + 1] >= '0' && t[from + 1] <= '9' &&
                   (t[from] - '0') * 10 + (t[from + 1] - '0') < below;
        };
        valid += (t[0] == ' ' || t[0] == 'T') && t[3] == ':' && t[6] == ':' && two(1, 24) &&
                 two(4, 60) && two(7, 61);
    }
    return seen >= 5 && valid * 100 >= seen * 97;
}

} // namespace

void KeepDatesWhole(std::vector<Boundary>& boundaries, const std::vector<std::string>& samples,
                    int width) {
    if (samples.empty())
        return;
    std::vector<std::pair<int, int>> dates;
    int lastEnd = 0;
    for (int start = 0; start + 8 <= width; ++start) {
        if (start < lastEnd)
            continue;
        for (const int length : {10, 8}) {
            if (start + length > width)
                continue;
            std::size_t valid = 0, seen = 0;
            std::map<std::string_view, int> values;
            for (const std::string& record : samples) {
                if (record.size() < static_cast<std::size_t>(start + length))
                    continue;
                const std::string_view value =
                    std::string_view(record).substr(static_cast<std::size_t>(start),
                                                    static_cast<std::size_t>(length));
                ++seen;
                valid += DateFormOf(value) != DateForm::None;
                if (values.size() < 3)
                    ++values[value];
            }
            if (seen >= 5 && valid * 100 >= seen * 97 && values.size() >= 2) {
                // A dashed date and its time of day (" HH:MM:SS" or "THH:MM:SS") are one field.
                const int end = length == 10 && TimeFollows(samples, start + length, width)
                                    ? start + length + 9
                                    : start + length;
                dates.emplace_back(start, end);
                lastEnd = end;
                break;
            }
        }
    }
    for (const auto& date : dates) {
        // Named copies: clang 14 cannot capture a structured binding in a lambda.
        const int first = date.first;
        const int end = date.second;
        std::erase_if(boundaries, [&](const Boundary& b) {
            return b.position > first && b.position < end;
        });
        for (const int p : {first, end})
            if (p > 0 && p < width &&
                std::none_of(boundaries.begin(), boundaries.end(),
                             [p](const Boundary& b) { return b.position == p; }))
                boundaries.push_back({p, 0.97});
    }
    std::sort(boundaries.begin(), boundaries.end(),
              [](const Boundary& a, const Boundary& b) { return a.position < b.position; });
}

} // namespace lintavo
