// The Go to Record window: a number box under "Record number (1 to N):". A number that is out of
// range or no number at all is refused by the check given, and the window stays open with the
// typed text selected, ready to be typed over.
#pragma once

#include <QInputDialog>
#include <functional>

namespace lintavo {

class GoToRecordWindow : public QInputDialog {
    Q_OBJECT
public:
    // `go` goes to the typed record and returns true, or says why it cannot and returns false.
    GoToRecordWindow(std::function<bool(const QString&)> go, QWidget* parent = nullptr);

    void done(int result) override;

private:
    std::function<bool(const QString&)> go_;
};

} // namespace lintavo
