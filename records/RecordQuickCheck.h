// A fast first look at several elements of a record at once, for checks over whole files: every
// byte of the packed and zoned elements judged by its element's table in one run over a flat
// list of places, and the binary elements by their rule. When a record passes, those elements'
// values are all valid; otherwise they are judged element by element.
#pragma once

#include "Layout.h"
#include "QuickValueCheck.h"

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
    // valid"; leave them out and judge them apart.
    explicit RecordQuickCheck(const std::vector<Element>& elements);

    // True only when the value of each of the elements in the record is valid.
    bool SurelyValid(std::string_view record) const {
        if (!usable_ || record.size() < needed_)
            return false;
        const auto* data = reinterpret_cast<const unsigned char*>(record.data());
        unsigned ok = 1;
        for (const Place& place : places_)
            ok &= place.table[data[place.offset]];
        if (!ok)
            return false;
        for (const Element& element : binaries_)
            if (!element.quick->SurelyValid(record.substr(
                    static_cast<std::size_t>(element.span.start - 1),
                    static_cast<std::size_t>(element.span.width))))
                return false;
        return true;
    }

private:
    struct Place {
        std::size_t offset;
        const std::uint8_t* table;
    };
    bool usable_ = true;
    std::size_t needed_ = 0; // the bytes a record must have for every element to be whole
    std::vector<Place> places_;
    std::vector<Element> binaries_;
};

} // namespace lintavo
