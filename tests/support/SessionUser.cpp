/*
 * Runs commands and prepares files for a desktop session's user. When the tests run as root,
 * commands get a setpriv prefix that switches to a fixed unprivileged id, and files are chowned to
 * that id; otherwise both pass through unchanged. runAsSessionUser waits at most kPatience for a
 * command and collects its exit code and output. waitForSessionEnvironment polls the `env` dump a
 * compositor writes once it is up, parsed by readEnvironmentFile, until the named variables
 * appear.
 */
#include "tests/support/SessionUser.h"

#include <unistd.h>

#include <QFile>
#include <QProcess>
#include <algorithm>
#include <stdexcept>

#include "tests/support/WaitUntil.h"

namespace tessavo::test {
namespace {

// Serves as both the user and the group id, for setpriv and for chown alike.
const QString kSessionUser = QStringLiteral("65534");

}  // namespace

bool runsAsRoot() { return geteuid() == 0; }

QStringList asSessionUser(const QStringList& command) {
    if (!runsAsRoot()) return command;
    // Real and effective ids are both switched and supplementary groups dropped, so nothing of
    // root's is kept; "--" ends setpriv's options, so the command's own arguments, such as
    // swaymsg's "-t", are not read as setpriv's.
    return QStringList{QStringLiteral("setpriv"), "--reuid=" + kSessionUser, "--regid=" + kSessionUser,
                       QStringLiteral("--clear-groups"), QStringLiteral("--")} +
           command;
}

ProgramRun runAsSessionUser(const QStringList& command, const QProcessEnvironment& environment) {
    QProcess process;
    const QStringList full = asSessionUser(command);
    process.setProcessEnvironment(environment);
    process.start(full.front(), full.mid(1));
    ProgramRun result;
    // A command that never started comes back as a default ProgramRun, without waiting or reading
    // any output.
    if (!process.waitForStarted()) return result;
    // Closing stdin lets a command that reads input see end of file instead of blocking until the
    // timeout.
    process.closeWriteChannel();
    // Counts as finished only when it ended within kPatience and not by a crash; exit code and
    // output are read either way.
    result.finished =
        process.waitForFinished(static_cast<int>(kPatience.count())) && process.exitStatus() == QProcess::NormalExit;
    result.exitCode = process.exitCode();
    result.standardOutput = process.readAllStandardOutput();
    result.standardError = process.readAllStandardError();
    return result;
}

void handOverToSessionUser(const QString& path) {
    if (!runsAsRoot()) return;
    const ProgramRun chown = runProgram(QStringLiteral("chown"), {"-R", kSessionUser + ':' + kSessionUser, path});
    if (chown.exitCode != 0) throw std::runtime_error("cannot hand over " + path.toStdString());
}

QProcessEnvironment readEnvironmentFile(const QString& path) {
    QFile file(path);
    QProcessEnvironment environment;
    if (!file.open(QIODevice::ReadOnly)) return environment;
    for (const QByteArray& line : file.readAll().split('\n')) {
        // equals > 0 skips lines without '=' (such as the empty one after the final newline) and
        // lines starting with '='. Only the first '=' splits, so "A=b=c" gives A with the value
        // "b=c".
        const qsizetype equals = line.indexOf('=');
        if (equals > 0)
            environment.insert(QString::fromUtf8(line.left(equals)), QString::fromUtf8(line.mid(equals + 1)));
    }
    return environment;
}

std::optional<QProcessEnvironment> waitForSessionEnvironment(const QProcess& compositor, const QString& path,
                                                             const QStringList& names) {
    QProcessEnvironment session;
    // Each poll rereads the whole file, since it may still be half written; the result counts only
    // once every name is there.
    const bool up = waitUntil([&] {
        // Once the compositor has stopped, the condition stays false, so the wait runs to
        // kPatience and then yields none.
        if (compositor.state() != QProcess::Running) return false;
        session = readEnvironmentFile(path);
        return std::all_of(names.begin(), names.end(), [&](const QString& name) { return session.contains(name); });
    });
    if (!up) return std::nullopt;
    return session;
}

}  // namespace tessavo::test
