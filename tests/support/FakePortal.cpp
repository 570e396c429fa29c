/*
 * Starts a private dbus-daemon, reads the address it prints, starts the fake portal program on
 * that bus with the offers as arguments and waits for its "ready" line, then connects this process
 * to the bus under a name of its own. Every query and command after that is one method call on the
 * fake's control object through control(), which throws on any answer that is not a reply. The
 * destructor drops the connection and kills the fake before the daemon.
 */
#include "tests/support/FakePortal.h"

#include <QDBusMessage>
#include <QProcessEnvironment>
#include <atomic>
#include <stdexcept>

namespace tessavo::test {
namespace {

// Limit in milliseconds for each wait: a start, or each chunk of output up to a full line.
constexpr int kStartMilliseconds = 30000;

// A distinct name per instance, since QDBusConnection::connectToBus gives back the existing
// connection for a name already in use.
QString connectionName() {
    static std::atomic<int> counter{0};
    return QStringLiteral("tessavo-test-portal-%1").arg(++counter);
}

}  // namespace

FakePortal::FakePortal(Offers offers) : offers_(offers), connectionName_(connectionName()) {
    // The fake is not started when the bus is not up.
    running_ = startBus() && startPortal(offers);
    if (running_) bus_ = QDBusConnection::connectToBus(QString::fromUtf8(address_), connectionName_);
    running_ = running_ && bus_.isConnected();
    if (!running_) {
        // The name is dropped so a failed connection does not stay registered under it.
        QDBusConnection::disconnectFromBus(connectionName_);
        throw std::runtime_error("the private bus with the fake portal did not come up");
    }
}

FakePortal::~FakePortal() {
    QDBusConnection::disconnectFromBus(connectionName_);
    // The fake goes before the daemon whose bus it uses; both are killed without a SIGTERM first.
    for (QProcess* process : {&portal_, &daemon_}) {
        process->kill();
        process->waitForFinished();
    }
}

bool FakePortal::startBus() {
    daemon_.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    if (!daemon_.waitForStarted(kStartMilliseconds)) return false;
    // Output may come in pieces, so the wait repeats until a whole line is there, each wait up to
    // 30 seconds.
    while (!daemon_.canReadLine()) {
        if (!daemon_.waitForReadyRead(kStartMilliseconds)) return false;
    }
    address_ = daemon_.readLine().trimmed();
    // An empty address counts as a failed start.
    return !address_.isEmpty();
}

bool FakePortal::startPortal(const Offers& offers) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromUtf8(address_));
    portal_.setProcessEnvironment(environment);
    // The fake's errors go to the test's own error output while its standard output is read here
    // for the ready line.
    portal_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList arguments;
    if (!offers.remoteDesktop) arguments << QStringLiteral("--without-remote-desktop");
    if (!offers.globalShortcuts) arguments << QStringLiteral("--without-global-shortcuts");
    // The version is always passed: Offers{} gives just "--remote-desktop-version 1", with neither
    // --without flag.
    arguments << QStringLiteral("--remote-desktop-version") << QString::number(offers.remoteDesktopVersion);
    portal_.start(QStringLiteral(TESSAVO_FAKE_PORTAL), arguments);
    if (!portal_.waitForStarted(kStartMilliseconds)) return false;
    while (!portal_.canReadLine()) {
        if (!portal_.waitForReadyRead(kStartMilliseconds)) return false;
    }
    // The first line must be exactly "ready" once surrounding whitespace is trimmed.
    return portal_.readLine().trimmed() == "ready";
}

QDBusMessage FakePortal::control(const QString& method, const QVariantList& arguments) {
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.portal.Desktop"),
                                                       QStringLiteral("/org/tessavo/FakePortal"),
                                                       QStringLiteral("org.tessavo.FakePortal"), method);
    call.setArguments(arguments);
    // The call blocks until an answer comes; an error message or a timeout is not a ReplyMessage
    // and throws with its message.
    const QDBusMessage reply = bus_.call(call);
    if (reply.type() != QDBusMessage::ReplyMessage)
        throw std::runtime_error("the fake portal's " + method.toStdString() + ": " +
                                 reply.errorMessage().toStdString());
    return reply;
}

QStringList FakePortal::log() { return control(QStringLiteral("Log")).arguments().value(0).toStringList(); }

QStringList FakePortal::logOf(const QString& prefix) {
    QStringList lines = log();
    // Only lines that start with the prefix stay, in their order: "keysym" keeps "keysym 0x61
    // down".
    lines.removeIf([&](const QString& line) { return !line.startsWith(prefix); });
    return lines;
}

std::chrono::steady_clock::time_point FakePortal::lastKeyTime() {
    const qint64 nanoseconds = control(QStringLiteral("LastKeyTime")).arguments().value(0).toLongLong();
    // The fake answers in nanoseconds since the steady clock's epoch; a missing argument gives 0,
    // the epoch itself.
    return std::chrono::steady_clock::time_point(std::chrono::nanoseconds(nanoseconds));
}

// The code travels as a D-Bus uint32 inside the variant list.
void FakePortal::setStartAnswer(uint code) { control(QStringLiteral("SetStartAnswer"), {code}); }

void FakePortal::use(const QString& shortcutId) { control(QStringLiteral("Use"), {shortcutId}); }

void FakePortal::press(const QString& shortcutId) { control(QStringLiteral("Press"), {shortcutId}); }

void FakePortal::failKeys() { control(QStringLiteral("FailKeys")); }

void FakePortal::failStarts(uint count) { control(QStringLiteral("FailStarts"), {count}); }

void FakePortal::endRemoteDesktop() { control(QStringLiteral("EndRemoteDesktop")); }

}  // namespace tessavo::test
