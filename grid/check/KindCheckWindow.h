// The window of Check Record Kinds: a line of summary (how many checks passed or failed, what
// was not checked or declared) and the report of the check (records of each kind and of no
// kind, with the keys no kind names, each check made and what it compared), read-only and
// selectable. It stays open beside the main window until it is closed or the records change.
#pragma once

#include "records/check/RecordKindCheck.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace lintavo {

class KindCheckWindow : public QDialog {
    Q_OBJECT
public:
    explicit KindCheckWindow(QWidget* parent = nullptr);

    void SetCheck(const KindCheck& check, const Layout& layout);

    QLabel* lblSummary;
    QPlainTextEdit* txtReport;
    QPushButton* btnClose;
};

} // namespace lintavo
