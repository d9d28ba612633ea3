// The raw view: a data file's text, read anew from disk, in a resizable modal window.
#pragma once

#include "ModalWindow.h"
#include "RawTextView.h"

#include <vector>

namespace lintavo {

class TfRawViewOfForm : public ModalWindow {
    Q_OBJECT
public:
    // Shows the file's text in a new window and returns when the user has closed it. The
    // field starts (byte positions from 1) are shown in the columns mode.
    static void ShowRawView(const QString& path, std::vector<int> fieldStarts = {});

    explicit TfRawViewOfForm(QWidget* parent = nullptr);

    RawTextView* mmo;
    QString RawFileName;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();

    bool filled_ = false; // the text is read once per opening
};

} // namespace lintavo
