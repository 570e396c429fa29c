/*
 * The shortcuts slot starts with no factory, so desktopShortcuts() throws until the session
 * chooses one, while an installed replacement is returned ahead of it.
 */
#include "platform/keyboard/DesktopShortcuts.h"

namespace tessavo::platform {

ServiceSlot<DesktopShortcuts>& desktopShortcutsSlot() {
    static ServiceSlot<DesktopShortcuts> instance;
    return instance;
}

DesktopShortcuts& desktopShortcuts() { return desktopShortcutsSlot().get(); }

std::unique_ptr<DesktopShortcuts> installDesktopShortcuts(std::unique_ptr<DesktopShortcuts> replacement) {
    return desktopShortcutsSlot().install(std::move(replacement));
}

}  // namespace tessavo::platform
