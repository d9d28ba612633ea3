/*
 * Words the closing message of a --strict refusal, with the singular for exactly 1 entry and the
 * plural for other counts.
 */
#include "cli/StrictLayout.h"

namespace lintavo {

QString StrictRefusalText(qsizetype entries) {
    return (entries == 1 ? QStringLiteral("--strict: %1 entry of the layout cannot be used (said "
                                          "above); nothing done.")
                         : QStringLiteral("--strict: %1 entries of the layout cannot be used "
                                          "(said above); nothing done."))
        .arg(entries);
}

} // namespace lintavo
