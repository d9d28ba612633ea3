// How much a copybook's items take: the digit positions of edited pictures as the list and the
// layout give them.
#include "CopybookLayout.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QtTest>

using namespace lintavo;

namespace {

QString Fixed(const QStringList& lines) {
    QString text;
    for (const QString& line : lines)
        text += QStringLiteral("       ") + line + QLatin1Char('\n');
    return text;
}

CopybookLayout Read(const QString& text, std::vector<CopybookProblem>& problems) {
    return ReadCopybookText(text, QStringLiteral("s.cpy"), {}, CopybookOptions{}, problems);
}

QStringList Said(const std::vector<CopybookProblem>& problems, bool notes) {
    QStringList out;
    for (const CopybookProblem& p : problems)
        if (p.isNote == notes)
            out << QStringLiteral("%1: %2").arg(p.line).arg(p.text);
    return out;
}

// The list's row of an item, blanks squeezed.
QString Row(const CopybookLayout& layout, const QString& name) {
    for (const QString& line : FormatCopybookList(layout).split('\n')) {
        const QString s = line.simplified();
        if (s.section(' ', 1, 1) == name)
            return s;
    }
    return {};
}

} // namespace

class CopybookSizesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QCoreApplication::setApplicationName(QStringLiteral("lintavo")); }
    void editedDigits_data();
    void editedDigits();
};

void CopybookSizesTest::editedDigits_data() {
    QTest::addColumn<QString>("picture");
    QTest::addColumn<int>("digits");
    QTest::addColumn<int>("scale");
    // The first symbol of a floating string holds no digit; a sign before it is no part of it.
    QTest::newRow("floating $ after a fixed sign") << "-$$$9.99" << 5 << 2;
    QTest::newRow("floating $ after a plus, with a comma") << "+$$$,$$9" << 5 << 0;
    QTest::newRow("floating $ alone") << "$$$9.99" << 5 << 2;
    QTest::newRow("floating minus into the fraction") << "---.--" << 4 << 2;
}

// The list gives an edited picture the digits and scale of the layout's element.
void CopybookSizesTest::editedDigits() {
    QFETCH(QString, picture);
    QFETCH(int, digits);
    QFETCH(int, scale);
    std::vector<CopybookProblem> problems;
    const CopybookLayout layout =
        Read(Fixed({"01 R.", "05 E PIC " + picture + "."}), problems);
    QCOMPARE(Said(problems, false), QStringList());
    QCOMPARE(layout.elements.size(), std::size_t{1});
    QCOMPARE(layout.elements[0].type.kind, ElementKind::Edited);
    QCOMPARE(layout.elements[0].type.digits, digits);
    QCOMPARE(layout.elements[0].type.scale, scale);
    const QStringList row = Row(layout, "E").split(' ');
    QCOMPARE(row.value(5), QStringLiteral("edited"));
    QCOMPARE(row.value(6), QString::number(digits));
    QCOMPARE(row.value(7), QString::number(scale));
}

QTEST_GUILESS_MAIN(CopybookSizesTest)
#include "test_copybook_sizes.moc"
