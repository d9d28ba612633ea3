/*
 * Judges a record's bytes by lookup in the elements' tables. The constructor flattens the elements
 * into one place per byte plus a list of binaries, and MakeWindows regroups the places into
 * sixteen-byte windows where the processor allows it. A nonempty windows_ is the switch:
 * SurelyValid then runs WindowsPass and looks up only apart_, otherwise it goes through places_.
 */
#include "records/check/RecordQuickCheck.h"

#include <algorithm>
#include <map>

#if defined(__x86_64__) || defined(__i386__)
#include <tmmintrin.h>
#define LINTAVO_SHUFFLES 1
#endif

namespace lintavo {

RecordQuickCheck::RecordQuickCheck(const std::vector<Element>& elements, bool wide) {
    for (const Element& element : elements) {
        if (!element.quick->Usable() || element.span.start < 1 || element.span.width < 1) {
            usable_ = false;
            return;
        }
        const auto start = static_cast<std::size_t>(element.span.start - 1);
        const auto width = static_cast<std::size_t>(element.span.width);
        // Spans count from 1, offsets from 0: start 5 with width 3 covers offsets 4 to 6 and needs
        // 7 bytes. Raised before the binary branch, so binaries too lie within a record of needed_
        // bytes.
        needed_ = std::max(needed_, start + width);
        if (element.quick->Binary()) {
            binaries_.push_back({start, width, element.quick->Type()});
            continue;
        }
        // Only pointers to the tables are kept, so the tables must outlive this object.
        for (std::size_t i = 0; i < width; ++i)
            places_.push_back({start + i, element.quick->TableOf(i)});
    }
#ifdef LINTAVO_SHUFFLES
    // WindowsPass is built for SSSE3 whatever the rest targets, so it may run only where this
    // run-time test succeeds.
    if (wide && __builtin_cpu_supports("ssse3"))
        MakeWindows();
#else
    (void)wide;
#endif
}

void RecordQuickCheck::MakeWindows() {
    // A window loads sixteen bytes while a record is only known to have needed_; with fewer,
    // needed_ - 16 below would also wrap.
    if (places_.empty() || needed_ < 16)
        return;
    // Each table's class: tables alike are one class; at most eight, each a product of what it
    // allows in the high half and in the low half of a byte. Other tables judge their bytes
    // apart.
    std::map<std::array<std::uint8_t, 256>, int> classOf; // -1: judged apart
    std::vector<std::uint8_t> classAt(needed_, 0); // a bit, 0 for a byte not judged here
    std::vector<Place> apart;
    int classes = 0;
    for (const Place& place : places_) {
        std::array<std::uint8_t, 256> table{};
        std::copy(place.table, place.table + 256, table.begin());
        auto found = classOf.find(table);
        if (found == classOf.end()) {
            std::array<bool, 16> high{}, low{};
            for (unsigned byte = 0; byte < 256; ++byte)
                if (table[byte]) {
                    high[byte >> 4] = true;
                    low[byte & 0xF] = true;
                }
            // The two halves together must allow exactly the table's bytes. A table of just 0x4E
            // and 0x60 gives high {4, 6} and low {0, E}, which would let in 0x40 too, so it goes
            // apart. So does a ninth product table, as a class is one bit of a byte.
            bool product = classes < 8;
            for (unsigned byte = 0; byte < 256 && product; ++byte)
                product = (table[byte] != 0) == (high[byte >> 4] && low[byte & 0xF]);
            const int bit = product ? classes++ : -1;
            for (std::size_t v = 0; v < 16 && bit >= 0; ++v) {
                high_[v] |= high[v] ? std::uint8_t(1u << bit) : 0;
                low_[v] |= low[v] ? std::uint8_t(1u << bit) : 0;
            }
            found = classOf.emplace(table, bit).first;
        }
        if (found->second < 0)
            apart.push_back(place);
        else
            classAt[place.offset] = std::uint8_t(1u << found->second);
    }
    if (classes == 0)
        return;
    // Windows of sixteen bytes over the record; the last one ends at its end, judging only the
    // bytes the one before left.
    std::vector<Window> windows;
    for (std::size_t offset = 0; offset < needed_; offset += 16) {
        // With needed_ 20 the windows start at 0 and 4, and the second judges only its lanes 12 to
        // 15, offsets 16 to 19.
        Window window{std::min(offset, needed_ - 16), {}};
        for (std::size_t lane = 0; lane < 16; ++lane) {
            const std::size_t at = window.offset + lane;
            if (at >= offset) // not judged by the window before
                window.classes[lane] = classAt[at];
        }
        if (std::any_of(window.classes.begin(), window.classes.end(),
                        [](std::uint8_t bits) { return bits != 0; }))
            windows.push_back(window);
    }
    windows_ = std::move(windows);
    apart_ = std::move(apart);
}

#ifdef LINTAVO_SHUFFLES
__attribute__((target("ssse3"))) bool
RecordQuickCheck::WindowsPass(const unsigned char* record) const {
    const __m128i high = _mm_load_si128(reinterpret_cast<const __m128i*>(high_.data()));
    const __m128i low = _mm_load_si128(reinterpret_cast<const __m128i*>(low_.data()));
    const __m128i nibble = _mm_set1_epi8(0x0F);
    for (const Window& window : windows_) {
        const __m128i bytes =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(record + window.offset));
        const __m128i classes =
            _mm_load_si128(reinterpret_cast<const __m128i*>(window.classes.data()));
        // The shift works on 16-bit units and drags in bits of the neighbouring byte; the mask
        // removes them, keeping each index within 0 to 15.
        const __m128i highs = _mm_shuffle_epi8(high, _mm_and_si128(_mm_srli_epi16(bytes, 4), nibble));
        const __m128i lows = _mm_shuffle_epi8(low, _mm_and_si128(bytes, nibble));
        // A lane passes when its class bit survives both lookups: in a digits-only class, 0x3A has
        // the bit at high 3 but not at low A. Lanes of class 0 compare 0 with 0 and pass.
        const __m128i allowed = _mm_and_si128(_mm_and_si128(highs, lows), classes);
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(allowed, classes)) != 0xFFFF)
            return false;
    }
    return true;
}
#else
bool RecordQuickCheck::WindowsPass(const unsigned char*) const {
    return false; // no windows are made here
}
#endif

} // namespace lintavo
