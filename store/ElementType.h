// How an element's bytes are stored: text in a code page, UTF-16 national text, hex, or a
// number (zoned or packed decimal, binary, floating point) with its digit count and scale.
// Plain data: the layout file gives it, the decoders in records/ read it.
#pragma once

#include "platform/CodePage.h" // DefaultCodePage

#include <string>

namespace lintavo {

enum class ElementKind {
    Text,     // characters in the element's code page
    National, // UTF-16 big-endian, two bytes a character
    Hex,      // every byte as two hex digits
    Zoned,    // a digit a byte, the sign overpunched or separate
    Packed,   // two digits a byte, the sign in the last half-byte
    Binary,   // a two's complement or unsigned integer of 2, 4 or 8 bytes
    Float,    // IBM hexadecimal or IEEE 754 floating point of 4 or 8 bytes
    Edited,   // characters written through a numeric-edited picture ("ZZ,ZZ9.99-")
};

// Where a zoned number keeps its sign.
enum class ZonedSign {
    Unsigned,          // every byte a plain digit
    TrailingOverpunch, // the last byte's zone (or character) carries the sign
    LeadingOverpunch,  // the first byte's zone (or character) carries the sign
    TrailingSeparate,  // a '+' or '-' byte after the digits
    LeadingSeparate,   // a '+' or '-' byte before the digits
};

// How an overpunched sign is written in a zoned number whose element is not EBCDIC.
enum class Overpunch {
    CodePage, // the EBCDIC overpunch translated through `overpunchCodePage` ('{', 'A'-'I', '}', 'J'-'R' for 037)
    Ascii,    // the ASCII compilers' form: 0x30-0x39 positive, 0x70-0x79 negative
};

enum class ByteOrder { Big, Little };

enum class FloatForm { Ibm, Ieee };

struct ElementType {
    ElementKind kind = ElementKind::Text;
    // Numbers: the digit count of the picture (1 to 38).
    int digits = 0;
    // Numbers: the digits after the decimal point; negative: that many zeros after the digits
    // (9(3)PP has scale -2, VPP99 has digits 2 and scale 4).
    int scale = 0;
    // Packed and binary: whether a sign is kept (unsigned packed numbers end in F).
    bool isSigned = true;
    // Zoned only.
    ZonedSign sign = ZonedSign::TrailingOverpunch;
    Overpunch overpunch = Overpunch::CodePage;
    int overpunchCodePage = 37;
    // Binary and float.
    ByteOrder order = ByteOrder::Big;
    // Binary only: every value of its bytes is in range whatever the digits (COMP-5, native
    // binary); otherwise a value past the digits is shown with a warning.
    bool fullRange = false;
    FloatForm floatForm = FloatForm::Ibm;
    // Text, zoned and edited: DefaultCodePage takes the layout's.
    int codePage = DefaultCodePage;
    // Edited only: the picture as written ("ZZ,ZZ9.99CR", "9(8).9(2)"); `digits` and `scale`
    // are the picture's.
    std::string picture{};

    bool IsNumber() const {
        return kind == ElementKind::Zoned || kind == ElementKind::Packed ||
               kind == ElementKind::Binary || kind == ElementKind::Float;
    }
    // Edited numbers: shown as their characters, exported as the number they read as.
    bool IsEdited() const { return kind == ElementKind::Edited; }
    bool operator==(const ElementType&) const = default;
};

// The code page an element's bytes are read in: its own, or the layout's when it names none.
inline int EffectiveCodePage(const ElementType& type, int layoutCodePage) {
    return type.codePage != DefaultCodePage ? type.codePage : layoutCodePage;
}

} // namespace lintavo
