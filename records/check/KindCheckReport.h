// The check of record kinds as text: the counts per kind, the keys of no kind, each check made
// (passed, failed, not possible) and a summary that says what was and was not checked.
#pragma once

#include "records/check/RecordKindCheck.h"

#include <QString>

namespace lintavo {

struct Layout;

// One sentence: "3 checks passed (count, sum, first, last); no hash total is declared.", "1 of
// 4 checks failed ...", or, when the layout declares no check, "Counted 3 kinds; no count, sum,
// first or last check is declared for this type." (never "passed" then).
QString KindCheckSummary(const KindCheck& check, const Layout& layout);

// The whole report, lines ending in "\n", the summary last (what the console command prints and
// the window shows).
QString FormatKindCheck(const KindCheck& check, const Layout& layout);

} // namespace lintavo
