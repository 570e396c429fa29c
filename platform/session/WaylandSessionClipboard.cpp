#include "platform/session/WaylandSessionClipboard.h"

#include "platform/x11/X11Clipboard.h"
#include "platform/x11/X11Display.h"

namespace tessavo::platform {

void WaylandSessionClipboard::empty() {
    wayland_.empty();
    clearX11Selections();
}

void WaylandSessionClipboard::setPrimaryText(const QString& text, bool secret) { setX11PrimaryText(text, secret); }

}  // namespace tessavo::platform
