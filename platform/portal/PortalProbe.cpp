/*
 * Reads an interface's version property from the desktop portal through a blocking Properties.Get
 * call, waiting at most five seconds. A missing bus, an error reply or an empty reply all count as
 * version 0. The offers functions turn the version into yes when it is 1 or more, and the session
 * variants ask the session bus only when one is known.
 */
#include "platform/portal/PortalProbe.h"

#include <QDBusMessage>
#include <QDBusVariant>

#include "platform/base/Logging.h"
#include "platform/base/SessionBus.h"
#include "platform/portal/PortalRequest.h"

namespace tessavo::platform {
namespace {

// The bus may first have to start the portal, which takes a moment on a fresh login.
constexpr int kProbeTimeoutMilliseconds = 5000;

}  // namespace

bool portalOffers(const QDBusConnection& bus, const QString& interface) { return portalVersion(bus, interface) >= 1; }

uint portalVersion(const QDBusConnection& bus, const QString& interface) {
    if (!bus.isConnected()) return 0;
    QDBusMessage get =
        QDBusMessage::createMethodCall(QLatin1String(portal::kService), QLatin1String(portal::kObjectPath),
                                       QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    // Properties.Get takes the interface name first and then the property name.
    get << interface << QStringLiteral("version");
    const QDBusMessage reply = bus.call(get, QDBus::Block, kProbeTimeoutMilliseconds);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        qCDebug(lcPlatform) << "the desktop portal offers no" << interface << ":" << reply.errorName();
        return 0;
    }
    // The value comes wrapped in a variant; one that is not a number reads as 0, so it counts as
    // not offered.
    const uint version = reply.arguments().constFirst().value<QDBusVariant>().variant().toUInt();
    qCDebug(lcPlatform) << "the desktop portal offers" << interface << "version" << version;
    return version;
}

bool sessionPortalOffers(const QString& interface) { return sessionPortalVersion(interface) >= 1; }

uint sessionPortalVersion(const QString& interface) {
    return sessionBusKnown() ? portalVersion(QDBusConnection::sessionBus(), interface) : 0;
}

}  // namespace tessavo::platform
