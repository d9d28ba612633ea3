// The raw view: a data file's text, read anew from disk, in a resizable modal window.
#pragma once

#include "rawview/textarea/RawTextView.h"
#include "ui/ModalWindow.h"

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lintavo {

class FieldSuggester;
class RawFileReader;

class TfRawViewOfForm : public ModalWindow {
    Q_OBJECT
public:
    // Shows the file's text in a new window and returns when the user has closed it. The
    // field starts (byte positions from 1) and the record length are shown in the columns mode;
    // the caret starts at line `line` (from 1). The format is the file type's: records of a
    // fixed length are shown one a row (line numbers are then record numbers), the bytes of an
    // EBCDIC code page as that page's characters.
    static void ShowRawView(const QString& path, std::vector<int> fieldStarts = {},
                            long long recordLength = 0, int line = 1,
                            const RawViewFormat& format = {});

    // Shows the file's text in the columns mode with fields suggested from its data at once;
    // returns when the user has closed the window, with the name of the file type saved from it
    // (Save as File Type), or empty.
    static QString ShowRawViewSuggesting(const QString& path);

    explicit TfRawViewOfForm(QWidget* parent = nullptr);
    ~TfRawViewOfForm() override;

    RawTextView* mmo;
    QString RawFileName;
    // The line the caret starts at once the text is read (from 1).
    int StartLine = 1;
    // How the file's rows are cut and its bytes shown; set before the window shows.
    RawViewFormat Format;

    // Whether the columns mode was last chosen in this session: a later window starts in it.
    static bool ColumnsChosen() { return columnsChosen_; }
    static void SetColumnsChosen(bool on) { columnsChosen_ = on; }

    // Whether the rest of a big file is still being read behind the first screen.
    bool Reading() const;
    // Suggest Fields and Save as File Type of its text area.
    FieldSuggester* Suggester() const { return suggester_; }
    // Fields are suggested as soon as the window shows; set before it shows.
    bool SuggestOnShow = false;

signals:
    // The read has ended: the whole text is shown, or the error was reported.
    void ReadEnded();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormShow();
    // Shows the first bytes of a big file and reads the rest on a thread of its own.
    void ReadInBackground(std::string firstBytes);
    void ReadEnd(std::optional<PieceTable> text, std::exception_ptr error);
    bool WaitForRead();
    // Reads the file again, cut and decoded by `format` (the guess found its records so).
    void ReadAgain(const RawViewFormat& format);

    bool filled_ = false; // the text is read once per opening
    std::unique_ptr<RawFileReader> reader_;
    FieldSuggester* suggester_ = nullptr;
    static inline bool columnsChosen_ = false;
};

} // namespace lintavo
