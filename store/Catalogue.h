// The catalogue "FileTypes.txt": one normalised type name per line, in saving order, in the
// current folder. Nothing of it is kept in memory between operations.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace lintavo {

// The catalogue's file name, as it is opened: bare, in the current folder.
QString CatalogueFileName();

// The entries in file order, as stored (empty when the file does not exist). Raises the file
// error when the file exists but cannot be read.
QStringList ReadCatalogue();
// The same entries as the bytes stored, for naming their layout files exactly.
QList<QByteArray> ReadCatalogueBytes();

// Whether the normalised form of the name equals an entry, compared exactly as stored.
bool FileTypeNameExists(const QString& name);

// Appends the name as the last entry and rewrites the file atomically. A name that cannot
// name a layout file is refused with an error and nothing is written.
void AppendToCatalogue(const QString& normalisedName);

} // namespace lintavo
