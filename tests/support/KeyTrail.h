#pragma once

#include <xkbcommon/xkbcommon.h>

#include <QString>
#include <cstdint>
#include <map>

namespace tessavo::test {

// What a receiver of key events has been given, in the order the events came: the text of the
// presses (each press's keysym as its character; a character pressed with Ctrl held as
// "<ctrl+c>", so that a paste shows as "<ctrl+v>"), and which keys are down now. A key is
// whatever names it where the events arrive: an X keycode, or the keysym itself on the portal.
class KeyTrail {
public:
    void press(std::uint32_t key, std::uint32_t keysym) {
        down_[key] = keysym;
        if (!isModifier(keysym)) ++strokes_;
        if (isControl(keysym)) return;
        const std::uint32_t character = xkb_keysym_to_utf32(keysym);
        if (character < 0x20 || character == 0x7F) return;  // modifiers, function keys
        const QString typed = QString::fromUcs4(reinterpret_cast<const char32_t*>(&character), 1);
        text_ += controlHeld() ? QStringLiteral("<ctrl+%1>").arg(typed) : typed;
    }
    void release(std::uint32_t key) { down_.erase(key); }
    void clear() {
        text_.clear();
        down_.clear();
        strokes_ = 0;
    }

    const QString& text() const { return text_; }
    bool allUp() const { return down_.empty(); }
    // The presses of keys other than modifiers, whatever they read as.
    int strokes() const { return strokes_; }

private:
    // Shift, Ctrl, Alt and the like, and the level and group shifts.
    static bool isModifier(std::uint32_t keysym) {
        return (keysym >= XKB_KEY_Shift_L && keysym <= XKB_KEY_Hyper_R) ||
               (keysym >= XKB_KEY_ISO_Lock && keysym <= XKB_KEY_ISO_Last_Group_Lock) || keysym == XKB_KEY_Mode_switch;
    }
    static bool isControl(std::uint32_t keysym) { return keysym == XKB_KEY_Control_L || keysym == XKB_KEY_Control_R; }
    bool controlHeld() const {
        for (const auto& [key, keysym] : down_)
            if (isControl(keysym)) return true;
        return false;
    }

    QString text_;
    int strokes_ = 0;
    std::map<std::uint32_t, std::uint32_t> down_;  // key -> its keysym when pressed
};

}  // namespace tessavo::test
