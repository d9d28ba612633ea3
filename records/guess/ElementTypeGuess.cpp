/*
 * Tries a fixed series of tests on one element and returns at the first that fits: blank columns,
 * then packed, zoned and binary numbers when the ebcdic flag is set, then dates and written
 * numbers, with text left over. The early tests read the per-column ratios in stats, while the
 * date and number tests cut the element out of each sample record and count the fits.
 * GuessElementType needs first < end and a stats entry for each position between. The type member
 * is filled in for packed, zoned and binary results and keeps its default otherwise.
 */
#include "records/guess/ElementTypeGuess.h"

#include "records/guess/BoundaryRules.h"

#include <algorithm>

namespace lintavo {

namespace {

// Lets one record in a hundred break a column's pattern without spoiling the guess.
constexpr double Almost = 0.99;

// A number in digits: blanks around, a sign before or after, one point or comma inside.
struct NumberShape {
    bool ok = false;
    bool sign = false;
    // -1 also means a separator may still come, while 0 stands for a point at the very end, as in
    // "5.".
    int decimals = -1; // digits after the point, -1 when no point
};
// "12,50-" loses its trailing sign, then the comma at index 2 of 5 characters gives 5 - 2 - 1 = 2
// decimals. "1,234.56" is refused at its second separator, and "- 5" at the inner blank. A refused
// value may still carry sign or decimals, so ok has to be checked first.
NumberShape NumberShapeOf(std::string_view value) {
    while (!value.empty() && value.front() == ' ')
        value.remove_prefix(1);
    while (!value.empty() && value.back() == ' ')
        value.remove_suffix(1);
    NumberShape shape;
    if (value.empty())
        return shape;
    if (value.front() == '+' || value.front() == '-') {
        shape.sign = true;
        value.remove_prefix(1);
    } else if (value.back() == '+' || value.back() == '-') {
        shape.sign = true;
        value.remove_suffix(1);
    }
    int digits = 0;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c >= '0' && c <= '9') {
            ++digits;
        } else if ((c == '.' || c == ',') && shape.decimals < 0) {
            shape.decimals = static_cast<int>(value.size() - i - 1);
        } else {
            return shape;
        }
    }
    // Without a digit, a lone sign or point would pass as a number.
    shape.ok = digits > 0;
    return shape;
}

} // namespace

GuessedType GuessElementType(const std::vector<ColumnStats>& stats, int first, int end,
                             const std::vector<std::string>& samples, bool ebcdic) {
    GuessedType guess;
    const int width = end - first;
    const auto all = [&](auto test) {
        for (int p = first; p < end; ++p)
            if (!test(stats[static_cast<std::size_t>(p)]))
                return false;
        return true;
    };
    if (all([](const ColumnStats& s) { return s.blank >= 0.995; })) {
        guess.kind = GuessedKind::Filler;
        guess.word = QStringLiteral("filler");
        return guess;
    }
    if (ebcdic) {
        // The last byte is tested apart from the others, as packed and signed zoned numbers carry
        // their sign there. With a width of 1 the range before it is empty and its test holds.
        const ColumnStats& last = stats[static_cast<std::size_t>(end - 1)];
        const bool digitsBefore = std::all_of(
            stats.begin() + first, stats.begin() + end - 1,
            [](const ColumnStats& s) { return s.digitNibbles >= Almost && s.top != 0x40; });
        // The EBCDIC blank 0x40 consists of two digit nibbles, 4 and 0, so the digit test alone
        // would accept blank columns; hence the checks on top. Each byte holds two digits except
        // the last, which gives one nibble to the sign: 5 bytes make 9 digits, 16 bytes make 31.
        if (width <= 16 && digitsBefore && last.packedSign >= Almost && last.top != 0x40) {
            guess.kind = GuessedKind::Packed;
            guess.type.kind = ElementKind::Packed;
            guess.type.digits = 2 * width - 1;
            guess.type.isSigned = last.packedSigned > 0;
            guess.word = QStringLiteral("packed digits=%1%2")
                             .arg(guess.type.digits)
                             .arg(guess.type.isSigned ? QString() : QStringLiteral(" unsigned"));
            return guess;
        }
        const bool zonedBefore =
            std::all_of(stats.begin() + first, stats.begin() + end - 1,
                        [](const ColumnStats& s) { return s.zonedDigit >= Almost; });
        // At least some signed values are required here. Plain digits fall through to the number
        // test at the end, which can still make them unsigned zoned.
        if (width <= 31 && zonedBefore && last.zonedSign >= Almost && last.zonedSigned > 0) {
            guess.kind = GuessedKind::Zoned;
            guess.type.kind = ElementKind::Zoned;
            guess.type.digits = width;
            guess.type.sign = ZonedSign::TrailingOverpunch;
            guess.word = QStringLiteral("zoned digits=%1 signed").arg(width);
            return guess;
        }
        // One column of unusual bytes is enough, so this looser test runs after packed and zoned,
        // which check each column.
        const bool binary = std::any_of(stats.begin() + first, stats.begin() + end,
                                        [](const ColumnStats& s) {
                                            return s.other >= 0.3 ||
                                                   s.letter + s.digit + s.blank + s.punct < 0.9;
                                        });
        if (binary && (width == 2 || width == 4 || width == 8)) {
            guess.kind = GuessedKind::Binary;
            guess.type.kind = ElementKind::Binary;
            guess.type.digits = width == 2 ? 4 : width == 4 ? 9 : 18;
            guess.type.order = ByteOrder::Big;
            guess.type.isSigned = true;
            guess.word = QStringLiteral("binary %1 bytes").arg(width);
            return guess;
        }
    }
    // Dates and numbers, from the sample records.
    std::size_t seen = 0, dates = 0, numbers = 0, signs = 0, points = 0;
    DateForm form = DateForm::None;
    int decimals = -1;
    for (const std::string& record : samples) {
        // A record that ends inside the element would give a truncated value, so it has no vote.
        if (record.size() < static_cast<std::size_t>(end))
            continue;
        const std::string_view value = std::string_view(record).substr(
            static_cast<std::size_t>(first), static_cast<std::size_t>(width));
        if (value.find_first_not_of(' ') == std::string_view::npos)
            continue;
        ++seen;
        const DateForm f = DateFormOf(value);
        if (f != DateForm::None) {
            ++dates;
            // The last date found decides the form named in the result.
            form = f;
        }
        const NumberShape shape = NumberShapeOf(value);
        if (shape.ok) {
            ++numbers;
            signs += shape.sign;
            if (shape.decimals >= 0) {
                ++points;
                // The longest fraction wins: "1.5" and "2.25" give point=2.
                decimals = std::max(decimals, shape.decimals);
            }
        }
    }
    // 97 % in whole numbers: 33 of 34 samples pass (3300 against 3298), but with fewer than 34 no
    // sample may miss. Dates go before numbers because eight bare digits satisfy both.
    if (seen > 0 && dates * 100 >= seen * 97) {
        guess.kind = GuessedKind::Date;
        guess.word = form == DateForm::Ymd   ? QStringLiteral("date YYYYMMDD")
                     : form == DateForm::Dmy ? QStringLiteral("date DDMMYYYY")
                                             : QStringLiteral("date YYYY-MM-DD");
        return guess;
    }
    if (seen > 0 && numbers * 100 >= seen * 98) {
        guess.kind = GuessedKind::Number;
        guess.word = QStringLiteral("number");
        if (signs > 0)
            guess.word += QStringLiteral(" signed");
        if (points > 0)
            guess.word += QStringLiteral(" point=%1").arg(decimals);
        // Unsigned zoned digits read as ordinary digits once translated, so they arrive here as a
        // number; a sign or point in a sample rules them out.
        if (ebcdic && signs == 0 && points == 0 &&
            all([](const ColumnStats& s) { return s.zonedDigit >= Almost; })) {
            guess.kind = GuessedKind::Zoned;
            guess.type.kind = ElementKind::Zoned;
            guess.type.digits = width;
            guess.type.sign = ZonedSign::Unsigned;
            guess.word = QStringLiteral("zoned digits=%1 unsigned").arg(width);
        }
        return guess;
    }
    guess.word = QStringLiteral("text");
    return guess;
}

} // namespace lintavo
