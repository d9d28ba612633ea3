// The raw view: a data file's text, read anew from disk, in a resizable modal window.
#pragma once

#include "LoadedText.h"
#include "ModalWindow.h"

#include <memory>

class QPlainTextEdit;

namespace lintavo {

class TfRawViewOfForm : public ModalWindow {
    Q_OBJECT
public:
    // Shows the file's text in a new window and returns when the user has closed it.
    static void ShowRawView(const QString& path);

    explicit TfRawViewOfForm(QWidget* parent = nullptr);

    QPlainTextEdit* mmo;
    QString RawFileName;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    // Adds the next piece of the text; the rest follows through the event loop, so that a
    // file of hundreds of megabytes shows its start at once and never freezes the program.
    void AppendNextPiece();

    bool filled_ = false;                    // the text is read once per opening
    std::shared_ptr<const LoadedText> text_; // the file as read, until it is all shown
    std::size_t nextLine_ = 0;
    bool utf8_ = false;
};

} // namespace lintavo
