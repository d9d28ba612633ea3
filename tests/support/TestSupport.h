// Helpers shared by the tests: scripted answers to message dialogs and to the open dialog, and
// a temporary workspace that is the current folder and holds the layout folder.
#pragma once

#include "ui/MessageDialog.h"
#include "ui/OpenTextFileDialog.h"

#include <QByteArray>
#include <QComboBox>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <deque>
#include <optional>

namespace lintavo::test {

// Answers every message dialog without showing it and records what was asked.
class ScriptedDialogs {
public:
    ScriptedDialogs();
    ~ScriptedDialogs();
    // The answers to give, in order; when none is queued, OK (or Yes) is given.
    void Queue(MessageAnswer answer) { answers_.push_back(answer); }
    const QList<MessageRequest>& Requests() const { return requests_; }
    void Clear() { requests_.clear(); }

private:
    MessageHandler previous_;
    std::deque<MessageAnswer> answers_;
    QList<MessageRequest> requests_;
};

// Answers the open dialog with the queued paths (nothing when none is queued: cancelled).
class ScriptedOpenDialog {
public:
    ScriptedOpenDialog();
    ~ScriptedOpenDialog();
    void Queue(std::optional<QString> path) { answers_.push_back(std::move(path)); }
    int Calls() const { return calls_; }

private:
    OpenFileHandler previous_;
    std::deque<std::optional<QString>> answers_;
    int calls_ = 0;
};

// A temporary folder that is the current folder while the workspace lives, with the layout
// folder (XDG_CONFIG_HOME) inside it.
class Workspace {
public:
    Workspace();
    ~Workspace();
    QString Path(const QString& name) const;
    QString LayoutPath(const QString& fileName) const;
    void Write(const QString& name, const QByteArray& content) const;
    void WriteLayout(const QString& fileName, const QByteArray& content) const;
    QByteArray Read(const QString& name) const;
    QByteArray ReadLayout(const QString& fileName) const;

private:
    QTemporaryDir dir_;
    QString previousFolder_;
    QByteArray previousConfig_;
    bool hadConfig_ = false;
};

// Limits the size any file of this process can grow to, as a full disk would; restores the
// limit when it goes.
class FileSizeLimit {
public:
    explicit FileSizeLimit(unsigned long long bytes);
    ~FileSizeLimit();

private:
    unsigned long long previous_;
};

// Opens a combo box's list, moves to the entry and closes the list with Enter, as a user does;
// returns once the events of the closing have been handled.
void ChooseComboEntry(QComboBox* combo, int index);
// Opens a combo box's list and closes it with Esc.
void DismissComboList(QComboBox* combo);

// Reads a fixture file from tests/fixtures.
QByteArray Fixture(const QString& name);
QString FixturePath(const QString& name);

} // namespace lintavo::test
