#pragma once

#include <QString>
#include <chrono>
#include <memory>

#include "platform/base/ServiceSlot.h"

namespace tessavo::platform {

// The system clipboard as the program uses it: opened and closed around each operation,
// emptied of everything whoever put it there, and given text.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    // False when the clipboard cannot be taken; lastError() then tells why.
    virtual bool open() = 0;
    virtual void close() = 0;
    // Empties the CLIPBOARD and PRIMARY selections, whoever owns them.
    virtual void empty() = 0;
    // A secret carries the hint that keeps clipboard managers from storing it.
    virtual void setText(const QString& text, bool secret) = 0;
    // The primary selection becomes the text too, for the programs that paste from it (xterm's
    // Shift+Insert); the secret hint as for setText.
    virtual void setPrimaryText(const QString& text, bool secret) = 0;
    virtual QString lastError() const = 0;
    // Waits until the text setText gave is on the desktop's own clipboard, where a focused window
    // of any kind pastes it from, at most `limit`: at once where the program sets that clipboard
    // itself (X11, a compositor's data control); in a Wayland session whose desktop takes it from
    // the program's X11 clipboard (through Xwayland), until the desktop has asked the program for
    // it, the program's events served meanwhile. False when the desktop did not ask in time.
    virtual bool waitUntilTheDesktopHasIt(std::chrono::milliseconds limit) = 0;
    // After a paste key: where the desktop takes the text from the program's X11 clipboard, waits
    // until the pasting window has read it through the desktop (the read comes after the key), at
    // most `limit`, so that a later copy cannot take its place. False when no read came.
    virtual bool waitUntilPasted(std::chrono::milliseconds limit) = 0;
};

// The program's clipboard: the one the session's backends chose (Qt's on the X11 windows, or
// the Wayland compositor's), unless a test installed another.
Clipboard& clipboard();
// Replaces the clipboard (nullptr brings back the chosen one); returns the previous one.
std::unique_ptr<Clipboard> installClipboard(std::unique_ptr<Clipboard> replacement);
// The slot the session's backends fill.
ServiceSlot<Clipboard>& clipboardSlot();

}  // namespace tessavo::platform
