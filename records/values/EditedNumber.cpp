#include "records/values/EditedNumber.h"

#include "records/values/CanonicalDecimal.h"

namespace lintavo {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// "byte 3 is 'A'" (or "byte 3 is 0xC1" for a byte that is no printable ASCII).
void AppendFoundAt(std::string& out, std::size_t index, char c) {
    out += "byte ";
    out += std::to_string(index + 1);
    out += " is ";
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
        out += '\'';
        out += c;
        out += '\'';
    } else {
        static constexpr char Hex[] = "0123456789ABCDEF";
        out += "0x";
        out += Hex[byte >> 4];
        out += Hex[byte & 15];
    }
}

// What a symbol shows, for a reason.
const char* Expected(const EditedSymbol& s, bool started, char fill) {
    switch (s.kind) {
    case EditedSymbolKind::Digit:
        return "a digit";
    case EditedSymbolKind::Suppress:
    case EditedSymbolKind::Star:
    case EditedSymbolKind::Float:
        if (started)
            return "a digit";
        return fill == '*' ? "a digit or '*'" : "a digit or a blank";
    case EditedSymbolKind::FloatFirst:
        return s.character == '$' ? "'$' or a blank" : "a sign or a blank";
    case EditedSymbolKind::Insert:
        switch (s.character) {
        case ',': return "','";
        case ' ': return "a blank (B)";
        case '0': return "'0'";
        default: return "'/'";
        }
    case EditedSymbolKind::Point:
        return "'.'";
    case EditedSymbolKind::Sign:
        return s.character == '+' ? "'+' or '-'" : "'-' or a blank";
    case EditedSymbolKind::Credit:
        return s.character == 'C' ? "CR or blanks" : "DB or blanks";
    case EditedSymbolKind::Currency:
        return "'$'";
    }
    return "";
}

// Whether the value is the picture's zero with every digit suppressed: all blanks (Z and
// floating strings), or all '*' but the point.
bool IsAllFill(std::string_view characters, const EditedPicture& picture) {
    if (picture.hasDigitSymbol)
        return false;
    bool blanks = true;
    bool stars = picture.fill == '*';
    std::size_t at = 0;
    for (const EditedSymbol& s : picture.symbols) {
        const int width = s.kind == EditedSymbolKind::Credit ? 2 : 1;
        for (int i = 0; i < width; ++i, ++at) {
            const char c = characters[at];
            blanks = blanks && c == ' ';
            stars = stars && (s.kind == EditedSymbolKind::Point ? c == '.' : c == '*');
        }
    }
    return blanks || stars;
}

// How many characters at the end of the picture may be blanks after a number: a trailing '-',
// CR or DB, and B insertions. A number left-aligned reads only with the blanks after it beyond
// these moved before it.
std::size_t TrailingBlankRoom(const EditedPicture& picture) {
    std::size_t room = 0;
    for (auto s = picture.symbols.rbegin(); s != picture.symbols.rend(); ++s) {
        if (s->kind == EditedSymbolKind::Credit)
            room += 2;
        else if ((s->kind == EditedSymbolKind::Sign && s->character == '-') ||
                 (s->kind == EditedSymbolKind::Insert && s->character == ' '))
            ++room;
        else
            break;
    }
    return room;
}

// Reads `characters` (as many as the picture shows) through `picture`; with `blankZeros`, the
// blanks before the first other character also stand where the picture has a 9 (as zeros) or
// an insertion character.
void ReadPlaced(std::string_view characters, const EditedPicture& picture, bool blankZeros,
                EditedNumber& out) {
    out.valid = false;
    out.text.clear();
    out.reason.clear();
    bool negative = false;
    bool started = false; // a digit, the point or the floating symbol ended the fill
    bool placed = false;  // the floating symbol was seen
    const char fill = picture.fill;
    // Whether `c` is the floating symbol standing before the first digit.
    const auto floatingSymbol = [&](char c) {
        if (placed || picture.floating == 0)
            return false;
        const bool match = picture.floating == '$' ? c == '$'
                           : picture.floating == '+' ? (c == '+' || c == '-')
                                                     : c == '-';
        if (match) {
            placed = started = true;
            negative = negative || (picture.floating != '$' && c == '-');
        }
        return match;
    };
    std::size_t at = 0;
    bool leading = blankZeros; // only blanks so far
    for (const EditedSymbol& s : picture.symbols) {
        const char c = characters[at];
        leading = leading && c == ' ';
        if (leading && (s.kind == EditedSymbolKind::Digit || s.kind == EditedSymbolKind::Insert)) {
            if (s.kind == EditedSymbolKind::Digit) {
                out.text += '0';
                started = true;
            }
            ++at;
            continue;
        }
        bool ok = true;
        switch (s.kind) {
        case EditedSymbolKind::Digit:
            ok = IsDigit(c);
            if (ok)
                out.text += c;
            started = started || ok;
            break;
        case EditedSymbolKind::Suppress:
        case EditedSymbolKind::Star:
        case EditedSymbolKind::Float:
            if (IsDigit(c)) {
                out.text += c;
                started = true;
            } else if (!started && (c == fill || (s.kind == EditedSymbolKind::Float &&
                                                  (c == ' ' || floatingSymbol(c))))) {
                out.text += '0';
            } else {
                ok = false;
            }
            break;
        case EditedSymbolKind::FloatFirst:
            ok = (!started && c == ' ') || floatingSymbol(c);
            break;
        case EditedSymbolKind::Insert:
            if (started || !s.inSuppression)
                ok = c == s.character;
            else
                ok = c == fill || (picture.floating != 0 && c == ' ') || floatingSymbol(c);
            break;
        case EditedSymbolKind::Point:
            ok = c == '.';
            started = true;
            break;
        case EditedSymbolKind::Sign:
            if (s.character == '+')
                ok = c == '+' || c == '-';
            else
                ok = c == '-' || c == ' ';
            negative = negative || c == '-';
            break;
        case EditedSymbolKind::Credit: {
            const char second = s.character == 'C' ? 'R' : 'B';
            const char next = characters[at + 1];
            if (c == s.character && next == second) {
                negative = true;
            } else if (c != ' ' || next != ' ') {
                ok = false;
                if (c == s.character || c == ' ')
                    ++at; // the fault is in the second byte
            }
            break;
        }
        case EditedSymbolKind::Currency:
            ok = c == '$';
            break;
        }
        if (!ok) {
            AppendFoundAt(out.reason, at, characters[at]);
            out.reason += " where the picture ";
            out.reason += picture.text;
            out.reason += " has ";
            out.reason += Expected(s, started, fill);
            out.text.clear();
            return;
        }
        at += s.kind == EditedSymbolKind::Credit ? 2 : 1;
    }
    if (picture.floating != 0 && picture.floating != '-' && !placed) {
        out.reason = picture.floating == '$' ? "no '$' before the digits"
                                             : "no '+' or '-' before the digits";
        out.reason += " of the picture ";
        out.reason += picture.text;
        out.text.clear();
        return;
    }
    MakeCanonicalDecimal(out.text, negative, picture.scale);
    out.valid = true;
}

} // namespace

void ReadEditedNumber(std::string_view characters, const EditedPicture& picture, EditedNumber& out) {
    out.misplaced = false;
    if (characters.size() != static_cast<std::size_t>(picture.bytes)) {
        out.valid = false;
        out.text.clear();
        out.reason = std::to_string(characters.size()) + " bytes where the picture " +
                     picture.text + " shows " + std::to_string(picture.bytes);
        return;
    }
    if (IsAllFill(characters, picture)) {
        out.reason.clear();
        out.text.assign(static_cast<std::size_t>(picture.digits), '0');
        MakeCanonicalDecimal(out.text, false, picture.scale);
        out.valid = true;
        return;
    }
    ReadPlaced(characters, picture, false, out);
    if (out.valid)
        return;
    // A number written left-aligned or centred, or with blanks for its leading zeros, reads
    // once its trailing blanks are moved before it and its leading blanks stand for zeros.
    const std::size_t first = characters.find_first_not_of(' ');
    if (first == std::string_view::npos ||
        characters.find_first_of("0123456789") == std::string_view::npos)
        return;
    const std::size_t trailing = characters.size() - 1 - characters.find_last_not_of(' ');
    const std::size_t room = TrailingBlankRoom(picture);
    std::size_t shift = trailing > room ? trailing - room : 0;
    if (shift == 0 && first == 0)
        shift = 1; // as placed: read above
    thread_local std::string shifted;
    thread_local EditedNumber placed;
    for (; shift <= trailing; ++shift) {
        shifted.assign(shift, ' ');
        shifted.append(characters.substr(0, characters.size() - shift));
        ReadPlaced(shifted, picture, true, placed);
        if (placed.valid) {
            out.valid = true;
            out.misplaced = true;
            out.text = placed.text;
            out.reason.clear();
            return;
        }
    }
}

} // namespace lintavo
