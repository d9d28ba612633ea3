#include "CellText.h"

#include "Text.h"

#include <QByteArray>

namespace lintavo {

namespace {
// The bytes an invalid cell shows in hex: more would not fit any column.
constexpr std::size_t MarkBytes = 32;
} // namespace

QString HexPairs(std::string_view bytes, std::size_t maxBytes) {
    const std::string_view shown = bytes.substr(0, maxBytes);
    QString hex = QString::fromLatin1(
        QByteArray(shown.data(), static_cast<qsizetype>(shown.size())).toHex(' ').toUpper());
    if (bytes.size() > maxBytes)
        hex += QStringLiteral(" \u2026");
    return hex;
}

QString InvalidMarkText(std::string_view bytes) {
    return QStringLiteral("\u2717 ") + HexPairs(bytes, MarkBytes);
}

QString ShownCellText(std::string_view bytes, const ElementType& type, int layoutCodePage,
                      std::size_t maxBytes, DecodedValue& scratch, CellLook* look) {
    if (look)
        *look = CellLook{IsRightAligned(type), ValueStatus::Valid};
    if (IsPlainText(type, layoutCodePage))
        return DecodeBytes(CutAtCharacterBoundary(bytes, maxBytes));
    // Text is cut to what a column can show; a number is decoded whole or not at all.
    if (type.kind == ElementKind::Text || type.kind == ElementKind::Hex)
        bytes = bytes.substr(0, maxBytes);
    else if (type.kind == ElementKind::National)
        bytes = bytes.substr(0, maxBytes & ~std::size_t{1});
    DecodeElement(bytes, type, layoutCodePage, scratch);
    if (look)
        look->status = scratch.status;
    if (scratch.status == ValueStatus::Invalid) {
        if (look)
            look->rightAligned = false;
        return InvalidMarkText(bytes);
    }
    return QString::fromUtf8(scratch.text.data(), static_cast<qsizetype>(scratch.text.size()));
}

} // namespace lintavo
