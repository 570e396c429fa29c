/*
 * Starts a headless sway compositor with Xwayland, as the session user, in its own temporary
 * folder. Tests can run clients in it, query its window tree through swaymsg, type through a
 * virtual keyboard and click through a pointer. The constructor writes a config whose exec line
 * dumps the session's environment to session.env. waitUntilUp reads the display and socket names
 * from that dump, and clientEnvironment hands them on to clients. The keyboard and pointer are
 * made only once the compositor is up, and the destructor stops every started client before the
 * compositor.
 */
#include "tests/support/SwaySession.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>
#include <functional>
#include <stdexcept>

#include "autofill/Unit_SendKey.h"
#include "platform/wayland/WaylandKeyboard.h"
#include "platform/wayland/WaylandVirtualKeyboard.h"
#include "tests/support/SessionUser.h"
#include "tests/support/WaitUntil.h"

namespace tessavo::test {
namespace {

// Throws when the file cannot be opened or not every byte is written, so a partial config never
// reaches sway.
void writeFile(const QString& path, const QByteArray& text) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

// Depth first, the first node the predicate accepts.
std::optional<QJsonObject> findNode(const QJsonObject& node, const std::function<bool(const QJsonObject&)>& accept) {
    if (accept(node)) return node;
    // Tiled children are searched before floating ones, and each child's whole subtree before the
    // next child.
    for (const char* children : {"nodes", "floating_nodes"}) {
        for (const QJsonValue child : node.value(QLatin1String(children)).toArray()) {
            if (auto found = findNode(child.toObject(), accept)) return found;
        }
    }
    return std::nullopt;
}

// Missing fields read as 0, so a value without a rect gives an empty rect at the origin.
QRect rectOf(const QJsonValue& value) {
    const QJsonObject rect = value.toObject();
    return {rect.value("x").toInt(), rect.value("y").toInt(), rect.value("width").toInt(),
            rect.value("height").toInt()};
}

}  // namespace

// Only looks for a sway executable on the PATH; nothing is started.
bool SwaySession::available() { return !QStandardPaths::findExecutable(QStringLiteral("sway")).isEmpty(); }

SwaySession::SwaySession(const Options& options) {
    // The config, the log and the environment dump all live under dir_, so without it nothing
    // further can work.
    if (!dir_.isValid()) throw std::runtime_error("no temporary directory for sway");
    for (const QString& folder : {runtimeDir(), sharedDir()}) {
        if (!QDir().mkpath(folder)) throw std::runtime_error("cannot make " + folder.toStdString());
    }
    // A runtime directory is its user's alone.
    QFile::setPermissions(runtimeDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Sway writes this file only when it runs the config's exec line, once it is up; waitUntilUp
    // builds the same path and polls it.
    const QString environmentFile = dir_.path() + QStringLiteral("/session.env");
    // The layout given here matches the keymap built for the virtual keyboard below, so typed keys
    // give the same characters in sway.
    QStringList config = {
        QStringLiteral("xwayland enable"),
        QStringLiteral("input type:keyboard xkb_layout %1").arg(options.keyboardLayout),
        QStringLiteral("exec env > %1").arg(environmentFile),
    };
    config += options.configLines;
    writeFile(dir_.path() + QStringLiteral("/config"), config.join(u'\n').toUtf8() + '\n');
    // The folder and config become the session user's, so sway running as that user can read the
    // config and its exec can write session.env.
    handOver(dir_.path());

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Variables of any desktop the tests themselves run in are dropped, so sway cannot connect to
    // that one instead.
    for (const char* name :
         {"WAYLAND_DISPLAY", "DISPLAY", "SWAYSOCK", "DBUS_SESSION_BUS_ADDRESS", "XDG_SESSION_TYPE"}) {
        environment.remove(QString::fromLatin1(name));
    }
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir());
    environment.insert(QStringLiteral("HOME"), dir_.path());
    // With the headless backend, the pixman software renderer and no input devices, sway needs no
    // screen, GPU or real input.
    environment.insert(QStringLiteral("WLR_BACKENDS"), QStringLiteral("headless"));
    environment.insert(QStringLiteral("WLR_RENDERER"), QStringLiteral("pixman"));
    environment.insert(QStringLiteral("WLR_LIBINPUT_NO_DEVICES"), QStringLiteral("1"));
    sway_.setProcessEnvironment(environment);
    // Sway's output and errors both go to sway.log, which waitUntilUp puts into its exception when
    // sway does not come up.
    sway_.setProcessChannelMode(QProcess::MergedChannels);
    sway_.setStandardOutputFile(dir_.path() + QStringLiteral("/sway.log"));
    const QStringList command = asSessionUser({QStringLiteral("sway"), QStringLiteral("-c"), dir_.path() + "/config"});
    sway_.start(command.front(), command.mid(1));
    if (!sway_.waitForStarted()) throw std::runtime_error("sway does not start");
    // Blocks until session.env lists DISPLAY and SWAYSOCK, and throws otherwise.
    waitUntilUp();
    // The user's keyboard: made now, so that it is the seat's keyboard before any program
    // starts, and has sent a key before the first one that counts.
    const QByteArray socket = waylandSocket().toLocal8Bit();
    // The keymap uses the same layout as the config's xkb_layout line.
    keyboard_ = std::make_unique<platform::WaylandKeyboard>(
        platform::WaylandKeymap::fromNames({"", "", options.keyboardLayout.toStdString(), "", ""}),
        std::make_unique<platform::WaylandVirtualKeyboard>(socket.constData()));
    keyboard_->beginTyping();
    // Shift down and up changes no text, so this first key leaves nothing typed anywhere.
    keyboard_->keybdEvent(platform::vk::Shift, 0, 0);
    keyboard_->keybdEvent(platform::vk::Shift, 0, platform::KeyEventKeyUp);
    keyboard_->endTyping();
    // The user's mouse, there before any program asks the seat for one.
    pointer_ = std::make_unique<WaylandPointer>(waylandSocket(), rectOf(tree().value("rect")).size());
}

void SwaySession::type(const QString& keyLanguage) {
    // installKeyboard returns the keyboard it replaces: the session's keyboard goes in for
    // SendKeyString, and swapping back returns it to keyboard_, so the next type() can do the
    // same. keyboard_ is empty in between.
    std::unique_ptr<platform::Keyboard> previous = platform::installKeyboard(std::move(keyboard_));
    const bool typed = autofill::SendKeyString(keyLanguage, false);
    keyboard_ = platform::installKeyboard(std::move(previous));
    // The previous keyboard is already back in place when this throws.
    if (!typed) throw std::runtime_error("cannot type " + keyLanguage.toStdString());
}

void SwaySession::waitUntilUp() {
    const QString environmentFile = dir_.path() + QStringLiteral("/session.env");
    const std::optional<QProcessEnvironment> session =
        waitForSessionEnvironment(sway_, environmentFile, {QStringLiteral("DISPLAY"), QStringLiteral("SWAYSOCK")});
    if (!session) {
        QFile log(dir_.path() + QStringLiteral("/sway.log"));
        log.open(QIODevice::ReadOnly);
        throw std::runtime_error("sway did not come up: " + log.readAll().toStdString());
    }
    waylandDisplay_ = session->value(QStringLiteral("WAYLAND_DISPLAY"));
    xDisplay_ = session->value(QStringLiteral("DISPLAY"));
    swaySocket_ = session->value(QStringLiteral("SWAYSOCK"));
}

SwaySession::~SwaySession() {
    // Clients stop before sway, each getting 5 s after SIGTERM before it is killed and waited for
    // again.
    for (const auto& client : clients_) {
        client->terminate();
        if (!client->waitForFinished(5000)) client->kill();
        client->waitForFinished(5000);
    }
    sway_.terminate();
    // Sway gets 10 s to end on its own before it is killed.
    if (!sway_.waitForFinished(10000)) sway_.kill();
    sway_.waitForFinished(5000);
}

QProcessEnvironment SwaySession::clientEnvironment() const {
    // Starts from sway's own environment and drops the wlroots settings, which are only for the
    // compositor.
    QProcessEnvironment environment = sway_.processEnvironment();
    for (const char* name : {"WLR_BACKENDS", "WLR_RENDERER", "WLR_LIBINPUT_NO_DEVICES"}) {
        environment.remove(QString::fromLatin1(name));
    }
    environment.insert(QStringLiteral("WAYLAND_DISPLAY"), waylandDisplay_);
    environment.insert(QStringLiteral("DISPLAY"), xDisplay_);
    environment.insert(QStringLiteral("SWAYSOCK"), swaySocket_);
    // Set back here, having been removed from sway's environment, so clients see a Wayland
    // session.
    environment.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    return environment;
}

QStringList SwaySession::asSessionUser(const QStringList& command) const { return test::asSessionUser(command); }

void SwaySession::handOver(const QString& path) const { handOverToSessionUser(path); }

QProcess& SwaySession::startClient(const QStringList& command, const QProcessEnvironment& environment) {
    // Each QProcess stays owned by clients_ until the destructor, so the returned reference
    // remains valid while the vector grows.
    auto& client = clients_.emplace_back(std::make_unique<QProcess>());
    const QStringList full = asSessionUser(command);
    client->setProcessEnvironment(environment);
    client->setProcessChannelMode(QProcess::MergedChannels);
    client->start(full.front(), full.mid(1));
    if (!client->waitForStarted()) throw std::runtime_error("cannot start " + command.join(u' ').toStdString());
    return *client;
}

// Runs as the session user in the client environment, to its end or kPatience.
ProgramRun SwaySession::run(const QStringList& command) const { return runAsSessionUser(command, clientEnvironment()); }

bool SwaySession::command(const QString& text) const {
    const ProgramRun reply = run({QStringLiteral("swaymsg"), text});
    // swaymsg can exit with 0 yet report a failed command in its JSON reply; the text match
    // catches that case.
    return reply.exitCode == 0 && !reply.standardOutput.contains("\"success\": false");
}

QJsonObject SwaySession::tree() const {
    const ProgramRun reply =
        run({QStringLiteral("swaymsg"), QStringLiteral("-r"), QStringLiteral("-t"), QStringLiteral("get_tree")});
    // Without a JSON object in the output the result is empty, so searches in it find nothing.
    return QJsonDocument::fromJson(reply.standardOutput).object();
}

QString SwaySession::focusedTitle() const {
    // The first focused node, depth first; an empty title when there is none.
    const auto focused = findNode(tree(), [](const QJsonObject& node) { return node.value("focused").toBool(); });
    return focused ? focused->value("name").toString() : QString();
}

bool SwaySession::waitForFocus(const QString& title) const {
    // Rereads the whole tree on every poll until kPatience.
    return waitUntil([&] { return focusedTitle() == title; });
}

std::optional<QRect> SwaySession::contentRect(const QString& title) const {
    const auto window = findNode(tree(), [&](const QJsonObject& node) {
        // Requiring window_rect and a con or floating_con type skips workspaces and outputs that
        // may bear the same name.
        return node.value("name").toString() == title && node.contains("window_rect") &&
               (node.value("type") == "con" || node.value("type") == "floating_con");
    });
    if (!window) return std::nullopt;
    const QRect frame = rectOf(window->value("rect"));
    // window_rect is relative to the node's rect: a frame at (10,20) with window_rect
    // (2,24,800,600) gives content at (12,44,800,600).
    return rectOf(window->value("window_rect")).translated(frame.topLeft());
}

// Takes output coordinates, as contentRect gives them.
void SwaySession::click(const QPoint& at) { pointer_->click(at); }

}  // namespace tessavo::test
