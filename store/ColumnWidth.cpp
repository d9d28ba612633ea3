#include "store/ColumnWidth.h"

#include <algorithm>

namespace lintavo {

namespace {

// The most decimal digits a binary integer of `length` bytes holds.
int BinaryCapacity(int length, bool isSigned) {
    switch (length) {
    case 1:
        return 3;
    case 2:
        return 5;
    case 4:
        return 10;
    case 8:
        return isSigned ? 19 : 20;
    default:
        return std::max(length * 5 / 2, 1);
    }
}

// "-999.99": a sign when one can show, the digits before the point (at least one: "0.05"),
// the point and the digits after it; a negative scale adds its zeros to the whole digits.
QString NumberText(int digits, int scale, bool sign) {
    digits = std::max(digits, 1);
    int whole = scale > 0 ? std::max(digits - scale, 1) : digits - scale;
    QString text;
    if (sign)
        text += QLatin1Char('-');
    // Digits only after the point: "0.99".
    text += scale >= digits ? QStringLiteral("0") : QString(whole, QLatin1Char('9'));
    if (scale > 0)
        text += QLatin1Char('.') + QString(scale, QLatin1Char('9'));
    return text;
}

} // namespace

WidestShown WidestShownText(const ElementType& type, int length) {
    length = std::max(length, 0);
    switch (type.kind) {
    case ElementKind::Text:
        return {{}, length};
    case ElementKind::National:
        return {{}, (length + 1) / 2};
    case ElementKind::Hex:
        return {QString(2 * length, QLatin1Char('F')), 0};
    case ElementKind::Edited: // its bytes as characters, a position a byte
        return {{}, length};
    case ElementKind::Zoned: {
        const bool sign = type.sign != ZonedSign::Unsigned;
        const int separate = type.sign == ZonedSign::TrailingSeparate ||
                             type.sign == ZonedSign::LeadingSeparate;
        const int digits = type.digits > 0 ? type.digits : length - separate;
        return {NumberText(digits, type.scale, sign), 0};
    }
    case ElementKind::Packed: {
        const int digits = type.digits > 0 ? type.digits : 2 * length - 1;
        return {NumberText(digits, type.scale, type.isSigned), 0};
    }
    case ElementKind::Binary: {
        const int capacity = BinaryCapacity(length, type.isSigned);
        const int digits = type.fullRange || type.digits <= 0 ? capacity : type.digits;
        return {NumberText(digits, type.scale, type.isSigned), 0};
    }
    case ElementKind::Float:
        // The general format at 7 or 17 significant digits with an exponent:
        // "-1.234567e+75", "-1.2345678901234567e-308".
        return {length >= 8 ? QStringLiteral("-9.9999999999999999e-999")
                            : QStringLiteral("-9.999999e-99"),
                0};
    }
    return {{}, length};
}

ColumnMeasure ColumnMeasure::Fixed() {
    ColumnMeasure measure;
    measure.advance = [](const QString& text) { return 7 * static_cast<int>(text.size()); };
    return measure;
}

int CharacterColumnWidth(const QString& caption, int length) {
    return 7 * std::max(static_cast<int>(caption.size()), length);
}

int ElementColumnWidth(const QString& caption, const ElementType& type, int length,
                       const ColumnMeasure& measure) {
    const WidestShown shown = WidestShownText(type, length);
    const auto advance = [&](const QString& text) {
        return measure.advance ? measure.advance(text) : 7 * static_cast<int>(text.size());
    };
    const long long value = static_cast<long long>(advance(shown.exact)) +
                            static_cast<long long>(shown.freeCharacters) * measure.averageAdvance;
    const long long widest = std::max<long long>(value, advance(caption)) + measure.margins;
    const long long rule = CharacterColumnWidth(caption, length);
    return static_cast<int>(std::min<long long>(std::max(widest, rule), MaxMeasuredColumnWidth));
}

} // namespace lintavo
