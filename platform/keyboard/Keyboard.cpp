/*
 * Keeps the program's keyboard in one static slot: keyboard() reads it, and installKeyboard()
 * swaps it and returns the one replaced.
 */
#include "platform/keyboard/Keyboard.h"

namespace tessavo::platform {

ServiceSlot<Keyboard>& keyboardSlot() {
    static ServiceSlot<Keyboard> instance;
    return instance;
}

Keyboard& keyboard() { return keyboardSlot().get(); }

std::unique_ptr<Keyboard> installKeyboard(std::unique_ptr<Keyboard> replacement) {
    return keyboardSlot().install(std::move(replacement));
}

}  // namespace tessavo::platform
