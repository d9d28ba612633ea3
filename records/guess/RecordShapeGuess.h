// How a file is cut into records and which code page its text is in, guessed from its first
// bytes and its size: lines when breaks are there, else blocks and records of descriptor words
// when their chain holds, else the smallest strong period that divides the file's size.
#pragma once

#include "store/RecordFormat.h"

#include <cstdint>
#include <string_view>

namespace lintavo {

struct RecordShape {
    RecordFormat format;
    int codePage = DefaultCodePage;
};

// Whether the bytes read as EBCDIC: no fewer 0x40 than 0x20, and more EBCDIC blanks, letters and
// digits (0x40, 0xC1-0xF9) than ASCII ones.
bool LooksLikeEbcdic(std::string_view bytes);

// `head` is the file's first bytes (a few megabytes, or the whole file); `fileSize` its size.
RecordShape GuessRecordShape(std::string_view head, std::uint64_t fileSize);

// The smallest record length dividing `fileSize` whose records repeat their bytes nearly as
// strongly as the strongest such length (bytes compared with the byte one length on); 0 when
// none repeats: the strongest agrees in fewer than a fifth of its bytes and in fewer than twice
// the share in which any two bytes of the head agree by chance.
long long StrongestPeriod(std::string_view head, std::uint64_t fileSize);

} // namespace lintavo
