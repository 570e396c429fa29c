#pragma once

#include <QStringView>
#include <cstddef>
#include <functional>
#include <optional>

#include "autofill/Fills.h"
#include "autofill/TypingMode.h"

namespace tessavo::autofill {

class ChosenRecord;
class TimedClipboard;

// What a fill reads and copies through: the record chosen in the grid, the clipboard with its
// timed wipe, and the typing mode the settings page shows (none while neither mode is checked).
struct AutoFillTargets {
    const ChosenRecord* record = nullptr;
    TimedClipboard* clipboard = nullptr;
    std::function<std::optional<TypingMode>()> typingMode;
};

// Identifiers of the two hotkeys, the values of the atoms "8" and "9": 0 until the first
// successful login and again after the release.
int HotkeyAccountId();
int HotkeyPasswordId();

// Adds a reference to the atoms of the fills with a hotkey ("8" and "9") and registers their
// keys (Ctrl+Left the account, Ctrl+Right the password) under the atoms' values; a pressed hotkey
// runs HotkeyMessage with its identifier on the given targets, from the event loop, with errors
// going to the standard error box. Each login calls it again: the atoms gain a reference and the
// hotkeys are registered anew. Where the desktop offers shortcuts of its own, every fill is bound
// there too (once), and a use of one does what FillAsIfPressed does.
void RegisterAutoFillHotkeys(const AutoFillTargets& targets);
// Checks that a record is chosen, with an account name and a password (else the message
// "请先选择一组帐号,才能自动输入账户密码.!"), then runs the steps of the hotkey's fill into the
// focused window: each text of the record in paste mode copied through the timed clipboard (which
// arms its wipe) and pasted with Ctrl+V, in keystroke mode
// through SendKeyString; each key pressed as itself. Any other identifier does nothing after the
// checks.
void HotkeyMessage(int id, const AutoFillTargets& targets);
// A fill asked for from outside the program (a desktop's own shortcut running `tessavo --fill`):
// the fill in that row of kFills, as a press of its hotkey would run it, on the targets of the
// last registration; nothing while no login has registered the hotkeys, or for a row past the table. Such a fill may
// come while a window our keys cannot reach has the focus: when the session's fill path cannot type, or the desktop has
// not let the keyboard type, it says so (in paste mode after the copy) instead of sending keys nowhere.
void FillAsIfPressed(std::size_t row);
// The same for the fill of that name; false (and nothing done) when no fill has that name.
bool FillNamed(QStringView name);
// Unregisters the hotkeys and drops one reference of each atom; nothing to do when no login
// succeeded or the hotkeys were released already.
void ReleaseAutoFillHotkeys();

}  // namespace tessavo::autofill
