/*
 * Cuts a run of bytes into records in one of two ways. Fixed-length records need only arithmetic:
 * the shape is measured once, and the break check then takes that shape and a range of records,
 * keeping no state, so separate ranges can run at once if each has its own fault list. Records
 * with descriptor words must be walked from the start, since each position depends on the lengths
 * before it; the walker holds that position between calls and ends for good at the first bad word.
 */
#include "records/framing/RecordIndexing.h"

#include <algorithm>

namespace lintavo {

namespace {

unsigned Byte(std::string_view bytes, std::uint64_t at) {
    // Through unsigned char, because a plain char of 0x80 or above may be negative and would spoil
    // the lengths built from it by shifts.
    return static_cast<unsigned char>(bytes[at]);
}

// The line break after each record of a fixed format: "\r\n" or "\n".
std::string_view BreakBytes(const RecordFormat& format) {
    return format.BreakLength() == 2 ? std::string_view("\r\n", 2) : std::string_view("\n", 1);
}

} // namespace

FixedShape MeasureFixedRecords(std::string_view bytes, const RecordFormat& format) {
    FixedShape shape;
    // At least 1, so the stride divided by below is never zero.
    shape.length = static_cast<std::uint64_t>(std::max<long long>(format.length, 1));
    const auto breakLength = static_cast<std::uint64_t>(format.BreakLength());
    shape.stride = shape.length + breakLength;
    const std::uint64_t size = bytes.size();
    // With length 80 and CR LF, 200 bytes give stride 82, 2 whole records, a rest of 36 and a
    // count of 3.
    shape.whole = size / shape.stride;
    const std::uint64_t rest = size % shape.stride;
    shape.count = shape.whole + (rest != 0 ? 1 : 0);
    shape.lastLength = shape.count == 0 ? 0 : shape.length;
    if (rest == 0)
        return shape;
    const std::uint64_t start = shape.whole * shape.stride;
    const std::string_view tail = bytes.substr(start);
    const std::string_view lineBreak = BreakBytes(format);
    std::uint64_t kept = rest;
    // Tested before the length: with length 80 and CR LF, a tail of 81 bytes ending in CR LF is a
    // record of 79, not a full one with a bad break.
    if (breakLength > 0 && tail.size() >= breakLength &&
        tail.substr(tail.size() - breakLength) == lineBreak) {
        // A record shorter than the length, with its break.
        kept = rest - breakLength;
    } else if (rest >= shape.length) {
        // A whole record and the first bytes of its break, which must be the break's own.
        const std::string_view after = tail.substr(shape.length);
        // The rest is below the stride, so at most one byte follows the data here, and only a CR
        // passes.
        if (lineBreak.substr(0, after.size()) != after)
            shape.tailFault = RecordFault{RecordFaultKind::MissingBreak, shape.count, start, 0, 0};
        return shape;
    } else if (breakLength == 2 && kept > 0 && tail[kept - 1] == '\n') {
        --kept; // a short record ended by LF alone, as the line rule takes it
    }
    shape.lastLength = kept;
    shape.tailFault =
        RecordFault{RecordFaultKind::ShortLastRecord, shape.count, start, kept, shape.length};
    return shape;
}

void CheckFixedBreaks(std::string_view bytes, const FixedShape& shape, const RecordFormat& format,
                      std::uint64_t first, std::uint64_t last, RecordFaults& faults) {
    // Past the whole records the break may lie outside the bytes, so the reads below would
    // overrun.
    last = std::min(last, shape.whole);
    const char* data = bytes.data();
    const auto fault = [&](std::uint64_t k) {
        // For k = 16 and a stride of 102 this reports record 17 at byte 1,632.
        faults.Add({RecordFaultKind::MissingBreak, k + 1, k * shape.stride, 0, 0});
    };
    if (format.BreakLength() == 2) {
        for (std::uint64_t k = first; k < last; ++k) {
            const char* at = data + k * shape.stride + shape.length;
            if (at[0] != '\r' || at[1] != '\n')
                fault(k);
        }
    } else if (format.BreakLength() == 1) {
        for (std::uint64_t k = first; k < last; ++k)
            if (data[k * shape.stride + shape.length] != '\n')
                fault(k);
    }
}

DescriptorWalker::DescriptorWalker(std::string_view bytes, const RecordFormat& format)
    : bytes_(bytes), blocked_(format.kind == RecordFormatKind::Bdw),
      little_(format.rdwOrder == ByteOrder::Little), includesItself_(format.rdwIncludesItself) {}

// Returns false so that Next can return it directly. The position and end stay put, leaving End()
// after the last good record.
bool DescriptorWalker::Stop(RecordFaults& faults, RecordFaultKind kind, std::uint64_t at,
                            std::uint64_t found, std::uint64_t expected) {
    faults.Add({kind, records_ + 1, at, found, expected});
    stopped_ = true;
    return false;
}

bool DescriptorWalker::Next(std::uint64_t& entry, RecordFaults& faults) {
    const std::uint64_t size = bytes_.size();
    if (stopped_ || pos_ >= size)
        return false;
    // Taken before any BDW is skipped, so the first entry of a block starts at its BDW.
    const std::uint64_t start = pos_;
    unsigned header = 4;
    std::uint64_t limit = size;
    if (blocked_) {
        // Both start at 0, so the first call reads a BDW. No record may pass its block's end, so
        // equality is enough to find the next one.
        if (pos_ == blockEnd_) {
            if (size - pos_ < 4)
                return Stop(faults, RecordFaultKind::BlockPastEnd, pos_, 4, size - pos_);
            const unsigned b0 = Byte(bytes_, pos_);
            std::uint64_t length = 0;
            if (b0 & 0x80) {
                // Bytes 80 01 00 00 give 65,536.
                length = (std::uint64_t{b0 & 0x7f} << 24) | (Byte(bytes_, pos_ + 1) << 16) |
                         (Byte(bytes_, pos_ + 2) << 8) | Byte(bytes_, pos_ + 3);
            } else {
                const unsigned low = (Byte(bytes_, pos_ + 2) << 8) | Byte(bytes_, pos_ + 3);
                length = (b0 << 8) | Byte(bytes_, pos_ + 1);
                if (low != 0)
                    return Stop(faults, RecordFaultKind::BadBdw, pos_, length, low);
            }
            if (length < 8)
                return Stop(faults, RecordFaultKind::BadBdw, pos_, length, 0);
            if (length > size - pos_)
                return Stop(faults, RecordFaultKind::BlockPastEnd, pos_, length, size - pos_);
            blockEnd_ = pos_ + length;
            pos_ += 4;
            header = 8;
        }
        limit = blockEnd_;
    }
    const RecordFaultKind pastEnd =
        blocked_ ? RecordFaultKind::RecordCrossesBlock : RecordFaultKind::RecordPastEnd;
    if (limit - pos_ < 4)
        return Stop(faults, pastEnd, pos_, 4, limit - pos_);
    const unsigned b0 = Byte(bytes_, pos_);
    const unsigned b1 = Byte(bytes_, pos_ + 1);
    // A length of 84 is 00 54 in big-endian order and 54 00 in little-endian.
    const std::uint64_t given = little_ ? (b1 << 8) | b0 : (b0 << 8) | b1;
    const unsigned low = (Byte(bytes_, pos_ + 2) << 8) | Byte(bytes_, pos_ + 3);
    // From here the length includes the RDW: a given 80 that leaves it out becomes 84. The fault
    // below still reports the number as given.
    const std::uint64_t length = includesItself_ ? given : given + 4;
    if (length < MinRdwLength || length > MaxRdwLength)
        return Stop(faults, RecordFaultKind::BadRdw, pos_, given, 0);
    if (length > limit - pos_)
        return Stop(faults, pastEnd, pos_, length, limit - pos_);
    // Only after the record is known to fit, so a segment is reported only if it is also returned.
    if (low != 0)
        faults.Add({RecordFaultKind::SpannedSegment, records_ + 1, pos_, low, 0});
    pos_ += length;
    end_ = pos_;
    ++records_;
    entry = IndexEntry(start, header);
    return true;
}

} // namespace lintavo
