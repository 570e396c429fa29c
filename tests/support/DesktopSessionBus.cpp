/*
 * Runs a dbus-daemon as the session's user on a socket in the session's runtime directory and
 * keeps every program started for the session, so that the destructor ends them newest first with
 * the bus last. environment_ carries the session's variables plus the bus address, and run, start
 * and setVariable all take it as it stands at the call. setVariable also passes a variable to the
 * bus for the services it activates. startPortal builds a private folder of portal files, starts
 * each backend and waits for its bus name, then starts the desktop portal and waits for it the
 * same way.
 */
#include "tests/support/DesktopSessionBus.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <stdexcept>

#include "tests/support/FileBytes.h"
#include "tests/support/SessionUser.h"
#include "tests/support/WaitUntil.h"

namespace tessavo::test {
namespace {

// The system folder the portal description files are copied from by startPortal.
const QString kPortalFiles = QStringLiteral("/usr/share/xdg-desktop-portal/portals");

// A session bus that also lets in a caller of another user: this test's own process.
const char* const kOpenBusConfiguration =
    R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>%1</listen>
  <auth>EXTERNAL</auth>
  <standard_session_servicedirs/>
  <policy context="default">
    <allow user="*"/>
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

// Each bus gets its own connection name, so two buses in one process never share a
// QDBusConnection; the first name ends in 1.
QString newConnectionName() {
    static std::atomic<int> counter{0};
    return QStringLiteral("tessavo-test-session-bus-%1").arg(++counter);
}

QString readFile(const QString& path) { return QString::fromStdString(readBytes(path)); }

}  // namespace

DesktopSessionBus::DesktopSessionBus(QProcessEnvironment session, QString logDir, Callers callers)
    : logDir_(std::move(logDir)), environment_(std::move(session)), connectionName_(newConnectionName()) {
    // With XDG_RUNTIME_DIR set to R, the socket is R/bus and the address unix:path=R/bus.
    const QString socket = environment_.value(QStringLiteral("XDG_RUNTIME_DIR")) + QStringLiteral("/bus");
    address_ = QStringLiteral("unix:path=") + socket;
    QString configuration = QStringLiteral("--session");
    // Only the open configuration needs a file of its own: its %1 gets the address. Otherwise the
    // system's session configuration is used.
    if (callers == Callers::SessionUserAndTest) {
        const QString file = logDir_ + QStringLiteral("/bus.conf");
        if (!writeBytes(file, QString::fromLatin1(kOpenBusConfiguration).arg(address_).toStdString()))
            throw std::runtime_error("cannot write " + file.toStdString());
        configuration = QStringLiteral("--config-file=") + file;
    }
    // The daemon gets the session's variables without the bus address, which is added only
    // afterwards for the programs that follow.
    start({QStringLiteral("dbus-daemon"), configuration, QStringLiteral("--nofork"),
           QStringLiteral("--address=") + address_},
          QStringLiteral("dbus"));
    environment_.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address_);
    // waitForName runs dbus-send with environment_, so the address must be in it before this wait;
    // the bus counts as up once its socket exists and it owns its own name.
    if (!waitUntil([&] { return QFile::exists(socket) && waitForName(QStringLiteral("org.freedesktop.DBus")); })) {
        throw std::runtime_error("the session bus did not come up: " + log(QStringLiteral("dbus")).toStdString());
    }
}

DesktopSessionBus::~DesktopSessionBus() {
    // The test's connection is dropped before the daemon goes.
    QDBusConnection::disconnectFromBus(connectionName_);
    // The last started first: the bus goes after everything that uses it.
    for (auto program = programs_.rbegin(); program != programs_.rend(); ++program) {
        (*program)->terminate();
        // SIGTERM first, up to 10 seconds for a clean end, then SIGKILL; the last wait collects
        // the killed process.
        if (!(*program)->waitForFinished(10000)) (*program)->kill();
        (*program)->waitForFinished(5000);
    }
}

void DesktopSessionBus::setVariable(const QString& name, const QString& value) {
    environment_.insert(name, value);
    // environment_ is updated first, so the run that tells the bus uses it too; a non-zero exit
    // throws, and environment_ keeps the new value.
    const ProgramRun update = run({QStringLiteral("dbus-update-activation-environment"), name + u'=' + value});
    if (update.exitCode != 0) throw std::runtime_error("the bus does not take " + name.toStdString());
}

QProcess& DesktopSessionBus::start(const QStringList& command, const QString& name,
                                   const QProcessEnvironment& environment) {
    // The process is kept before it starts, so one that fails to start is still in programs_ when
    // the exception leaves.
    auto& program = programs_.emplace_back(std::make_unique<QProcess>());
    const QStringList full = asSessionUser(command);
    program->setProcessEnvironment(environment);
    program->setProcessChannelMode(QProcess::MergedChannels);
    // With merged channels both output and errors land in the one log file that log() reads.
    program->setStandardOutputFile(logDir_ + u'/' + name + QStringLiteral(".log"));
    program->start(full.front(), full.mid(1));
    if (!program->waitForStarted()) throw std::runtime_error("cannot start " + command.join(u' ').toStdString());
    return *program;
}

QString DesktopSessionBus::log(const QString& name) const {
    return readFile(logDir_ + u'/' + name + QStringLiteral(".log"));
}

// Runs with environment_ as it stands, so variables given to setVariable earlier apply.
ProgramRun DesktopSessionBus::run(const QStringList& command) const { return runAsSessionUser(command, environment_); }

bool DesktopSessionBus::waitForName(const QString& busName) const {
    return waitUntil([&] {
        const ProgramRun owner =
            run({QStringLiteral("dbus-send"), QStringLiteral("--session"), QStringLiteral("--print-reply"),
                 QStringLiteral("--dest=org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                 QStringLiteral("org.freedesktop.DBus.NameHasOwner"), "string:" + busName});
        // dbus-send prints the reply, and "boolean true" in it means some program owns the name;
        // waitUntil asks again until then or until it gives up.
        return owner.exitCode == 0 && owner.standardOutput.contains("boolean true");
    });
}

QDBusConnection DesktopSessionBus::connection() const {
    QDBusConnection connection(connectionName_);
    // A connection still alive under this name is reused as it is.
    if (connection.isConnected()) return connection;
    QDBusConnection::disconnectFromBus(connectionName_);  // a failed try is remembered under the name
    return QDBusConnection::connectToBus(address_, connectionName_);
}

void DesktopSessionBus::startPortal(const std::vector<PortalBackend>& backends) {
    // The portal reads its backends from this folder: only the desktop's own are there, as on a
    // machine with that desktop alone.
    const QString portals = logDir_ + QStringLiteral("/portals");
    QDir().mkpath(portals);
    for (const PortalBackend& backend : backends) {
        const QString file = portals + u'/' + backend.portalFile;
        // QFile::copy does not overwrite an existing file, so an earlier copy is removed first.
        QFile::remove(file);
        if (!QFile::copy(kPortalFiles + u'/' + backend.portalFile, file))
            throw std::runtime_error("no portal file " + backend.portalFile.toStdString());
    }
    // The folder is given to the session's user, as whom the portal reads it.
    handOverToSessionUser(portals);
    // Set before any backend or the portal starts, so each of them and the services the bus
    // activates see the private folder.
    setVariable(QStringLiteral("XDG_DESKTOP_PORTAL_DIR"), portals);
    for (const PortalBackend& backend : backends) {
        // Each backend's log is named after its program's file name, so
        // "/usr/libexec/xdg-desktop-portal-gnome" logs to xdg-desktop-portal-gnome.log.
        start(backend.command, QFileInfo(backend.command.front()).fileName());
        if (!waitForName(backend.busName)) throw std::runtime_error(backend.busName.toStdString() + " did not come up");
    }
    // The portal is started only after every backend owns its bus name.
    start({QStringLiteral("/usr/libexec/xdg-desktop-portal"), QStringLiteral("--verbose")},
          QStringLiteral("xdg-desktop-portal"));
    if (!waitForName(QStringLiteral("org.freedesktop.portal.Desktop")))
        throw std::runtime_error("the desktop portal did not come up: " +
                                 log(QStringLiteral("xdg-desktop-portal")).toStdString());
}

}  // namespace tessavo::test
