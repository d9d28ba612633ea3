// A numeric-edited PICTURE ("ZZ,ZZ9.99-", "9(8).9(2)", "$$$,$$9.99CR", "***,**9") read into the
// byte positions it shows, so that a value written through it can be read back as a number
// (records/values/EditedNumber.h). Standard C++ only: the readers use it for every record.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lintavo {

enum class EditedSymbolKind {
    Digit,      // 9: always a digit
    Suppress,   // Z: a digit, or a blank while leading zeros are suppressed
    Star,       // *: a digit, or '*' while leading zeros are replaced
    FloatFirst, // the first of a floating + - $ string: the symbol or a blank, never a digit
    Float,      // the rest of a floating string: a digit, the symbol (once) or a blank
    Insert,     // , B 0 /: that character (B a blank), or the fill inside a suppressed string
    Point,      // .: the decimal point, a byte of its own
    Sign,       // a single + or - first or last
    Credit,     // CR or DB last: two bytes, negative when shown, blanks when positive
    Currency,   // a single $ first (or after a leading sign)
};

struct EditedSymbol {
    EditedSymbolKind kind = EditedSymbolKind::Digit;
    // Insert: the character shown (' ' for B); Float, FloatFirst and Sign: '+', '-' or '$';
    // Credit: 'C' or 'D'.
    char character = 0;
    // Whether it lies after the decimal point (. or V).
    bool afterPoint = false;
    // Whether it lies inside a zero-suppression string (after a Z, * or floating symbol and
    // before the first 9 or the point), where insertion characters give way to the fill.
    bool inSuppression = false;
};

struct EditedPicture {
    std::string text; // as written, upper case ("ZZ,ZZ9.99CR")
    std::vector<EditedSymbol> symbols;
    int bytes = 0;  // character positions shown (CR and DB two each)
    int digits = 0; // digit positions
    int scale = 0;  // digit positions after the point
    char fill = ' '; // '*' for a check-protected picture
    char floating = 0; // the floating symbol ('+', '-', '$'), 0 when none
    bool hasDigitSymbol = false; // a 9 somewhere: then the value is never all fill

    bool IsDigitPosition(const EditedSymbol& s) const {
        return s.kind == EditedSymbolKind::Digit || s.kind == EditedSymbolKind::Suppress ||
               s.kind == EditedSymbolKind::Star || s.kind == EditedSymbolKind::Float;
    }
};

struct ParsedEditedPicture {
    EditedPicture picture;
    std::string problem; // empty when read
};

// Reads a numeric-edited picture. Symbols it does not read as an edited number (P, S, E, X, A,
// a second sign, CR or DB not last ...) give a problem naming the picture.
ParsedEditedPicture ParseEditedPicture(std::string_view text);

} // namespace lintavo
