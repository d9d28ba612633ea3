// Binary elements of the whole binary range of their bytes (COMP-5): read without a warning
// past their digits, written in the layout file as range=full.
#include "ElementDecoding.h"
#include "ElementTypeText.h"
#include "LayoutDetailsDraft.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QtTest>

using namespace lintavo;

namespace {

ElementType Binary(ByteOrder order, bool fullRange, int digits = 9) {
    ElementType t;
    t.kind = ElementKind::Binary;
    t.digits = digits;
    t.order = order;
    t.fullRange = fullRange;
    return t;
}

} // namespace

class CopybookComp5Test : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QCoreApplication::setApplicationName(QStringLiteral("lintavo")); }
    void fullRangeWithoutWarning();
    void layoutFileEntries();
};

// A value past the picture's digits: COMP-5 holds it as it is, COMP warns.
void CopybookComp5Test::fullRangeWithoutWarning() {
    const std::string bytes("\x7F\xFF", 2); // 32767 big-endian
    const DecodedValue native = DecodeElement(bytes, Binary(ByteOrder::Big, true, 2), 37);
    QCOMPARE(native.text, std::string("32767"));
    QCOMPARE(native.status, ValueStatus::Valid);
    QCOMPARE(ValidateElement(bytes, Binary(ByteOrder::Big, true, 2), 37).status,
             ValueStatus::Valid);
    const DecodedValue host = DecodeElement(bytes, Binary(ByteOrder::Big, false, 2), 37);
    QCOMPARE(host.status, ValueStatus::Warning);
    QVERIFY(host.reason.find("beyond 2 digits") != std::string::npos);
    QCOMPARE(ValidateElement(bytes, Binary(ByteOrder::Big, false, 2), 37).status,
             ValueStatus::Warning);
}

// range=full is written for COMP-5 only; an entry without it reads as it always did; Layout
// Details says the order and the range, and keeps the range when the row is read back.
void CopybookComp5Test::layoutFileEntries() {
    const QString old = "binary start=1 length=4 digits=9 scale=0 signed=yes order=little";
    const ParsedElementType before = ParseElementTypeEntry(old);
    QVERIFY(before.entry);
    QCOMPARE(before.entry->type.order, ByteOrder::Little);
    QVERIFY(!before.entry->type.fullRange);
    QCOMPARE(FormatElementTypeEntry(*before.entry), old);

    const ParsedElementType full = ParseElementTypeEntry(old + " range=full");
    QVERIFY(full.entry);
    QVERIFY(full.entry->type.fullRange);
    QCOMPARE(FormatElementTypeEntry(*full.entry), old + " range=full");
    QCOMPARE(DescribeElementType(full.entry->type),
             QStringLiteral("binary, 9 digits, scale 0, signed, little-endian, full binary range"));
    QVERIFY(WithoutUnusedFields(full.entry->type).fullRange);
    QVERIFY(!ParseElementTypeEntry(old + " range=digits").entry->type.fullRange);

    QVERIFY(!ParseElementTypeEntry(old + " range=wide").entry);
    QVERIFY(!ParseElementTypeEntry("packed start=1 length=5 digits=9 range=full").entry);
}

QTEST_GUILESS_MAIN(CopybookComp5Test)
#include "test_copybook_comp5.moc"
