#include "platform/session/SessionBackends.h"

#include <memory>

#include "platform/base/Error.h"
#include "platform/base/Logging.h"
#include "platform/desktop/Clipboard.h"
#include "platform/keyboard/DesktopShortcuts.h"
#include "platform/keyboard/FocusedWindow.h"
#include "platform/keyboard/GlobalHotkeys.h"
#include "platform/keyboard/Keyboard.h"
#include "platform/portal/PortalKeyboard.h"
#include "platform/portal/PortalShortcuts.h"
#include "platform/session/SessionKind.h"
#include "platform/session/WaylandSessionClipboard.h"
#include "platform/wayland/WaylandKeyboard.h"
#include "platform/x11/X11Clipboard.h"
#include "platform/x11/X11Display.h"
#include "platform/x11/X11FocusedWindow.h"
#include "platform/x11/X11Hotkeys.h"
#include "platform/x11/X11Keyboard.h"

namespace tessavo::platform {
namespace {

// Without a display server that has system-wide hotkeys nothing can be registered.
class NoHotkeys final : public GlobalHotkeys {
public:
    HotkeyRegistration registerHotKey(int, unsigned, std::uint8_t, Receiver) override {
        return HotkeyRegistration::NoHotkeys;
    }
    bool unregisterHotKey(int) override { return false; }
    void endHotkeyGrab() override {}
    bool available() const override { return false; }
};

// A desktop without shortcuts for us: the fill command bound to the desktop's own keys is the way.
class NoDesktopShortcuts final : public DesktopShortcuts {
public:
    void bind(const std::vector<Shortcut>&, Receiver) override {}
};

// Where the program's windows are not on X11 no other program's window can be told.
class UnknownFocus final : public FocusedWindow {
public:
    std::optional<WindowClass> focusedWindowClass() override { return std::nullopt; }
};

std::unique_ptr<Keyboard> sessionKeyboard() {
    switch (chosenFillPath()) {
        case FillPath::WaylandWlroots:
            return WaylandKeyboard::connect();
        case FillPath::WaylandPortal:
            return makePortalKeyboard(chosenSession().offers.portalRemoteDesktopVersion);
        case FillPath::X11:
        case FillPath::None:
            break;
    }
    return std::make_unique<X11Keyboard>();
}

// A desktop whose compositor offers data control (wlroots, KWin) takes the copy there: KWin lets an
// Xwayland program set the desktop's clipboard only while one of its windows has the focus, which
// the program's has not when a fill pastes into another window.
std::unique_ptr<Clipboard> sessionClipboard() {
    const FillPath path = chosenFillPath();
    if (path == FillPath::WaylandWlroots || path == FillPath::WaylandPortal) {
        try {
            return std::make_unique<WaylandSessionClipboard>();
        } catch (const Error&) {
            // warned: without data control the copy goes where Qt puts it
        }
    }
    return std::make_unique<X11Clipboard>(sessionKindOf(SessionEnvironment::current()) == SessionKind::Wayland);
}

std::unique_ptr<GlobalHotkeys> sessionHotkeys() {
    // The grabs go to the display the program's windows are on.
    if (const std::string display = x11DisplayName(); !display.empty()) {
        try {
            return std::make_unique<X11Hotkeys>(display.c_str());
        } catch (const Error& error) {
            qCWarning(lcPlatform, "no global hotkeys, auto-fill cannot be started by a key: %s", error.what());
            return std::make_unique<NoHotkeys>();
        }
    }
    qCWarning(lcPlatform, "no global hotkeys: the program does not run on an X11 display");
    return std::make_unique<NoHotkeys>();
}

std::unique_ptr<DesktopShortcuts> sessionDesktopShortcuts() {
    if (chosenFillPath() == FillPath::WaylandPortal) {
        if (auto shortcuts = makePortalShortcuts()) return shortcuts;
        qCDebug(lcPlatform, "the desktop portal has no global shortcuts: the fill command is the way");
    }
    return std::make_unique<NoDesktopShortcuts>();
}

std::unique_ptr<FocusedWindow> sessionFocusedWindow() {
    if (x11Display()) return std::make_unique<X11FocusedWindow>();
    return std::make_unique<UnknownFocus>();
}

}  // namespace

void installSessionBackends() {
    keyboardSlot().choose(&sessionKeyboard);
    clipboardSlot().choose(&sessionClipboard);
    globalHotkeysSlot().choose(&sessionHotkeys);
    desktopShortcutsSlot().choose(&sessionDesktopShortcuts);
    focusedWindowSlot().choose(&sessionFocusedWindow);
}

void prepareKeyboard() {
    // The portal's keyboard asks the desktop for permission: once for the program's life, at
    // start rather than in the middle of the first fill.
    const FillPath path = chosenFillPath();
    if (path != FillPath::WaylandWlroots && path != FillPath::WaylandPortal) return;
    try {
        keyboard();
    } catch (const Error&) {
        // Logged where it failed; the first fill tries again and shows the reason.
    }
}

}  // namespace tessavo::platform
