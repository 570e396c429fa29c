/*
 * Tells the session's kind from three environment variables, asks the session bus and compositor
 * what they offer only when that kind is Wayland, and picks the fill path from both. chosenSession
 * runs this chain once and keeps the result for the process's life. chosenFillPath and the offers
 * it holds are read from that cache.
 */
#include "platform/session/SessionKind.h"

#include "platform/base/Logging.h"
#include "platform/portal/PortalProbe.h"
#include "platform/wayland/WaylandKeyboard.h"

namespace tessavo::platform {

SessionEnvironment SessionEnvironment::current() {
    return {qEnvironmentVariable("XDG_SESSION_TYPE"), qEnvironmentVariable("WAYLAND_DISPLAY"),
            qEnvironmentVariable("DISPLAY")};
}

SessionKind sessionKindOf(const SessionEnvironment& environment) {
    // Trimmed and lower-cased, so " X11 " counts as x11; checked before the Wayland display, so a
    // nested compositor stays X11.
    const QString type = environment.sessionType.trimmed().toLower();
    if (type == QLatin1String("x11")) return SessionKind::X11;
    if (!environment.waylandDisplay.isEmpty() || type == QLatin1String("wayland")) return SessionKind::Wayland;
    if (!environment.display.isEmpty()) return SessionKind::X11;
    return SessionKind::None;
}

FillPath chooseFillPath(SessionKind session, const WaylandOffers& offers) {
    switch (session) {
        case SessionKind::Wayland:
            // The virtual keyboard wins over the portal: offers {true, 2} give WaylandWlroots.
            if (offers.virtualKeyboard) return FillPath::WaylandWlroots;
            if (offers.portalRemoteDesktopVersion >= 1) return FillPath::WaylandPortal;
            return FillPath::None;
        case SessionKind::X11:
        // No display named still takes the X11 path.
        case SessionKind::None:  // our windows need an X display anyway: as before
            break;
    }
    return FillPath::X11;
}

WaylandOffers probeWaylandOffers() {
    WaylandOffers offers;
    offers.virtualKeyboard = waylandOffersVirtualKeyboard();
    offers.portalRemoteDesktopVersion = sessionPortalVersion(QStringLiteral("org.freedesktop.portal.RemoteDesktop"));
    return offers;
}

bool canType(FillPath path) { return path != FillPath::None; }

const char* fillPathName(FillPath path) {
    switch (path) {
        case FillPath::X11:
            return "X11";
        case FillPath::WaylandWlroots:
            return "Wayland virtual keyboard";
        case FillPath::WaylandPortal:
            return "Wayland desktop portal";
        case FillPath::None:
            break;
    }
    return "none";
}

const ChosenSession& chosenSession() {
    // A function-local static: built once, at the first call, so later changes to the environment
    // are never seen.
    static const ChosenSession chosen = [] {
        const SessionKind session = sessionKindOf(SessionEnvironment::current());
        // Other kinds keep the default offers, so their portal version reads 0.
        const WaylandOffers offers = session == SessionKind::Wayland ? probeWaylandOffers() : WaylandOffers{};
        const FillPath path = chooseFillPath(session, offers);
        qCDebug(lcAutofill, "fill path: %s", fillPathName(path));
        return ChosenSession{path, offers};
    }();
    return chosen;
}

FillPath chosenFillPath() { return chosenSession().path; }

}  // namespace tessavo::platform
