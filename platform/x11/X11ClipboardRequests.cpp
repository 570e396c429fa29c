#include "platform/x11/X11ClipboardRequests.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>

#include "platform/x11/X11Display.h"

// Xlib defines macros (Bool, Status) that clash with Qt: it comes after the Qt headers.
#include <X11/Xlib.h>
#include <xcb/xproto.h>

namespace tessavo::platform {

X11ClipboardRequests::X11ClipboardRequests() {
    Display* const display = x11Display();
    if (!display) return;
    clipboardAtom_ = static_cast<std::uint32_t>(XInternAtom(display, "CLIPBOARD", False));
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11ClipboardRequests::~X11ClipboardRequests() {
    if (clipboardAtom_ != 0 && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool X11ClipboardRequests::nativeEventFilter(const QByteArray& eventType, void* message, qintptr* /*result*/) {
    if (eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7F) != XCB_SELECTION_REQUEST) return false;
    if (static_cast<const xcb_selection_request_event_t*>(message)->selection != clipboardAtom_) return false;
    ++seen_;
    // Qt answers the request once this returns, before the loop's exec comes back.
    if (waiting_) waiting_->quit();
    return false;
}

bool X11ClipboardRequests::waitForRequestAfter(std::uint64_t seen, std::chrono::milliseconds limit) {
    if (clipboardAtom_ == 0) return false;
    if (seen_ == seen) {
        QEventLoop loop;
        QTimer::singleShot(limit, &loop, &QEventLoop::quit);
        waiting_ = &loop;
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        waiting_ = nullptr;
    }
    // The answer goes out now, not at the next turn of the event loop.
    XFlush(x11Display());
    return seen_ != seen;
}

void X11ClipboardRequests::serveUntilQuiet(std::chrono::milliseconds quiet, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    for (auto now = std::chrono::steady_clock::now(); now < end; now = std::chrono::steady_clock::now()) {
        const auto rest = std::chrono::duration_cast<std::chrono::milliseconds>(end - now);
        if (!waitForRequestAfter(seen_, std::min(quiet, rest))) return;
    }
}

}  // namespace tessavo::platform
