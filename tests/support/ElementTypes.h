// Element types for the decoding tests, made in one line each.
#pragma once

#include "store/ElementType.h"

#include <QMetaType>

namespace lintavo::test {

// The overpunch page is separate from the page of the element itself, so a test can make them
// differ. The digits are left at the default of ElementType.
inline ElementType Zoned(ZonedSign sign, int scale = 0, Overpunch overpunch = Overpunch::CodePage,
                         int overpunchPage = 37, int codePage = DefaultCodePage) {
    ElementType type;
    type.kind = ElementKind::Zoned;
    type.sign = sign;
    type.scale = scale;
    type.overpunch = overpunch;
    type.overpunchCodePage = overpunchPage;
    type.codePage = codePage;
    return type;
}

// The digits have no default here, so each test states them; the code page is left as ElementType
// sets it.
inline ElementType Packed(int digits, int scale = 0, bool isSigned = true) {
    ElementType type;
    type.kind = ElementKind::Packed;
    type.digits = digits;
    type.scale = scale;
    type.isSigned = isSigned;
    return type;
}

// Signed and big-endian unless told otherwise.
inline ElementType Binary(int digits = 0, int scale = 0, bool isSigned = true,
                          ByteOrder order = ByteOrder::Big) {
    ElementType type;
    type.kind = ElementKind::Binary;
    type.digits = digits;
    type.scale = scale;
    type.isSigned = isSigned;
    type.order = order;
    return type;
}

inline ElementType Float(FloatForm form, ByteOrder order = ByteOrder::Big) {
    ElementType type;
    type.kind = ElementKind::Float;
    type.floatForm = form;
    type.order = order;
    return type;
}

// An edited number written through `picture` ("ZZ9.99-").
inline ElementType Edited(const char* picture, int codePage = DefaultCodePage) {
    ElementType type;
    type.kind = ElementKind::Edited;
    type.picture = picture;
    type.codePage = codePage;
    return type;
}

// For kinds that need nothing beyond a code page; all other fields keep their defaults.
inline ElementType OfKind(ElementKind kind, int codePage = DefaultCodePage) {
    ElementType type;
    type.kind = kind;
    type.codePage = codePage;
    return type;
}

} // namespace lintavo::test

// Lets a QVariant hold the type, as the data tables of Qt tests need. The macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(lintavo::ElementType)
