#include "rawview/Utf8Seams.h"

#include "platform/Text.h"

#include <algorithm>

namespace lintavo {

namespace {

bool Continuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The length of the sequence a byte starts; 1 for a byte no sequence starts with (the check of
// the core finds it invalid), 0 for a continuation byte.
std::size_t SequenceLength(char byte) {
    const auto b = static_cast<unsigned char>(byte);
    if (b < 0x80)
        return 1;
    if (b < 0xC0)
        return 0;
    if (b < 0xE0)
        return 2;
    if (b < 0xF0)
        return 3;
    if (b < 0xF8)
        return 4;
    return 1;
}

} // namespace

Utf8Summary Utf8Edges(std::string_view bytes) {
    Utf8Summary summary;
    const std::size_t size = bytes.size();
    std::size_t lead = 0;
    while (lead < size && lead < 4 && Continuation(bytes[lead]))
        ++lead;
    summary.lead = static_cast<std::uint8_t>(lead);
    // The last sequence start among the last three bytes: cut short when it needs more bytes
    // than are left.
    for (std::size_t i = size; i > lead && size - (i - 1) <= 3; --i) {
        const char byte = bytes[i - 1];
        if (Continuation(byte))
            continue;
        if (SequenceLength(byte) > size - (i - 1))
            summary.trail = static_cast<std::uint8_t>(size - (i - 1));
        break;
    }
    return summary;
}

Utf8Summary SummarizeUtf8(std::string_view bytes) {
    Utf8Summary summary = Utf8Edges(bytes);
    summary.coreValid =
        IsUtf8(bytes.substr(summary.lead, bytes.size() - summary.lead - summary.trail));
    return summary;
}

bool Utf8Seams::Add(std::string_view bytes, const Utf8Summary& summary) {
    if (!valid_ || bytes.empty())
        return valid_;
    if (carried_ > 0) {
        // The chunk's first bytes finish the sequence that the chunks before left open.
        const std::size_t need = SequenceLength(carry_[0]) - carried_;
        if (bytes.size() < need) {
            valid_ = summary.lead == bytes.size();
            std::copy(bytes.begin(), bytes.end(), carry_ + carried_);
            carried_ += bytes.size();
            return valid_;
        }
        std::copy(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(need),
                  carry_ + carried_);
        valid_ = summary.lead == need && IsUtf8(std::string_view(carry_, carried_ + need));
        carried_ = 0;
    } else {
        valid_ = summary.lead == 0; // continuation bytes with nothing to continue
    }
    valid_ = valid_ && summary.coreValid;
    if (valid_ && summary.trail > 0) {
        std::copy(bytes.end() - summary.trail, bytes.end(), carry_);
        carried_ = summary.trail;
    }
    return valid_;
}

} // namespace lintavo
