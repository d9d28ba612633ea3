// The checks a copybook's kinds propose: with three kinds or more, the first 01 level (the
// header) as First and the last (the trailer) as Last; and from the trailer's numeric fields
// named for them: a count (COUNT, CNT) of the detail kinds' records (every kind neither first
// nor last; of blocks when the name says BLOCK), a sum (TOTAL, TOT) of the detail field the
// rest of the name names (TRL-TOTAL-BALANCE: BALANCE), a hash total (HASH) likewise. A field
// that names no such field is said and proposes nothing.
#pragma once

#include "store/copybook/CopybookLayout.h"
#include "store/copybook/CopybookSource.h"

#include <vector>

namespace lintavo {

// Sets the proposed checks in layout.kinds (and checkAtFirstLoad when there are any) and says
// each one (and each field left without one) as a note in `notes`.
void ProposeKindChecks(CopybookLayout& layout, std::vector<CopybookProblem>& notes);

} // namespace lintavo
