#include "store/LayoutLocation.h"

#include "platform/Text.h"
#include "store/FileTypeNames.h"

#include <QFile>

#include <QStandardPaths>

namespace lintavo {

QString LayoutFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
}

QString LayoutFileName(const QString& typeName) {
    return typeName + QStringLiteral(".ini");
}

IniFile OpenLayoutFile(const QString& typeName) {
    const QString fileName = LayoutFileName(typeName);
    if (!IsUsableFileTypeName(typeName))
        return IniFile(QString(), fileName);
    // Joined as text: QDir::filePath would take a name starting with ":" for a path of its own
    // (Qt's resource paths) and leave the layout folder.
    return IniFile(LayoutFolder() + QLatin1Char('/') + fileName, fileName);
}

IniFile OpenLayoutFileByBytes(std::string_view typeNameBytes) {
    const QString typeName = DecodeBytes(typeNameBytes);
    if (IsUtf8(typeNameBytes))
        return OpenLayoutFile(typeName);
    const QString fileName = LayoutFileName(typeName);
    if (!IsUsableFileTypeName(typeName)) // the refused characters are ASCII in every encoding
        return IniFile(QString(), fileName);
    QByteArray path = QFile::encodeName(LayoutFolder());
    path += '/';
    path.append(typeNameBytes.data(), static_cast<qsizetype>(typeNameBytes.size()));
    path += ".ini";
    return IniFile::AtNativePath(std::move(path), fileName);
}

} // namespace lintavo
