// A fast first look at several elements of a record at once, for checks over whole files: every
// byte of the packed and zoned elements judged by its element's table in one run over the
// record, and the binary elements by their rule. When a record passes, those elements' values
// are all valid; otherwise they are judged element by element.
// Where a table allows a byte by its two half-bytes apart (digits in both halves; a zone F and a
// digit; a digit and a sign), and the processor has byte shuffles (SSSE3), its bytes are judged
// sixteen at once by two lookups of half-bytes; the others (a separate sign) byte by byte.
#pragma once

#include "records/values/BinaryNumber.h"
#include "records/values/QuickValueCheck.h"
#include "store/Layout.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace lintavo {

class RecordQuickCheck {
public:
    // One element: where it lies and its quick look.
    struct Element {
        ElementSpan span;
        const QuickValueCheck* quick;
    };
    // Elements without a usable look (QuickValueCheck::Usable) make every record "not surely
    // valid"; leave them out and judge them apart. `wide` false keeps to the byte-by-byte way.
    explicit RecordQuickCheck(const std::vector<Element>& elements, bool wide = true);

    // True only when the value of each of the elements in the record is valid.
    bool SurelyValid(std::string_view record) const {
        if (!usable_ || record.size() < needed_)
            return false;
        const auto* data = reinterpret_cast<const unsigned char*>(record.data());
        if (!windows_.empty() && !WindowsPass(data))
            return false;
        unsigned ok = 1;
        for (const Place& place : windows_.empty() ? places_ : apart_)
            ok &= place.table[data[place.offset]];
        if (!ok)
            return false;
        for (const Binary& binary : binaries_)
            if (CheckBinary(record.substr(binary.offset, binary.width), binary.type).status !=
                ValueStatus::Valid)
                return false;
        return true;
    }

    // Whether sixteen bytes are judged at once.
    bool Wide() const { return !windows_.empty(); }

private:
    struct Place {
        std::size_t offset;
        const std::uint8_t* table;
    };
    struct Binary {
        std::size_t offset;
        std::size_t width;
        ElementType type;
    };
    // Sixteen bytes from `offset`, each with the bit of its table's class (0: not judged here).
    struct Window {
        std::size_t offset;
        alignas(16) std::array<std::uint8_t, 16> classes;
    };
    void MakeWindows();
    bool WindowsPass(const unsigned char* record) const;

    bool usable_ = true;
    std::size_t needed_ = 0; // the bytes a record must have for every element to be whole
    std::vector<Place> places_;
    std::vector<Binary> binaries_;
    // The wide way: for each half-byte value, the classes that allow it as the high half and as
    // the low half.
    alignas(16) std::array<std::uint8_t, 16> high_{};
    alignas(16) std::array<std::uint8_t, 16> low_{};
    std::vector<Window> windows_;
    std::vector<Place> apart_; // with windows: the places they do not judge
};

} // namespace lintavo
