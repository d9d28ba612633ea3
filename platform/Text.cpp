/*
 * Trims, decodes and shortens byte strings on their way between storage and the screen. Where
 * decoding or counting depends on the encoding, one test of the whole input settles it: valid
 * UTF-8 is read as sequences, and a single malformed byte turns the whole text to one character
 * per byte. The byte views returned point into the caller's storage and must not outlive it.
 */
#include "platform/Text.h"

#include <QStringDecoder>

namespace lintavo {

QString Trim(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 32)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 32)
        --end;
    return text.mid(begin, end - begin);
}

std::string_view TrimBytes(std::string_view bytes) {
    std::size_t begin = 0;
    std::size_t end = bytes.size();
    while (begin < end && static_cast<unsigned char>(bytes[begin]) <= 32)
        ++begin;
    while (end > begin && static_cast<unsigned char>(bytes[end - 1]) <= 32)
        --end;
    return bytes.substr(begin, end - begin);
}

QString DecodeBytes(std::string_view bytes) {
    bool ascii = true;
    for (char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    }
    // ASCII reads the same in both encodings, so it skips validation and takes the Latin-1 path.
    return DecodeBytesAs(bytes, !ascii && IsUtf8(bytes));
}

void AppendShownAsUtf8(std::string& out, std::string_view bytes) {
    if (IsUtf8(bytes)) {
        out.append(bytes);
        return;
    }
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out += c;
        } else {
            // Two bytes carry the eight bits: 0xE9 becomes 0xC3 0xA9.
            out += static_cast<char>(0xC0 | (byte >> 6));
            out += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
}

bool IsUtf8(std::string_view bytes) {
    return QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())).isValidUtf8();
}

QString DecodeBytesAs(std::string_view bytes, bool utf8) {
    const auto size = static_cast<qsizetype>(bytes.size());
    if (!utf8)
        return QString::fromLatin1(bytes.data(), size);
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom |
                                                       QStringConverter::Flag::Stateless);
    return decoder(QByteArrayView(bytes.data(), size));
}

std::string_view FirstCharacters(std::string_view bytes, std::size_t count) {
    // A character takes at least one byte, so this few bytes cannot exceed the count.
    if (bytes.size() <= count)
        return bytes;
    if (!IsUtf8(bytes))
        return bytes.substr(0, count);
    std::size_t characters = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const bool continuation = (static_cast<unsigned char>(bytes[i]) & 0xC0) == 0x80;
        // Bytes C3 A9 61 62 with a count of 2 are cut at the third lead byte, offset 3.
        if (!continuation && characters++ == count)
            return bytes.substr(0, i);
    }
    return bytes;
}

std::string_view CutAtCharacterBoundary(std::string_view bytes, std::size_t maxBytes) {
    if (bytes.size() <= maxBytes)
        return bytes;
    // bytes[cut] is the first byte left out, and the check above keeps that index in range. E2 82
    // AC with a limit of 2 backs up to 0 and gives an empty view.
    std::size_t cut = maxBytes;
    // A UTF-8 sequence has at most three continuation bytes; text that is not UTF-8 loses at
    // most those three bytes of what is shown.
    for (int back = 0;
         back < 3 && cut > 0 && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80; ++back)
        --cut;
    return bytes.substr(0, cut);
}

QString OneLine(const QString& text) {
    QString line = text;
    for (QChar& c : line) {
        if (c.unicode() < 0x20)
            c = QChar(0x2400 + c.unicode());
        else if (c.unicode() == 0x7f)
            c = QChar(0x2421);
    }
    return line;
}

QByteArray EncodeText(const QString& text) {
    return text.toUtf8();
}

} // namespace lintavo
