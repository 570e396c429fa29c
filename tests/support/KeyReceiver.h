#pragma once

#include <QString>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "tests/support/KeyTrail.h"

struct _XDisplay;

namespace tessavo::test {

// A window of its own on an X server (Xvfb, or a Wayland session's Xwayland) that takes key
// events and notes, on the steady clock, when each arrived: a thread of its own reads them the
// moment the server sends them, whatever the caller is doing meanwhile. Keys are read as the
// server's keymap maps them at that moment, so keys lent for a burst read as what they were lent for.
class KeyReceiver {
public:
    using Clock = std::chrono::steady_clock;

    // Throws std::runtime_error when the display cannot be opened.
    KeyReceiver(const std::string& display, const QString& title);
    ~KeyReceiver();
    KeyReceiver(const KeyReceiver&) = delete;
    KeyReceiver& operator=(const KeyReceiver&) = delete;

    unsigned long window() const { return window_; }

    // Forgets what has arrived so far.
    void clear();
    // Waits until the text has arrived whole and no key is down any more; returns when the last of
    // those key events arrived. Throws std::runtime_error, naming what did arrive, when that does
    // not happen within the time.
    Clock::time_point waitForText(const QString& expected, std::chrono::milliseconds timeout);
    // The same for a number of keys pressed (modifiers aside), whatever they read as: a tool that
    // takes a lent key back at once may leave a receiver reading it under the restored keymap.
    Clock::time_point waitForStrokes(int count, std::chrono::milliseconds timeout);

private:
    Clock::time_point waitFor(const std::function<bool()>& done, const std::string& expected,
                              std::chrono::milliseconds timeout);
    void receive();

    _XDisplay* display_ = nullptr;
    unsigned long window_ = 0;
    std::mutex mutex_;
    std::condition_variable arrived_;
    KeyTrail trail_;
    Clock::time_point lastEvent_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace tessavo::test
