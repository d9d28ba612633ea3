#include "LayoutLocation.h"

#include "FileTypeNames.h"

#include <QDir>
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
    return IniFile(QDir(LayoutFolder()).filePath(fileName), fileName);
}

} // namespace lintavo
