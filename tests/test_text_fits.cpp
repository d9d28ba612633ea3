// Every fixed-size label and button of every window shows its whole text in the font in use.
#include "ui/Fonts.h"
#include "TestSupport.h"
#include "about/TfAboutLintavo.h"
#include "app/TfTagFileViewer.h"
#include "editor/window/TfNewFileTypeDescriber.h"

#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyleOptionButton>
#include <QtTest>

using namespace lintavo;
using namespace lintavo::test;

namespace {

// The width the text takes as shown, its ink included: "&" marks an access key and is not
// drawn.
int ShownWidth(const QFontMetrics& metrics, const QString& text) {
    // The pattern keeps the character after each "&", so "&Open" becomes "Open" and "A && B"
    // becomes "A & B".
    QString shown = text;
    shown.replace(QRegularExpression("&(.)"), "\\1");
    // Ink can reach past the advance width, for instance in slanted glyphs, so the larger of the
    // two counts. right() is the last pixel column inside the rectangle, hence the + 1.
    return std::max(metrics.size(Qt::TextShowMnemonic, text).width(),
                    metrics.tightBoundingRect(shown).right() + 1);
}

// What does not fit in one window, one line per control.
QStringList Overflows(QWidget* window) {
    QStringList overflows;
    // findChildren searches recursively, so labels nested in panels are measured too.
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (label->text().isEmpty())
            continue;
        const QFontMetrics metrics(label->font());
        const QRect box = label->contentsRect();
        int needed = 0;
        int available = 0;
        // Wrapped text adapts to the width, so what can run out is height: the lines needed at the
        // current width are compared with the label's height.
        if (label->wordWrap()) {
            needed = label->heightForWidth(label->width());
            available = label->height();
        } else {
            needed = ShownWidth(metrics, label->text());
            available = box.width();
        }
        // The second test catches a box lower than one line of text. The message still prints the
        // pair computed above, so a label listed for its line height alone can show a need smaller
        // than what it has.
        if (needed > available || metrics.height() > box.height())
            overflows << QString("%1 \"%2\": needs %3, has %4")
                             .arg(label->objectName(), label->text())
                             .arg(needed)
                             .arg(available);
    }
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        // initFrom fills in only general widget state such as rectangle, font metrics and palette;
        // text and icon must be set by hand before the style is asked for the contents area.
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        option.icon = button->icon();
        option.iconSize = button->iconSize();
        const QRect contents =
            button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        // An icon 16 pixels wide adds 20 to the text width; a button without one adds nothing.
        const int iconWidth = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
        const int needed = iconWidth + ShownWidth(button->fontMetrics(), button->text());
        if (needed > contents.width())
            overflows << QString("%1 \"%2\": needs %3, has %4")
                             .arg(button->objectName(), button->text())
                             .arg(needed)
                             .arg(contents.width());
    }
    return overflows;
}

} // namespace

// Qt Test calls initTestCase first and then the other private slots in declaration order, so the
// font is checked before captions are measured.
class TextFitsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void tahomaIsInUse();
    void everyCaptionFits();
};

void TextFitsTest::initTestCase() {
    SetUpFonts();
}

void TextFitsTest::tahomaIsInUse() {
    // The install step brings the free Tahoma; the windows are laid out for its widths.
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    // QFontInfo reports the font actually matched, whereas QFont would return the requested name
    // even after a substitution.
    QCOMPARE(QFontInfo(font).family(), QString("Tahoma"));
    font.setBold(true);
    QVERIFY(QFontInfo(font).bold());
}

void TextFitsTest::everyCaptionFits() {
    // Locals are destroyed in reverse order, so these two outlive the windows declared after them.
    Workspace workspace;
    ScriptedDialogs dialogs;
    TfTagFileViewer main;
    TfNewFileTypeDescriber editor;
    editor.ShowElementRows(27);
    TfAboutLintavo about;
    // The casts give the list one element type, without which the loop could not deduce it.
    for (QWidget* window : {static_cast<QWidget*>(&main), static_cast<QWidget*>(&editor),
                            static_cast<QWidget*>(&about)}) {
        // Layouts settle the sizes of the children when a window is shown, so measuring waits
        // until it is exposed.
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const QStringList overflows = Overflows(window);
        // A failure returns from the test at once, so the windows after the failing one are not
        // measured in that run.
        QVERIFY2(overflows.isEmpty(),
                 qPrintable(window->objectName() + ": " + overflows.join("; ")));
    }
}

QTEST_MAIN(TextFitsTest)
#include "test_text_fits.moc"
