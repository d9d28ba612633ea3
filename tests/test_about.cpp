/*
 * Tests the About window: its fixed look, how it may be closed, and when its link opens a page.
 * The modal window is checked from inside a timer callback, because ShowAbout returns only once
 * the window is closed; values collected there are compared afterwards. The link tests replace the
 * URL opener with one that records addresses, so no browser starts, and then put the earlier one
 * back.
 */
#include "resources/Messages.h"
#include "ui/Fonts.h"
#include "TestSupport.h"
#include "about/TfAboutLintavo.h"
#include "ui/UrlOpener.h"

#include <QLabel>
#include <QTimer>
#include <QtTest>

using namespace lintavo;

class AboutTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void windowAndColours();
    void linkOpensPageOnEveryClick();
    void linkOpensOnlyWhenReleasedOverIt();
};

void AboutTest::initTestCase() {
    SetUpFonts(); // the program's fonts, as main() sets them up
}

void AboutTest::windowAndColours() {
    QList<QColor> coloursWhenShown;
    QSize sizeAfterResize;
    // Queued before ShowAbout, so it runs in that call's event loop. A failed check leaves the
    // lambda early, before the close() at its end.
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<TfAboutLintavo*>(QApplication::activeModalWidget());
        QVERIFY(form);
        QCOMPARE(form->windowTitle(), QString("TANSTAAFL (Well, actually there is...)"));
        QCOMPARE(form->size(), QSize(426, 247));
        QVERIFY(!form->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        for (QLabel* label :
             {form->lblAboutSpiel, form->lblBooksLink, form->lblAboutSpiel2, form->lblAboutSpiel3})
            coloursWhenShown << label->palette().color(QPalette::WindowText);
        QCOMPARE(form->lblAboutSpiel->geometry(), QRect(16, 16, 377, 41));
        QCOMPARE(form->lblBooksLink->geometry(), QRect(16, 72, 385, 33));
        QCOMPARE(form->lblAboutSpiel2->geometry(), QRect(16, 116, 385, 57));
        QCOMPARE(form->lblAboutSpiel3->geometry(), QRect(16, 173, 385, 63));
        QCOMPARE(form->lblBooksLink->text(), QString("https://lintavo.example/books"));
        QVERIFY(form->lblBooksLink->font().underline());
        QVERIFY(form->lblAboutSpiel->font().bold());
        QCOMPARE(form->lblAboutSpiel->font().pixelSize(), 16);
        QVERIFY(form->lblAboutSpiel->wordWrap());
        QTest::keyClick(form, Qt::Key_Escape); // no closing button: Esc closes nothing
        QTest::keyClick(form, Qt::Key_Return); // nor does Enter
        QVERIFY(form->isVisible());
        form->resize(800, 600);
        // The size is kept here and compared after the window has closed; 800 x 600 must not have
        // taken effect.
        sizeAfterResize = form->size();
        form->close();
    });
    TfAboutLintavo::ShowAbout();
    // In the order of the loop above: lblAboutSpiel, lblBooksLink, lblAboutSpiel2, lblAboutSpiel3.
    QCOMPARE(coloursWhenShown, (QList<QColor>{QColor(144, 48, 96), QColor(0, 48, 96),
                                              QColor(48, 152, 96), QColor(255, 104, 0)}));
    QCOMPARE(sizeAfterResize, QSize(426, 247));
    // Designed navy until shown.
    TfAboutLintavo unshown;
    QCOMPARE(unshown.lblAboutSpiel->palette().color(QPalette::WindowText), QColor(0, 0, 128));
}

void AboutTest::linkOpensPageOnEveryClick() {
    QList<QUrl> opened;
    const UrlOpener previous = SetUrlOpener([&](const QUrl& url) { opened << url; });
    TfAboutLintavo form;
    form.show();
    QTest::mouseClick(form.lblBooksLink, Qt::LeftButton);
    QTest::mouseClick(form.lblBooksLink, Qt::LeftButton);
    QTest::mouseClick(form.lblAboutSpiel, Qt::LeftButton);
    // Put back before the checks: a failed QCOMPARE returns from the test, and the opener would
    // keep a reference to the dead local list.
    SetUrlOpener(previous);
    // Two clicks on the link give two entries; the click on lblAboutSpiel adds none.
    QCOMPARE(opened, (QList<QUrl>{QUrl("https://lintavo.example/books"),
                                  QUrl("https://lintavo.example/books")}));
    QVERIFY(form.isVisible());
    QCOMPARE(form.lblBooksLink->cursor().shape(), Qt::ArrowCursor);
}

void AboutTest::linkOpensOnlyWhenReleasedOverIt() {
    QList<QUrl> opened;
    const UrlOpener previous = SetUrlOpener([&](const QUrl& url) { opened << url; });
    TfAboutLintavo form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QLabel* link = form.lblBooksLink;
    const QPoint inside = link->rect().center();
    // Pressed on the link, released beside it: the user changed their mind.
    QTest::mousePress(link, Qt::LeftButton, {}, inside);
    // 20 pixels past the right edge; the next release is 5 pixels above the top edge, so a
    // sideways and an upward way out are both tried.
    QTest::mouseRelease(link, Qt::LeftButton, {}, QPoint(link->width() + 20, inside.y()));
    QTest::mousePress(link, Qt::LeftButton, {}, inside);
    QTest::mouseRelease(link, Qt::LeftButton, {}, QPoint(inside.x(), -5));
    // Released over the link without a press on it.
    QTest::mouseRelease(link, Qt::LeftButton, {}, inside);
    QCOMPARE(opened.size(), 0);
    // The right button opens nothing either.
    QTest::mouseClick(link, Qt::RightButton, {}, inside);
    QCOMPARE(opened.size(), 0);
    // Pressed and released on it.
    QTest::mousePress(link, Qt::LeftButton, {}, inside);
    // Moving 3 pixels right and 1 down between press and release still counts as a click, as the
    // pointer stays on the label.
    QTest::mouseRelease(link, Qt::LeftButton, {}, inside + QPoint(3, 1));
    QCOMPARE(opened.size(), 1);
    SetUrlOpener(previous);
}

QTEST_MAIN(AboutTest)
#include "test_about.moc"
