// Where layout files live: one fixed per-user folder, whatever the current folder is.
#pragma once

#include "store/IniFile.h"

#include <QString>
#include <string_view>

namespace lintavo {

// The per-user folder of layout files (~/.config/lintavo/), created on the first write.
QString LayoutFolder();

// The layout file's name for a type: "<name>.ini".
QString LayoutFileName(const QString& typeName);

// The INI file object for a type's layout file. A name that cannot name a file gives an
// object that reads the defaults and refuses every write; nothing outside the folder is opened.
IniFile OpenLayoutFile(const QString& typeName);
// The same for a type named by stored bytes (a catalogue entry): the file's name is those bytes
// and ".ini", whatever their encoding.
IniFile OpenLayoutFileByBytes(std::string_view typeNameBytes);

} // namespace lintavo
