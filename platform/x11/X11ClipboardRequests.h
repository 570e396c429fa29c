#pragma once

#include <QAbstractNativeEventFilter>
#include <chrono>
#include <cstdint>

class QEventLoop;

namespace tessavo::platform {

// The requests other X clients make for the program's CLIPBOARD selection, seen as the program
// serves its X events. A Wayland desktop that hands the clipboard of Xwayland's programs on to
// its own asks the new owner for its formats at once, and offers the text to the focused native
// window only once it has the answer: until then a paste there gives the old clipboard.
class X11ClipboardRequests final : public QAbstractNativeEventFilter {
public:
    // Watches from now on; sees nothing when the program does not run on X11.
    X11ClipboardRequests();
    ~X11ClipboardRequests() override;
    X11ClipboardRequests(const X11ClipboardRequests&) = delete;
    X11ClipboardRequests& operator=(const X11ClipboardRequests&) = delete;

    // How many requests have been seen so far.
    std::uint64_t seen() const { return seen_; }
    // Serves the program's events (not the user's input) until a request beyond `seen` has come
    // and been answered, at most `limit`; false when none came in time.
    bool waitForRequestAfter(std::uint64_t seen, std::chrono::milliseconds limit);
    // Serves the program's events until no request has come for `quiet`, at most `limit`.
    void serveUntilQuiet(std::chrono::milliseconds quiet, std::chrono::milliseconds limit);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    std::uint32_t clipboardAtom_ = 0;  // none: not on X11
    std::uint64_t seen_ = 0;
    QEventLoop* waiting_ = nullptr;
};

}  // namespace tessavo::platform
