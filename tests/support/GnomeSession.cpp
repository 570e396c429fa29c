/*
 * Builds a headless GNOME Wayland session in a temporary folder owned by the session's user and
 * tears it down. The constructor makes the folders, starts a DesktopSessionBus with the session's
 * variables, runs mutter on a virtual monitor and waits for its Xwayland, hands the display
 * variables to the bus, starts the portal with the GNOME backend, starts the Python user helper
 * and warms the keyboard up; the display variables must be set before the portal so that it and
 * its backend get them. The user's pointer, clicks and keys go through the helper's "serve" line
 * protocol, while one-shot runs of the same helper answer portal dialogs and read entry texts.
 */
#include "tests/support/GnomeSession.h"

#include <signal.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <stdexcept>

#include "tests/support/RunProgram.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/SessionUser.h"
#include "tests/support/WaitUntil.h"

namespace tessavo::test {
namespace {

// Debian's own Python: the user's helper needs its GObject bindings.
const QString kPython = QStringLiteral("/usr/bin/python3");
// The helper serves a line session ("serve") and also runs one-shot for "answer" and "entry-text".
const QString kUserHelper = QStringLiteral(TESSAVO_SOURCE_DIR "/tests/support/gnome/gnome_user.py");
const QString kPortal = QStringLiteral("/usr/libexec/xdg-desktop-portal");
const QString kGnomeBackend = QStringLiteral("/usr/libexec/xdg-desktop-portal-gnome");
// Empty where the plugin was not built.
const QString kStopSharingPlugin = QStringLiteral(TESSAVO_MUTTER_STOP_SHARING);

// Xwayland, started as mutter's user, puts its socket there: the folder must let every user in,
// as it does on a booted machine.
void openX11SocketFolder() {
    // Outside root nothing is done; 01777 lets every user write in the folder while the sticky bit
    // keeps files from being removed by other users.
    if (!runsAsRoot()) return;
    QDir().mkpath(QStringLiteral("/tmp/.X11-unix"));
    chmod("/tmp/.X11-unix", 01777);
}

// The document portal, which the desktop portal starts, mounts its files in the runtime
// directory and lets go of them when the bus ends; a mount still there cannot be removed.
void waitForDocumentsUnmounted(const QString& runtime) {
    const QString documents = runtime + QStringLiteral("/doc");
    const auto mounted = [&] {
        QFile mounts(QStringLiteral("/proc/self/mounts"));
        // The mount counts as there while its path appears anywhere in the process's mount table.
        return mounts.open(QIODevice::ReadOnly) && mounts.readAll().contains(documents.toLocal8Bit());
    };
    // After 10 seconds a lazy unmount detaches it even while busy.
    if (!waitUntil([&] { return !mounted(); }, std::chrono::seconds(10)))
        runProgram(QStringLiteral("fusermount3"), {QStringLiteral("-u"), QStringLiteral("-z"), documents});
}

}  // namespace

bool GnomeSession::available() {
    // Python must import both gi and pyatspi, which shows as exit code 0.
    const bool python = QProcess::execute(kPython, {QStringLiteral("-c"), QStringLiteral("import gi, pyatspi")}) == 0;
    return python && !QStandardPaths::findExecutable(QStringLiteral("mutter")).isEmpty() && QFile::exists(kPortal) &&
           QFile::exists(kGnomeBackend);
}

// An empty path means the plugin was not built; otherwise its file must exist too.
bool GnomeSession::canStopSharing() { return !kStopSharingPlugin.isEmpty() && QFile::exists(kStopSharingPlugin); }

GnomeSession::GnomeSession(bool withStopSharing) {
    if (!dir_.isValid()) throw std::runtime_error("no temporary directory for the GNOME session");
    const QString runtime = dir_.path() + QStringLiteral("/run");
    const QString logs = dir_.path() + QStringLiteral("/logs");
    for (const QString& folder : {runtime, dir_.path() + QStringLiteral("/home"), sharedDir(), logs}) {
        // Any folder that cannot be made ends the construction with an exception.
        if (!QDir().mkpath(folder)) throw std::runtime_error("cannot make " + folder.toStdString());
    }
    // The runtime folder is readable only by its owner, as session runtime folders are.
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The whole tree goes to the session's user before any program runs as that user.
    handOverToSessionUser(dir_.path());
    openX11SocketFolder();

    QProcessEnvironment session;
    session.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
    session.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    session.insert(QStringLiteral("HOME"), dir_.path() + QStringLiteral("/home"));
    session.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("GNOME"));
    session.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    session.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    // The bus allows only the session's user, so the test itself never connects to this one.
    bus_ = std::make_unique<DesktopSessionBus>(session, logs);

    QStringList mutter{QStringLiteral("mutter"), QStringLiteral("--headless"), QStringLiteral("--wayland"),
                       QStringLiteral("--virtual-monitor"), QStringLiteral("1280x800")};
    // The stop-sharing plugin is loaded only when asked for; canStopSharing tells whether its path
    // is usable.
    if (withStopSharing) mutter << QStringLiteral("--mutter-plugin=") + kStopSharingPlugin;
    // mutter's process id is kept for the signal stopSharing sends it.
    mutterPid_ = bus_->start(mutter, QStringLiteral("mutter")).processId();
    waitForXwayland();
    // The display and its authority are known only after waitForXwayland, and they must reach the
    // bus before the portal starts.
    bus_->setVariable(QStringLiteral("WAYLAND_DISPLAY"), waylandSocket());
    bus_->setVariable(QStringLiteral("DISPLAY"), xDisplay_);
    bus_->setVariable(QStringLiteral("XAUTHORITY"), xAuthority_);
    // Only the GNOME backend is offered, waited for by its bus name.
    bus_->startPortal({{QStringLiteral("gnome.portal"), {kGnomeBackend}, "org.freedesktop.impl.portal.desktop.gnome"}});
    startUser();
    warmUpKeyboard();
}

void GnomeSession::warmUpKeyboard() {
    // Mutter drops the first keys of a new device: typed into an entry of its own until one shows.
    QProcessEnvironment gtk = clientEnvironment();
    // Both a Wayland socket and an X display are in the environment, and this makes the entry use
    // Wayland.
    gtk.insert(QStringLiteral("GDK_BACKEND"), QStringLiteral("wayland"));
    QProcess& entry = startClient({QStringLiteral("zenity"), QStringLiteral("--entry"),
                                   QStringLiteral("--title=warm-up"), QStringLiteral("--text=warm-up")},
                                  gtk, QStringLiteral("warm-up"));
    // focusEntry types until a key shows in the entry and then clears it.
    if (!focusEntry(QStringLiteral("zenity"))) throw std::runtime_error("the user's keys reach no window of mutter's");
    entry.terminate();
    // The entry must end within the patience, and its text must then stop being readable, which
    // entryText shows as no value.
    if (!entry.waitForFinished(static_cast<int>(kPatience.count())) ||
        !waitUntil([&] { return !entryText(QStringLiteral("zenity")); })) {
        throw std::runtime_error("the warm-up entry does not go");
    }
}

GnomeSession::~GnomeSession() {
    // The helper goes first, then the X connection, then the bus, which ends mutter and the
    // portals; the document mount goes only after the bus, so that wait comes last.
    user_.reset();  // the helper gives its device back and ends
    x11_.reset();
    bus_.reset();
    waitForDocumentsUnmounted(dir_.path() + QStringLiteral("/run"));
}

QString GnomeSession::waylandSocket() const { return dir_.path() + QStringLiteral("/run/wayland-0"); }

void GnomeSession::waitForXwayland() {
    // Mutter names its X display in its log and leaves the key to it in the runtime directory.
    const QRegularExpression display(QStringLiteral("Using public X11 display (:\\d+)"));
    const bool up = waitUntil(
        [&] {
            const QRegularExpressionMatch match = display.match(bus_->log(QStringLiteral("mutter")));
            const QStringList keys =
                QDir(dir_.path() + QStringLiteral("/run"))
                    .entryList({QStringLiteral(".mutter-Xwaylandauth.*")}, QDir::Files | QDir::Hidden);
            // The log line, an authority file and the Wayland socket must all be there before an X
            // connection is tried.
            if (!match.hasMatch() || keys.isEmpty() || !QFile::exists(waylandSocket())) return false;
            xDisplay_ = match.captured(1);
            xAuthority_ = dir_.path() + QStringLiteral("/run/") + keys.front();
            // XAUTHORITY is set in this process only while X11Desktop connects, inside this try of
            // the lambda.
            const ScopedEnvironment key("XAUTHORITY", xAuthority_.toLocal8Bit());
            try {
                x11_ = std::make_unique<X11Desktop>(xDisplay_.toStdString());
            } catch (const std::runtime_error&) {
                // A refused X connection means not ready yet; the try repeats for up to 90
                // seconds.
                return false;
            }
            return true;
        },
        std::chrono::seconds(90));
    if (!up) throw std::runtime_error("mutter did not come up: " + bus_->log(QStringLiteral("mutter")).toStdString());
}

QString GnomeSession::logs() const {
    QString all;
    // The same names the programs were started under, the portal backend's by its program's file
    // name.
    for (const QString& name : {QStringLiteral("mutter"), QStringLiteral("xdg-desktop-portal-gnome"),
                                QStringLiteral("xdg-desktop-portal"), QStringLiteral("dbus")}) {
        all += QStringLiteral("---- %1\n").arg(name) + bus_->log(name);
    }
    return all;
}

QProcessEnvironment GnomeSession::clientEnvironment() const { return bus_->environment(); }

QProcess& GnomeSession::startClient(const QStringList& command, const QProcessEnvironment& environment,
                                    const QString& name) {
    return bus_->start(command, name, environment);
}

bool GnomeSession::answerPortal(bool allow) {
    const ProgramRun answer = bus_->run({kPython, kUserHelper, QStringLiteral("answer"),
                                         allow ? QStringLiteral("allow") : QStringLiteral("cancel"),
                                         QString::number(kPatience.count() / 1000)});
    // A run that did not finish counts as a failed answer, whatever its exit code.
    return answer.finished && answer.exitCode == 0;
}

void GnomeSession::startUser() {
    // The helper runs as the session's user with the bus's environment, and its output goes to
    // user.log.
    user_ = std::make_unique<LineHelper>(asSessionUser({kPython, kUserHelper, QStringLiteral("serve")}),
                                         bus_->environment(), dir_.path() + QStringLiteral("/logs/user.log"),
                                         "the user's helper");
}

void GnomeSession::user(const QString& command) {
    const QByteArray answer = user_->ask(command, kPatience);
    // Any answer but "ok" throws, with the command and the answer in the message.
    if (answer != "ok")
        throw std::runtime_error("the user could not " + command.toStdString() + ": " + answer.toStdString());
}

void GnomeSession::click(const QPoint& at) {
    // A new pointer may lose its first moves: moved again until Xwayland sees it there.
    const bool there = waitUntil([&] {
        user(QStringLiteral("move %1 %2").arg(at.x()).arg(at.y()));
        return x11_->pointer() == at;
    });
    if (!there) throw std::runtime_error("the pointer does not get to the point");
    user(QStringLiteral("click"));
}

void GnomeSession::stopSharing() {
    // The plugin stops the handles at SIGUSR1 and says so in mutter's log.
    const QString stopped = QStringLiteral("stopped ");
    // Lines from earlier stops are counted first, so only a new "stopped " line proves this one.
    const qsizetype before = bus_->log(QStringLiteral("mutter")).count(stopped);
    ::kill(static_cast<pid_t>(mutterPid_), SIGUSR1);
    if (!waitUntil([&] { return bus_->log(QStringLiteral("mutter")).count(stopped) > before; }))
        throw std::runtime_error("mutter did not stop sharing");
}

void GnomeSession::keys(const QStringList& names) { user(QStringLiteral("keys ") + names.join(u' ')); }

void GnomeSession::type(const QString& text) {
    QString quoted = text;
    quoted.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
    user(QStringLiteral("type \"%1\"").arg(quoted));
}

std::optional<QString> GnomeSession::entryText(const QString& application) const {
    const ProgramRun read = bus_->run({kPython, kUserHelper, QStringLiteral("entry-text"), application});
    // No value when the helper does not finish or fails; otherwise its whole output as UTF-8.
    if (!read.finished || read.exitCode != 0) return std::nullopt;
    return QString::fromUtf8(read.standardOutput);
}

bool GnomeSession::focusEntry(const QString& application) {
    // A new window may not get the focus from mutter; a key the entry shows proves it has it, and
    // a new device may lose its first keys: typed again until one arrives.
    const bool focused = waitUntil([&] {
        // An entry that cannot be read counts as empty, like one with no text.
        if (entryText(application).value_or(QString()).isEmpty()) {
            type(QStringLiteral("x"));
            if (!waitUntil([&] { return !entryText(application).value_or(QString()).isEmpty(); },
                           std::chrono::seconds(3))) {
                // When no key shows within 3 seconds, Alt_L+Tab moves the focus and the whole try
                // repeats.
                keys({QStringLiteral("Alt_L+Tab")});
                return false;
            }
        }
        return true;
    });
    if (!focused) return false;
    // The probe characters are removed, and the entry must then read exactly empty: an unreadable
    // entry gives no value and does not count.
    keys({QStringLiteral("Control_L+a"), QStringLiteral("BackSpace")});
    return waitUntil([&] { return entryText(application) == QString(); });
}

}  // namespace tessavo::test
