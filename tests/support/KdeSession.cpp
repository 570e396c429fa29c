/*
 * Builds and runs a private KDE desktop for tests. The constructor makes a temporary home and
 * runtime directory, writes KDE's settings, a KWin script and a copy of kwin_wayland, and gives
 * the folder to the session user. It then starts the session bus, KWin, the optional panel helper
 * and the portal, in that order. KWin's script prints the active window into KWin's log, and
 * lastActivation() parses the latest such line for activeCaption(), waitForActive() and
 * activeContentRect(). Keys go through a WaylandKeyboard installed only while type() runs, clicks
 * through a KwinFakeInput of their own.
 */
#include "tests/support/KdeSession.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QKeySequence>
#include <QStandardPaths>
#include <atomic>
#include <stdexcept>

#include "autofill/Unit_SendKey.h"
#include "platform/wayland/WaylandKeyboard.h"
#include "tests/support/FileBytes.h"
#include "tests/support/SessionUser.h"
#include "tests/support/WaitUntil.h"

namespace tessavo::test {
namespace {

// The socket's name under runtimeDir(); waylandSocket() joins the two, and KWin is told to listen
// on it.
const QString kWaylandDisplay = QStringLiteral("tessavo-kde");
// Debian's own Python: the panel needs its GObject bindings.
const QString kPython = QStringLiteral("/usr/bin/python3");
const QString kPanel = QStringLiteral(TESSAVO_SOURCE_DIR "/tests/support/kde/plasma_panel.py");
// The script prints "tessavo-active: "; lastActivation() finds those lines in KWin's log by this
// longer prefix, which includes the "js: " that precedes them there.
const QString kActivePrefix = QStringLiteral("js: tessavo-active: ");

// A KWin script that writes the window KWin makes active, where it is (undecorated here: KDE's
// decorations are not installed) and its caption
// into KWin's log, at once and at every change of the window or of its place.
const char* const kActivationScript = R"(function tell(window) {
    if (!window) {
        print("tessavo-active: ");
        return;
    }
    const g = window.frameGeometry;
    print("tessavo-active: " + [g.x, g.y, g.width, g.height].map(Math.round).join(" ") + " " + window.caption);
}
function watch(window) {
    if (!window) return;
    window.frameGeometryChanged.connect(function () {
        if (workspace.activeClient === window) tell(window);
    });
}
workspace.clientActivated.connect(tell);
workspace.clientAdded.connect(watch);
tell(workspace.activeClient);
)";

// Throws, so setup stops at the first file that could not be written.
void writeText(const QString& path, const QString& text) {
    if (!writeBytes(path, text.toStdString())) throw std::runtime_error("cannot write " + path.toStdString());
}

// Debian puts the KDE backend in the architecture's folder of /usr/lib.
QString portalBackend() {
    // /usr/libexec is tried first, then each /usr/lib/<folder>/libexec in the order entryList()
    // gives; the first executable found wins, and an empty string means none, which available()
    // takes as not installed.
    QStringList candidates{QStringLiteral("/usr/libexec")};
    for (const QString& folder : QDir(QStringLiteral("/usr/lib")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        candidates << QStringLiteral("/usr/lib/") + folder + QStringLiteral("/libexec");
    }
    for (const QString& folder : candidates) {
        const QString backend = folder + QStringLiteral("/xdg-desktop-portal-kde");
        if (QFileInfo(backend).isExecutable()) return backend;
    }
    return {};
}

}  // namespace

bool KdeSession::available() {
    // All three are needed; the portal itself is looked for only in /usr/libexec.
    return !QStandardPaths::findExecutable(QStringLiteral("kwin_wayland")).isEmpty() &&
           QFile::exists(QStringLiteral("/usr/libexec/xdg-desktop-portal")) && !portalBackend().isEmpty();
}

KdeSession::KdeSession(const Options& options) {
    if (!dir_.isValid()) throw std::runtime_error("no temporary directory for KWin");
    // bin holds the copy of kwin_wayland that writeConfiguration() makes.
    for (const QString& folder : {runtimeDir(), homeDir() + QStringLiteral("/.config"), dir_.path() + "/bin"}) {
        if (!QDir().mkpath(folder)) throw std::runtime_error("cannot make " + folder.toStdString());
    }
    // A runtime directory is its user's alone.
    QFile::setPermissions(runtimeDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    writeConfiguration(options);
    // The files are written before the folder is handed over, so the session user gets them along
    // with the folders.
    handOverToSessionUser(dir_.path());
    bus_ = std::make_unique<DesktopSessionBus>(sessionVariables(), dir_.path(),
                                               DesktopSessionBus::Callers::SessionUserAndTest);
    // KWin comes first: watchActivations() calls org.kde.KWin on the bus, and the keyboard and
    // pointer below connect to its Wayland socket.
    startKwin();
    watchActivations();
    if (options.withPanel) startPanel();
    startPortals();
    const QByteArray layout = options.keyboardLayout.toLatin1();
    // Of the five keymap names only the third, the layout, is given; the others stay empty.
    keyboard_ = std::make_unique<platform::WaylandKeyboard>(
        platform::WaylandKeymap::fromNames({"", "", layout.toStdString(), "", ""}),
        std::make_unique<KwinFakeInput>(waylandSocket()));
    // The pointer is a fake input device of its own, apart from the keyboard's.
    pointer_ = std::make_unique<KwinFakeInput>(waylandSocket());
}

KdeSession::~KdeSession() {
    // The input devices and the panel are dropped before the bus, under which KWin and the portal
    // were started.
    keyboard_.reset();
    pointer_.reset();
    panel_.reset();  // the panel ends at the end of its commands
    bus_.reset();
    // The document portal the bus started unmounts its folder of the runtime directory only once
    // it has seen the bus go.
    waitUntil([this] { return QDir(dir_.path()).removeRecursively(); });
}

void KdeSession::writeConfiguration(const Options& options) {
    const QString config = homeDir() + QStringLiteral("/.config/");
    // The layout as KDE's keyboard settings write it.
    writeText(config + QStringLiteral("kxkbrc"),
              QStringLiteral("[Layout]\nLayoutList=%1\nUse=true\n").arg(options.keyboardLayout));
    // A new window gets the focus, as the user's click on a program would give it.
    writeText(config + QStringLiteral("kwinrc"), QStringLiteral("[Windows]\nFocusStealingPreventionLevel=0\n"));
    // Written where watchActivations() tells KWin to load it from.
    writeText(dir_.path() + QStringLiteral("/activations.js"), QString::fromLatin1(kActivationScript));
    // Without the file capability Debian gives it, which a container refuses.
    const QString kwin = dir_.path() + QStringLiteral("/bin/kwin_wayland");
    // QFile::copy does not overwrite, and fails when findExecutable finds nothing.
    if (!QFile::copy(QStandardPaths::findExecutable(QStringLiteral("kwin_wayland")), kwin))
        throw std::runtime_error("cannot copy kwin_wayland");
}

QProcessEnvironment KdeSession::sessionVariables() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The caller's display, bus and session type are dropped, so no program of the session reaches
    // the desktop the test itself runs in.
    for (const char* name : {"WAYLAND_DISPLAY", "DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_SESSION_TYPE"}) {
        environment.remove(QString::fromLatin1(name));
    }
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir());
    environment.insert(QStringLiteral("HOME"), homeDir());
    environment.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("KDE"));
    return environment;
}

QDBusConnection KdeSession::bus() const { return bus_->connection(); }

void KdeSession::startKwin() {
    QProcessEnvironment environment = bus_->environment();
    // Fake input for the harness's keys and mouse; the painter compositor spares the CPU.
    environment.insert(QStringLiteral("KWIN_WAYLAND_NO_PERMISSION_CHECKS"), QStringLiteral("1"));
    environment.insert(QStringLiteral("KWIN_COMPOSE"), QStringLiteral("Q"));
    const QString environmentFile = dir_.path() + QStringLiteral("/session.env");
    QProcess& kwin = bus_->start(
        {dir_.path() + QStringLiteral("/bin/kwin_wayland"), QStringLiteral("--virtual"), QStringLiteral("--xwayland"),
         QStringLiteral("--no-lockscreen"), QStringLiteral("--width"), QStringLiteral("1280"),
         QStringLiteral("--height"), QStringLiteral("800"), QStringLiteral("--socket"), kWaylandDisplay,
         QStringLiteral("sh -c 'env > %1'").arg(environmentFile)},
        QStringLiteral("kwin"), environment);
    const std::optional<QProcessEnvironment> started = waitForSessionEnvironment(
        kwin, environmentFile, {QStringLiteral("DISPLAY"), QStringLiteral("WAYLAND_DISPLAY")});
    if (!started) throw std::runtime_error("KWin did not come up: " + log(QStringLiteral("kwin")).toStdString());
    waylandDisplay_ = kWaylandDisplay;
    // Xwayland's display and authority go into the bus's environment, so the portal and every
    // client started afterwards inherit them.
    for (const char* name : {"DISPLAY", "XAUTHORITY"}) {
        bus_->setVariable(QString::fromLatin1(name), started->value(QString::fromLatin1(name)));
    }
    bus_->setVariable(QStringLiteral("WAYLAND_DISPLAY"), waylandDisplay_);
    bus_->setVariable(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
}

void KdeSession::watchActivations() {
    QDBusMessage load =
        QDBusMessage::createMethodCall(QStringLiteral("org.kde.KWin"), QStringLiteral("/Scripting"),
                                       QStringLiteral("org.kde.kwin.Scripting"), QStringLiteral("loadScript"));
    // loadScript takes the script's path and a plugin name; start then runs the scripts loaded.
    load << dir_.path() + QStringLiteral("/activations.js") << QStringLiteral("tessavo-activations");
    const QDBusMessage loaded = bus().call(load);
    const QDBusMessage start =
        bus().call(QDBusMessage::createMethodCall(QStringLiteral("org.kde.KWin"), QStringLiteral("/Scripting"),
                                                  QStringLiteral("org.kde.kwin.Scripting"), QStringLiteral("start")));
    // Both calls must be answered; the message carries only loadScript's error.
    if (loaded.type() != QDBusMessage::ReplyMessage || start.type() != QDBusMessage::ReplyMessage)
        throw std::runtime_error("KWin does not run the script: " + loaded.errorMessage().toStdString());
    // The script tells once as it starts, even with no window active, so a first line proves that
    // it runs.
    if (!waitUntil([this] { return lastActivation().has_value(); }))
        throw std::runtime_error("KWin's script tells nothing");
}

void KdeSession::startPanel() {
    // Run as the session user with Debian's Python; its lines are written to panel.log.
    panel_ = std::make_unique<LineHelper>(asSessionUser({kPython, kPanel, QStringLiteral("serve")}),
                                          bus_->environment(), dir_.path() + QStringLiteral("/panel.log"), "the panel");
    // KDE's programs look for the watcher once, when they make their items: it must own its name
    // before the portal starts.
    const QByteArray ready = panel_->readLine(kPatience);
    // The panel's first line must be exactly "ready"; anything else, even an empty line on
    // timeout, stops the setup.
    if (ready != "ready") throw std::runtime_error("the panel does not come up: " + ready.toStdString());
}

QString KdeSession::askPanel(const QString& command) {
    if (!panel_) throw std::runtime_error("the session has no panel");
    // The panel waits for what it is asked for up to kPatience itself, and answers then.
    const QString answer = QString::fromUtf8(panel_->ask(command, 2 * kPatience));
    if (!answer.startsWith(QStringLiteral("ok")))
        throw std::runtime_error("the panel could not " + command.toStdString() + ": " + answer.toStdString());
    return answer;
}

void KdeSession::clickPanelMenu(const QString& itemTitle, const QString& entryLabel) {
    // The command reads "click <title>|<label> <n>", n being kPatience's count divided by 1000: a
    // count of 15000 sends 15.
    askPanel(QStringLiteral("click %1|%2 %3").arg(itemTitle, entryLabel).arg(kPatience.count() / 1000));
}

void KdeSession::startPortals() {
    // KDE's backend is a Qt program that must reach KWin as a Wayland client.
    bus_->setVariable(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    bus_->startPortal(
        {{QStringLiteral("kde.portal"), {portalBackend()}, QStringLiteral("org.freedesktop.impl.portal.desktop.kde")}});
}

QProcessEnvironment KdeSession::clientEnvironment() const { return bus_->environment(); }

QStringList KdeSession::asSessionUser(const QStringList& command) const { return test::asSessionUser(command); }

void KdeSession::handOver(const QString& path) const { handOverToSessionUser(path); }

QProcess& KdeSession::startClient(const QStringList& command, const QProcessEnvironment& environment,
                                  const QString& logName) {
    return bus_->start(command, logName, environment);
}

void KdeSession::type(const QString& keyLanguage) {
    // installKeyboard() swaps the process-wide keyboard and returns the one it replaced; the
    // session's keyboard is taken back before any throw, so a failed typing never leaves it
    // installed.
    std::unique_ptr<platform::Keyboard> previous = platform::installKeyboard(std::move(keyboard_));
    const bool typed = autofill::SendKeyString(keyLanguage, false);
    keyboard_ = platform::installKeyboard(std::move(previous));
    if (!typed) throw std::runtime_error("cannot type " + keyLanguage.toStdString());
}

void KdeSession::click(QPoint at) { pointer_->click(at); }

std::optional<KdeSession::Activation> KdeSession::lastActivation() const {
    const QString log = this->log(QStringLiteral("kwin"));
    // The last line found is KWin's latest state.
    const qsizetype at = log.lastIndexOf(kActivePrefix);
    if (at < 0) return std::nullopt;
    const qsizetype end = log.indexOf(u'\n', at);
    // The line runs to its newline, or to the end of the log when it has none.
    const QString line = log.mid(at + kActivePrefix.size(), end < 0 ? -1 : end - at - kActivePrefix.size());
    const QStringList parts = line.split(u' ');
    // "tessavo-active: " with nothing after it means no window is active: an Activation with an
    // empty caption and rectangle, unlike nullopt, which means no line yet.
    if (parts.size() < 5) return Activation{};
    // Captions may hold spaces, so everything after the four numbers is rejoined: "0 0 640 480 My
    // editor" gives caption "My editor" and rectangle 0,0 640x480.
    return Activation{parts.mid(4).join(u' '),
                      QRect(parts[0].toInt(), parts[1].toInt(), parts[2].toInt(), parts[3].toInt())};
}

QString KdeSession::activeCaption() const {
    const std::optional<Activation> active = lastActivation();
    return active ? active->caption : QString();
}

bool KdeSession::waitForActive(const QString& caption) const {
    // Polls KWin's log through lastActivation() until the caption matches or waitUntil gives up.
    return waitUntil([&] { return activeCaption() == caption; });
}

std::optional<QRect> KdeSession::activeContentRect(const QString& caption) const {
    const std::optional<Activation> active = lastActivation();
    // nullopt as well while a window of another caption is active.
    if (!active || active->caption != caption) return std::nullopt;
    return active->content;
}

QStringList KdeSession::globalShortcuts(const QString& component) const {
    const QDBusMessage reply = bus().call(QDBusMessage::createMethodCall(
        QStringLiteral("org.kde.kglobalaccel"), QStringLiteral("/component/") + component,
        QStringLiteral("org.kde.kglobalaccel.Component"), QStringLiteral("allShortcutInfos")));
    QStringList shortcuts;
    // An unknown component or an absent service gives an empty list.
    if (reply.type() != QDBusMessage::ReplyMessage) return shortcuts;
    // a(ssssssaiai): the id, five names, the keys in use and the default keys.
    const QDBusArgument infos = reply.arguments().value(0).value<QDBusArgument>();
    infos.beginArray();
    while (!infos.atEnd()) {
        QString id;
        QString ignored;
        QList<int> keys;
        QList<int> defaultKeys;
        infos.beginStructure();
        // Each field is read in order, as the signature lays them out, so that the next structure
        // starts where it should.
        infos >> id >> ignored >> ignored >> ignored >> ignored >> ignored >> keys >> defaultKeys;
        infos.endStructure();
        QStringList named;
        for (const int key : keys) {
            // Each Qt key code becomes portable text, so a line reads like "id Meta+E,Ctrl+F1",
            // keys in use only.
            named << QKeySequence(QKeyCombination::fromCombined(key)).toString(QKeySequence::PortableText);
        }
        shortcuts << id + u' ' + named.join(u',');
    }
    infos.endArray();
    return shortcuts;
}

// The names are those the programs were started under through the bus, such as "kwin".
QString KdeSession::log(const QString& name) const { return bus_->log(name); }

}  // namespace tessavo::test
