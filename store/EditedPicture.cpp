/*
 * Parses the PICTURE of an edited number into a list of symbols with its byte, digit and scale
 * counts. ParseEditedPicture works in passes: it puts the text in upper case, expands repeats to
 * one character a position, finds the floating string, then classifies the positions from left to
 * right. Each pass relies on the one before, so their order is fixed. The first rule broken ends
 * the parse, and the result then carries only a problem text.
 */
#include "store/EditedPicture.h"

#include <cctype>

namespace lintavo {

namespace {

// Far beyond any record: keeps a repeat count from asking for millions of positions.
constexpr int MaxPositions = 4096;
// The most digits an exact decimal of ours holds.
constexpr int MaxDigits = 38;

// The decimal point is left out: it also divides the digits from the decimals, so the parser
// handles it on its own.
bool IsInsertion(char c) {
    return c == ',' || c == 'B' || c == '0' || c == '/';
}

// Standing alone, one of these is a fixed sign or currency symbol; repeated, it floats.
bool IsFloatable(char c) {
    return c == '+' || c == '-' || c == '$';
}

// Quotes the picture as the caller wrote it and leaves the parsed picture at its defaults,
// dropping whatever was read so far.
ParsedEditedPicture Fail(std::string_view text, const std::string& why) {
    ParsedEditedPicture parsed;
    parsed.problem = "PICTURE " + std::string(text) + ": " + why;
    return parsed;
}

} // namespace

ParsedEditedPicture ParseEditedPicture(std::string_view input) {
    std::string text;
    for (const char c : input)
        text += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (text.empty())
        return Fail(input, "no picture");

    // The symbols one a position, repeats expanded; 'C' and 'D' stand for CR and DB.
    std::string expanded;
    // Z(3)9 becomes ZZZ9: the Z is copied, the repeat adds two more and the 9 follows.
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if ((c == 'C' && i + 1 < text.size() && text[i + 1] == 'R') ||
            (c == 'D' && i + 1 < text.size() && text[i + 1] == 'B')) {
            expanded += c;
            i += 2;
            continue;
        }
        if (c == '(') {
            const std::size_t close = text.find(')', i);
            int count = 0;
            // Rejects an empty (), a repeat with no symbol before it and a repeat of CR or DB.
            bool ok = close != std::string::npos && close > i + 1 && !expanded.empty() &&
                      expanded.back() != 'C' && expanded.back() != 'D';
            for (std::size_t k = i + 1; ok && k < close; ++k) {
                ok = text[k] >= '0' && text[k] <= '9';
                count = count * 10 + (text[k] - '0');
                // Tested after each digit, so a long count stops before it can overflow an int.
                ok = ok && count <= MaxPositions;
            }
            if (!ok || count < 1)
                return Fail(input, "a repeat is a count from 1 in parentheses after a symbol");
            expanded.append(static_cast<std::size_t>(count - 1), expanded.back());
            i = close + 1;
            if (expanded.size() > static_cast<std::size_t>(MaxPositions))
                return Fail(input, "too many positions");
            continue;
        }
        // With this refused, a C or D in `expanded` stands for a whole CR or DB, which the
        // classifying loop relies on.
        if (c == 'C' || c == 'D')
            return Fail(input, "C and D stand only in CR and DB");
        expanded += c;
        ++i;
        if (expanded.size() > static_cast<std::size_t>(MaxPositions))
            return Fail(input, "too many positions");
    }

    ParsedEditedPicture parsed;
    EditedPicture& p = parsed.picture;
    p.text = text;
    const std::size_t n = expanded.size();

    // A floating string: two or more of the same + - $ from the left (after one fixed symbol
    // of another kind), insertion characters and the point among them.
    std::size_t floatFirst = n;
    std::size_t floatLast = n;
    {
        std::size_t at = 0;
        // In +$$$9 the + is fixed and the search starts at the first $.
        if (n > 1 && IsFloatable(expanded[0]) && IsFloatable(expanded[1]) &&
            expanded[0] != expanded[1])
            at = 1;
        if (at < n && IsFloatable(expanded[at])) {
            const char symbol = expanded[at];
            int count = 0;
            // In $$,$$9.99 the scan counts four $ and stops at the 9 with floatLast at 4; the
            // comma at 2 lies inside the string.
            for (std::size_t k = at; k < n; ++k) {
                const char c = expanded[k];
                if (c == symbol) {
                    ++count;
                    floatLast = k;
                } else if (!IsInsertion(c) && c != '.') {
                    break;
                }
            }
            // A lone symbol is no floating string and is classified as a fixed one below.
            if (count >= 2)
                floatFirst = at;
            else
                floatLast = n;
        }
    }

    bool afterPoint = false;
    bool pointSeen = false;
    bool suppressing = false; // a Z, * or floating symbol seen, no 9 yet
    bool signSeen = false;
    bool zSeen = false;
    bool starSeen = false;
    // Shared by floating signs, fixed signs and CR or DB, so a second one of whatever form is
    // refused.
    const auto sign = [&]() {
        if (signSeen)
            return false;
        signSeen = true;
        return true;
    };
    for (std::size_t k = 0; k < n; ++k) {
        const char c = expanded[k];
        EditedSymbol s;
        s.afterPoint = afterPoint;
        const bool floating = k >= floatFirst && k <= floatLast;
        if (floating && IsFloatable(c)) {
            // Only the first character of a floating + or - claims the sign. The test for $ comes
            // first because calling sign() records the claim.
            if (k == floatFirst && c != '$' && !sign())
                return Fail(input, "it shows the sign twice");
            s.kind = k == floatFirst ? EditedSymbolKind::FloatFirst : EditedSymbolKind::Float;
            s.character = c;
            p.floating = c;
            suppressing = true;
        } else if (c == '9') {
            s.kind = EditedSymbolKind::Digit;
            p.hasDigitSymbol = true;
            suppressing = false;
        } else if (c == 'Z' || c == '*') {
            s.kind = c == 'Z' ? EditedSymbolKind::Suppress : EditedSymbolKind::Star;
            (c == 'Z' ? zSeen : starSeen) = true;
            // After the point a Z or * no longer lets the insertion characters behind it count as
            // suppressed.
            suppressing = !afterPoint;
        } else if (IsInsertion(c)) {
            s.kind = EditedSymbolKind::Insert;
            s.character = c == 'B' ? ' ' : c;
        } else if (c == '.' || c == 'V') {
            if (pointSeen)
                return Fail(input, "it has two decimal points");
            // `s.afterPoint` was copied before this, so the point itself does not count as lying
            // after the point.
            pointSeen = afterPoint = true;
            suppressing = false;
            // V puts later digits behind the point without adding a symbol: 999V99 takes 5 bytes,
            // 999.99 takes 6.
            if (c == 'V')
                continue; // no byte of its own
            s.kind = EditedSymbolKind::Point;
            s.character = '.';
        } else if (c == '+' || c == '-') {
            if (k != 0 && k != n - 1)
                return Fail(input, "a single + or - stands first or last");
            if (!sign())
                return Fail(input, "it shows the sign twice");
            s.kind = EditedSymbolKind::Sign;
            s.character = c;
        } else if (c == 'C' || c == 'D') {
            if (k != n - 1)
                return Fail(input, "CR and DB stand last");
            if (!sign())
                return Fail(input, "it shows the sign twice");
            s.kind = EditedSymbolKind::Credit;
            s.character = c;
        } else if (c == '$') {
            if (k != 0 && !(k == 1 && (expanded[0] == '+' || expanded[0] == '-')))
                return Fail(input, "a single $ stands first");
            s.kind = EditedSymbolKind::Currency;
            s.character = '$';
        } else {
            return Fail(input, std::string("'") + c + "' is not read in an edited number");
        }
        s.inSuppression = suppressing && s.kind == EditedSymbolKind::Insert;
        p.symbols.push_back(s);
        // CR and DB are one symbol but two bytes: ZZ9CR has 4 symbols and 5 bytes.
        p.bytes += s.kind == EditedSymbolKind::Credit ? 2 : 1;
        if (p.IsDigitPosition(s)) {
            ++p.digits;
            if (s.afterPoint)
                ++p.scale;
        }
    }
    // Waits until the loop is done, since the two may come in either order.
    if (zSeen && starSeen)
        return Fail(input, "Z and * do not go together");
    if (p.digits == 0)
        return Fail(input, "it has no digit position");
    if (p.digits > MaxDigits)
        return Fail(input, std::to_string(p.digits) + " digits: a number holds 1 to 38");
    p.fill = starSeen ? '*' : ' ';
    return parsed;
}

} // namespace lintavo
