// Running the program's console commands from a test: in the workspace's folder, with no display
// to reach (they need none), the test's own configuration folder, and the status and output
// kept. For test programs built with LINTAVO_PROGRAM, the path of the program.
#pragma once

#include "TestSupport.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace lintavo::test {

struct ProgramRun {
    int status = -1; // -1: it did not end by itself within a minute
    QByteArray out;
    QString err;

    QString Out() const { return QString::fromUtf8(out); }
};

inline ProgramRun RunProgram(const Workspace& workspace, const QStringList& arguments) {
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("XDG_CONFIG_HOME", qEnvironmentVariable("XDG_CONFIG_HOME"));
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(workspace.Path(""));
    program.start(LINTAVO_PROGRAM, arguments);
    ProgramRun run;
    if (!program.waitForFinished(60000) || program.exitStatus() != QProcess::NormalExit)
        return run;
    run.status = program.exitCode();
    run.out = program.readAllStandardOutput();
    run.err = QString::fromUtf8(program.readAllStandardError());
    return run;
}

} // namespace lintavo::test
