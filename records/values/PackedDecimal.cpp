/*
 * Reads packed numbers, two half-bytes to a byte with the sign in the last one, in two ways that
 * must agree. CheckPacked gives only the status and tests most bytes through a table; DecodePacked
 * walks half-byte by half-byte, builds the value and words the reason. Both split the half-bytes
 * into pads, digits and sign using PackedDigits, and in both an invalid digit or sign outranks a
 * pad warning. They need at least one byte, since the sign is read from the last.
 */
#include "records/values/PackedDecimal.h"

#include "records/values/CanonicalDecimal.h"
#include "records/values/ValueReason.h"

#include <array>

namespace lintavo {

namespace {

// Bytes whose two half-bytes are both digits.
constexpr std::array<bool, 256> DigitPairs() {
    // Built at compile time, so CheckPacked tests two digits with one lookup: 0x29 is true, 0x2A
    // and 0xA2 are false.
    std::array<bool, 256> table{};
    for (unsigned byte = 0; byte < 256; ++byte)
        table[byte] = (byte >> 4) <= 9 && (byte & 0xF) <= 9;
    return table;
}
constexpr std::array<bool, 256> DigitPair = DigitPairs();

} // namespace

ValueCheck CheckPacked(std::string_view bytes, const ElementType& type) {
    constexpr ValueCheck invalid{ValueStatus::Invalid, InvalidKind::Other};
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t length = bytes.size();
    const std::size_t nibbles = 2 * length - 1; // without the sign
    // Three bytes hold 5 half-bytes before the sign, so a number of 4 digits has 1 pad in front.
    const std::size_t pads = nibbles - static_cast<std::size_t>(PackedDigits(length, type));
    bool badPad = false;
    // Half-byte k: a pad that should be 0, or a digit.
    auto fits = [&](std::size_t k, unsigned nibble) {
        // A bad pad is only remembered, because a later digit or sign may still make the value
        // invalid.
        if (k < pads) {
            badPad |= nibble != 0;
            return true;
        }
        return nibble <= 9;
    };
    // Only bytes that begin with a pad need the half-byte test; the rest take the table. Both
    // loops stop before the last byte, whose low half is the sign and would fail as a digit.
    std::size_t b = 0;
    for (; b + 1 < length && 2 * b < pads; ++b)
        if (!fits(2 * b, data[b] >> 4) || !fits(2 * b + 1, data[b] & 0xF))
            return invalid;
    for (; b + 1 < length; ++b)
        if (!DigitPair[data[b]])
            return invalid;
    const unsigned last = data[length - 1];
    if (!fits(nibbles - 1, last >> 4))
        return invalid;
    const unsigned sign = last & 0xF;
    if (sign < 0xA)
        return invalid;
    const bool negative = sign == 0xD || sign == 0xB;
    if (!type.isSigned && negative)
        return invalid;
    // An unsigned number with sign A, C or E is still readable, so it earns a warning, where B or
    // D has already made it invalid.
    if (badPad || (!type.isSigned && sign != 0xF))
        return {ValueStatus::Warning, InvalidKind::None};
    return {};
}

void DecodePacked(std::string_view bytes, const ElementType& type, DecodedValue& out) {
    const std::size_t nibbles = 2 * bytes.size() - 1; // without the sign
    const std::size_t pads = nibbles - static_cast<std::size_t>(PackedDigits(bytes.size(), type));
    auto nibbleAt = [&](std::size_t k) -> unsigned {
        const auto byte = static_cast<unsigned char>(bytes[k / 2]);
        return k % 2 == 0 ? byte >> 4 : byte & 0xF;
    };

    // Digits are appended straight into the output text, which must therefore be empty on entry.
    std::string& digits = out.text;
    std::size_t badPad = nibbles; // the first non-zero pad half-byte, if any
    for (std::size_t k = 0; k < nibbles; ++k) {
        const unsigned nibble = nibbleAt(k);
        if (k < pads) {
            if (nibble != 0 && badPad == nibbles)
                badPad = k;
            continue;
        }
        if (nibble > 9) {
            std::string& reason = MarkInvalid(out);
            reason += "bad digit nibble ";
            AppendHexDigit(reason, nibble);
            reason += " in byte ";
            // Half-byte k lies in byte k / 2, and reasons count bytes from 1: k = 3 is the low
            // half of byte 2.
            AppendNumber(reason, static_cast<long long>(k / 2 + 1));
            return;
        }
        digits += static_cast<char>('0' + nibble);
    }

    // Index `nibbles` is the half-byte just after the digits. For 12 3D it is 3 and gives D, so
    // the digits "123" become "-12.3" at scale 1.
    const unsigned sign = nibbleAt(nibbles);
    bool negative = false;
    bool unusual = false; // A, B, E: accepted, named in a note
    switch (sign) {
    case 0xC:
    case 0xF:
        break;
    case 0xA:
    case 0xE:
        unusual = true;
        break;
    case 0xD:
        negative = true;
        break;
    case 0xB:
        negative = true;
        unusual = true;
        break;
    default: {
        std::string& reason = MarkInvalid(out);
        reason += "bad sign nibble ";
        AppendHexDigit(reason, sign);
        reason += " in byte ";
        AppendNumber(reason, static_cast<long long>(bytes.size()));
        return;
    }
    }
    if (!type.isSigned && negative) {
        std::string& reason = MarkInvalid(out);
        reason += "negative sign nibble ";
        AppendHexDigit(reason, sign);
        reason += " in an unsigned number";
        return;
    }

    MakeCanonicalDecimal(digits, negative, type.scale);
    // Only the first bad pad is named, and only now that the value is known to be valid.
    if (badPad != nibbles) {
        std::string& reason = AddNote(out, true);
        reason += "pad nibble ";
        AppendHexDigit(reason, nibbleAt(badPad));
        reason += " in byte ";
        AppendNumber(reason, static_cast<long long>(badPad / 2 + 1));
        reason += " is not 0";
    }
    // The unsigned warning comes first and replaces the note on an unusual sign, so A or E is
    // named once. A signed number with F gets neither.
    if (!type.isSigned && sign != 0xF) {
        std::string& reason = AddNote(out, true);
        reason += "sign nibble ";
        AppendHexDigit(reason, sign);
        reason += " in an unsigned number (F expected)";
    } else if (unusual) {
        std::string& reason = AddNote(out, false);
        reason += "sign nibble ";
        AppendHexDigit(reason, sign);
        reason += negative ? " (negative)" : " (positive)";
    }
}

} // namespace lintavo
