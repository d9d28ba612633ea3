/*
 * Turns one picture and usage into a size, an alignment and an element type, deciding first by
 * usage and then by the picture's category. Floating-point usages are settled before the picture
 * is looked at, since their size comes from the usage alone. Everything else needs a picture, and
 * each category accepts only certain usages. A refusal comes back as text in `problem` beside
 * whatever was already filled in, so a caller looks there before relying on the size. A type that
 * gets through the switch is checked once more against its size.
 */
#include "store/copybook/CopybookElementary.h"

#include "store/EditedPicture.h"
#include "store/ElementTypeText.h"

namespace lintavo {

namespace {

// The size steps with the digits: 4 digits take 2 bytes, 5 take 4, 10 take 8. More than 18 would
// also give 8, so the caller refuses those first.
int BinarySize(int digits) {
    return digits <= 4 ? 2 : digits <= 9 ? 4 : 8;
}

} // namespace

CopybookElementary DescribeElementary(const CopybookItem& item, CopybookUsage usage,
                                      const std::optional<CopybookSign>& sign,
                                      ByteOrder comp5Order) {
    CopybookElementary e;
    const QString usageWord = CopybookUsageWord(usage);
    if (usage == CopybookUsage::Comp1 || usage == CopybookUsage::Comp2 ||
        usage == CopybookUsage::IeeeShort || usage == CopybookUsage::IeeeLong) {
        // The problem does not stop the description: size, alignment and type are still filled in
        // from the usage.
        if (item.picture)
            e.problem = QStringLiteral("%1 takes no PICTURE").arg(usageWord);
        const bool shortForm = usage == CopybookUsage::Comp1 || usage == CopybookUsage::IeeeShort;
        e.size = shortForm ? 4 : 8;
        e.align = e.size;
        e.type.kind = ElementKind::Float;
        e.type.floatForm = (usage == CopybookUsage::Comp1 || usage == CopybookUsage::Comp2)
                               ? FloatForm::Ibm
                               : FloatForm::Ieee;
        return e;
    }
    if (!item.picture) {
        e.problem = QStringLiteral("%1 has no PICTURE and no items below it").arg(item.name);
        return e;
    }
    const Picture& pic = *item.picture;
    // Returns a copy of `e` as it stands, so a refused numeric item still carries its digits and
    // scale, but no size.
    const auto refuse = [&](const QString& text) {
        e.problem = text;
        return e;
    };
    switch (pic.category) {
    case PictureCategory::National:
        if (usage != CopybookUsage::Display && usage != CopybookUsage::National)
            return refuse(QStringLiteral("PICTURE N does not go with USAGE %1").arg(usageWord));
        e.size = 2 * pic.positions;
        e.type.kind = ElementKind::National;
        break;
    case PictureCategory::Dbcs:
        if (usage != CopybookUsage::Display && usage != CopybookUsage::Display1)
            return refuse(QStringLiteral("PICTURE G does not go with USAGE %1").arg(usageWord));
        e.size = 2 * pic.positions;
        e.type.kind = ElementKind::Hex;
        e.note = QStringLiteral("%1: DBCS characters (PIC G) are shown as hex").arg(item.name);
        break;
    case PictureCategory::Alphanumeric:
    case PictureCategory::Alphabetic:
    case PictureCategory::AlphanumericEdited:
    case PictureCategory::NumericEdited:
        if (usage != CopybookUsage::Display)
            return refuse(QStringLiteral("PICTURE %1 does not go with USAGE %2")
                              .arg(item.pictureText, usageWord));
        e.size = pic.positions;
        if (pic.category == PictureCategory::NumericEdited) {
            const ParsedEditedPicture edited = ParseEditedPicture(item.pictureText.toStdString());
            // The two picture readers must agree on the length before the item becomes an edited
            // number. Otherwise the kind is left as it was, the size from `pic.positions` stands
            // and the note tells the user.
            if (edited.problem.empty() && edited.picture.bytes == e.size) {
                e.type.kind = ElementKind::Edited;
                e.type.picture = edited.picture.text;
                e.type.digits = edited.picture.digits;
                e.type.scale = edited.picture.scale;
            } else {
                e.note =
                    QStringLiteral("%1: the edited picture %2 is read as text (%3)")
                        .arg(item.name, item.pictureText, QString::fromStdString(edited.problem));
            }
        }
        break;
    case PictureCategory::Numeric:
        e.type.digits = pic.digits;
        e.type.scale = pic.scale;
        switch (usage) {
        case CopybookUsage::Display: {
            e.type.kind = ElementKind::Zoned;
            const bool separate = pic.isSigned && sign && sign->separate;
            // Only a separate sign adds a byte: S9(5) takes 5 bytes with an overpunch and 6 with
            // SEPARATE. SIGN on an unsigned picture has no effect.
            e.size = pic.digits + (separate ? 1 : 0);
            if (!pic.isSigned)
                e.type.sign = ZonedSign::Unsigned;
            else if (!sign)
                e.type.sign = ZonedSign::TrailingOverpunch;
            else if (sign->leading)
                e.type.sign = separate ? ZonedSign::LeadingSeparate : ZonedSign::LeadingOverpunch;
            else
                e.type.sign = separate ? ZonedSign::TrailingSeparate : ZonedSign::TrailingOverpunch;
            break;
        }
        case CopybookUsage::Packed:
            e.type.kind = ElementKind::Packed;
            e.type.isSigned = pic.isSigned;
            // Two digits to a byte, with the sign in the last half byte: 5 digits give 5 / 2 + 1 =
            // 3 bytes, and 4 digits also give 3, with one half byte left over.
            e.size = pic.digits / 2 + 1;
            break;
        case CopybookUsage::Binary:
        case CopybookUsage::Comp5:
            if (pic.digits > 18)
                return refuse(QStringLiteral("a binary number holds at most 18 digits, not %1")
                                  .arg(pic.digits));
            e.type.kind = ElementKind::Binary;
            e.type.isSigned = pic.isSigned;
            // COMP-5 is the machine's own binary: its order, every value its bytes hold.
            e.type.order = usage == CopybookUsage::Comp5 ? comp5Order : ByteOrder::Big;
            e.type.fullRange = usage == CopybookUsage::Comp5;
            e.size = BinarySize(pic.digits);
            // Eight-byte binaries are aligned on 4, not on their own size as the floating-point
            // items are.
            e.align = e.size == 2 ? 2 : 4;
            break;
        default:
            return refuse(
                QStringLiteral("a numeric PICTURE with USAGE %1 is not read").arg(usageWord));
        }
        break;
    }
    if (const std::optional<QString> problem = ElementTypeProblem(e.type, e.size))
        e.problem = *problem;
    return e;
}

} // namespace lintavo
