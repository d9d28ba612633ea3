// Record kinds read from a copybook: one kind for every 01 level (they redefine the one record
// area), or one for every alternative of a REDEFINES picked by name. The key is a field whose
// 88 levels tell the kinds apart (or one named); its 88 values become the kinds' values.
#pragma once

#include "store/copybook/CopybookItems.h"
#include "store/copybook/CopybookLayout.h"
#include "store/RecordKinds.h"

#include <vector>

namespace lintavo {

// The items whose hidden elements are kept: the REDEFINES items of the alternatives named in
// options.kindFrom. A name that is no such item is said in `problems`.
std::vector<std::size_t> KeptAlternativeItems(const CopybookItems& items,
                                              const CopybookOptions& options,
                                              std::vector<CopybookProblem>& problems);

// Whether a hidden element (its items from the 01 level down) is kept: the innermost REDEFINES
// item above it is among `kept`.
bool KeptHidden(const CopybookItems& items, const std::vector<std::size_t>& chain,
                const std::vector<std::size_t>& kept);

// The kinds of the layout built (its elements and their items already there). Each 01 level
// read, or each alternative, is a kind named by its item; the key is options.kindKey or the
// first field with 88 levels that tell them apart. A kind the key gives no value is a problem
// and left out; no key found is a problem and gives no kinds.
RecordKinds BuildCopybookKinds(const CopybookItems& items, const CopybookOptions& options,
                               const CopybookLayout& layout,
                               std::vector<CopybookProblem>& problems);

// The values of an 88 level's VALUE clause for a key of that type and length: literals quoted,
// X'..' as hex, numbers bare, THRU as ranges, SPACE, ZERO, LOW-VALUE, HIGH-VALUE and QUOTE as
// the bytes they fill the key with.
std::vector<KeyValue> ConditionValues(const std::vector<CopybookToken>& tokens,
                                      const ElementType& keyType, int keyLength);

} // namespace lintavo
