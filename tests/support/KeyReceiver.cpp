/*
 * Opens a connection of its own to the X server, makes and maps a window that takes key presses
 * and releases, then hands the connection to a background thread that records each key event in a
 * KeyTrail together with its arrival time. The waiting methods block on the condition variable
 * until the trail meets a test and every key is up. They return the time of the last recorded
 * event. `mutex_` guards the trail, the time and the stop flag. The destructor must stop and join
 * the thread before it closes the connection.
 */
#include "tests/support/KeyReceiver.h"

#include <poll.h>

#include <stdexcept>

// Xlib's macros come after every other header.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace tessavo::test {

KeyReceiver::KeyReceiver(const std::string& display, const QString& title) : display_(XOpenDisplay(display.c_str())) {
    if (display_ == nullptr) throw std::runtime_error("cannot open the X display " + display);
    const int screen = DefaultScreen(display_);
    window_ = XCreateSimpleWindow(display_, RootWindow(display_, screen), 0, 0, 400, 100, 0,
                                  BlackPixel(display_, screen), WhitePixel(display_, screen));
    const QByteArray name = title.toUtf8();
    // Sets the window's name and icon name to the title in UTF-8, so the window can be found by
    // its title.
    Xutf8SetWMProperties(display_, window_, name.constData(), name.constData(), nullptr, 0, nullptr, nullptr, nullptr);
    XSelectInput(display_, window_, KeyPressMask | KeyReleaseMask);
    XMapRaised(display_, window_);
    // Waits until the server has made and mapped the window, so it exists before the thread starts
    // reading events.
    XSync(display_, False);
    // From here on only the receiving thread uses the connection.
    thread_ = std::thread([this] { receive(); });
}

KeyReceiver::~KeyReceiver() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    // The join must come before XCloseDisplay, because until then the thread still uses the
    // connection.
    thread_.join();
    XCloseDisplay(display_);
}

void KeyReceiver::receive() {
    pollfd connection{ConnectionNumber(display_), POLLIN, 0};
    while (true) {
        {
            const std::lock_guard lock(mutex_);
            if (stopping_) return;
        }
        // Rather than block in XNextEvent, this waits at most 20 ms on the socket, so the stop
        // flag is checked at least every 20 ms even with no events.
        if (XPending(display_) == 0) {
            poll(&connection, 1, 20);
            continue;
        }
        XEvent event{};
        XNextEvent(display_, &event);
        // The time is taken before the lock, so a waiter holding the mutex does not delay the
        // recorded arrival.
        const auto now = Clock::now();
        if (event.type == MappingNotify) {
            // Xlib delivers MappingNotify without selection; refreshing its keymap cache makes
            // XLookupString read keys under the current mapping.
            XRefreshKeyboardMapping(&event.xmapping);
            continue;
        }
        if (event.type != KeyPress && event.type != KeyRelease) continue;
        const std::lock_guard lock(mutex_);
        if (event.type == KeyPress) {
            char ignored[16];
            KeySym keysym = NoSymbol;
            // Only the keysym is used; it follows the shift state at the press.
            XLookupString(&event.xkey, ignored, sizeof ignored, &keysym, nullptr);
            trail_.press(event.xkey.keycode, static_cast<std::uint32_t>(keysym));
        } else {
            trail_.release(event.xkey.keycode);
        }
        // Releases also set the time, so a wait that ends on all keys up returns when the last
        // release arrived.
        lastEvent_ = now;
        arrived_.notify_all();
    }
}

void KeyReceiver::clear() {
    const std::lock_guard lock(mutex_);
    trail_.clear();
}

KeyReceiver::Clock::time_point KeyReceiver::waitForText(const QString& expected, std::chrono::milliseconds timeout) {
    return waitFor([&] { return trail_.text() == expected; },
                   std::string(1, '"').append(expected.toStdString()).append(1, '"'), timeout);
}

KeyReceiver::Clock::time_point KeyReceiver::waitForStrokes(int count, std::chrono::milliseconds timeout) {
    return waitFor([&] { return trail_.strokes() == count; }, std::to_string(count) + " keys", timeout);
}

KeyReceiver::Clock::time_point KeyReceiver::waitFor(const std::function<bool()>& done, const std::string& expected,
                                                    std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    // The predicate is checked on every notify and on spurious wakeups; it also requires all keys
    // up, so a finished text with a key still held keeps waiting until the timeout.
    if (!arrived_.wait_for(lock, timeout, [&] { return done() && trail_.allUp(); })) {
        throw std::runtime_error("the receiver got \"" + trail_.text().toStdString() + "\" (" +
                                 std::to_string(trail_.strokes()) + " keys" +
                                 (trail_.allUp() ? "" : ", some still down") + ") instead of " + expected);
    }
    return lastEvent_;
}

}  // namespace tessavo::test
