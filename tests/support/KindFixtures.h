// The layout of header, detail and trailer records the record-kind tests share, as lines:
// H + date; D + name (10) + amount (7 digits, 2 decimals); T + count (5) + total (9 digits,
// 2 decimals). Element 2 (Date) lies over DETAIL's Name, element 6 (Total) over its Name and
// Amount.
#pragma once

#include <QByteArray>

namespace lintavo::test {

// The six elements, [General] to [ElementTypes], with `widths` as the [ColWidths] lines (no
// such section when empty).
inline QByteArray ThreeKindsElements(const QByteArray& widths = {}) {
    return "[General]\r\nNumCols=6\r\n"
           "[ColNames]\r\nElCaption1=Type\r\nElCaption2=Date\r\nElCaption3=Name\r\n"
           "ElCaption4=Amount\r\nElCaption5=Count\r\nElCaption6=Total\r\n" +
           (widths.isEmpty() ? QByteArray() : "[ColWidths]\r\n" + widths) +
           "[ColStartingPoints]\r\nElStart1=1\r\nElStart2=2\r\nElStart3=2\r\nElStart4=12\r\n"
           "ElStart5=2\r\nElStart6=7\r\n"
           "[ColNumChars]\r\nElNumChars1=1\r\nElNumChars2=8\r\nElNumChars3=10\r\n"
           "ElNumChars4=7\r\nElNumChars5=5\r\nElNumChars6=9\r\n"
           "[ElementTypes]\r\nElement4=zoned start=12 length=7 digits=7 scale=2 sign=unsigned\r\n"
           "Element5=zoned start=2 length=5 digits=5 sign=unsigned\r\n"
           "Element6=zoned start=7 length=9 digits=9 scale=2 sign=unsigned\r\n";
}

// The three kinds by the first byte, HEADER (elements 1-2), DETAIL (1, 3, 4), TRAILER (1, 5,
// 6), with `detailValue` and `trailerValue` as their values, then the lines `more`.
inline QByteArray ThreeKindsSection(const QByteArray& detailValue = "'D'",
                                    const QByteArray& trailerValue = "'T'",
                                    const QByteArray& more = {}) {
    return "[RecordKinds]\r\nKey=1\r\nKinds=3\r\n"
           "Kind1=HEADER\r\nKind1Values='H'\r\nKind1Elements=1-2\r\n"
           "Kind2=DETAIL\r\nKind2Values=" +
           detailValue + "\r\nKind2Elements=1,3,4\r\nKind3=TRAILER\r\nKind3Values=" +
           trailerValue + "\r\nKind3Elements=1,5,6\r\n" + more;
}

// Records 1 to 7 of those kinds, as lines: record 3 is of no kind (X), record 5's amount does
// not decode.
inline const QByteArray ThreeKindsRecords = "H20261216\n"
                                            "DALICE     0000100\n"
                                            "XNOBODY\n"
                                            "DBOB       0000034\n"
                                            "DBOB       00A0034\n"
                                            "DCAROL     0001100\n"
                                            "T00004000001234\n";

} // namespace lintavo::test
