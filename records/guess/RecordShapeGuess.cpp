#include "records/guess/RecordShapeGuess.h"

#include <algorithm>
#include <array>
#include <map>

namespace lintavo {

namespace {

unsigned Word16(std::string_view bytes, std::size_t at) {
    return (static_cast<unsigned char>(bytes[at]) << 8) | static_cast<unsigned char>(bytes[at + 1]);
}

// Whether a descriptor word (big-endian length, two zero bytes) stands at `at` with a length
// from `least` to 32,760.
bool DescriptorAt(std::string_view bytes, std::size_t at, unsigned least, unsigned& length) {
    if (at + 4 > bytes.size() || bytes[at + 2] != 0 || bytes[at + 3] != 0)
        return false;
    length = Word16(bytes, at);
    return length >= least && length <= 32760;
}

// How many records chain from `from` to exactly `to` (0 when the chain breaks inside).
std::size_t RdwChain(std::string_view bytes, std::size_t from, std::size_t to) {
    std::size_t records = 0;
    unsigned length = 0;
    while (from < to) {
        if (!DescriptorAt(bytes, from, 5, length))
            return 0;
        from += length;
        ++records;
    }
    return from == to ? records : 0;
}

// Records chained through the whole head (the last one may run past it); 0 when broken.
std::size_t RdwRecords(std::string_view head, bool wholeFile) {
    std::size_t at = 0, records = 0;
    unsigned length = 0;
    while (at + 4 <= head.size()) {
        if (!DescriptorAt(head, at, 5, length))
            return 0;
        at += length;
        ++records;
    }
    if (wholeFile && at != head.size())
        return 0;
    return records;
}

std::size_t BdwBlocks(std::string_view head, bool wholeFile) {
    std::size_t at = 0, blocks = 0;
    unsigned length = 0;
    while (at + 4 <= head.size()) {
        if (!DescriptorAt(head, at, 9, length))
            return 0;
        if (at + length > head.size())
            return wholeFile ? 0 : blocks; // the head ends inside this block
        if (RdwChain(head, at + 4, at + length) == 0)
            return 0;
        at += length;
        ++blocks;
    }
    return wholeFile && at != head.size() ? 0 : blocks;
}

// Lines by these breaks: when the bytes outside breaks hold almost no control bytes, or when
// nearly all lines have one length.
bool LooksLikeLines(std::string_view head, bool ebcdic) {
    const auto isBreak = [ebcdic](unsigned char b) {
        return ebcdic ? (b == 0x15 || b == 0x25) : b == '\n';
    };
    std::map<std::size_t, std::size_t> lengths;
    std::size_t lines = 0, control = 0, start = 0;
    for (std::size_t i = 0; i < head.size(); ++i) {
        const auto b = static_cast<unsigned char>(head[i]);
        if (isBreak(b)) {
            std::size_t length = i - start;
            if (length > 0 && static_cast<unsigned char>(head[i - 1]) == 0x0D)
                --length;
            ++lengths[length];
            ++lines;
            start = i + 1;
        } else if (!ebcdic && b < 0x20 && b != '\r' && b != '\t') {
            ++control;
        } else if (ebcdic && b < 0x40 && b != 0x0D && b != 0x05) {
            ++control;
        }
    }
    if (lines == 0)
        return false;
    if (control * 100 < head.size())
        return true;
    std::size_t modal = 0;
    for (const auto& [length, count] : lengths)
        modal = std::max(modal, count);
    return lines >= 2 && modal * 10 >= lines * 9;
}

// The share of the first `sample` bytes of `head` (n < sample) that equal the byte n on.
double Agreement(std::string_view head, std::size_t sample, std::size_t n) {
    std::size_t same = 0;
    for (std::size_t i = 0; i + n < sample; ++i)
        same += head[i] == head[i + n];
    return static_cast<double>(same) / static_cast<double>(sample - n);
}

} // namespace

bool LooksLikeEbcdic(std::string_view bytes) {
    std::size_t ebcdicBlanks = 0, asciiBlanks = 0, ebcdicText = 0, asciiText = 0;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        ebcdicBlanks += b == 0x40;
        asciiBlanks += b == 0x20;
        ebcdicText += b == 0x40 || (b >= 0xC1 && b <= 0xF9);
        asciiText += b == 0x20 || (b >= 0x30 && b <= 0x39) || (b >= 0x41 && b <= 0x5A) ||
                     (b >= 0x61 && b <= 0x7A);
    }
    // EBCDIC blanks and letters or zoned digits outnumber their ASCII counterparts.
    return ebcdicBlanks >= asciiBlanks && ebcdicText > asciiText &&
           ebcdicText * 10 >= bytes.size() * 3;
}

long long StrongestPeriod(std::string_view head, std::uint64_t fileSize) {
    const std::size_t sample = std::min<std::size_t>(head.size(), 1 << 20);
    const std::uint64_t longest = std::min<std::uint64_t>(32760, fileSize / 2);
    std::vector<std::pair<long long, double>> scores;
    double best = 0;
    for (std::uint64_t n = 2; n <= longest && n < sample; ++n) {
        if (fileSize % n != 0)
            continue;
        const double score = Agreement(head, sample, static_cast<std::size_t>(n));
        scores.emplace_back(static_cast<long long>(n), score);
        best = std::max(best, score);
    }
    // Records of packed, binary and free text repeat few bytes one length on, yet at least
    // twice as many as two bytes taken anywhere in the head agree by chance; bytes without
    // records agree at every distance about as often as by chance.
    std::array<std::size_t, 256> counts{};
    for (std::size_t i = 0; i < sample; ++i)
        ++counts[static_cast<unsigned char>(head[i])];
    double chance = 0;
    for (const std::size_t count : counts)
        chance += (static_cast<double>(count) / static_cast<double>(sample)) *
                  (static_cast<double>(count) / static_cast<double>(sample));
    if (best < 0.2 && (best < 2 * chance || best < chance + 0.01))
        return 0;
    // A true length stands out from the lengths beside it; bytes that merely resemble their
    // neighbours (runs of blanks or zeros) agree the less the further apart they are compared,
    // so one length less agrees as much or more.
    for (const auto& [n, score] : scores) {
        if (score < best * 0.95)
            continue;
        const auto length = static_cast<std::size_t>(n);
        const double beside =
            std::max(Agreement(head, sample, length - 1),
                     length + 1 < sample ? Agreement(head, sample, length + 1) : 0.0);
        if (score - beside > 0.2 * (score - chance))
            return n;
    }
    return 0;
}

RecordShape GuessRecordShape(std::string_view head, std::uint64_t fileSize) {
    RecordShape shape;
    const bool ebcdic = LooksLikeEbcdic(head.substr(0, 1 << 20));
    if (ebcdic)
        shape.codePage = 37;
    if (LooksLikeLines(head, ebcdic))
        return shape;
    const bool wholeFile = head.size() >= fileSize;
    if (head.size() >= 8 && BdwBlocks(head, wholeFile) >= (wholeFile ? 1u : 2u)) {
        shape.format.kind = RecordFormatKind::Bdw;
        return shape;
    }
    if (head.size() >= 8 && RdwRecords(head, wholeFile) >= (wholeFile ? 2u : 20u)) {
        shape.format.kind = RecordFormatKind::Rdw;
        return shape;
    }
    const long long period = StrongestPeriod(head, fileSize);
    if (period > 0) {
        shape.format.kind = RecordFormatKind::Fixed;
        shape.format.length = period;
    }
    return shape;
}

} // namespace lintavo
