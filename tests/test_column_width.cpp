// A grid column's width from what its element shows: the widest text of each type, the rules
// (never narrower than the character rule, at most 400 pixels, the caption counted), and the
// widths an imported copybook's layout file gets on the console (a fixed advance).
#include "editor/CopybookImport.h"
#include "store/ColumnWidth.h"
#include "store/IniFile.h"
#include "store/Layout.h"
#include "store/LayoutLocation.h"
#include "CopybookText.h"
#include "TestSupport.h"

#include <QtTest>

using namespace lintavo;
using namespace lintavo::test;

Q_DECLARE_METATYPE(lintavo::ElementType)

namespace {

ElementType Number(ElementKind kind, int digits, int scale, bool isSigned = true) {
    ElementType type;
    type.kind = kind;
    type.digits = digits;
    type.scale = scale;
    type.isSigned = isSigned;
    return type;
}

ElementType Zoned(int digits, int scale, ZonedSign sign) {
    ElementType type = Number(ElementKind::Zoned, digits, scale);
    type.sign = sign;
    return type;
}

ElementType OfKind(ElementKind kind) {
    ElementType type;
    type.kind = kind;
    return type;
}

// A measure whose every character is 10 pixels wide, but a digit 6: what the rules do with a
// proportional font.
ColumnMeasure DigitsNarrow() {
    ColumnMeasure measure;
    measure.advance = [](const QString& text) {
        int width = 0;
        for (const QChar c : text)
            width += c.isDigit() ? 6 : 10;
        return width;
    };
    measure.averageAdvance = 10;
    measure.margins = 8;
    return measure;
}

} // namespace

class ColumnWidthTest : public QObject {
    Q_OBJECT
private slots:
    void widestShownText_data();
    void widestShownText();
    void columnWidth_data();
    void columnWidth();
    void consoleImportFitsTheValues();
};

void ColumnWidthTest::widestShownText_data() {
    QTest::addColumn<ElementType>("type");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("exact");
    QTest::addColumn<int>("freeCharacters");
    // BALANCE S9(9)V99 COMP-3: sign, nine whole digits, the point, two decimals.
    QTest::newRow("packed signed") << Number(ElementKind::Packed, 11, 2) << 6 << "-999999999.99" << 0;
    QTest::newRow("packed unsigned") << Number(ElementKind::Packed, 5, 0, false) << 3 << "99999" << 0;
    QTest::newRow("packed digits from length") << Number(ElementKind::Packed, 0, 0) << 4 << "-9999999" << 0;
    QTest::newRow("zoned trailing") << Zoned(9, 2, ZonedSign::TrailingOverpunch) << 9 << "-9999999.99" << 0;
    QTest::newRow("zoned unsigned") << Zoned(7, 0, ZonedSign::Unsigned) << 7 << "9999999" << 0;
    QTest::newRow("zoned separate, digits from length")
        << Zoned(0, 0, ZonedSign::LeadingSeparate) << 6 << "-99999" << 0;
    // V99 alone and VPP99: a zero before the point; 9(3)PP: the P's zeros.
    QTest::newRow("scale of every digit") << Number(ElementKind::Packed, 2, 2) << 2 << "-0.99" << 0;
    QTest::newRow("scale past the digits") << Number(ElementKind::Packed, 2, 4) << 2 << "-0.9999" << 0;
    QTest::newRow("negative scale") << Number(ElementKind::Packed, 3, -2) << 2 << "-99999" << 0;
    QTest::newRow("binary by picture") << Number(ElementKind::Binary, 4, 0) << 2 << "-9999" << 0;
    ElementType full = Number(ElementKind::Binary, 4, 0, false);
    full.fullRange = true;
    QTest::newRow("binary full range") << full << 8 << QString(20, '9') << 0;
    QTest::newRow("binary without digits") << Number(ElementKind::Binary, 0, 2) << 4 << "-99999999.99" << 0;
    QTest::newRow("float 4") << OfKind(ElementKind::Float) << 4 << "-9.999999e-99" << 0;
    QTest::newRow("float 8") << OfKind(ElementKind::Float) << 8 << "-9.9999999999999999e-999" << 0;
    QTest::newRow("hex") << OfKind(ElementKind::Hex) << 3 << "FFFFFF" << 0;
    QTest::newRow("text") << OfKind(ElementKind::Text) << 30 << "" << 30;
    QTest::newRow("national") << OfKind(ElementKind::National) << 10 << "" << 5;
    ElementType edited = OfKind(ElementKind::Edited);
    edited.picture = "ZZ,ZZ9.99CR";
    QTest::newRow("edited") << edited << 11 << "" << 11;
}

void ColumnWidthTest::widestShownText() {
    QFETCH(ElementType, type);
    QFETCH(int, length);
    QFETCH(QString, exact);
    QFETCH(int, freeCharacters);
    QCOMPARE(WidestShownText(type, length), (WidestShown{exact, freeCharacters}));
}

void ColumnWidthTest::columnWidth_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<ElementType>("type");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("tiny"); // measured at 3 pixels a character without margins
    // "-999999999.99": 11 digits at 6 and 2 others at 10, with the margins; the old rule gave 49.
    QTest::newRow("packed wider than the old rule")
        << "BALANCE" << Number(ElementKind::Packed, 11, 2) << 6 << 11 * 6 + 2 * 10 + 8 << false;
    // Never narrower than the old rule, 7 x the larger of caption and length, for short text
    // (in a font narrower than that) and numbers alike.
    QTest::newRow("short text") << "CODE" << OfKind(ElementKind::Text) << 2 << 28 << true;
    QTest::newRow("short number") << "N" << Number(ElementKind::Packed, 3, 0) << 2 << 14 << true;
    QTest::newRow("text wider than the rule")
        << "NAME" << OfKind(ElementKind::Text) << 20 << 208 << false;
    // The caption when it is the widest: 13 characters at 10 and the margins.
    QTest::newRow("caption widest")
        << "TRAILER-COUNT" << Number(ElementKind::Packed, 3, 0) << 2 << 13 * 10 + 8 << false;
    // At most 400 pixels, even where the old rule gave more.
    QTest::newRow("long text") << "REMARKS" << OfKind(ElementKind::Text) << 200 << 400 << false;
    QTest::newRow("long hex") << "RAW" << OfKind(ElementKind::Hex) << 50 << 400 << false;
}

void ColumnWidthTest::columnWidth() {
    QFETCH(QString, caption);
    QFETCH(ElementType, type);
    QFETCH(int, length);
    QFETCH(int, width);
    QFETCH(bool, tiny);
    ColumnMeasure measure = DigitsNarrow();
    if (tiny)
        measure = {[](const QString& text) { return 3 * static_cast<int>(text.size()); }, 3, 0};
    QCOMPARE(ElementColumnWidth(caption, type, length, measure), width);
}

void ColumnWidthTest::consoleImportFitsTheValues() {
    // The console's import measures at 7 pixels a character: BALANCE gets room for
    // "-999999999.99" and the margins, where it had 49 pixels and showed "150684...".
    Workspace workspace;
    workspace.Write("acct.cpy", Fixed({
                                    "01  ACCT-REC.",
                                    "    05  ACCT-TYPE     PIC X.",
                                    "    05  ACCT-NAME     PIC X(20).",
                                    "    05  BALANCE       PIC S9(9)V99 COMP-3.",
                                    "    05  OPENED        PIC 9(8).",
                                }));
    const CopybookReading reading =
        ReadCopybookForImport(workspace.Path("acct.cpy"), {}, CopybookOptions{});
    QCOMPARE(reading.problems, 0);
    SaveImportedCopybook("ACCT-REC",
                         ImportedCopybookLayout(reading.layout, RecordFormatKind::Fixed, 37));
    IniFile file = OpenLayoutFile("ACCT-REC");
    const Layout layout = ReadLayout(file);
    // The caption "ACCT-TYPE", 20 characters, "-999999999.99", "99999999": each with the
    // margins.
    QCOMPARE(layout.widths, (std::vector<int>{9 * 7 + 8, 20 * 7 + 8, 13 * 7 + 8, 8 * 7 + 8}));
    const QByteArray written = workspace.ReadLayout("ACCT-REC.ini");
    QVERIFY2(written.contains("ElWidth3=99\r\n"), written.constData());
}

QTEST_GUILESS_MAIN(ColumnWidthTest)
#include "test_column_width.moc"
