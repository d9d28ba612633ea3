// The About window: a few coloured lines and a link to the books page.
#pragma once

#include "ui/ModalWindow.h"

class QLabel;

namespace lintavo {

class TfAboutLintavo : public ModalWindow {
    Q_OBJECT
public:
    static constexpr int ClientWidth = 426;
    static constexpr int ClientHeight = 247;

    // Shows a new About window and returns when the user has closed it.
    static void ShowAbout();

    explicit TfAboutLintavo(QWidget* parent = nullptr);

    QLabel* lblAboutSpiel;
    QLabel* lblBooksLink;
    QLabel* lblAboutSpiel2;
    QLabel* lblAboutSpiel3;

    void LockSize();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void lblBooksLinkClick();

    bool linkPressed_ = false; // the left button went down on the link
};

} // namespace lintavo
