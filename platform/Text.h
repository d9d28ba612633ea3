// Text helpers shared by every layer: trimming and turning stored bytes into screen text.
#pragma once

#include <QByteArray>
#include <QString>
#include <string>
#include <string_view>

namespace lintavo {

// Removes every character of code 0 to 32 from both ends.
QString Trim(const QString& text);
// The same for bytes.
std::string_view TrimBytes(std::string_view bytes);

// Stored bytes as screen text: UTF-8 where the bytes are valid UTF-8, otherwise one character
// per byte (Latin-1). No byte is dropped, a byte-order mark included.
QString DecodeBytes(std::string_view bytes);
// The same rule with UTF-8 out: appends the bytes to `out` as they are where they are valid
// UTF-8, otherwise each byte as the UTF-8 of its Latin-1 character (for writing files).
void AppendShownAsUtf8(std::string& out, std::string_view bytes);
// Whether the bytes are valid UTF-8, and the bytes decoded as UTF-8 or as Latin-1.
bool IsUtf8(std::string_view bytes);
QString DecodeBytesAs(std::string_view bytes, bool utf8);
// At most `count` characters from the start of the bytes: characters are UTF-8 sequences
// where the bytes are valid UTF-8, single bytes otherwise, as DecodeBytes shows them.
std::string_view FirstCharacters(std::string_view bytes, std::size_t count);
// At most `maxBytes` bytes from the start, cut before a UTF-8 sequence rather than inside one,
// so that a valid UTF-8 text stays valid.
std::string_view CutAtCharacterBoundary(std::string_view bytes, std::size_t maxBytes);
// The text on one line: control characters (a line break in a file's name) shown as their
// pictures (U+2400 to U+241F, U+2421), everything else as it is.
QString OneLine(const QString& text);
// Screen text as stored bytes (UTF-8).
QByteArray EncodeText(const QString& text);

inline std::string_view ToView(const QByteArray& bytes) {
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

} // namespace lintavo
