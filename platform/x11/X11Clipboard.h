#pragma once

#include <QString>
#include <chrono>
#include <cstdint>
#include <memory>

#include "platform/desktop/Clipboard.h"

namespace tessavo::platform {

class X11ClipboardRequests;

// The clipboard of the program's X11 windows (Xwayland's in a Wayland session), set through
// Qt's: emptied on the X server too, whoever owns the selections there.
class X11Clipboard final : public Clipboard {
public:
    // waylandSession: the desktop is a Wayland one, which hands the copy of a program on Xwayland
    // on to its own clipboard. (Qt on another platform there is not watched.)
    explicit X11Clipboard(bool waylandSession);
    ~X11Clipboard() override;
    X11Clipboard(const X11Clipboard&) = delete;
    X11Clipboard& operator=(const X11Clipboard&) = delete;

    // X11 has no clipboard lock to take: opening always succeeds.
    bool open() override { return true; }
    void close() override {}
    void empty() override;
    void setText(const QString& text, bool secret) override;
    void setPrimaryText(const QString& text, bool secret) override;
    QString lastError() const override { return {}; }
    bool waitUntilTheDesktopHasIt(std::chrono::milliseconds limit) override;
    bool waitUntilPasted(std::chrono::milliseconds limit) override;

private:
    std::unique_ptr<X11ClipboardRequests> requests_;  // none in an X11 session and off X11
    std::uint64_t requestsBefore_ = 0;                // seen when the text was set or last read
};

// The primary selection of the program's X11 windows becomes the text, where Qt has one; X11
// programs read it from there.
void setX11PrimaryText(const QString& text, bool secret);

}  // namespace tessavo::platform
