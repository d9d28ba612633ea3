/*
 * Looks up record kinds by name and converts their settings between text and data: count scopes,
 * key parts, value lists and element lists. Value lists go through two stages: Tokens cuts the
 * text into words and separators, then ParseKindValues groups these into values and parts. The
 * Format functions write text in the syntax the parsers read, so a change to one side needs the
 * same change on the other.
 */
#include "store/RecordKinds.h"

#include <algorithm>

namespace lintavo {

// Only the wanted name is trimmed, and case is ignored. Returns the index from 0 of the first
// match, or -1.
int RecordKinds::Find(const QString& name) const {
    const QString wanted = name.trimmed();
    for (std::size_t k = 0; k < kinds.size(); ++k)
        if (kinds[k].name.compare(wanted, Qt::CaseInsensitive) == 0)
            return static_cast<int>(k);
    return -1;
}

bool RecordKinds::HasChecks() const {
    return !first.isEmpty() || !last.isEmpty() ||
           std::any_of(kinds.begin(), kinds.end(), [](const RecordKind& k) { return k.HasChecks(); });
}

QString CountScopeWord(CountScope scope) {
    switch (scope) {
    case CountScope::All:
        return QStringLiteral("ALL");
    case CountScope::AllButFirstLast:
        return QStringLiteral("ALL-BUT-FIRST-LAST");
    case CountScope::Blocks:
        return QStringLiteral("BLOCKS");
    case CountScope::Kinds:
        break;
    }
    return {};
}

// Compares with CountScopeWord's own output, so the two directions cannot drift apart. Kinds is
// left out of the list: its empty word would otherwise match blank text.
std::optional<CountScope> CountScopeOfWord(const QString& word) {
    for (const CountScope scope : {CountScope::All, CountScope::AllButFirstLast, CountScope::Blocks})
        if (word.trimmed().compare(CountScopeWord(scope), Qt::CaseInsensitive) == 0)
            return scope;
    return std::nullopt;
}

QStringList RecordKinds::Names() const {
    QStringList names;
    for (const RecordKind& kind : kinds)
        names << kind.name;
    return names;
}

namespace {

// Surrounding spaces are allowed; 0, negative numbers, empty text and values beyond int are
// refused, and out then keeps its value.
bool ToPositive(const QString& text, int& out) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < 1)
        return false;
    out = value;
    return true;
}

// The words of a value list: quoted and hex words whole, and the separators ',' and '/'.
struct Token {
    enum Kind { Word, Comma, Slash } kind = Word;
    KeyValueText text;
};

int HexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// Splits the text in one pass, with i as the shared position. An unclosed quote or bad hex gives
// nullopt and fills problem; blank text gives an empty list, which is no error.
std::optional<std::vector<Token>> Tokens(const QString& text, QString& problem) {
    std::vector<Token> tokens;
    qsizetype i = 0;
    const qsizetype n = text.size();
    // Moves the shared i: on success it stands just past the closing quote, ready for the next
    // token. On failure out is not set.
    auto quoted = [&](QChar quote, std::string& out) -> bool {
        // text[i] is the opening quote
        QString inside;
        for (++i; i < n; ++i) {
            if (text[i] == quote) {
                // A doubled quote stands for one quote character: 'A''B' gives A'B.
                if (i + 1 < n && text[i + 1] == quote) {
                    inside += quote;
                    ++i;
                    continue;
                }
                ++i;
                out = inside.toStdString();
                return true;
            }
            inside += text[i];
        }
        return false;
    };
    while (i < n) {
        const QChar c = text[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (c == QLatin1Char(',') || c == QLatin1Char('/')) {
            tokens.push_back({c == QLatin1Char(',') ? Token::Comma : Token::Slash, {}});
            ++i;
            continue;
        }
        Token token;
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            token.text.form = KeyValueForm::Quoted;
            if (!quoted(c, token.text.text)) {
                problem = QStringLiteral("a quote is not closed");
                return std::nullopt;
            }
        } else if ((c == QLatin1Char('X') || c == QLatin1Char('x')) && i + 1 < n &&
                   (text[i + 1] == QLatin1Char('\'') || text[i + 1] == QLatin1Char('"'))) {
            ++i;
            std::string digits;
            if (!quoted(text[i], digits)) {
                problem = QStringLiteral("a quote is not closed");
                return std::nullopt;
            }
            // Spaces between digits are dropped, so X'C1 C2' is two bytes. The count must be even
            // because the loop below reads hex[h + 1].
            const QString hex = QString::fromStdString(digits).remove(QLatin1Char(' '));
            if (hex.isEmpty() || hex.size() % 2 != 0) {
                problem = QStringLiteral("X'%1' is no whole number of bytes").arg(hex);
                return std::nullopt;
            }
            token.text.form = KeyValueForm::Hex;
            for (qsizetype h = 0; h < hex.size(); h += 2) {
                const int high = HexDigit(hex[h]);
                const int low = HexDigit(hex[h + 1]);
                if (high < 0 || low < 0) {
                    problem = QStringLiteral("X'%1' holds a character that is no hex digit").arg(hex);
                    return std::nullopt;
                }
                // The digits C and 1 give 12 * 16 + 1 = 193, the byte 0xC1.
                token.text.text.push_back(static_cast<char>(high * 16 + low));
            }
        } else {
            const qsizetype from = i;
            while (i < n && !text[i].isSpace() && text[i] != QLatin1Char(',') &&
                   text[i] != QLatin1Char('/'))
                ++i;
            token.text.text = text.mid(from, i - from).toStdString();
        }
        tokens.push_back(token);
    }
    return tokens;
}

// Only bare words count as keywords, so a quoted 'OTHER' or 'THRU' remains a plain value.
bool IsWord(const Token& token, const char* word) {
    return token.kind == Token::Word && token.text.form == KeyValueForm::Bare &&
           QString::fromStdString(token.text.text).compare(QLatin1String(word),
                                                           Qt::CaseInsensitive) == 0;
}

QString FormatWord(const KeyValueText& word) {
    switch (word.form) {
    case KeyValueForm::Hex: {
        QString hex = QStringLiteral("X'");
        // The cast keeps bytes from 0x80 up from turning negative where char is signed; the width
        // of 2 writes the value 10 as 0A.
        for (const char byte : word.text)
            hex += QStringLiteral("%1").arg(static_cast<unsigned char>(byte), 2, 16, QLatin1Char('0')).toUpper();
        return hex + QLatin1Char('\'');
    }
    // Written with single quotes even when read with double ones; inner single quotes are doubled
    // so that Tokens reads them back.
    case KeyValueForm::Quoted:
        return QLatin1Char('\'') +
               QString::fromStdString(word.text).replace(QLatin1Char('\''), QStringLiteral("''")) +
               QLatin1Char('\'');
    case KeyValueForm::Bare:
        break;
    }
    return QString::fromStdString(word.text);
}

} // namespace

// "3+10:4" gives element 3, then a part with start 10 and length 4. Empty text is refused, because
// split still returns one empty word. problem may be null.
std::optional<std::vector<KeyPart>> ParseKeyParts(const QString& text, QString* problem) {
    std::vector<KeyPart> parts;
    const QStringList words = text.split(QLatin1Char('+'));
    for (const QString& word : words) {
        KeyPart part;
        const qsizetype colon = word.indexOf(QLatin1Char(':'));
        const bool ok = colon < 0 ? ToPositive(word, part.element)
                                  : ToPositive(word.left(colon), part.start) &&
                                        ToPositive(word.mid(colon + 1), part.length);
        if (!ok) {
            if (problem)
                *problem = QStringLiteral("\"%1\" is neither an element number nor START:LENGTH")
                               .arg(word.trimmed());
            return std::nullopt;
        }
        if (part.length > MaxKeyPartLength) {
            if (problem)
                *problem = QStringLiteral("\"%1\": a key part is at most %2 bytes long")
                               .arg(word.trimmed())
                               .arg(MaxKeyPartLength);
            return std::nullopt;
        }
        parts.push_back(part);
    }
    return parts;
}

QString FormatKeyParts(const std::vector<KeyPart>& parts) {
    QStringList words;
    for (const KeyPart& part : parts)
        words << (part.element > 0 ? QString::number(part.element)
                                   : QStringLiteral("%1:%2").arg(part.start).arg(part.length));
    return words.join(QLatin1Char('+'));
}

// Reads a list such as 'A'/1 THRU 5, OTHER: commas separate values, slashes separate the parts of
// one value, and a part is one word or low THRU high. On failure problem is set and no values are
// kept.
ParsedKindValues ParseKindValues(const QString& text) {
    ParsedKindValues parsed;
    const std::optional<std::vector<Token>> tokens = Tokens(text, parsed.problem);
    if (!tokens)
        return parsed;
    auto fail = [&](const QString& why) {
        parsed.values.clear();
        parsed.other = false;
        parsed.problem = why;
        return parsed;
    };
    // The values (split at commas), each split into its parts (at slashes).
    std::vector<std::vector<std::vector<Token>>> values(1, std::vector<std::vector<Token>>(1));
    // The nest starts with one value holding one empty part, and a separator opens the next empty
    // one. A stray comma or slash, as in "A,,B" or "A/", thus leaves an empty part that is refused
    // below.
    for (const Token& token : *tokens) {
        if (token.kind == Token::Comma)
            values.emplace_back(1);
        else if (token.kind == Token::Slash)
            values.back().emplace_back();
        else
            values.back().back().push_back(token);
    }
    // Without this, empty text would be refused for the empty part that values starts with.
    if (tokens->empty())
        return parsed;
    for (const std::vector<std::vector<Token>>& words : values) {
        // OTHER counts only as a whole value; beside a slash it is read as an ordinary word.
        if (words.size() == 1 && words.front().size() == 1 && IsWord(words.front().front(), "OTHER")) {
            parsed.other = true;
            continue;
        }
        KeyValue value;
        for (const std::vector<Token>& part : words) {
            if (part.empty())
                return fail(QStringLiteral("a value is missing"));
            if (part.size() == 1) {
                value.push_back({part.front().text, std::nullopt});
            } else if (part.size() == 3 && (IsWord(part[1], "THRU") || IsWord(part[1], "THROUGH"))) {
                value.push_back({part[0].text, part[2].text});
            } else {
                return fail(QStringLiteral("\"%1\" follows a value without a comma")
                                .arg(QString::fromStdString(part[1].text.text)));
            }
        }
        parsed.values.push_back(value);
    }
    // The first value sets the number of parts, so "A/1, B" is refused. With OTHER alone the loop
    // does not run, and front() is not called on an empty list.
    for (const KeyValue& value : parsed.values)
        if (value.size() != parsed.values.front().size())
            return fail(QStringLiteral("the values have different numbers of parts"));
    return parsed;
}

// OTHER goes last wherever it stood in the text, and a range read with THROUGH is written with
// THRU.
QString FormatKindValues(const std::vector<KeyValue>& values, bool other) {
    QStringList written;
    for (const KeyValue& value : values) {
        QStringList parts;
        for (const KeyValuePart& part : value)
            parts << (part.high ? FormatWord(part.low) + QStringLiteral(" THRU ") + FormatWord(*part.high)
                                : FormatWord(part.low));
        written << parts.join(QLatin1Char('/'));
    }
    if (other)
        written << QStringLiteral("OTHER");
    return written.join(QStringLiteral(", "));
}

// "3-5,8" gives 3, 4, 5, 8. Order and repeats are kept and blank words skipped, so empty text
// gives an empty list. One bad word, or a number above maxElement, refuses the whole text.
std::optional<std::vector<int>> ParseElementList(const QString& text, int maxElement,
                                                 QString* problem) {
    std::vector<int> elements;
    for (const QString& word : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (word.trimmed().isEmpty())
            continue;
        const qsizetype dash = word.indexOf(QLatin1Char('-'));
        int low = 0;
        int high = 0;
        const bool ok = dash < 0 ? ToPositive(word, low) && ToPositive(word, high)
                                 : ToPositive(word.left(dash), low) &&
                                       ToPositive(word.mid(dash + 1), high);
        if (!ok || high < low || high > maxElement) {
            if (problem)
                *problem = QStringLiteral("\"%1\" is no element number from 1 to %2 (or range of them)")
                               .arg(word.trimmed())
                               .arg(maxElement);
            return std::nullopt;
        }
        for (int e = low; e <= high; ++e)
            elements.push_back(e);
    }
    return elements;
}

// Joins runs that rise by 1, in the order given and without sorting: 3, 4, 5, 8, 9 becomes
// "3-5,8,9".
QString FormatElementList(const std::vector<int>& elements) {
    QStringList words;
    for (std::size_t i = 0; i < elements.size();) {
        std::size_t j = i;
        while (j + 1 < elements.size() && elements[j + 1] == elements[j] + 1)
            ++j;
        // A range needs at least three elements; a run of two is written as two numbers, the
        // second one by the check below.
        words << (j > i + 1 ? QStringLiteral("%1-%2").arg(elements[i]).arg(elements[j])
                            : QString::number(elements[i]));
        if (j == i + 1)
            words << QString::number(elements[j]);
        i = j + 1;
    }
    return words.join(QLatin1Char(','));
}

} // namespace lintavo
