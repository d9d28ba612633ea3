// Checking field values: the status-only validation against the full decoder, the counts of a
// whole file on one thread and on two, cancelling, finding the next and previous invalid value,
// and the commands in the main window (the window of counts, a double click going to a record,
// Ctrl+J and Ctrl+Shift+J across records and fields, and what is said when there is nothing).
#include "records/model/CellDescription.h"
#include "records/values/ElementDecoding.h"
#include "records/values/ElementEncoding.h"
#include "store/ElementTypeText.h"
#include "ElementTypes.h"
#include "app/FileTypeComboBox.h"
#include "grid/check/FieldChecker.h"
#include "grid/check/FieldCheckWindow.h"
#include "records/check/FieldCheck.h"
#include "records/framing/FileChange.h"
#include "OpenedMainWindow.h"
#include "grid/RecordGrid.h"
#include "records/check/RecordQuickCheck.h"
#include "records/framing/RecordFileLoading.h"
#include "records/model/RecordModel.h"
#include "records/values/QuickValueCheck.h"
#include "ui/ShortcutsWindow.h"
#include "TestSupport.h"
#include "app/TfTagFileViewer.h"

#include <QAction>
#include <QPushButton>
#include <QLabel>
#include <QTableWidget>
#include <QToolTip>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>
#include <random>
#include <unistd.h>

Q_DECLARE_METATYPE(lintavo::GridCell)

using namespace lintavo;
using namespace lintavo::test;

namespace {

// 20-byte records in code page 037, no line breaks:
//   NAME text 1-4, AMOUNT packed 5-8 (7 digits, scale 2), QTY zoned 9-11 (trailing sign),
//   DAYS binary 12-13 (3 digits), CODE packed 14-16 (4 digits: one pad half-byte),
//   RATE IEEE float 17-20.
// Faults: AMOUNT all blanks in records 1 and 7, all 0x00 in 2, all 0xFF in 3, a bad sign in 5;
// QTY a blank among its digits in 1, all blanks in 4, all 0x00 in 5, all 0xFF in 7; DAYS 1000
// (beyond 3 digits) in 2; CODE a pad half-byte 1 in 3; RATE NaN in 4.
const char* const Records[] = {
    "C1C2C3C4" "0123450C" "F0F1C2" "0064" "00123C" "3F800000", // 0
    "C1C2C3C4" "40404040" "F140F2" "0001" "00001C" "00000000", // 1
    "C1C2C3C4" "00000000" "F0F0C0" "03E8" "00002C" "40000000", // 2
    "C1C2C3C4" "FFFFFFFF" "F0F0C1" "0002" "10123C" "00000000", // 3
    "C1C2C3C4" "0000001D" "404040" "0003" "00004C" "7FC00000", // 4
    "C1C2C3C4" "00123457" "000000" "0004" "00005C" "00000000", // 5
    "C1C2C3C4" "0000000C" "F9F9D9" "FFFF" "09999D" "BF800000", // 6
    "C1C2C3C4" "40404040" "FFFFFF" "0005" "00006C" "00000000", // 7
};
constexpr int RecordCount = 8;

QByteArray Data(int copies = 1) {
    QByteArray one;
    for (const char* record : Records)
        one += QByteArray::fromHex(record);
    return one.repeated(copies);
}

const QByteArray LayoutFile =
    "[General]\r\nNumCols=6\r\n[ColNames]\r\nElCaption1=NAME\r\nElCaption2=AMOUNT\r\n"
    "ElCaption3=QTY\r\nElCaption4=DAYS\r\nElCaption5=CODE\r\nElCaption6=RATE\r\n"
    "[ColStartingPoints]\r\nElStart1=1\r\nElStart2=5\r\nElStart3=9\r\nElStart4=12\r\n"
    "ElStart5=14\r\nElStart6=17\r\n[ColNumChars]\r\nElNumChars1=4\r\nElNumChars2=4\r\n"
    "ElNumChars3=3\r\nElNumChars4=2\r\nElNumChars5=3\r\nElNumChars6=4\r\n"
    "[Records]\r\nFormat=fixed\r\nLength=20\r\nCodePage=037\r\n[ElementTypes]\r\n"
    "Element2=packed start=5 length=4 digits=7 scale=2\r\n"
    "Element3=zoned start=9 length=3 digits=3 sign=trailing\r\n"
    "Element4=binary start=12 length=2 digits=3\r\n"
    "Element5=packed start=14 length=3 digits=4\r\n"
    "Element6=float start=17 length=4 form=ieee\r\n";

Layout FixtureLayout() {
    ElementLayout elements(StandardElements);
    elements[0] = {1, 4};
    elements[1] = {5, 4};
    elements[2] = {9, 3};
    elements[3] = {12, 2};
    elements[4] = {14, 3};
    elements[5] = {17, 4};
    Layout layout = Layout::Of(elements, 6, {"NAME", "AMOUNT", "QTY", "DAYS", "CODE", "RATE"});
    layout.records.kind = RecordFormatKind::Fixed;
    layout.records.length = 20;
    layout.codePage = 37;
    layout.types[1] = {.kind = ElementKind::Packed, .digits = 7, .scale = 2};
    layout.types[2] = {.kind = ElementKind::Zoned, .digits = 3};
    layout.types[3] = {.kind = ElementKind::Binary, .digits = 3};
    layout.types[4] = {.kind = ElementKind::Packed, .digits = 4};
    layout.types[5] = {.kind = ElementKind::Float, .floatForm = FloatForm::Ieee};
    return layout;
}

std::shared_ptr<const LoadedText> FixtureText(int copies = 1) {
    const QByteArray bytes = Data(copies);
    return IndexRecordBytes(std::string_view(bytes.constData(), std::size_t(bytes.size())),
                            FixtureLayout().records, true);
}

using Counts = QList<qulonglong>; // invalid, warnings, all blanks, all 0x00, all 0xFF
using Firsts = QList<long long>;

Counts CountsOf(const FieldValueCounts& values) {
    return Counts(values.count.begin(), values.count.end());
}
Firsts FirstsOf(const FieldValueCounts& values) {
    return Firsts(values.first.begin(), values.first.end());
}

// Opens the fixture file as type T in a fresh main window.
struct Opened : OpenedMainWindow {
    explicit Opened(const QByteArray& layout = LayoutFile)
        : OpenedMainWindow(layout, Data(), QStringLiteral("data.dat")) {}
    RecordGrid* Grid() { return window.strgrd; }
    GridCell Current() { return window.strgrd->Selection().Current(); }
    QString LastMessage() {
        return dialogs.Requests().isEmpty() ? QString() : dialogs.Requests().last().text;
    }
};

// A double click as the system delivers it: a press and release, then the double click.
void DoubleClick(QTableWidget* table, QPoint at) {
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, at);
}

} // namespace

class FieldCheckTest : public QObject {
    Q_OBJECT
private slots:
    void validationAgreesWithDecoding_data();
    void validationAgreesWithDecoding();
    void validationAgreesOnEveryShortValue();
    void quickLookIsUsedWhereItCanBe();
    void recordLookSixteenBytesAtOnceAgrees();
    void countsPerElement_data();
    void countsPerElement();
    void twoThreadsAgreeWithOne_data();
    void twoThreadsAgreeWithOne();
    void fileReadInBlocksAgreesWithItsBytes();
    void cancelStopsTheCheck();
    void nextAndPreviousInvalidValue_data();
    void nextAndPreviousInvalidValue();
    void findingCanBeCancelled();
    void windowShowsTheCountsAndGoesToRecords();
    void nextInvalidValueFromTheKeyboard();
    void nothingToCheckIsSaid();
    void windowStaysClearOfTheCurrentCell();
};

// Single values where the rule has a corner: the status and invalid kind must be those of the
// full decoder.
void FieldCheckTest::validationAgreesWithDecoding_data() {
    QTest::addColumn<QByteArray>("hex");
    QTest::addColumn<ElementType>("type");
    QTest::addColumn<int>("codePage");
    QTest::addColumn<int>("status"); // what the decoder says, to show the row tests that case
    const int valid = int(ValueStatus::Valid);
    const int warning = int(ValueStatus::Warning);
    const int invalid = int(ValueStatus::Invalid);
    QTest::newRow("packed") << QByteArray("12345C") << Packed(5) << 37 << valid;
    QTest::newRow("packed, pad half-byte not 0") << QByteArray("12345C") << Packed(4) << 37 << warning;
    QTest::newRow("packed, pad in a byte of its own") << QByteArray("0100123C") << Packed(5) << 37 << warning;
    QTest::newRow("packed, bad digit after pads") << QByteArray("000A2C") << Packed(3) << 37 << invalid;
    QTest::newRow("packed, bad sign") << QByteArray("123457") << Packed(5) << 37 << invalid;
    QTest::newRow("packed, sign B is negative") << QByteArray("12345B") << Packed(5) << 37 << valid;
    QTest::newRow("packed unsigned, negative") << QByteArray("12345D") << Packed(5, 0, false) << 37 << invalid;
    QTest::newRow("packed unsigned, sign C") << QByteArray("12345C") << Packed(5, 0, false) << 37 << warning;
    QTest::newRow("packed, all blanks") << QByteArray("404040") << Packed(5) << 37 << invalid;
    QTest::newRow("packed, ASCII blanks in an ASCII file") << QByteArray("202020") << Packed(5) << 0 << invalid;
    QTest::newRow("packed, EBCDIC blanks in an ASCII file") << QByteArray("40404C") << Packed(5) << 0 << valid;
    QTest::newRow("packed, all 0x00") << QByteArray("0000") << Packed(3) << 37 << invalid;
    QTest::newRow("packed, all 0xFF") << QByteArray("FF") << Packed(1) << 37 << invalid;
    QTest::newRow("packed, one byte") << QByteArray("7C") << Packed(0) << 37 << valid;
    QTest::newRow("packed, scale beyond 99") << QByteArray("123C") << Packed(3, 100) << 37 << invalid;
    QTest::newRow("no bytes") << QByteArray() << Packed(3) << 37 << invalid;
    QTest::newRow("zoned") << QByteArray("F1F2C3") << Zoned(ZonedSign::TrailingOverpunch) << 37 << valid;
    QTest::newRow("zoned, zone A") << QByteArray("F1F2A3") << Zoned(ZonedSign::TrailingOverpunch) << 37 << valid;
    QTest::newRow("zoned, bad zone") << QByteArray("F140F2") << Zoned(ZonedSign::TrailingOverpunch) << 37 << invalid;
    QTest::newRow("zoned, leading overpunch") << QByteArray("D1F2F3") << Zoned(ZonedSign::LeadingOverpunch) << 37 << valid;
    QTest::newRow("zoned, separate sign") << QByteArray("F1F260") << Zoned(ZonedSign::TrailingSeparate) << 37 << valid;
    QTest::newRow("zoned, bad separate sign") << QByteArray("4EF1F2") << Zoned(ZonedSign::LeadingSeparate) << 0 << invalid;
    QTest::newRow("zoned, only the sign") << QByteArray("4E") << Zoned(ZonedSign::LeadingSeparate) << 37 << invalid;
    QTest::newRow("zoned ASCII, overpunch '}'") << QByteArray("31327D") << Zoned(ZonedSign::TrailingOverpunch) << 0 << valid;
    QTest::newRow("zoned ASCII, sign as UTF-8") << QByteArray("3132C3A9") << Zoned(ZonedSign::TrailingOverpunch) << 0 << invalid;
    QTest::newRow("zoned ASCII compilers, negative") << QByteArray("313279") << Zoned(ZonedSign::TrailingOverpunch, 0, Overpunch::Ascii) << 0 << valid;
    QTest::newRow("zoned, all 0xFF") << QByteArray("FFFF") << Zoned(ZonedSign::Unsigned) << 37 << invalid;
    ElementType noTable = Zoned(ZonedSign::TrailingOverpunch);
    noTable.overpunchCodePage = 1252;
    QTest::newRow("zoned ASCII, a page without overpunch: ASCII form") << QByteArray("313279") << noTable << 0 << valid;
    QTest::newRow("zoned ASCII, a page without overpunch: '}'") << QByteArray("31327D") << noTable << 0 << invalid;
    QTest::newRow("zoned, leading blanks") << QByteArray("4040F1C2") << Zoned(ZonedSign::TrailingOverpunch) << 37 << warning;
    QTest::newRow("zoned ASCII, leading blanks") << QByteArray("2020312D") << Zoned(ZonedSign::TrailingSeparate) << 0 << warning;
    QTest::newRow("zoned, leading blanks, then a blank") << QByteArray("40F140C2") << Zoned(ZonedSign::TrailingOverpunch) << 37 << invalid;
    QTest::newRow("edited, left-aligned") << QByteArray("312E35302020") << Edited("ZZ9.99") << 0 << warning;
    const ElementType binary{.kind = ElementKind::Binary, .digits = 4};
    QTest::newRow("binary") << QByteArray("270F") << binary << 37 << valid;
    QTest::newRow("binary beyond its digits") << QByteArray("2710") << binary << 37 << warning;
    QTest::newRow("binary -9999") << QByteArray("D8F1") << binary << 37 << valid;
    QTest::newRow("binary -10000") << QByteArray("D8F0") << binary << 37 << warning;
    QTest::newRow("binary of 3 bytes") << QByteArray("000001") << binary << 37 << invalid;
    QTest::newRow("binary blanks are a value") << QByteArray("4040") << ElementType{.kind = ElementKind::Binary} << 37 << valid;
    QTest::newRow("binary, 19 digits, largest") << QByteArray("FFFFFFFFFFFFFFFF") << ElementType{.kind = ElementKind::Binary, .digits = 19, .isSigned = false} << 37 << warning;
    QTest::newRow("binary, 20 digits") << QByteArray("FFFFFFFFFFFFFFFF") << ElementType{.kind = ElementKind::Binary, .digits = 20, .isSigned = false} << 37 << valid;
    const ElementType ieee{.kind = ElementKind::Float, .floatForm = FloatForm::Ieee};
    QTest::newRow("float NaN") << QByteArray("7FC00000") << ieee << 37 << warning;
    QTest::newRow("float -infinity, 8 bytes") << QByteArray("FFF0000000000000") << ieee << 37 << warning;
    QTest::newRow("float of 2 bytes") << QByteArray("4000") << ieee << 37 << invalid;
    QTest::newRow("float IBM, all 0xFF") << QByteArray("FFFFFFFF") << ElementType{.kind = ElementKind::Float} << 37 << valid;
    QTest::newRow("national, lone surrogate") << QByteArray("D800") << ElementType{.kind = ElementKind::National} << 37 << warning;
    QTest::newRow("national, pair") << QByteArray("D83DDE00") << ElementType{.kind = ElementKind::National} << 37 << valid;
    QTest::newRow("national, odd length") << QByteArray("004100") << ElementType{.kind = ElementKind::National} << 37 << warning;
    QTest::newRow("DBCS text") << QByteArray("4040") << ElementType{.kind = ElementKind::Text, .codePage = 930} << 37 << warning;
    QTest::newRow("EBCDIC text") << QByteArray("FFFF") << ElementType{} << 37 << valid;
}

void FieldCheckTest::validationAgreesWithDecoding() {
    QFETCH(QByteArray, hex);
    QFETCH(ElementType, type);
    QFETCH(int, codePage);
    QFETCH(int, status);
    const QByteArray bytes = QByteArray::fromHex(hex);
    const std::string_view view(bytes.constData(), std::size_t(bytes.size()));
    const DecodedValue decoded = DecodeElement(view, type, codePage);
    QCOMPARE(int(decoded.status), status);
    const ValueCheck check = ValidateElement(view, type, codePage);
    QCOMPARE(int(check.status), int(decoded.status));
    QCOMPARE(int(check.invalid), int(decoded.invalid));
}

// Every value of one and two bytes and many random longer ones, for each kind of number and sign.
void FieldCheckTest::validationAgreesOnEveryShortValue() {
    std::vector<ElementType> types{Packed(0), Packed(2), Packed(2, 0, false), Packed(1),
                                   {.kind = ElementKind::Binary, .digits = 2},
                                   {.kind = ElementKind::Binary, .digits = 4, .isSigned = false},
                                   {.kind = ElementKind::Float, .floatForm = FloatForm::Ieee},
                                   {.kind = ElementKind::National}};
    for (const ZonedSign sign : {ZonedSign::Unsigned, ZonedSign::TrailingOverpunch,
                                 ZonedSign::LeadingOverpunch, ZonedSign::TrailingSeparate,
                                 ZonedSign::LeadingSeparate})
        for (const Overpunch overpunch : {Overpunch::CodePage, Overpunch::Ascii})
            types.push_back(Zoned(sign, 0, overpunch));
    std::mt19937 random(20261216);
    for (const int codePage : {37, int(DefaultCodePage)}) {
        for (const ElementType& type : types) {
            const ElementValidator validator(type, codePage);
            // The quick look of an element of each length: it may pass only valid values.
            std::vector<QuickValueCheck> quick;
            for (int length = 0; length <= 8; ++length)
                quick.emplace_back(type, codePage, length);
            auto agree = [&](std::string_view bytes) {
                const DecodedValue decoded = DecodeElement(bytes, type, codePage);
                const ValueCheck check = validator.Check(bytes);
                const bool quickPasses = quick[bytes.size()].SurelyValid(bytes);
                if (check.status == decoded.status && check.invalid == decoded.invalid &&
                    (!quickPasses || decoded.status == ValueStatus::Valid))
                    return true;
                qWarning() << "kind" << int(type.kind) << "page" << codePage << "bytes"
                           << QByteArray(bytes.data(), qsizetype(bytes.size())).toHex()
                           << "decoded" << int(decoded.status) << decoded.reason.c_str()
                           << "quick look passed it" << quickPasses;
                return false;
            };
            for (int value = 0; value < 65536; ++value) {
                const char bytes[2] = {char(value >> 8), char(value)};
                QVERIFY(agree(std::string_view(bytes, value < 256 ? 1 : 2)));
                QVERIFY(agree(std::string_view(bytes, 2)));
            }
            for (int i = 0; i < 20000; ++i) {
                char bytes[8];
                const std::size_t length = 3 + random() % 6;
                for (std::size_t b = 0; b < length; ++b) {
                    // Mostly digits and signs, so that valid values are common too.
                    const unsigned pick = random() % 4;
                    bytes[b] = char(pick == 0 ? random() : pick == 1 ? 0xF0 + random() % 10
                                              : pick == 2 ? 0x30 + random() % 10
                                                          : (random() % 10) * 16 + random() % 10);
                }
                if (random() % 2)
                    bytes[length - 1] = char((bytes[length - 1] & 0xF0) | (0xA + random() % 6));
                QVERIFY(agree(std::string_view(bytes, length)));
            }
        }
    }
}

// The quick look serves the usual elements (else whole-file checks lose their speed) and passes
// their valid values; it stays out of the ones it cannot judge byte by byte.
void FieldCheckTest::quickLookIsUsedWhereItCanBe() {
    struct Case {
        const char* name;
        ElementType type;
        int codePage;
        int length;
        const char* validHex; // a valid value it must pass, or nothing when it has no look
    };
    const ElementType binary{.kind = ElementKind::Binary, .digits = 4};
    const Case cases[] = {
        {"packed, no pad", Packed(9), 37, 5, "123456789C"},
        {"packed, one pad half-byte", Packed(8), 37, 5, "012345678D"},
        {"packed, unsigned", Packed(5, 0, false), 37, 3, "12345F"},
        {"packed, one byte", Packed(1), 37, 1, "7C"},
        {"packed, three pad half-bytes", Packed(2), 37, 3, nullptr},
        {"zoned, trailing overpunch", Zoned(ZonedSign::TrailingOverpunch), 37, 4, "F1F2F3D4"},
        {"zoned, leading separate", Zoned(ZonedSign::LeadingSeparate), 37, 3, "60F1F2"},
        {"zoned ASCII, overpunch", Zoned(ZonedSign::TrailingOverpunch), 0, 3, "31327D"},
        {"zoned, one byte", Zoned(ZonedSign::TrailingOverpunch), 37, 1, "C5"},
        {"binary", binary, 37, 2, "270F"},
        {"binary of 3 bytes", binary, 37, 3, nullptr},
        {"binary, scale beyond 99", ElementType{.kind = ElementKind::Binary, .scale = 100}, 37, 4,
         nullptr},
        {"float", ElementType{.kind = ElementKind::Float}, 37, 4, nullptr},
        {"text", ElementType{}, 37, 4, nullptr},
    };
    for (const Case& c : cases) {
        const QuickValueCheck quick(c.type, c.codePage, c.length);
        QVERIFY2(quick.Usable() == (c.validHex != nullptr), c.name);
        if (!c.validHex)
            continue;
        const QByteArray valid = QByteArray::fromHex(c.validHex);
        const std::string_view bytes(valid.constData(), std::size_t(valid.size()));
        QVERIFY2(ValidateElement(bytes, c.type, c.codePage).status == ValueStatus::Valid, c.name);
        QVERIFY2(quick.SurelyValid(bytes), c.name);
        // Fillers are never passed, nor a value of another length.
        for (const char filler : {'\x00', '\x40', '\x20', '\xFF'})
            QVERIFY2(!quick.SurelyValid(std::string(bytes.size(), filler)) ||
                         ValidateElement(std::string(bytes.size(), filler), c.type, c.codePage)
                                 .status == ValueStatus::Valid,
                     c.name);
        QVERIFY2(!quick.SurelyValid(std::string(valid.constData(), std::size_t(valid.size())) + "0"),
                 c.name);
    }
}

// A record's quick look, sixteen bytes at once and byte by byte, on records of packed, zoned and
// binary elements (several tables, a window that overlaps the one before): the same answer for
// every record, and never a pass for a record with an invalid or warned value.
void FieldCheckTest::recordLookSixteenBytesAtOnceAgrees() {
    struct Field {
        ElementSpan span;
        ElementType type;
    };
    const std::vector<Field> fields{
        {{1, 5}, Packed(9, 2)},
        {{6, 4}, Zoned(ZonedSign::TrailingOverpunch)},
        {{10, 3}, Packed(4)}, // one pad half-byte: a first byte of its own
        {{13, 2}, {.kind = ElementKind::Binary, .digits = 4}},
        {{15, 6}, Zoned(ZonedSign::LeadingSeparate)},
        {{21, 3}, Packed(5, 0, false)},
        {{24, 4}, Zoned(ZonedSign::LeadingOverpunch)},
    };
    const int codePage = 37;
    std::vector<QuickValueCheck> looks;
    for (const Field& field : fields)
        looks.emplace_back(field.type, codePage, field.span.width);
    std::vector<RecordQuickCheck::Element> elements;
    for (std::size_t k = 0; k < fields.size(); ++k) {
        QVERIFY(looks[k].Usable());
        elements.push_back({fields[k].span, &looks[k]});
    }
    const RecordQuickCheck wide(elements);
    const RecordQuickCheck narrow(elements, false);
    QVERIFY(wide.Wide());
    QVERIFY(!narrow.Wide());
    std::mt19937 random(1612);
    int passed = 0;
    for (int i = 0; i < 200000; ++i) {
        std::string record;
        for (const Field& field : fields) {
            std::string digits;
            const int count = field.type.kind == ElementKind::Packed
                                  ? 2 * field.span.width - 1 - (field.span.start == 10 ? 1 : 0)
                              : field.type.kind == ElementKind::Binary ? 4
                              : field.type.sign == ZonedSign::LeadingSeparate
                                  ? field.span.width - 1
                                  : field.span.width;
            for (int d = 0; d < count; ++d)
                digits += char('0' + random() % 10);
            const bool negative = field.type.isSigned && random() % 2;
            std::optional<std::string> bytes =
                field.type.kind == ElementKind::Packed
                    ? EncodePacked({negative, digits}, field.type)
                : field.type.kind == ElementKind::Binary
                    ? EncodeBinary({negative, digits}, field.type, field.span.width)
                    : EncodeZoned({negative, digits}, field.type, codePage);
            QVERIFY(bytes && bytes->size() == std::size_t(field.span.width));
            record += *bytes;
        }
        record += "XYZ"; // bytes past the elements
        // Most records get one byte changed anywhere.
        if (random() % 4 != 0)
            record[random() % record.size()] = char(random());
        const bool answer = wide.SurelyValid(record);
        QCOMPARE(answer, narrow.SurelyValid(record));
        if (!answer)
            continue;
        ++passed;
        for (const Field& field : fields) {
            const std::string_view value = std::string_view(record).substr(
                std::size_t(field.span.start - 1), std::size_t(field.span.width));
            QCOMPARE(int(ValidateElement(value, field.type, codePage).status),
                     int(ValueStatus::Valid));
        }
    }
    QVERIFY(passed > 50000); // the valid records pass
    QVERIFY(!wide.SurelyValid(std::string(10, '0'))); // too short for the elements
}

void FieldCheckTest::countsPerElement_data() {
    QTest::addColumn<int>("element");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<Counts>("counts");
    QTest::addColumn<Firsts>("firsts");
    QTest::newRow("NAME: EBCDIC text, never faulty") << 0 << false << Counts{0, 0, 0, 0, 0}
                                                     << Firsts{-1, -1, -1, -1, -1};
    QTest::newRow("AMOUNT: fillers and a bad sign") << 1 << true << Counts{5, 0, 2, 1, 1}
                                                    << Firsts{1, -1, 1, 2, 3};
    QTest::newRow("QTY: a bad zone and fillers") << 2 << true << Counts{4, 0, 1, 1, 1}
                                                 << Firsts{1, -1, 4, 5, 7};
    QTest::newRow("DAYS: beyond its digits") << 3 << true << Counts{0, 1, 0, 0, 0}
                                             << Firsts{-1, 2, -1, -1, -1};
    QTest::newRow("CODE: a pad half-byte") << 4 << true << Counts{0, 1, 0, 0, 0}
                                           << Firsts{-1, 3, -1, -1, -1};
    QTest::newRow("RATE: NaN") << 5 << true << Counts{0, 1, 0, 0, 0} << Firsts{-1, 4, -1, -1, -1};
}

void FieldCheckTest::countsPerElement() {
    QFETCH(int, element);
    QFETCH(bool, checked);
    QFETCH(Counts, counts);
    QFETCH(Firsts, firsts);
    const auto text = FixtureText();
    const FieldCheck check = CheckFieldValues(*text, FixtureLayout());
    QCOMPARE(check.records, std::size_t(RecordCount));
    QCOMPARE(check.elements.size(), std::size_t(6));
    QCOMPARE(check.CheckedElements(), 5);
    QVERIFY(!check.cancelled);
    const FieldValueCounts& values = check.elements[std::size_t(element)];
    QCOMPARE(values.checked, checked);
    QCOMPARE(CountsOf(values), counts);
    QCOMPARE(FirstsOf(values), firsts);
}

// The records split anywhere between two threads, against one thread: the same counts and
// firsts. 70,000 copies of the eight records pass the pieces between reports of progress.
void FieldCheckTest::twoThreadsAgreeWithOne_data() {
    QTest::addColumn<int>("copies");
    QTest::addColumn<qulonglong>("splitAt");
    QTest::addColumn<bool>("helperHoldsEveryFirst");
    QTest::newRow("after the first record") << 1 << 1ull << true;
    QTest::newRow("in the middle of the faults") << 1 << 4ull << false;
    QTest::newRow("before the last record") << 1 << 7ull << false;
    QTest::newRow("at the end: one thread") << 1 << 8ull << false;
    QTest::newRow("past the end: one thread") << 1 << 100ull << false;
    QTest::newRow("big file, the halves") << 70000 << 0ull << false;
    QTest::newRow("big file, split off the pieces") << 70000 << 99999ull << false;
}

void FieldCheckTest::twoThreadsAgreeWithOne() {
    QFETCH(int, copies);
    QFETCH(qulonglong, splitAt);
    QFETCH(bool, helperHoldsEveryFirst);
    const auto text = FixtureText(copies);
    const Layout layout = FixtureLayout();
    const FieldCheck one = CheckFieldValues(*text, layout, {}, {.splitAt = text->LineCount()});
    QList<double> told;
    const FieldCheck two = CheckFieldValues(
        *text, layout,
        [&](double done) {
            told << done;
            return true;
        },
        {.splitAt = std::size_t(splitAt)});
    QVERIFY(!two.cancelled);
    for (std::size_t k = 0; k < one.elements.size(); ++k) {
        QCOMPARE(CountsOf(two.elements[k]), CountsOf(one.elements[k]));
        QCOMPARE(FirstsOf(two.elements[k]), FirstsOf(one.elements[k]));
    }
    QCOMPARE(one.Total(FieldFault::Invalid), 9ull * qulonglong(copies));
    QCOMPARE(one.Total(FieldFault::Warning), 3ull * qulonglong(copies));
    if (helperHoldsEveryFirst) // the first record has no fault: every first is the helper's
        QCOMPARE(FirstsOf(two.elements[1]), (Firsts{1, -1, 1, 2, 3}));
    QVERIFY(!told.isEmpty());
    QVERIFY(std::is_sorted(told.begin(), told.end()));
    QVERIFY(told.last() <= 1.0);

    // One kind's records (here every record but each third) split the same way: the same counts
    // and firsts as on one thread, the firsts the file's records.
    std::vector<std::uint32_t> rows;
    for (std::uint32_t r = 0; r < text->LineCount(); ++r)
        if (r % 3 != 2)
            rows.push_back(r);
    const FieldCheck oneKind =
        CheckFieldValues(*text, layout, {}, {.splitAt = rows.size(), .rows = &rows});
    const FieldCheck twoKind = CheckFieldValues(
        *text, layout, [](double) { return true; },
        {.splitAt = std::min<std::size_t>(splitAt, rows.size() - 1), .rows = &rows});
    QCOMPARE(oneKind.records, rows.size());
    QCOMPARE(twoKind.records, rows.size());
    QVERIFY(oneKind.Total(FieldFault::Invalid) < one.Total(FieldFault::Invalid));
    for (std::size_t k = 0; k < one.elements.size(); ++k) {
        QCOMPARE(CountsOf(twoKind.elements[k]), CountsOf(oneKind.elements[k]));
        QCOMPARE(FirstsOf(twoKind.elements[k]), FirstsOf(oneKind.elements[k]));
    }
}

// A file of fixed-length records is read from the file, block by block, not through its mapping:
// the counts are those of its bytes; after the file is replaced by another under its name they
// are still those of the file loaded; after it shrinks, the bytes lost read as zeros, as the
// grid shows them.
void FieldCheckTest::fileReadInBlocksAgreesWithItsBytes() {
    const Layout layout = FixtureLayout();
    const int copies = 70000; // several blocks, and both threads
    QTemporaryDir folder;
    const QString path = folder.filePath("data.dat");
    const QByteArray bytes = Data(copies);
    const auto save = [](const QString& to, const QByteArray& content) {
        QFile file(to);
        return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
    };
    QVERIFY(save(path, bytes));
    const auto text = LoadRecordFile(path, layout.records, true);
    QVERIFY(text->ReadInBlocks());
    const auto inMemory = FixtureText(copies);
    QVERIFY(!inMemory->ReadInBlocks());
    const auto expectSame = [&](const LoadedText& expected) {
        const FieldCheck want = CheckFieldValues(expected, layout);
        const FieldCheck got = CheckFieldValues(*text, layout);
        QCOMPARE(got.records, want.records);
        for (std::size_t k = 0; k < want.elements.size(); ++k) {
            QCOMPARE(CountsOf(got.elements[k]), CountsOf(want.elements[k]));
            QCOMPARE(FirstsOf(got.elements[k]), FirstsOf(want.elements[k]));
        }
    };
    expectSame(*inMemory);
    if (QTest::currentTestFailed())
        return;

    // Replaced under its name by a file of valid records only.
    const QByteArray allValid = QByteArray::fromHex(Records[0]).repeated(RecordCount * copies);
    QVERIFY(save(folder.filePath("new.dat"), allValid));
    QVERIFY(::rename(QFile::encodeName(folder.filePath("new.dat")).constData(),
                     QFile::encodeName(path).constData()) == 0);
    expectSame(*inMemory);
    if (QTest::currentTestFailed())
        return;

    // A file that shrinks while loaded: a fresh load, then half of it cut away. The check
    // would count the lost records as zeros: it fails instead, saying the file changed.
    const auto loaded = LoadRecordFile(path, layout.records, true);
    QVERIFY(::truncate(QFile::encodeName(path).constData(), allValid.size() / 2) == 0);
    QVERIFY(!loaded->FileShrank());
    QString error;
    try {
        CheckFieldValues(*loaded, layout);
    } catch (const Error& raised) {
        error = raised.Text();
    }
    QCOMPARE(error, FileChangedText(path, std::uint64_t(allValid.size() - allValid.size() / 2)));
    QVERIFY(loaded->FileShrank()); // as the grid's tooltip then says
}

void FieldCheckTest::cancelStopsTheCheck() {
    const auto text = FixtureText(70000);
    int calls = 0;
    const FieldCheck check = CheckFieldValues(*text, FixtureLayout(), [&](double) {
        ++calls;
        return false;
    });
    QVERIFY(check.cancelled);
    QCOMPARE(calls, 1);
    // Partial: fewer values counted than the file holds.
    QVERIFY(check.Total(FieldFault::Invalid) < 9ull * 70000);
}

void FieldCheckTest::nextAndPreviousInvalidValue_data() {
    QTest::addColumn<int>("direction"); // SearchDirection
    QTest::addColumn<GridCell>("from");
    QTest::addColumn<GridCell>("found");
    const int forward = int(SearchDirection::Forward);
    const int backward = int(SearchDirection::Backward);
    const GridCell none;
    // Invalid values: (1,1) (1,2) (2,1) (3,1) (4,2) (5,1) (5,2) (7,1) (7,2); warnings at (2,3),
    // (3,4) and (4,5) are values and are passed over.
    QTest::newRow("forward from no cell") << forward << none << GridCell{1, 1};
    QTest::newRow("on in the record") << forward << GridCell{1, 1} << GridCell{1, 2};
    QTest::newRow("on to the next record") << forward << GridCell{1, 2} << GridCell{2, 1};
    QTest::newRow("past a warning") << forward << GridCell{2, 1} << GridCell{3, 1};
    QTest::newRow("from a text field") << forward << GridCell{4, 0} << GridCell{4, 2};
    QTest::newRow("from past the fields cut") << forward << GridCell{4, 30} << GridCell{5, 1};
    QTest::newRow("none after the last") << forward << GridCell{7, 2} << none;
    QTest::newRow("backward from no cell") << backward << none << GridCell{7, 2};
    QTest::newRow("back in the record") << backward << GridCell{7, 2} << GridCell{7, 1};
    QTest::newRow("back to the record before") << backward << GridCell{7, 1} << GridCell{5, 2};
    QTest::newRow("back past warnings") << backward << GridCell{4, 2} << GridCell{3, 1};
    QTest::newRow("back from the last field") << backward << GridCell{1, 5} << GridCell{1, 2};
    QTest::newRow("none before the first") << backward << GridCell{1, 1} << none;
}

void FieldCheckTest::nextAndPreviousInvalidValue() {
    QFETCH(int, direction);
    QFETCH(GridCell, from);
    QFETCH(GridCell, found);
    const auto text = FixtureText();
    const InvalidValueHit hit =
        FindInvalidValue(*text, FixtureLayout(), from, SearchDirection(direction));
    QVERIFY(!hit.cancelled);
    QCOMPARE(hit.cell, found);
}

void FieldCheckTest::findingCanBeCancelled() {
    // 100,000 valid records: the search reads on past a piece and asks.
    const QByteArray valid = QByteArray::fromHex(Records[0]).repeated(100000);
    const auto text = IndexRecordBytes(std::string_view(valid.constData(), std::size_t(valid.size())),
                                       FixtureLayout().records, true);
    const InvalidValueHit found = FindInvalidValue(*text, FixtureLayout(), {}, SearchDirection::Forward);
    QVERIFY(!found.cell.IsValid() && !found.cancelled);
    const InvalidValueHit cancelled = FindInvalidValue(
        *text, FixtureLayout(), {}, SearchDirection::Backward, [](double) { return false; });
    QVERIFY(cancelled.cancelled);
    QVERIFY(!cancelled.cell.IsValid());
}

// Ctrl+Shift+V opens the window of counts; a double click on a count, or Enter on it, goes to
// the first such record; a new load closes the window.
void FieldCheckTest::windowShowsTheCountsAndGoesToRecords() {
    Opened f;
    QVERIFY(f.Load());
    QCOMPARE(f.Grid()->Records()->rowCount(), RecordCount);
    FieldChecker* checker = f.window.Checker();
    QVERIFY(f.Grid()->actions().contains(checker->actCheckFieldValues));
    const QList<ShortcutRow> keys = ShortcutRowsOf(&f.window);
    QVERIFY(keys.contains((ShortcutRow{"Ctrl+Shift+V", "Check Field Values... (context menu)"})));
    QVERIFY(keys.contains((ShortcutRow{"Ctrl+J", "Next Invalid Value (context menu)"})));
    QVERIFY(keys.contains((ShortcutRow{"Ctrl+Shift+J", "Previous Invalid Value (context menu)"})));

    f.Grid()->setFocus();
    QTest::keyClick(f.Grid(), Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    FieldCheckWindow* window = checker->Window();
    QVERIFY(window);
    QTRY_VERIFY(window->isVisible());
    QVERIFY(f.dialogs.Requests().isEmpty());
    QCOMPARE(window->lblSummary->text(), "8 records, 5 fields checked: 9 invalid values, 3 warnings.");
    QTableWidget* table = window->tblFields;
    QCOMPARE(table->rowCount(), 6);
    auto row = [table](int r) {
        QStringList cells;
        for (int c = 0; c < table->columnCount(); ++c)
            cells << table->item(r, c)->text();
        return cells;
    };
    const QString dash = QString::fromUtf8("\u2013");
    QCOMPARE(row(0), (QStringList{"NAME", "text", dash, dash, dash, dash, dash, dash}));
    QCOMPARE(row(1), (QStringList{"AMOUNT", DescribeElementType(FixtureLayout().types[1]), "5",
                                  "0", "2", "1", "1", "2"}));
    QCOMPARE(row(2).mid(2), (QStringList{"4", "0", "1", "1", "1", "2"}));
    QCOMPARE(row(3).mid(2), (QStringList{"0", "1", "0", "0", "0", ""}));

    // QTY's all 0xFF: record 8.
    const QRect ff = table->visualItemRect(table->item(2, FieldCheckWindow::AllFfBytes));
    DoubleClick(table, ff.center());
    QCOMPARE(f.Current(), (GridCell{7, 2}));
    QVERIFY(window->isVisible()); // stays open for the next count
    // Enter on DAYS' warnings: record 3.
    table->setFocus();
    table->setCurrentCell(3, FieldCheckWindow::Warnings);
    QTest::keyClick(table, Qt::Key_Return);
    QCOMPARE(f.Current(), (GridCell{2, 3}));
    QVERIFY(window->isVisible());
    // A count of 0 and a field not checked go nowhere.
    DoubleClick(table, table->visualItemRect(table->item(3, FieldCheckWindow::Invalid)).center());
    DoubleClick(table, table->visualItemRect(table->item(0, FieldCheckWindow::Invalid)).center());
    QCOMPARE(f.Current(), (GridCell{2, 3}));

    // The window is made once and shows the latest counts; a load closes it.
    checker->actCheckFieldValues->trigger();
    QCOMPARE(checker->Window(), window);
    f.open.Queue(f.workspace.Path("data.dat"));
    QTest::mouseClick(f.window.btnOpenFile, Qt::LeftButton);
    QTRY_VERIFY(!window->isVisible());
}

// Ctrl+J and Ctrl+Shift+J move across records and fields with the cell's tooltip shown, and say
// when there is no further invalid value.
void FieldCheckTest::nextInvalidValueFromTheKeyboard() {
    Opened f;
    QVERIFY(f.Load());
    f.Grid()->setFocus();
    f.Grid()->SelectCell({0, 0});
    QToolTip::hideText();
    QTest::keyClick(f.Grid(), Qt::Key_J, Qt::ControlModifier);
    QCOMPARE(f.Current(), (GridCell{1, 1}));
    QTRY_VERIFY(QToolTip::isVisible());
    QVERIFY2(QToolTip::text().contains("all blanks"), qPrintable(QToolTip::text()));
    QVERIFY(f.Grid()->hasFocus());
    QTest::keyClick(f.Grid(), Qt::Key_J, Qt::ControlModifier);
    QCOMPARE(f.Current(), (GridCell{1, 2}));
    QTest::keyClick(f.Grid(), Qt::Key_J, Qt::ControlModifier);
    QCOMPARE(f.Current(), (GridCell{2, 1}));
    QTest::keyClick(f.Grid(), Qt::Key_J, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(f.Current(), (GridCell{1, 2}));
    QVERIFY(f.dialogs.Requests().isEmpty());

    f.Grid()->SelectCell({7, 2});
    QTest::keyClick(f.Grid(), Qt::Key_J, Qt::ControlModifier);
    QCOMPARE(f.Current(), (GridCell{7, 2}));
    QCOMPARE(f.LastMessage(), "There is no invalid value after record 8, QTY.");
    f.Grid()->SelectCell({1, 1});
    QTest::keyClick(f.Grid(), Qt::Key_J, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(f.Current(), (GridCell{1, 1}));
    QCOMPARE(f.LastMessage(), "There is no invalid value before record 2, AMOUNT.");
    QToolTip::hideText();
}

// A layout of text alone: the commands say there is nothing to check, and no window is made.
void FieldCheckTest::nothingToCheckIsSaid() {
    QByteArray textOnly = LayoutFile;
    textOnly.truncate(textOnly.indexOf("Element2="));
    Opened f(textOnly);
    QVERIFY(f.Load());
    f.dialogs.Clear();
    for (QAction* action : {f.window.Checker()->actCheckFieldValues,
                            f.window.Checker()->actNextInvalidValue}) {
        action->trigger();
        QVERIFY2(f.LastMessage().startsWith("No field of this file type can hold a value that does "
                                            "not decode"),
                 qPrintable(f.LastMessage()));
    }
    QCOMPARE(f.dialogs.Requests().size(), 2);
    QVERIFY(!f.window.Checker()->Window());
}

// The window of counts is placed as the Find window is, off the current cell; when Next or
// Previous Invalid Value goes to a cell it covers, it steps aside. Its long type descriptions
// wrap in their column instead of being cut.
void FieldCheckTest::windowStaysClearOfTheCurrentCell() {
    Opened f;
    QVERIFY(f.Load());
    f.Grid()->setFocus();
    f.Grid()->SelectCell({6, 1});
    f.window.Checker()->actCheckFieldValues->trigger();
    FieldCheckWindow* window = f.window.Checker()->Window();
    QVERIFY(window);
    QTRY_VERIFY(window->isVisible());
    QVERIFY(!f.Grid()->CurrentCellOnScreen().isEmpty());
    QVERIFY(!window->frameGeometry().intersects(f.Grid()->CurrentCellOnScreen()));
    // Moved by the user over the cell that Previous Invalid Value goes to from record 3's
    // AMOUNT: record 2's DAYS (and the cells right of and below it).
    f.Grid()->SelectCell({2, 1});
    QCoreApplication::processEvents();
    const QRect target = f.Grid()->CellRect(1, 2);
    window->move(f.Grid()->viewport()->mapToGlobal(target.topLeft()) + QPoint(2, 2));
    QVERIFY(!window->frameGeometry().intersects(f.Grid()->CurrentCellOnScreen()));
    f.window.Checker()->actPreviousInvalidValue->trigger();
    QCOMPARE(f.Current(), (GridCell{1, 2}));
    QTRY_VERIFY(!f.Grid()->CurrentCellOnScreen().isEmpty() &&
                !window->frameGeometry().intersects(f.Grid()->CurrentCellOnScreen()));
    // Every type description is shown whole: wrapped within its column, its row high enough.
    QTableWidget* table = window->tblFields;
    QVERIFY(table->wordWrap());
    const int room = table->columnWidth(FieldCheckWindow::Type) - 8;
    for (int row = 0; row < table->rowCount(); ++row) {
        const QString text = table->item(row, FieldCheckWindow::Type)->text();
        const QRect needed = table->fontMetrics().boundingRect(QRect(0, 0, room, 10000),
                                                               Qt::TextWordWrap, text);
        QVERIFY2(needed.width() <= room && needed.height() <= table->rowHeight(row),
                 qPrintable(text));
    }
}

QTEST_MAIN(FieldCheckTest)
#include "test_field_check.moc"
