// --strict, taken by every command that reads a layout: the entries of the layout that cannot be
// used are said on standard error in any case; with --strict any of them stops the command with
// exit status 2 before it writes anything.
#pragma once

#include <QString>

namespace lintavo {

// What the command says last when --strict stopped it for `entries` (at least 1) entries.
QString StrictRefusalText(qsizetype entries);

} // namespace lintavo
