#include "LayoutLocation.h"

#include "FileTypeNames.h"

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

} // namespace lintavo
