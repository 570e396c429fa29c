#pragma once

#include <QString>
#include <chrono>

#include "platform/desktop/Clipboard.h"
#include "platform/wayland/WaylandClipboard.h"

namespace tessavo::platform {

// The clipboard of a Wayland session: the copy goes to the compositor's clipboard, which every
// program pastes from; the X selections of Xwayland's programs are emptied as well.
class WaylandSessionClipboard final : public Clipboard {
public:
    // Throws tessavo::Error where the compositor offers no data control.
    WaylandSessionClipboard() = default;

    bool open() override { return true; }
    void close() override {}
    void empty() override;
    void setText(const QString& text, bool secret) override { wayland_.setText(text, secret); }
    // Only an X11 window is told to paste from the primary selection (the focus of a native one
    // is unknown), and Xwayland's programs read it from the X server.
    void setPrimaryText(const QString& text, bool secret) override;
    QString lastError() const override { return {}; }
    // Data control sets the compositor's own clipboard, which serves the pasting window itself.
    bool waitUntilTheDesktopHasIt(std::chrono::milliseconds /*limit*/) override { return true; }
    bool waitUntilPasted(std::chrono::milliseconds /*limit*/) override { return true; }

private:
    WaylandClipboard wayland_{nullptr};
};

}  // namespace tessavo::platform
