/*
 * Turns a cell's bytes into text for the grid and for copies along one path: plain text is
 * converted directly, anything else is decoded into the caller's scratch value, whose status picks
 * its text or an error mark. ShownCellText limits the bytes of text and reports the look;
 * CopiedCellText takes the whole value and puts the reason in its mark. Each typed cell overwrites
 * scratch, so read what is needed from it before the next call.
 */
#include "records/values/CellText.h"

#include "platform/Text.h"

#include <QByteArray>
#include <algorithm>

namespace lintavo {

namespace {
// The bytes an invalid cell shows in hex: more would not fit any column.
constexpr std::size_t MarkBytes = 32;
} // namespace

QString HexPairs(std::string_view bytes, std::size_t maxBytes) {
    const std::string_view shown = bytes.substr(0, maxBytes);
    QString hex = QString::fromLatin1(
        QByteArray(shown.data(), static_cast<qsizetype>(shown.size())).toHex(' ').toUpper());
    // Compared with the full length: exactly maxBytes bytes get no ellipsis.
    if (bytes.size() > maxBytes)
        hex += QStringLiteral(" \u2026");
    return hex;
}

void AppendInvalidMark(std::string& out, std::string_view bytes, std::string_view reason) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    constexpr std::size_t MaxBytes = 64;
    out += "#INVALID[";
    const std::size_t shown = std::min(bytes.size(), MaxBytes);
    for (std::size_t i = 0; i < shown; ++i) {
        if (i > 0)
            out += ' ';
        // Unsigned first: a plain char can be negative from 0x80 up, and the shifted value would
        // then index before the table.
        const auto byte = static_cast<unsigned char>(bytes[i]);
        out += Digits[byte >> 4];
        out += Digits[byte & 15];
    }
    if (bytes.size() > MaxBytes)
        out += " \u2026";
    out += ": ";
    out += reason;
    out += ']';
}

QString InvalidMarkText(std::string_view bytes) {
    return QStringLiteral("\u2717 ") + HexPairs(bytes, MarkBytes);
}

QString CopiedCellText(std::string_view bytes, const ElementType& type, int layoutCodePage,
                       DecodedValue& scratch) {
    if (IsPlainText(type, layoutCodePage))
        return DecodeBytes(bytes);
    DecodeElement(bytes, type, layoutCodePage, scratch);
    // A value with a warning is still copied as its decoded text, without the note.
    if (scratch.status == ValueStatus::Invalid) {
        std::string mark;
        AppendInvalidMark(mark, bytes, scratch.reason);
        return QString::fromUtf8(mark.data(), static_cast<qsizetype>(mark.size()));
    }
    return QString::fromUtf8(scratch.text.data(), static_cast<qsizetype>(scratch.text.size()));
}

QString ShownCellText(std::string_view bytes, const ElementType& type, int layoutCodePage,
                      std::size_t maxBytes, DecodedValue& scratch, CellLook* look) {
    // Set before the plain-text return, which leaves the status Valid.
    if (look)
        *look = CellLook{IsRightAligned(type), ValueStatus::Valid};
    if (IsPlainText(type, layoutCodePage))
        return DecodeBytes(CutAtCharacterBoundary(bytes, maxBytes));
    // Text is cut to what a column can show; a number is decoded whole or not at all.
    if (type.kind == ElementKind::Text || type.kind == ElementKind::Hex)
        bytes = bytes.substr(0, maxBytes);
    else if (type.kind == ElementKind::National)
        bytes = bytes.substr(0, maxBytes & ~std::size_t{1});
    // National text now has an even number of bytes (a limit of 7 becomes 6), so the cut does not
    // cause an odd-byte warning.
    DecodeElement(bytes, type, layoutCodePage, scratch);
    if (look)
        look->status = scratch.status;
    if (scratch.status == ValueStatus::Invalid) {
        // The mark is drawn as text, so a number's cell gives up its right alignment.
        if (look)
            look->rightAligned = false;
        // Numbers arrive here uncut, so the mark's own 32-byte limit, not maxBytes, decides when
        // the ellipsis appears.
        return InvalidMarkText(bytes);
    }
    return QString::fromUtf8(scratch.text.data(), static_cast<qsizetype>(scratch.text.size()));
}

} // namespace lintavo
