/*
 * globalHotkeys() makes its implementation lazily from the session's chosen factory and keeps it
 * until a test installs a replacement.
 */
#include "platform/keyboard/GlobalHotkeys.h"

namespace tessavo::platform {

ServiceSlot<GlobalHotkeys>& globalHotkeysSlot() {
    static ServiceSlot<GlobalHotkeys> instance;
    return instance;
}

GlobalHotkeys& globalHotkeys() { return globalHotkeysSlot().get(); }

std::unique_ptr<GlobalHotkeys> installGlobalHotkeys(std::unique_ptr<GlobalHotkeys> replacement) {
    return globalHotkeysSlot().install(std::move(replacement));
}

}  // namespace tessavo::platform
