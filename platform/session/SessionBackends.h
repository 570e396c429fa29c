#pragma once

namespace tessavo::platform {

// The one place that chooses, from the session's kind and what it offers, the backends of the
// services that depend on the desktop: the keyboard, the clipboard, the hotkeys, the desktop's
// shortcuts and the view of the focused window. It fills their service slots with the way to
// make each; each is made at its first use, or when a test installs its own instead. Every
// program that uses those services calls this first.
void installSessionBackends();

// Makes the program's keyboard at once rather than at the first fill where the session types
// through a Wayland virtual keyboard (one made just before its first key may lose that key) or
// through the desktop portal (the desktop asks the user then, not in the middle of a fill). One
// that cannot be made now is tried again at the first fill, which then says why.
void prepareKeyboard();

}  // namespace tessavo::platform
