// The raw view: a data file's text, read anew from disk, in a resizable modal window.
#pragma once

#include "ModalWindow.h"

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
};

// The file's text for the raw view: line breaks as single LFs, ending at the first NUL.
QString ReadRawText(const QString& path);

} // namespace lintavo
