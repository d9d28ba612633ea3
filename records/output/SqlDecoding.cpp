#include "records/output/SqlDecoding.h"

#include "platform/CodePage.h"
#include "records/values/PackedDecimal.h"
#include "records/values/ZonedDecimal.h"

#include <QStringList>
#include <algorithm>

namespace lintavo {

namespace {

QString Number(long long value) {
    return QString::number(value);
}

// The most digits a binary number of `width` bytes has.
int BinaryDigits(int width) {
    return width == 2 ? 5 : width == 4 ? 10 : 20;
}

// The digits a zoned or packed number of `width` bytes holds.
int DecimalDigits(const ElementType& type, int width) {
    if (type.kind == ElementKind::Packed)
        return PackedDigits(static_cast<std::size_t>(width), type);
    if (type.kind == ElementKind::Binary)
        return BinaryDigits(width);
    const bool separate =
        type.sign == ZonedSign::TrailingSeparate || type.sign == ZonedSign::LeadingSeparate;
    return width - (separate ? 1 : 0);
}

// DECIMAL(precision, scale) that holds every value of `digits` digits at `scale`.
int Precision(int digits, int scale) {
    return std::max({digits, scale, 1}) + std::max(0, -scale);
}

// Builds the expressions of one dialect.
class Sql {
public:
    explicit Sql(SqlDialect dialect) : duck_(dialect == SqlDialect::DuckDb) {}

    QString FullMatch(const QString& text, const QString& pattern) const {
        return duck_ ? QStringLiteral("regexp_full_match(%1, '%2')").arg(text, pattern)
                     : QStringLiteral("(%1 RLIKE '^%2$')").arg(text, pattern);
    }
    // The second hex digit of every pair: the digits of zoned bytes.
    QString LowDigits(const QString& hex) const {
        return duck_ ? QStringLiteral("regexp_replace(%1, '.(.)', '\\1', 'g')").arg(hex)
                     : QStringLiteral("regexp_replace(%1, '.(.)', '$1')").arg(hex);
    }
    // The unsigned value of big-endian hex digits (at most 16) as decimal digits.
    QString UnsignedDigits(const QString& hex) const {
        return duck_ ? QStringLiteral("CAST(('0x' || %1)::UBIGINT AS VARCHAR)").arg(hex)
                     : QStringLiteral("conv(%1, 16, 10)").arg(hex);
    }
    // 2^bits minus the unsigned value of the hex digits, as decimal digits.
    QString ComplementDigits(const QString& hex, int bits) const {
        const QString power = bits == 64 ? QStringLiteral("18446744073709551616")
                                         : Number(1LL << bits);
        return duck_ ? QStringLiteral("CAST(%1::HUGEINT - ('0x' || %2)::UBIGINT AS VARCHAR)")
                           .arg(power, hex)
                     : QStringLiteral("CAST(CAST(%1 AS DECIMAL(38, 0)) - CAST(conv(%2, 16, 10) AS "
                                      "DECIMAL(38, 0)) AS STRING)")
                           .arg(power, hex);
    }
    // The DECIMAL of `digits` (an expression of exactly `count` digits), negative when
    // `negative` holds, at `scale`.
    QString Decimal(const QString& digits, int count, const QString& negative, int scale) const {
        QString text;
        if (scale <= 0)
            text = scale == 0 ? digits
                              : QStringLiteral("%1 || '%2'").arg(digits, QString(-scale, '0'));
        else if (count > scale)
            text = QStringLiteral("substr(%1, 1, %2) || '.' || substr(%1, %3)")
                       .arg(digits, Number(count - scale), Number(count - scale + 1));
        else
            text = QStringLiteral("'0.%1' || %2").arg(QString(scale - count, '0'), digits);
        return QStringLiteral("CAST(CASE WHEN %1 THEN '-' ELSE '' END || %2 AS DECIMAL(%3, %4))")
            .arg(negative, text, Number(Precision(count, scale)), Number(std::max(scale, 0)));
    }
    // Text of the bytes as the grid shows text of the default page: UTF-8 where the bytes are
    // valid UTF-8, one character a byte (Latin-1) otherwise.
    QString PlainText(const QString& hex) const {
        const QString bytes = QStringLiteral("unhex(%1)").arg(hex);
        if (duck_)
            return QStringLiteral(
                       "coalesce(try(decode(%1)), array_to_string(list_transform(range(0, "
                       "octet_length(%1)), lambda i: chr(('0x' || substr(%2, 2 * i + 1, "
                       "2))::INTEGER)), ''))")
                .arg(bytes, hex);
        return QStringLiteral("CASE WHEN encode(decode(%1, 'UTF-8'), 'UTF-8') = %1 THEN "
                              "decode(%1, 'UTF-8') ELSE decode(%1, 'ISO-8859-1') END")
            .arg(bytes);
    }
    // Text of the bytes in a code page of 256 characters.
    QString PageText(const QString& hex, const char16_t* table) const {
        if (duck_) {
            QStringList codes;
            for (int b = 0; b < 256; ++b)
                codes << Number(table[b]);
            return QStringLiteral("array_to_string(list_transform(range(0, length(%1) // 2), "
                                  "lambda i: chr([%2][('0x' || substr(%1, 2 * i + 1, "
                                  "2))::INTEGER + 1])), '')")
                .arg(hex, codes.join(QLatin1Char(',')));
        }
        // Each byte read as the Latin-1 character of its value, then translated to the page's.
        QString from;
        QString to;
        for (int b = 0; b < 256; ++b) {
            from += SparkCharacter(char16_t(b));
            to += SparkCharacter(table[b]);
        }
        return QStringLiteral("translate(decode(unhex(%1), 'ISO-8859-1'), '%2', '%3')")
            .arg(hex, from, to);
    }

private:
    // A character inside a Spark string literal: letters and digits as they are, others as
    // \uXXXX (the literal reads backslash escapes).
    static QString SparkCharacter(char16_t c) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            return QString(QChar(c));
        return QStringLiteral("\\u%1").arg(unsigned(c), 4, 16, QLatin1Char('0'));
    }

    bool duck_;
};

QString Either(const QString& pair, const QString& a, const QString& b) {
    return QStringLiteral("%1 IN ('%2', '%3')").arg(pair, a, b);
}

SqlElement Packed(const Sql& sql, const QString& hex, int width, const ElementType& type) {
    const int digits = PackedDigits(static_cast<std::size_t>(width), type);
    const int pads = 2 * width - 1 - digits;
    const QString sign = QStringLiteral("substr(%1, %2, 1)").arg(hex, Number(2 * width));
    QString valid = sql.FullMatch(
        hex, QStringLiteral("[0-9A-F]{%1}[0-9]{%2}[A-F]").arg(Number(pads), Number(digits)));
    if (!type.isSigned)
        valid = QStringLiteral("(%1 AND NOT %2)").arg(valid, Either(sign, "B", "D"));
    const QString value =
        sql.Decimal(QStringLiteral("substr(%1, %2, %3)").arg(hex, Number(pads + 1), Number(digits)),
                    digits, Either(sign, "B", "D"), type.scale);
    return {QStringLiteral("CASE WHEN %1 THEN %2 END").arg(valid, value), valid};
}

// The overpunched byte of a zoned number: its pattern, whether it is negative, its digit.
struct Overpunched {
    QString pattern;
    QString negative;
    QString digit;
};

QString HexByte(unsigned byte) {
    return QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
}

// The overpunched bytes of a zoned element that is not EBCDIC, as ReadAsciiOverpunch reads
// them: both ASCII forms ('0'-'9' and 'p'-'y', and the page's '{', 'A'-'I', '}', 'J'-'R').
Overpunched AsciiOverpunchSql(const QString& pair, const ElementType& type) {
    // Whether the ten bytes from `base` are read as their low digit, of that sign.
    const auto regular = [&](unsigned base, bool negative) {
        for (unsigned d = 0; d <= 9; ++d) {
            const SignedDigit read = ReadAsciiOverpunch(static_cast<unsigned char>(base + d), type);
            if (!read.ok || read.digit != static_cast<int>(d) || read.negative != negative)
                return false;
        }
        return true;
    };
    const bool plain = regular(0x30, false);
    const bool ascii = regular(0x70, true);
    QStringList alternatives;
    QStringList negatives;
    if (plain)
        alternatives << QStringLiteral("3[0-9]");
    if (ascii)
        alternatives << QStringLiteral("7[0-9]");
    QString digit = QStringLiteral("CASE %1").arg(pair);
    for (unsigned byte = 0; byte < 256; ++byte) {
        const SignedDigit read = ReadAsciiOverpunch(static_cast<unsigned char>(byte), type);
        if (!read.ok || (plain && byte >= 0x30 && byte <= 0x39) ||
            (ascii && byte >= 0x70 && byte <= 0x79))
            continue;
        alternatives << HexByte(byte);
        if (read.negative)
            negatives << QStringLiteral("'%1'").arg(HexByte(byte));
        digit += QStringLiteral(" WHEN '%1' THEN '%2'").arg(HexByte(byte), Number(read.digit));
    }
    digit += QStringLiteral(" ELSE substr(%1, 2, 1) END").arg(pair);
    QStringList negative;
    if (ascii)
        negative << QStringLiteral("substr(%1, 1, 1) = '7'").arg(pair);
    if (!negatives.isEmpty())
        negative << QStringLiteral("%1 IN (%2)").arg(pair, negatives.join(", "));
    return {QStringLiteral("(%1)").arg(alternatives.join(QLatin1Char('|'))),
            negative.isEmpty() ? QStringLiteral("false")
                               : QStringLiteral("(%1)").arg(negative.join(QStringLiteral(" OR "))),
            digit};
}

Overpunched OverpunchSql(const QString& pair, const ElementType& type, bool ebcdic) {
    if (ebcdic)
        return {QStringLiteral("[A-F][0-9]"), Either(QStringLiteral("substr(%1, 1, 1)").arg(pair),
                                                     "B", "D"),
                QStringLiteral("substr(%1, 2, 1)").arg(pair)};
    return AsciiOverpunchSql(pair, type);
}

// A zoned number may stand right-aligned after blanks, which read as zeros (with a warning in
// the grid): the pattern allows any run of blanks before the number in its sign form, the
// element's length is checked apart, and a leading sign is read after the blanks.
SqlElement Zoned(const Sql& sql, const QString& hex, int width, const ElementType& type,
                 bool ebcdic) {
    const int digits = DecimalDigits(type, width);
    if (digits <= 0)
        return {QStringLiteral("CAST(NULL AS DECIMAL(%1, %2))")
                    .arg(Number(Precision(std::max(digits, 1), type.scale)),
                         Number(std::max(type.scale, 0))),
                QStringLiteral("false")};
    const QString digitPair = ebcdic ? QStringLiteral("F[0-9]") : QStringLiteral("3[0-9]");
    const QString blanks = ebcdic ? QStringLiteral("(40)*") : QStringLiteral("(20)*");
    // The bytes from the first that is not a blank.
    const QString number = QStringLiteral("regexp_replace(%1, '^%2', '')").arg(hex, blanks);
    const bool trailing =
        type.sign == ZonedSign::TrailingOverpunch || type.sign == ZonedSign::TrailingSeparate;
    // The sign's byte and the other bytes.
    const QString signPair = trailing ? QStringLiteral("substr(%1, %2, 2)").arg(hex, Number(2 * width - 1))
                                      : QStringLiteral("substr(%1, 1, 2)").arg(number);
    const QString rest = trailing
                             ? QStringLiteral("substr(%1, 1, %2)").arg(hex, Number(2 * width - 2))
                             : QStringLiteral("substr(%1, 3)").arg(number);
    // The digits of a leading sign's number, the blanks before it as zeros.
    const auto padded = [&](const QString& text) {
        return QStringLiteral("lpad(%1, %2, '0')").arg(text, Number(digits));
    };
    QString pattern;
    QString negative = QStringLiteral("false");
    QString text;
    switch (type.sign) {
    case ZonedSign::Unsigned:
        pattern = QStringLiteral("%1(%2)+").arg(blanks, digitPair);
        text = sql.LowDigits(hex);
        break;
    case ZonedSign::TrailingOverpunch:
    case ZonedSign::LeadingOverpunch: {
        const Overpunched sign = OverpunchSql(signPair, type, ebcdic);
        pattern = trailing ? QStringLiteral("%1(%2)*%3").arg(blanks, digitPair, sign.pattern)
                           : QStringLiteral("%1%3(%2)*").arg(blanks, digitPair, sign.pattern);
        negative = sign.negative;
        text = trailing ? QStringLiteral("%1 || %2").arg(sql.LowDigits(rest), sign.digit)
                        : padded(QStringLiteral("%1 || %2").arg(sign.digit, sql.LowDigits(rest)));
        break;
    }
    case ZonedSign::TrailingSeparate:
    case ZonedSign::LeadingSeparate: {
        const QString plus = ebcdic ? QStringLiteral("4E") : QStringLiteral("2B");
        const QString minus = ebcdic ? QStringLiteral("60") : QStringLiteral("2D");
        const QString sign = QStringLiteral("(%1|%2)").arg(plus, minus);
        pattern = trailing ? QStringLiteral("%1(%2)+%3").arg(blanks, digitPair, sign)
                           : QStringLiteral("%1%3(%2)+").arg(blanks, digitPair, sign);
        negative = QStringLiteral("%1 = '%2'").arg(signPair, minus);
        text = trailing ? sql.LowDigits(rest) : padded(sql.LowDigits(rest));
        break;
    }
    }
    const QString valid = QStringLiteral("(length(%1) = %2 AND %3)")
                              .arg(hex, Number(2 * width), sql.FullMatch(hex, pattern));
    return {QStringLiteral("CASE WHEN %1 THEN %2 END")
                .arg(valid, sql.Decimal(text, digits, negative, type.scale)),
            valid};
}

SqlElement Binary(const Sql& sql, const QString& hex, int width, const ElementType& type) {
    if (width != 2 && width != 4 && width != 8)
        return {QStringLiteral("CAST(NULL AS DECIMAL(%1, %2))")
                    .arg(Number(Precision(BinaryDigits(width), type.scale)),
                         Number(std::max(type.scale, 0))),
                QStringLiteral("false")};
    QString bigEndian = hex;
    if (type.order == ByteOrder::Little) {
        QStringList pairs;
        for (int b = width - 1; b >= 0; --b)
            pairs << QStringLiteral("substr(%1, %2, 2)").arg(hex, Number(2 * b + 1));
        bigEndian = QStringLiteral("(%1)").arg(pairs.join(QStringLiteral(" || ")));
    }
    const int digits = BinaryDigits(width);
    const QString valid = QStringLiteral("length(%1) = %2").arg(hex, Number(2 * width));
    const QString negative =
        type.isSigned ? QStringLiteral("substr(%1, 1, 1) >= '8'").arg(bigEndian)
                      : QStringLiteral("false");
    QString magnitude = sql.UnsignedDigits(bigEndian);
    if (type.isSigned)
        magnitude = QStringLiteral("CASE WHEN %1 THEN %2 ELSE %3 END")
                        .arg(negative, sql.ComplementDigits(bigEndian, 8 * width), magnitude);
    const QString padded =
        QStringLiteral("lpad(%1, %2, '0')").arg(magnitude, Number(digits));
    return {QStringLiteral("CASE WHEN %1 THEN %2 END")
                .arg(valid, sql.Decimal(padded, digits, negative, type.scale)),
            valid};
}

} // namespace

QString SqlElementRefusal(const ElementType& type, int width) {
    switch (type.kind) {
    case ElementKind::Float:
        return QStringLiteral("floating-point elements are not decoded in SQL");
    case ElementKind::National:
        return QStringLiteral("national (UTF-16) elements are not decoded in SQL");
    case ElementKind::Zoned:
    case ElementKind::Packed:
    case ElementKind::Binary: {
        if (type.scale > SqlMaxDecimalDigits || type.scale < -SqlMaxDecimalDigits)
            return QStringLiteral("scale %1 is beyond what a DECIMAL holds").arg(type.scale);
        const int precision = Precision(DecimalDigits(type, width), type.scale);
        if (precision > SqlMaxDecimalDigits)
            return QStringLiteral("its values take %1 digits, more than the %2 a DECIMAL holds")
                .arg(Number(precision), Number(SqlMaxDecimalDigits));
        return {};
    }
    case ElementKind::Text:
    case ElementKind::Hex:
    case ElementKind::Edited: // its characters, as the grid shows them
        return {};
    }
    return {};
}

bool HasValidColumn(const ElementType& type) {
    return type.kind == ElementKind::Zoned || type.kind == ElementKind::Packed ||
           type.kind == ElementKind::Binary;
}

static SqlElement DecodedBytesSql(SqlDialect dialect, const QString& hex, int width,
                                  const ElementType& type, int layoutCodePage);

SqlElement DecodedElementSql(SqlDialect dialect, const QString& hex, int width,
                             const ElementType& type, int layoutCodePage) {
    SqlElement element = DecodedBytesSql(dialect, hex, width, type, layoutCodePage);
    // A record that ends before a number's first byte does not hold it: absent, neither valid
    // nor invalid. One that ends inside it gives no value (each decoder asks for every byte).
    if (!element.valid.isEmpty())
        element.valid =
            QStringLiteral("CASE WHEN length(%1) > 0 THEN %2 END").arg(hex, element.valid);
    if (type.kind == ElementKind::Edited && width > 0)
        element.value = QStringLiteral("CASE WHEN length(%1) = %2 THEN %3 END")
                            .arg(hex, Number(2 * width), element.value);
    return element;
}

static SqlElement DecodedBytesSql(SqlDialect dialect, const QString& hex, int width,
                                  const ElementType& type, int layoutCodePage) {
    const Sql sql(dialect);
    const int codePage = EffectiveCodePage(type, layoutCodePage);
    const bool ebcdic = IsEbcdic(codePage) || IsDbcsCodePage(codePage);
    switch (type.kind) {
    case ElementKind::Packed:
        return Packed(sql, hex, width, type);
    case ElementKind::Zoned:
        return Zoned(sql, hex, width, type, ebcdic);
    case ElementKind::Binary:
        return Binary(sql, hex, width, type);
    case ElementKind::Hex:
        return {hex, {}};
    case ElementKind::Text:
    case ElementKind::Edited: // its characters as text, as the grid shows them
        if (IsDbcsCodePage(codePage))
            return {hex, {}}; // shown in hex, as the grid does
        if (const char16_t* table = CodePageTable(codePage))
            return {sql.PageText(hex, table), {}};
        return {sql.PlainText(hex), {}};
    case ElementKind::National:
    case ElementKind::Float:
        break;
    }
    return {QStringLiteral("NULL"), {}}; // refused before (SqlElementRefusal)
}

} // namespace lintavo
