// Element decoding: any bytes under any type give either a value in the canonical form with
// no fault named, or no value and a reason; decoding into a reused value gives the same; and a
// number written by the packed and zoned encoders decodes back to itself.
#include "records/values/CanonicalDecimal.h"
#include "records/values/ElementDecoding.h"
#include "records/values/ElementEncoding.h"
#include "FuzzSupport.h"
#include "platform/Text.h"

#include <cstdint>
#include <string>

using namespace lintavo;
using namespace lintavo::fuzz;

namespace {

// The pages tried: the default, EBCDIC pages with their different overpunch characters, a
// mixed-byte page and one the program does not know.
constexpr int kPages[] = {
    DefaultCodePage, 37, 273, 277, 280, 297, 871, 1026, 1047, 1141, 930, 1252};

int Page(std::uint8_t byte) {
    return kPages[byte % (sizeof kPages / sizeof kPages[0])];
}

// A type from the first 7 bytes.
ElementType TypeFrom(const std::uint8_t* data) {
    ElementType type;
    type.kind = static_cast<ElementKind>(data[0] % 7);
    type.digits = data[1] % 41;
    // Mostly small scales, sometimes far ones (beyond what any picture has).
    type.scale = data[2] & 0x80 ? static_cast<std::int8_t>(data[2]) : data[2] % 25 - 12;
    type.isSigned = data[3] & 1;
    type.sign = static_cast<ZonedSign>((data[3] >> 1) % 5);
    type.overpunch = data[3] & 0x10 ? Overpunch::Ascii : Overpunch::CodePage;
    type.order = data[3] & 0x20 ? ByteOrder::Little : ByteOrder::Big;
    type.floatForm = data[3] & 0x40 ? FloatForm::Ieee : FloatForm::Ibm;
    type.codePage = Page(data[4]);
    type.overpunchCodePage = Page(data[6]);
    return type;
}

bool SameValue(const DecodedValue& a, const DecodedValue& b) {
    return a.status == b.status && a.invalid == b.invalid && a.text == b.text &&
           a.reason == b.reason;
}

void CheckValue(const DecodedValue& value, const ElementType& type) {
    if (value.status == ValueStatus::Invalid) {
        Check(value.text.empty(), "an invalid value has no text");
        Check(!value.reason.empty(), "an invalid value has a reason");
        Check(value.invalid != InvalidKind::None, "an invalid value has a kind");
        return;
    }
    Check(value.invalid == InvalidKind::None, "a value has no invalid kind");
    Check(value.status == ValueStatus::Valid || !value.reason.empty(), "a warning has a reason");
    Check(IsUtf8(value.text), "the text is UTF-8");
    if (type.IsNumber())
        Check(!value.text.empty(), "a number has text");
    if (type.kind == ElementKind::Zoned || type.kind == ElementKind::Packed ||
        type.kind == ElementKind::Binary)
        Check(IsCanonicalDecimal(value.text, type.scale), "the number is canonical");
}

// A number from the bytes: a digit each, up to 38.
DecimalDigits NumberFrom(std::string_view bytes, bool negative) {
    DecimalDigits number;
    number.negative = negative;
    for (std::size_t i = 0; i < bytes.size() && i < 38; ++i)
        number.digits += static_cast<char>('0' + static_cast<unsigned char>(bytes[i]) % 10);
    if (number.digits.empty())
        number.digits = "0";
    return number;
}

void CheckRoundTrip(const ElementType& type, int layoutCodePage, const DecimalDigits& number,
                    const std::optional<std::string>& bytes) {
    if (!bytes)
        return;
    const DecodedValue value = DecodeElement(*bytes, type, layoutCodePage);
    Check(value.status == ValueStatus::Valid, "an encoded number decodes without a fault");
    Check(value.text == CanonicalDecimal(number.digits, number.negative, type.scale),
          "an encoded number decodes to itself");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 7)
        return 0;
    const ElementType type = TypeFrom(data);
    const int layoutCodePage = Page(data[5]);
    const std::string_view bytes = View(data + 7, size - 7);

    const DecodedValue value = DecodeElement(bytes, type, layoutCodePage);
    CheckValue(value, type);
    DecodedValue reused;
    DecodeElement(View(data, size), type, layoutCodePage, reused);
    DecodeElement(bytes, type, layoutCodePage, reused);
    Check(SameValue(value, reused), "a reused value decodes the same");

    if (type.scale < -99 || type.scale > 99)
        return 0;
    const bool negative = (data[3] & 0x80) != 0;
    DecimalDigits number = NumberFrom(bytes, negative);

    ElementType packed = type;
    packed.kind = ElementKind::Packed;
    packed.digits = static_cast<int>(number.digits.size()) + data[1] % 3;
    if (!packed.isSigned)
        number.negative = false;
    CheckRoundTrip(packed, layoutCodePage, number, EncodePacked(number, packed));

    ElementType zoned = type;
    zoned.kind = ElementKind::Zoned;
    zoned.digits = packed.digits;
    number.negative = negative && zoned.sign != ZonedSign::Unsigned;
    CheckRoundTrip(zoned, layoutCodePage, number, EncodeZoned(number, zoned, layoutCodePage));
    return 0;
}
