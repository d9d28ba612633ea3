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
    // field starts (byte positions from 1) and the record length are shown in the columns mode;
    // the caret starts at line `line` (from 1).
    static void ShowRawView(const QString& path, std::vector<int> fieldStarts = {},
                            long long recordLength = 0, int line = 1);

    explicit TfRawViewOfForm(QWidget* parent = nullptr);

    RawTextView* mmo;
    QString RawFileName;
    // The line the caret starts at once the text is read (from 1).
    int StartLine = 1;

    // Whether the columns mode was last chosen in this session: a later window starts in it.
    static bool ColumnsChosen() { return columnsChosen_; }
    static void SetColumnsChosen(bool on) { columnsChosen_ = on; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();

    bool filled_ = false; // the text is read once per opening
    static inline bool columnsChosen_ = false;
};

} // namespace lintavo
