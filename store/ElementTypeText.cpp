/*
 * Turns element types and record formats into the words of a layout file and back, and phrases
 * them for people. Each table pairs an enum value with its word and serves both directions, so
 * what is written can be read again. ParseElementTypeEntry splits an entry into key=value words,
 * fills a type with them and passes it to ElementTypeProblem, so an entry it returns has been
 * checked against its length. FormatElementTypeEntry writes the keys which that parser reads. Bad
 * input comes back as a problem text or an empty optional, and no state is kept between calls.
 */
#include "store/ElementTypeText.h"

#include "platform/CodePage.h"
#include "store/EditedPicture.h"

#include <QStringList>
#include <array>
#include <utility>

namespace lintavo {

namespace {

// `word` is stored in layout files and matched when reading; `name` is only shown to people, so it
// can be reworded without making a stored entry unreadable.
struct KindWords {
    ElementKind kind;
    const char* word;
    const char* name;
};

// A kind without a row here would be written as an empty word and could not be read back, so a new
// ElementKind needs a row and a larger array size.
constexpr std::array<KindWords, 8> Kinds{{
    {ElementKind::Text, "text", "text"},
    {ElementKind::National, "national", "national text (UTF-16)"},
    {ElementKind::Hex, "hex", "hex"},
    {ElementKind::Zoned, "zoned", "zoned decimal"},
    {ElementKind::Packed, "packed", "packed decimal"},
    {ElementKind::Binary, "binary", "binary"},
    {ElementKind::Float, "float", "floating point"},
    {ElementKind::Edited, "edited", "numeric edited"},
}};

// The words are matched whole, so "fixed" does not also catch "fixed-lf" and the order of the rows
// is free.
constexpr std::array<std::pair<RecordFormatKind, const char*>, 6> Formats{{
    {RecordFormatKind::Lines, "lines"},
    {RecordFormatKind::Fixed, "fixed"},
    {RecordFormatKind::FixedCrLf, "fixed-crlf"},
    {RecordFormatKind::FixedLf, "fixed-lf"},
    {RecordFormatKind::Rdw, "rdw"},
    {RecordFormatKind::Bdw, "bdw"},
}};

// The plain words "trailing" and "leading" stand for the overpunched forms; a sign in a byte of
// its own has the "-separate" ending.
constexpr std::array<std::pair<ZonedSign, const char*>, 5> Signs{{
    {ZonedSign::Unsigned, "unsigned"},
    {ZonedSign::TrailingOverpunch, "trailing"},
    {ZonedSign::LeadingOverpunch, "leading"},
    {ZonedSign::TrailingSeparate, "trailing-separate"},
    {ZonedSign::LeadingSeparate, "leading-separate"},
}};

// The most digits an exact decimal of ours holds.
constexpr int MaxDigits = 38;

// The whole text must be a decimal int: "", "12a" and a value too large for an int give nothing. A
// minus sign is accepted, which a negative scale needs ("scale=-2").
std::optional<int> ParseNumber(const QString& text) {
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// Narrower than ElementType::IsNumber: floating point is left out, since its digits and scale are
// neither described, checked nor written here.
bool IsDecimalKind(ElementKind kind) {
    return kind == ElementKind::Zoned || kind == ElementKind::Packed || kind == ElementKind::Binary;
}

} // namespace

QString ElementKindWord(ElementKind kind) {
    for (const KindWords& k : Kinds)
        if (k.kind == kind)
            return QString::fromLatin1(k.word);
    // Reached only for a value with no row in the table; the caller gets a null string, not an
    // error.
    return {};
}

// Letter case is ignored, so "PACKED" reads as packed; ElementKindWord still writes the table's
// lower case.
std::optional<ElementKind> ParseElementKind(const QString& word) {
    for (const KindWords& k : Kinds)
        if (word.compare(QLatin1String(k.word), Qt::CaseInsensitive) == 0)
            return k.kind;
    return std::nullopt;
}

QString ElementKindName(ElementKind kind) {
    for (const KindWords& k : Kinds)
        if (k.kind == kind)
            return QString::fromLatin1(k.name);
    return {};
}

QString RecordFormatWord(RecordFormatKind kind) {
    for (const auto& [k, word] : Formats)
        if (k == kind)
            return QString::fromLatin1(word);
    return {};
}

std::optional<RecordFormatKind> ParseRecordFormatWord(const QString& word) {
    for (const auto& [k, w] : Formats)
        if (word.compare(QLatin1String(w), Qt::CaseInsensitive) == 0)
            return k;
    return std::nullopt;
}

QString ZonedSignWord(ZonedSign sign) {
    for (const auto& [s, word] : Signs)
        if (s == sign)
            return QString::fromLatin1(word);
    return {};
}

std::optional<ZonedSign> ParseZonedSign(const QString& word) {
    for (const auto& [s, w] : Signs)
        if (word.compare(QLatin1String(w), Qt::CaseInsensitive) == 0)
            return s;
    return std::nullopt;
}

// The length is used by the three fixed formats only; the descriptor word formats mention their
// byte order instead.
QString DescribeRecordFormat(const RecordFormat& format) {
    const QString bytes = QString::number(format.length);
    switch (format.kind) {
    case RecordFormatKind::Lines:
        return QStringLiteral("lines");
    case RecordFormatKind::Fixed:
        return QStringLiteral("fixed length, %1 bytes a record").arg(bytes);
    case RecordFormatKind::FixedCrLf:
        return QStringLiteral("fixed length, %1 bytes a record and CR LF").arg(bytes);
    case RecordFormatKind::FixedLf:
        return QStringLiteral("fixed length, %1 bytes a record and LF").arg(bytes);
    case RecordFormatKind::Rdw:
    case RecordFormatKind::Bdw: {
        QString text = format.kind == RecordFormatKind::Rdw
                           ? QStringLiteral("record descriptor words")
                           : QStringLiteral("record descriptor words in blocks");
        text += format.rdwOrder == ByteOrder::Little ? QStringLiteral(", little-endian")
                                                     : QStringLiteral(", big-endian");
        // Only the less expected case is spelled out: a length that counts its own descriptor word
        // adds nothing to the text.
        if (!format.rdwIncludesItself)
            text += QStringLiteral(", length without the descriptor word");
        return text;
    }
    }
    // The switch has no default, so a compiler can warn when a new format is not handled; this
    // return covers a value outside the enumerators.
    return {};
}

// Collects the parts in a fixed order and joins them with commas at the end, so a part that does
// not apply leaves no stray separator. A signed big-endian binary of 4 digits and scale 0 reads
// "binary, 4 digits, scale 0, signed, big-endian".
QString DescribeElementType(const ElementType& type) {
    QStringList parts{ElementKindName(type.kind)};
    if (IsDecimalKind(type.kind)) {
        // A digit count of 0 means that none was given, which ElementTypeProblem allows, so it is
        // left out rather than shown as "0 digits".
        if (type.digits > 0)
            parts << (type.digits == 1 ? QStringLiteral("1 digit")
                                       : QStringLiteral("%1 digits").arg(type.digits));
        parts << QStringLiteral("scale %1").arg(type.scale);
    }
    switch (type.kind) {
    case ElementKind::Zoned:
        parts << (type.sign == ZonedSign::Unsigned ? QStringLiteral("unsigned")
                                                   : QStringLiteral("sign %1").arg(ZonedSignWord(type.sign)));
        // The overpunch setting has no effect on unsigned numbers or separate sign bytes, so it is
        // named for the two overpunched forms only.
        if (type.sign == ZonedSign::TrailingOverpunch || type.sign == ZonedSign::LeadingOverpunch)
            parts << (type.overpunch == Overpunch::Ascii
                          ? QStringLiteral("ASCII overpunch outside EBCDIC")
                          : QStringLiteral("overpunch of code page %1 outside EBCDIC")
                                .arg(CodePageName(type.overpunchCodePage)));
        break;
    case ElementKind::Packed:
    case ElementKind::Binary:
        parts << (type.isSigned ? QStringLiteral("signed") : QStringLiteral("unsigned"));
        // Packed shares this case for its sign but has no byte order or full range.
        if (type.kind == ElementKind::Binary) {
            parts << (type.order == ByteOrder::Big ? QStringLiteral("big-endian")
                                                   : QStringLiteral("little-endian"));
            if (type.fullRange)
                parts << QStringLiteral("full binary range");
        }
        break;
    case ElementKind::Edited:
        parts << QStringLiteral("picture %1").arg(QString::fromStdString(type.picture));
        break;
    case ElementKind::Float:
        parts << (type.floatForm == FloatForm::Ibm ? QStringLiteral("IBM hexadecimal")
                                                   : QStringLiteral("IEEE 754"));
        parts << (type.order == ByteOrder::Big ? QStringLiteral("big-endian")
                                               : QStringLiteral("little-endian"));
        break;
    default:
        break;
    }
    // Applies to every kind: the page is named only when the element sets its own and does not
    // take the layout's.
    if (type.codePage != DefaultCodePage)
        parts << QStringLiteral("code page %1").arg(CodePageName(type.codePage));
    return parts.join(QStringLiteral(", "));
}

// Returns the first problem found, going from the length to the digits and scale, then the rules
// of the kind, and last the code page. It expects a complete type, so a parser must call it after
// all its words are read.
std::optional<QString> ElementTypeProblem(const ElementType& type, int length) {
    if (length < 1)
        return QStringLiteral("the element has no bytes");
    if (IsDecimalKind(type.kind)) {
        // 0 passes here and in the checks below, as "not given"; only a count that was given has
        // to agree with the length.
        if (type.digits < 0 || type.digits > MaxDigits)
            return QStringLiteral("%1 digits: a number holds 1 to %2").arg(type.digits).arg(MaxDigits);
        if (type.scale < -MaxDigits || type.scale > MaxDigits)
            return QStringLiteral("scale %1: it lies between -%2 and %2").arg(type.scale).arg(MaxDigits);
    }
    switch (type.kind) {
    case ElementKind::National:
        if (length % 2 != 0)
            return QStringLiteral("national text takes two bytes a character, and %1 is odd").arg(length);
        break;
    case ElementKind::Zoned: {
        const bool separate = type.sign == ZonedSign::LeadingSeparate ||
                              type.sign == ZonedSign::TrailingSeparate;
        // A separate sign takes one of the bytes: 6 bytes with a trailing separate sign hold 5
        // digits, while 6 overpunched or unsigned bytes hold 6.
        const int digits = separate ? length - 1 : length;
        if (digits < 1)
            return QStringLiteral("a zoned number with a separate sign needs at least 2 bytes");
        if (digits > MaxDigits)
            return QStringLiteral("%1 bytes hold more than %2 zoned digits").arg(length).arg(MaxDigits);
        // The message turns the digits back into bytes, adding the sign byte again: digits=5 with
        // a separate sign and length=5 is answered with 6 bytes.
        if (type.digits != 0 && type.digits != digits)
            return QStringLiteral("%1 zoned digits take %2 bytes, not %3")
                .arg(type.digits)
                .arg(separate ? type.digits + 1 : type.digits)
                .arg(length);
        break;
    }
    case ElementKind::Packed:
        // Each byte holds two half-bytes and the last one is the sign: 5 bytes give 2 * 5 - 1 = 9
        // digits.
        if (2 * length - 1 > MaxDigits)
            return QStringLiteral("%1 packed bytes hold more than %2 digits").arg(length).arg(MaxDigits);
        // Whole-number division makes an even count share the length of the next odd one: 8 digits
        // and 9 digits both need 5 bytes, with one half-byte left over for the 8.
        if (type.digits != 0 && type.digits / 2 + 1 != length)
            return QStringLiteral("%1 packed digits take %2 bytes, not %3")
                .arg(type.digits)
                .arg(type.digits / 2 + 1)
                .arg(length);
        break;
    case ElementKind::Binary:
        if (length != 2 && length != 4 && length != 8)
            return QStringLiteral("a binary number is 2, 4 or 8 bytes, not %1").arg(length);
        // The limits are the digit counts of the largest unsigned values: 65535 has 5, 4294967295
        // has 10, and the largest in 8 bytes has 20.
        if (type.digits > (length == 2 ? 5 : length == 4 ? 10 : 20))
            return QStringLiteral("%1 bytes of binary hold fewer than %2 digits").arg(length).arg(type.digits);
        break;
    case ElementKind::Float:
        if (length != 4 && length != 8)
            return QStringLiteral("a floating-point number is 4 or 8 bytes, not %1").arg(length);
        break;
    case ElementKind::Edited: {
        if (type.picture.empty())
            return QStringLiteral("an edited number needs its picture (picture=ZZ9.99-)");
        const ParsedEditedPicture parsed = ParseEditedPicture(type.picture);
        if (!parsed.problem.empty())
            return QString::fromStdString(parsed.problem);
        // Bytes are compared, not digits, because inserted characters take room too: "ZZ,ZZ9.99"
        // has 7 digits but shows 9 bytes.
        if (parsed.picture.bytes != length)
            return QStringLiteral("the picture %1 shows %2 bytes, not %3")
                .arg(QString::fromStdString(type.picture))
                .arg(parsed.picture.bytes)
                .arg(length);
        break;
    }
    // Any length of at least 1 suits these kinds. They are listed rather than left to a default so
    // that a compiler can point out a new kind.
    case ElementKind::Text:
    case ElementKind::Hex:
        break;
    }
    // A page passes when it has a table or is a double-byte page, so both lookups must fail before
    // it is refused. An element that takes the layout's page is not checked here.
    if (type.codePage != DefaultCodePage && CodePageTable(type.codePage) == nullptr &&
        !IsDbcsCodePage(type.codePage))
        return QStringLiteral("no code page %1").arg(type.codePage);
    return std::nullopt;
}

// Writes one line that ParseElementTypeEntry can split at blanks: the kind first, then start and
// length, which the parser insists on. A signed packed type at 21 becomes "packed start=21
// length=5 digits=9 scale=2 signed=yes".
QString FormatElementTypeEntry(const ElementTypeEntry& entry) {
    const ElementType& t = entry.type;
    QStringList words{ElementKindWord(t.kind), QStringLiteral("start=%1").arg(entry.start),
                      QStringLiteral("length=%1").arg(entry.length)};
    // Edited types get no digits or scale here, because the parser takes both from the picture.
    if (IsDecimalKind(t.kind)) {
        words << QStringLiteral("digits=%1").arg(t.digits) << QStringLiteral("scale=%1").arg(t.scale);
    }
    // Sign and overpunch are written even when they equal the defaults in ElementType, so the
    // entry keeps its meaning if those defaults change.
    if (t.kind == ElementKind::Zoned) {
        words << QStringLiteral("sign=%1").arg(ZonedSignWord(t.sign));
        words << QStringLiteral("overpunch=%1")
                     .arg(t.overpunch == Overpunch::Ascii ? QStringLiteral("ascii")
                                                          : CodePageName(t.overpunchCodePage));
    }
    if (t.kind == ElementKind::Packed || t.kind == ElementKind::Binary)
        words << QStringLiteral("signed=%1").arg(t.isSigned ? QStringLiteral("yes") : QStringLiteral("no"));
    if (t.kind == ElementKind::Binary || t.kind == ElementKind::Float)
        words << QStringLiteral("order=%1").arg(t.order == ByteOrder::Big ? QStringLiteral("big")
                                                                          : QStringLiteral("little"));
    // Leaving the word out reads back as false, the default of `fullRange`.
    if (t.kind == ElementKind::Binary && t.fullRange)
        words << QStringLiteral("range=full");
    // The picture is written without quotes and the parser splits at blanks, so it must not
    // contain one.
    if (t.kind == ElementKind::Edited)
        words << QStringLiteral("picture=%1").arg(QString::fromStdString(t.picture));
    if (t.kind == ElementKind::Float)
        words << QStringLiteral("form=%1").arg(t.floatForm == FloatForm::Ibm ? QStringLiteral("ibm")
                                                                             : QStringLiteral("ieee"));
    // Without this word the element goes on following the layout's code page, also when that page
    // is changed later.
    if (t.codePage != DefaultCodePage)
        words << QStringLiteral("codepage=%1").arg(CodePageName(t.codePage));
    return words.join(QLatin1Char(' '));
}

// Stops at the first word it cannot read and returns its problem with no entry. Keys can come in
// any order, a repeated key overwrites the earlier value, and a key that is not given keeps the
// default of ElementType.
ParsedElementType ParseElementTypeEntry(const QString& text) {
    ParsedElementType parsed;
    // Runs of blanks, tabs and line breaks count as one separator, and text made only of them
    // gives an empty list.
    const QStringList words = text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty()) {
        parsed.problem = QStringLiteral("no type");
        return parsed;
    }
    // The kind has to be known before the loop, because whether `range` is accepted depends on it.
    const std::optional<ElementKind> kind = ParseElementKind(words.front());
    if (!kind) {
        parsed.problem = QStringLiteral("unknown type \"%1\"").arg(words.front());
        return parsed;
    }
    ElementTypeEntry entry;
    entry.type.kind = *kind;
    // Separate flags are needed because the fields start at 0, which could not be told from a
    // number that was given.
    bool hasStart = false;
    bool hasLength = false;
    for (qsizetype i = 1; i < words.size(); ++i) {
        const QString& word = words.at(i);
        const qsizetype eq = word.indexOf(QLatin1Char('='));
        // Only the first '=' divides the word. A word without one becomes a key with an empty
        // value, which the number keys and `picture` refuse.
        const QString key = eq < 0 ? word : word.left(eq).toLower();
        const QString value = eq < 0 ? QString() : word.mid(eq + 1);
        // Quotes the whole word, key included, and hands back the result, so that a branch can
        // refuse its value in one statement.
        auto bad = [&] {
            parsed.problem = QStringLiteral("unknown value \"%1\"").arg(word);
            return parsed;
        };
        // Writes the target only when the value is a number and leaves the judging of its range to
        // ElementTypeProblem after the loop.
        auto number = [&](int& into) {
            const std::optional<int> n = ParseNumber(value);
            if (n)
                into = *n;
            return n.has_value();
        };
        if (key == QLatin1String("start")) {
            if (!number(entry.start))
                return bad();
            hasStart = true;
        } else if (key == QLatin1String("length")) {
            if (!number(entry.length))
                return bad();
            hasLength = true;
        } else if (key == QLatin1String("digits")) {
            if (!number(entry.type.digits))
                return bad();
        } else if (key == QLatin1String("scale")) {
            if (!number(entry.type.scale))
                return bad();
        } else if (key == QLatin1String("sign")) {
            const std::optional<ZonedSign> sign = ParseZonedSign(value);
            if (!sign)
                return bad();
            entry.type.sign = *sign;
        } else if (key == QLatin1String("overpunch")) {
            if (value.compare(QLatin1String("ascii"), Qt::CaseInsensitive) == 0) {
                entry.type.overpunch = Overpunch::Ascii;
            } else {
                const int page = ParseCodePage(value.toStdString());
                // The sign characters are derived from EBCDIC overpunches, so only an EBCDIC page
                // can translate them.
                if (page <= 0 || !IsEbcdic(page))
                    return bad();
                // The form is set again along with the page, so that a later overpunch word
                // replaces an earlier "overpunch=ascii" completely.
                entry.type.overpunch = Overpunch::CodePage;
                entry.type.overpunchCodePage = page;
            }
        } else if (key == QLatin1String("signed")) {
            if (value.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0)
                entry.type.isSigned = true;
            else if (value.compare(QLatin1String("no"), Qt::CaseInsensitive) == 0)
                entry.type.isSigned = false;
            else
                return bad();
        } else if (key == QLatin1String("order")) {
            if (value.compare(QLatin1String("big"), Qt::CaseInsensitive) == 0)
                entry.type.order = ByteOrder::Big;
            else if (value.compare(QLatin1String("little"), Qt::CaseInsensitive) == 0)
                entry.type.order = ByteOrder::Little;
            else
                return bad();
        } else if (key == QLatin1String("range") && entry.type.kind == ElementKind::Binary) {
            // Reached for binary only; with another kind the test above fails and the word ends in
            // the last branch as an unknown one.
            if (value.compare(QLatin1String("full"), Qt::CaseInsensitive) == 0)
                entry.type.fullRange = true;
            else if (value.compare(QLatin1String("digits"), Qt::CaseInsensitive) == 0)
                entry.type.fullRange = false;
            else
                return bad();
        } else if (key == QLatin1String("form")) {
            if (value.compare(QLatin1String("ibm"), Qt::CaseInsensitive) == 0)
                entry.type.floatForm = FloatForm::Ibm;
            else if (value.compare(QLatin1String("ieee"), Qt::CaseInsensitive) == 0)
                entry.type.floatForm = FloatForm::Ieee;
            else
                return bad();
        } else if (key == QLatin1String("picture")) {
            if (value.isEmpty())
                return bad();
            // EditedPicture keeps its text in upper case, so "zz9.99cr" is stored as "ZZ9.99CR".
            entry.type.picture = value.toUpper().toStdString();
        } else if (key == QLatin1String("codepage")) {
            const int page = ParseCodePage(value.toStdString());
            if (page < 0)
                return bad();
            entry.type.codePage = page;
        } else {
            // An unknown key refuses the entry instead of being skipped, so a slip such as
            // "digit=9" is reported and not silently lost.
            return bad();
        }
    }
    if (!hasStart || !hasLength) {
        parsed.problem = QStringLiteral("no start and length of the element it was written for");
        return parsed;
    }
    // Waits until the loop is over because the rules compare fields whose words may stand in any
    // order, such as `digits` before `length`.
    if (const std::optional<QString> problem = ElementTypeProblem(entry.type, entry.length)) {
        parsed.problem = *problem;
        return parsed;
    }
    // Comes after the check, which has already read this picture without a problem, so the result
    // needs no second test. Values from `digits` or `scale` words are overwritten: "ZZ,ZZ9.99"
    // gives 7 and 2.
    if (entry.type.kind == ElementKind::Edited) {
        // The digits and scale are the picture's.
        const ParsedEditedPicture picture = ParseEditedPicture(entry.type.picture);
        entry.type.digits = picture.picture.digits;
        entry.type.scale = picture.picture.scale;
    }
    parsed.entry = entry;
    return parsed;
}

} // namespace lintavo
