// The session the program starts in and the fill path chosen for it, from the environment.
#include <gtest/gtest.h>

#include "platform/session/SessionKind.h"

namespace tessavo::platform {
namespace {

// Each case pairs one set of the three variables with the session kind sessionKindOf must report
// for it.
struct SessionCase {
    SessionEnvironment environment;  // XDG_SESSION_TYPE, WAYLAND_DISPLAY, DISPLAY
    SessionKind kind;
};

// The table fixes the precedence: a type of "x11" wins even over a set WAYLAND_DISPLAY, as in
// {"x11","wayland-1",":1"}; otherwise a set WAYLAND_DISPLAY or a type of "wayland" in any letter
// case gives Wayland; a type such as "tty" counts as unknown, so DISPLAY decides, giving X11 with
// ":0" and None with nothing set.
TEST(SessionKind, TheEnvironmentTellsTheSession) {
    const SessionCase cases[] = {
        {{"", "", ":0"}, SessionKind::X11},
        {{"x11", "", ":0"}, SessionKind::X11},
        {{"x11", "", ""}, SessionKind::X11},
        {{"x11", "wayland-1", ":1"}, SessionKind::X11},   // a compositor nested in an X session
        {{"", "wayland-0", ":0"}, SessionKind::Wayland},  // Xwayland beside it
        {{"", "wayland-0", ""}, SessionKind::Wayland},
        {{"wayland", "", ":0"}, SessionKind::Wayland},
        {{"wayland", "wayland-0", ":0"}, SessionKind::Wayland},
        {{"Wayland", "", ""}, SessionKind::Wayland},
        {{"tty", "", ":0"}, SessionKind::X11},
        {{"tty", "", ""}, SessionKind::None},
        {{"", "", ""}, SessionKind::None},
    };
    // One test runs every case, so a failure can only be told apart by the message, which prints
    // all three inputs.
    for (const SessionCase& c : cases) {
        const SessionEnvironment& e = c.environment;
        EXPECT_EQ(sessionKindOf(e), c.kind)
            << "XDG_SESSION_TYPE=" << e.sessionType.toStdString()
            << " WAYLAND_DISPLAY=" << e.waylandDisplay.toStdString() << " DISPLAY=" << e.display.toStdString();
    }
}

// With no offers, an unknown session still falls back to the X11 path, while Wayland gets None,
// the only path canType rejects.
TEST(SessionKind, OnlyAWaylandSessionWithoutABackendHasNothingToTypeWith) {
    EXPECT_EQ(chooseFillPath(SessionKind::X11), FillPath::X11);
    EXPECT_EQ(chooseFillPath(SessionKind::None), FillPath::X11);
    EXPECT_EQ(chooseFillPath(SessionKind::Wayland), FillPath::None);
    EXPECT_TRUE(canType(FillPath::X11));
    EXPECT_TRUE(canType(FillPath::WaylandWlroots));
    EXPECT_TRUE(canType(FillPath::WaylandPortal));
    EXPECT_FALSE(canType(FillPath::None));
}

// On Wayland the virtual keyboard is preferred over the portal, so {true,1} gives WaylandWlroots;
// without it, any portal version above 0 gives WaylandPortal, and version 0 gives None. X11 and
// None sessions take the X11 path whatever is offered.
TEST(SessionKind, AWaylandSessionTypesWithWhatItOffers) {
    struct Case {
        SessionKind session;
        WaylandOffers offers;  // virtual keyboard, the version of the portal's RemoteDesktop
        FillPath path;
    };
    const Case cases[] = {
        {SessionKind::Wayland, {false, 0}, FillPath::None},
        {SessionKind::Wayland, {false, 1}, FillPath::WaylandPortal},
        {SessionKind::Wayland, {false, 2}, FillPath::WaylandPortal},
        {SessionKind::Wayland, {true, 0}, FillPath::WaylandWlroots},
        {SessionKind::Wayland, {true, 1}, FillPath::WaylandWlroots},  // the compositor's own keyboard first
        {SessionKind::X11, {true, 1}, FillPath::X11},                 // X11 sessions type as always
        {SessionKind::None, {false, 1}, FillPath::X11},
    };
    for (const Case& c : cases) {
        // fillPathName serves only the failure message, naming the path that was expected.
        EXPECT_EQ(chooseFillPath(c.session, c.offers), c.path)
            << fillPathName(c.path) << " expected; virtual keyboard " << c.offers.virtualKeyboard
            << ", portal RemoteDesktop version " << c.offers.portalRemoteDesktopVersion;
    }
}

}  // namespace
}  // namespace tessavo::platform
