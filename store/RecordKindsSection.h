// The [RecordKinds] section of a layout file, a section of our own (see the README):
//
//   [RecordKinds]
//   Key=1:1                 the key: element numbers or START:LENGTH, parts joined by "+"
//   Kinds=3                 how many kinds follow
//   Kind1=HEADER            a kind's name
//   Kind1Key=...            its own key (else Key)
//   Kind1Values='H'         the values that select it (see ParseKindValues), or OTHER
//   Kind1Elements=1-3       its elements, numbers into the element list
//   Kind1Length=80          its record length (optional)
//   Kind3CountElement=4     a trailer's element that holds the count of the records ...
//   Kind3CountKind=DETAIL   ... of this kind (CountKinds=A, B: of these kinds' records; or
//                           CountOf=ALL, ALL-BUT-FIRST-LAST or BLOCKS instead)
//   Kind3SumElement=5       a trailer's element that holds the exact sum of element ...
//   Kind3SumOf=9            ... 9 over the records ...
//   Kind3SumKind=DETAIL     ... of this kind
//   Kind3HashElement=7      a hash total: the sum of element HashOf over the records of
//   Kind3HashOf=2           HashKind, kept to the hash element's digits (modulo 10^digits)
//   Kind3HashKind=DETAIL
//   First=HEADER            one record of this kind, the first; Last=TRAILER likewise the last
//   CheckAtFirstLoad=Yes    the next load of a file of the type checks the kinds (then "No")
#pragma once

namespace lintavo {

class IniFile;
struct Layout;

// Reads the section into layout.kinds (its elements already read); what cannot be applied is
// left out and told in layout.problems.
void ReadRecordKindsSection(IniFile& file, Layout& layout);

// Writes the section for layout.kinds (erases it when there are none).
void WriteRecordKindsSection(IniFile& file, const Layout& layout);

// Marks the checks as made at a first load: CheckAtFirstLoad=No, the rest of the file as it is
// (written at once).
void ForgetCheckAtFirstLoad(IniFile& file);

} // namespace lintavo
