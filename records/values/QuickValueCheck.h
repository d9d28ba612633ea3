// A fast first look at an element's values for checks over whole files. For packed and zoned
// elements three tables of 256 entries (the first byte, the bytes inside, the last byte) say
// whether a byte at that place can belong to a valid value; a value whose every byte passes is
// surely valid. The tables are filled by asking ElementValidator itself about values that differ
// from a valid one in one byte, so both follow the one rule of DecodeElement. Binary elements go
// straight to the binary rule (CheckBinary), past the checks every number passes first, once
// those are known to pass for the element. Any other value is handed to ElementValidator, which
// says what it is.
#pragma once

#include "records/values/BinaryNumber.h"
#include "records/values/ElementDecoding.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace lintavo {

class QuickValueCheck {
public:
    // For an element of `length` bytes. Other types (floating point, text, packed with several
    // pad half-bytes) get no look: SurelyValid is then always false.
    QuickValueCheck(const ElementType& type, int layoutCodePage, int length);

    bool Usable() const { return length_ > 0; }
    // Whether the element is binary (judged by CheckBinary with Type()), else by its byte
    // tables.
    bool Binary() const { return binary_; }
    const ElementType& Type() const { return type_; }
    // For the tables: the one that judges byte i (from 0) of a value.
    const std::uint8_t* TableOf(std::size_t i) const {
        return i == 0 ? first_.data() : i + 1 == length_ ? last_.data() : inner_.data();
    }

    // True only when ElementValidator would say Valid; false says nothing.
    bool SurelyValid(std::string_view bytes) const {
        if (bytes.size() != length_)
            return false;
        if (binary_)
            return CheckBinary(bytes, type_).status == ValueStatus::Valid;
        const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
        unsigned ok = first_[data[0]] & last_[data[length_ - 1]];
        for (std::size_t i = 1; i + 1 < length_; ++i)
            ok &= inner_[data[i]];
        return ok != 0;
    }

private:
    std::size_t length_ = 0; // 0: no look
    bool binary_ = false;
    ElementType type_;
    std::array<std::uint8_t, 256> first_{};
    std::array<std::uint8_t, 256> inner_{};
    std::array<std::uint8_t, 256> last_{};
};

} // namespace lintavo
