#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "platform/keyboard/IbusBus.h"
#include "platform/keyboard/InputMethod.h"
#include "platform/keyboard/KeyboardLayout.h"

namespace tessavo::platform {

class IbusConnection;

// IBus, as far as keystrokes need it. IBus has no direct input per window, only one engine for
// the whole desktop: "active" here means that engine composes (Pinyin, say), and switching it
// off sets the xkb engine of the active keyboard layout, which types the keys as they come. The
// engine found is set again when it is switched back on. The switch discards a composition in
// progress, and an engine comes back in its starting mode (libpinyin in Chinese mode).
//
// IBus is asked on its own bus, whose address is IBUS_ADDRESS or the file ibus-daemon leaves
// in ~/.config/ibus/bus/; never on the session bus, where asking could start it. One connection
// is kept while the daemon lives, and made afresh at the next fill once it has gone.
class IbusInputMethod final : public InputMethod {
public:
    // activeLayout: the keyboard layout the keys are typed on, read when the engine is switched.
    explicit IbusInputMethod(std::function<KeyboardLayout()> activeLayout);
    ~IbusInputMethod() override;
    IbusInputMethod(const IbusInputMethod&) = delete;
    IbusInputMethod& operator=(const IbusInputMethod&) = delete;

    // Reads the engine, which a switch off that follows sets aside.
    std::optional<bool> isActive() override;
    bool setActive(bool active) override;

private:
    // Whether the daemon is reached, connecting afresh when the last connection has gone.
    bool reach();

    std::function<KeyboardLayout()> activeLayout_;
    std::unique_ptr<IbusConnection> ibus_;
    KeyboardEngines keyboardEngines_;  // of the daemon connected to
    QString foundEngine_;              // the engine the last isActive() read
    QString composingEngine_;          // the engine switched off, set again on switching back
};

}  // namespace tessavo::platform
