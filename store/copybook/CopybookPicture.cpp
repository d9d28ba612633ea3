/*
 * Turns a PICTURE string into a category, a count of positions and, for numbers, digits and scale.
 * The string is first cut into symbols with their repeat counts, then the symbols are tallied, and
 * the category is chosen from the tallies alone. The checks run from national through character to
 * numeric pictures, and each later one relies on the earlier ones having returned. Edited numbers
 * take their digits from the edited-picture reader when it accepts the string, and from the
 * tallies otherwise. A failure at any stage returns at once with a problem text.
 */
#include "store/copybook/CopybookPicture.h"

#include "store/EditedPicture.h"

#include <QLocale>
#include <vector>

namespace lintavo {

QString PictureCategoryName(PictureCategory category) {
    switch (category) {
    case PictureCategory::Alphanumeric: return QStringLiteral("alphanumeric");
    case PictureCategory::Alphabetic: return QStringLiteral("alphabetic");
    case PictureCategory::Numeric: return QStringLiteral("numeric");
    case PictureCategory::NumericEdited: return QStringLiteral("numeric-edited");
    case PictureCategory::AlphanumericEdited: return QStringLiteral("alphanumeric-edited");
    case PictureCategory::National: return QStringLiteral("national");
    case PictureCategory::Dbcs: return QStringLiteral("DBCS");
    }
    return {};
}

namespace {

// The limit of one count in parentheses; the sum over all symbols is checked separately.
constexpr int MaxRepeat = 1'000'000;
// The most positions a picture may have in all: far beyond any record, and small enough that
// twice as many bytes (national characters) are still counted exactly in an int.
constexpr long long MaxPositions = 1'000'000'000;

// One symbol of the string and how many times it stands.
struct Symbol {
    QString text; // "9", "CR" ...
    int count = 0;
    bool repeated = false; // a count in parentheses was given
};

// The picture keeps its default values here, which look like a valid alphanumeric one, so a caller
// has to test the problem text before using it.
ParsedPicture Fail(const QString& text) {
    ParsedPicture parsed;
    parsed.problem = text;
    return parsed;
}

} // namespace

// Works on an uppercase copy, so lowercase symbols are accepted, while messages quote the input as
// it was written.
ParsedPicture ParsePicture(const QString& input) {
    const QString text = input.toUpper();
    if (text.isEmpty())
        return Fail(QStringLiteral("the PICTURE is empty"));
    std::vector<Symbol> symbols;
    for (qsizetype i = 0; i < text.size();) {
        // CR and DB are tried before single characters because C, R and D are no symbols by
        // themselves and would be refused below.
        const QString two = text.mid(i, 2);
        if (two == QLatin1String("CR") || two == QLatin1String("DB")) {
            symbols.push_back({two, 1});
            i += 2;
            continue;
        }
        const QChar c = text[i];
        if (c == QLatin1Char('(')) {
            // Without a closing parenthesis n is 0 and ok stays false, so the check below refuses
            // it along with counts that are no number.
            const qsizetype close = text.indexOf(QLatin1Char(')'), i);
            bool ok = false;
            const int n = close < 0 ? 0 : text.mid(i + 1, close - i - 1).toInt(&ok);
            // Refuses a count with no symbol before it, "(3)9", and a second count on the same
            // symbol, "9(5)(2)".
            if (symbols.empty() || symbols.back().repeated || !ok || n < 1 || n > MaxRepeat)
                return Fail(QStringLiteral("PICTURE %1: a repeat is a count from 1 in "
                                           "parentheses after a symbol")
                                .arg(input));
            // The symbol was counted once when it was read, so 9(5) adds 4 to make 5. In "99(3)"
            // the count belongs to the second 9 alone, giving 4 digits.
            symbols.back().count += n - 1;
            symbols.back().repeated = true;
            i = close + 1;
            continue;
        }
        // E passes here so that the tally below can refuse it with a more exact message.
        if (!QStringLiteral("XA9SVPNGBZ0/,.+-*$E").contains(c))
            return Fail(QStringLiteral("PICTURE %1: '%2' is no PICTURE symbol").arg(input, c));
        symbols.push_back({QString(c), 1});
        ++i;
    }

    // Summed in 64 bits and checked before the tallies, which are ints and could otherwise
    // overflow on many large repeats.
    long long total = 0;
    for (const Symbol& sym : symbols)
        total += sym.count;
    if (total > MaxPositions)
        return Fail(QStringLiteral("PICTURE %1: more than %2 positions")
                        .arg(input, QLocale(QLocale::English).toString(MaxPositions)));

    Picture p;
    int x = 0, a = 0, nine = 0, n = 0, g = 0, edit = 0, zero = 0, v = 0, s = 0, floating = 0;
    int leadingP = 0, trailingP = 0, fraction = 0, editFraction = 0;
    // Set by V or by a decimal point; digits read from then on count towards the scale.
    bool afterPoint = false;
    QString firstFloating;
    for (std::size_t k = 0; k < symbols.size(); ++k) {
        const Symbol& sym = symbols[k];
        const QChar c = sym.text[0];
        if (sym.text == QLatin1String("CR") || sym.text == QLatin1String("DB")) {
            ++edit;
            p.positions += 2;
            continue;
        }
        switch (c.toLatin1()) {
        case 'X': x += sym.count; p.positions += sym.count; break;
        case 'A': a += sym.count; p.positions += sym.count; break;
        case 'N': n += sym.count; p.positions += sym.count; break;
        case 'G': g += sym.count; p.positions += sym.count; break;
        case '9':
            nine += sym.count;
            p.positions += sym.count;
            // A 9 is also a fraction digit after leading P's, since these place the decimal point
            // to their left even when no V is written.
            if (afterPoint || leadingP > 0)
                fraction += sym.count;
            break;
        case 'S':
            // The index test makes S the first symbol, and the count test refuses S(2).
            if (k != 0 || sym.count != 1)
                return Fail(QStringLiteral("PICTURE %1: S stands once, first").arg(input));
            ++s;
            break;
        case 'V':
            if (++v > 1 || sym.count != 1)
                return Fail(QStringLiteral("PICTURE %1: V stands at most once").arg(input));
            afterPoint = true;
            break;
        case 'P':
            // P's seen before any 9 or insertion symbol are leading and those after are trailing;
            // the side decides the sign of the scale.
            if (nine == 0 && edit == 0)
                leadingP += sym.count;
            else
                trailingP += sym.count;
            break;
        case '.':
            ++edit;
            p.positions += sym.count;
            afterPoint = true;
            break;
        case 'Z': case '*':
            zero += sym.count;
            p.positions += sym.count;
            if (afterPoint)
                editFraction += sym.count;
            break;
        case '+': case '-': case '$':
            ++edit;
            p.positions += sym.count;
            // The first of + - $ to appear is taken as the floating symbol. The others count as
            // insertion symbols, so in "$$$9-" floating is 3.
            if (firstFloating.isEmpty() || firstFloating == sym.text)
                floating += sym.count;
            if (firstFloating.isEmpty())
                firstFloating = sym.text;
            break;
        case 'E':
            return Fail(QStringLiteral("PICTURE %1: floating-point edited pictures are not read")
                            .arg(input));
        default: // B 0 / ,
            ++edit;
            p.positions += sym.count;
            break;
        }
    }
    p.isSigned = s > 0;
    if (n > 0 || g > 0) {
        // N and G are tested first because their characters are not single bytes; neither mixes
        // with the other or with the symbols summed here.
        if (x + a + nine + edit + zero + s + v > 0 || (n > 0 && g > 0))
            return Fail(QStringLiteral("PICTURE %1: N and G stand alone").arg(input));
        p.category = n > 0 ? PictureCategory::National : PictureCategory::Dbcs;
        return {p, {}};
    }
    // A 9 may stand among X or A: "A(3)" is alphabetic, "A(3)9" alphanumeric, and "XXBXX"
    // alphanumeric-edited because of its B.
    if (x + a > 0) {
        if (s + v + leadingP + trailingP + zero > 0)
            return Fail(QStringLiteral("PICTURE %1: S, V, P, Z and * do not go with X or A")
                            .arg(input));
        if (edit > 0)
            p.category = PictureCategory::AlphanumericEdited;
        else
            p.category = (x == 0 && nine == 0) ? PictureCategory::Alphabetic
                                               : PictureCategory::Alphanumeric;
        return {p, {}};
    }
    // Refuses strings such as "V" or "PP", which hold no place for a digit.
    if (nine + zero + floating == 0)
        return Fail(QStringLiteral("PICTURE %1 has no character or digit position").arg(input));
    // One editing symbol is enough: "ZZ,ZZ9.99CR" is an edited number with 11 positions, CR taking
    // two of them.
    if (edit + zero > 0) {
        if (s > 0)
            return Fail(QStringLiteral("PICTURE %1: an edited picture shows its sign with +, -, "
                                       "CR or DB, not S")
                            .arg(input));
        p.category = PictureCategory::NumericEdited;
        // The digit positions as the edited number reads them (a floating string after a
        // fixed sign, "-$$$9.99", included); a picture it does not read (with P) counted here,
        // a floating string of n symbols holding n - 1 digits.
        const ParsedEditedPicture edited = ParseEditedPicture(text.toStdString());
        if (edited.problem.empty()) {
            p.digits = edited.picture.digits;
            p.scale = edited.picture.scale;
        } else {
            // Three floating symbols and one 9, "$$$9", give 1 + 0 + 2 = 3 digits.
            p.digits = nine + zero + (floating > 1 ? floating - 1 : 0);
            p.scale = fraction + editFraction;
        }
        return {p, {}};
    }
    if (leadingP > 0 && trailingP > 0)
        return Fail(QStringLiteral("PICTURE %1: P stands on one side of the digits").arg(input));
    p.category = PictureCategory::Numeric;
    p.digits = nine;
    // P's move the point without counting as digits. "9(3)PP" has 3 digits and scale -2; "VPP99"
    // has 2 digits and scale 2 + 2 = 4; "S9(5)V99" has 7 digits and scale 2.
    p.scale = trailingP > 0 ? -trailingP : fraction + leadingP;
    return {p, {}};
}

} // namespace lintavo
