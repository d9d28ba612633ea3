/*
 * Keeps a list of names in a text file that is read again on every call. Reads go from raw bytes
 * to lines to decoded text, and the lookup searches that text. Appending skips the decoding and
 * rewrites the whole file from its stored lines plus the new one.
 */
#include "store/Catalogue.h"

#include "platform/Error.h"
#include "platform/LineRule.h"
#include "platform/Text.h"
#include "platform/TextFile.h"
#include "resources/Messages.h"
#include "store/FileTypeNames.h"

#include <QFileInfo>

namespace lintavo {

QString CatalogueFileName() {
    return QStringLiteral("FileTypes.txt");
}

QList<QByteArray> ReadCatalogueBytes() {
    const QString fileName = CatalogueFileName();
    if (!QFileInfo::exists(fileName))
        return {}; // a missing catalogue is an empty one
    const QByteArray content = ReadWholeFile(fileName);
    QList<QByteArray> entries;
    // Each line is a view into content, which dies on return, so its bytes are copied.
    for (std::string_view line : SplitLines(ToView(content)))
        entries.append(QByteArray(line.data(), static_cast<qsizetype>(line.size())));
    return entries;
}

QStringList ReadCatalogue() {
    QStringList entries;
    for (const QByteArray& entry : ReadCatalogueBytes())
        entries.append(DecodeBytes(ToView(entry)));
    return entries;
}

bool FileTypeNameExists(const QString& name) {
    // Only the argument is normalised; an entry stored in another form does not match.
    const QString normalised = NormaliseFileTypeName(name);
    const QStringList entries = ReadCatalogue();
    return entries.contains(normalised, Qt::CaseSensitive);
}

// Existing entries are not compared here, so a caller wanting unique names asks FileTypeNameExists
// first.
void AppendToCatalogue(const QString& normalisedName) {
    if (!IsUsableFileTypeName(normalisedName))
        throw Error(QString::fromLatin1(msg::NameNotUsable));
    // Work on the stored bytes so that the other entries are written back exactly as they were.
    QByteArray content;
    if (QFileInfo::exists(CatalogueFileName()))
        content = ReadWholeFile(CatalogueFileName());
    std::vector<std::string_view> lines = SplitLines(ToView(content));
    // A named local, because lines holds only a view of it until the write.
    const QByteArray name = EncodeText(normalisedName);
    lines.push_back(ToView(name));
    WriteTextFileLines(CatalogueFileName(), lines);
}

} // namespace lintavo
