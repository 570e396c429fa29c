/*
 * Installing nullptr drops the held instance, so the next focusedWindow() call makes one again
 * with the factory the session chose.
 */
#include "platform/keyboard/FocusedWindow.h"

namespace tessavo::platform {

ServiceSlot<FocusedWindow>& focusedWindowSlot() {
    static ServiceSlot<FocusedWindow> instance;
    return instance;
}

FocusedWindow& focusedWindow() { return focusedWindowSlot().get(); }

std::unique_ptr<FocusedWindow> installFocusedWindow(std::unique_ptr<FocusedWindow> replacement) {
    return focusedWindowSlot().install(std::move(replacement));
}

}  // namespace tessavo::platform
