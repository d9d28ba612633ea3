// The one rule by which a value written through a numeric-edited picture reads as a number:
// blanks (or '*') of zero suppression, insertion characters (, B 0 /), the point, a fixed or
// floating + - or $, CR and DB as negative. Exact: the digits as text, never through a double.
#pragma once

#include "store/EditedPicture.h"

#include <string>
#include <string_view>

namespace lintavo {

struct EditedNumber {
    bool valid = false;
    // The canonical text of the number ('-' for negative, no leading zeros, exactly the
    // picture's decimals, negative zero as 0); empty when not valid.
    std::string text;
    // Why the characters do not read as a number ("byte 3 is 'A' where ZZ9.99- has a digit").
    std::string reason;
    // Valid only as a number not placed as the picture places its digits: written left-aligned
    // or centred (blanks after it), or with blanks where the picture has leading 9s.
    bool misplaced = false;
};

// Reads `characters` (the element's bytes as characters, one a byte) through `picture`. Where
// they do not read as placed, the number read with its trailing blanks moved before it and its
// leading blanks as zeros (the fewest blanks moved that read) is taken as `misplaced`; anything
// else (blanks inside the digits, two numbers, a sign out of its place) stays invalid with the
// fault of the characters as placed. Reuses `out`'s storage.
void ReadEditedNumber(std::string_view characters, const EditedPicture& picture, EditedNumber& out);

} // namespace lintavo
