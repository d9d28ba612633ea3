/*
 * Takes over process-wide state for the length of a test: the message and open-file handlers, the
 * current folder, XDG_CONFIG_HOME and the file size limit. A constructor saves what it replaces
 * and the destructor puts it back, so objects of one kind that overlap must be destroyed in
 * reverse order of creation. The scripted dialogs answer from queues filled beforehand. File
 * access goes through two helpers, one throwing on a failed write and the other returning a marker
 * text on a failed open.
 */
#include "TestSupport.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>
#include <csignal>
#include <stdexcept>
#include <sys/resource.h>

namespace lintavo::test {

ScriptedDialogs::ScriptedDialogs() {
    // The handler holds this object's address, so the object must stay in place until its
    // destructor has put the earlier handler back.
    previous_ = SetMessageHandler([this](const MessageRequest& request) {
        requests_.append(request);
        if (!answers_.empty()) {
            const MessageAnswer answer = answers_.front();
            answers_.pop_front();
            return answer;
        }
        return request.buttons == MessageButtons::Ok ? MessageAnswer::Ok : MessageAnswer::Yes;
    });
}

ScriptedDialogs::~ScriptedDialogs() {
    SetMessageHandler(std::move(previous_));
}

ScriptedOpenDialog::ScriptedOpenDialog() {
    previous_ = SetOpenFileHandler([this](QWidget*) -> std::optional<QString> {
        ++calls_;
        if (answers_.empty())
            return std::nullopt;
        // The entry is read out before pop_front destroys it. A queued nullopt and an empty queue
        // both end as cancelled, but only the former uses up an entry.
        const bool chosen = answers_.front().has_value();
        const QString path = chosen ? *answers_.front() : QString();
        answers_.pop_front();
        return chosen ? std::optional<QString>(path) : std::nullopt;
    });
}

ScriptedOpenDialog::~ScriptedOpenDialog() {
    SetOpenFileHandler(std::move(previous_));
}

Workspace::Workspace() {
    if (!dir_.isValid())
        throw std::runtime_error("no temporary folder");
    QDir(dir_.path()).mkpath(QStringLiteral("work"));
    previousFolder_ = QDir::currentPath();
    QDir::setCurrent(dir_.path() + QStringLiteral("/work"));
    // qgetenv gives an empty array for an unset variable as well as for an empty one, so this flag
    // tells the destructor whether to restore the variable or unset it.
    hadConfig_ = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    previousConfig_ = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir_.path() + QStringLiteral("/config")));
    QCoreApplication::setApplicationName(QStringLiteral("lintavo"));
}

Workspace::~Workspace() {
    // The process leaves the folder before dir_, destroyed after this body, removes it.
    QDir::setCurrent(previousFolder_);
    if (hadConfig_)
        qputenv("XDG_CONFIG_HOME", previousConfig_);
    else
        qunsetenv("XDG_CONFIG_HOME");
}

QString Workspace::Path(const QString& name) const {
    return dir_.path() + QStringLiteral("/work/") + name;
}

QString Workspace::LayoutPath(const QString& fileName) const {
    return dir_.path() + QStringLiteral("/config/lintavo/") + fileName;
}

static void WriteFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        throw std::runtime_error("cannot write a test file");
}

static QByteArray ReadFile(const QString& path) {
    QFile file(path);
    // A text instead of an empty array, so that a comparison with empty expected content cannot
    // pass for a missing file.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return file.readAll();
}

void Workspace::Write(const QString& name, const QByteArray& content) const {
    WriteFile(Path(name), content);
}

void Workspace::WriteLayout(const QString& fileName, const QByteArray& content) const {
    WriteFile(LayoutPath(fileName), content);
}

QByteArray Workspace::Read(const QString& name) const {
    return ReadFile(Path(name));
}

QByteArray Workspace::ReadLayout(const QString& fileName) const {
    return ReadFile(LayoutPath(fileName));
}

FileSizeLimit::FileSizeLimit(unsigned long long bytes) {
    std::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails instead of ending the process
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    previous_ = limit.rlim_cur;
    // Only the soft limit changes: the hard one stays, so the destructor may raise the soft limit
    // again without privileges.
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = previous_;
    setrlimit(RLIMIT_FSIZE, &limit);
}

void ChooseComboEntry(QComboBox* combo, int index) {
    combo->showPopup();
    QAbstractItemView* list = combo->view();
    QTRY_VERIFY(list->isVisible());
    list->setCurrentIndex(combo->model()->index(index, 0));
    QTest::keyClick(list, Qt::Key_Return);
    QTRY_VERIFY(!list->isVisible());
    QCoreApplication::processEvents();
}

void DismissComboList(QComboBox* combo) {
    combo->showPopup();
    QAbstractItemView* list = combo->view();
    QTRY_VERIFY(list->isVisible());
    QTest::keyClick(list, Qt::Key_Escape);
    QTRY_VERIFY(!list->isVisible());
    QCoreApplication::processEvents();
}

QString FixturePath(const QString& name) {
    return QStringLiteral(LINTAVO_FIXTURES "/") + name;
}

QByteArray Fixture(const QString& name) {
    return ReadFile(FixturePath(name));
}

} // namespace lintavo::test
