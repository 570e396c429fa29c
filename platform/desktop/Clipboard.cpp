/*
 * The one clipboard slot lives as a function-local static; clipboard() throws until the session
 * chose a backend or a test installed one.
 */
#include "platform/desktop/Clipboard.h"

namespace tessavo::platform {

ServiceSlot<Clipboard>& clipboardSlot() {
    static ServiceSlot<Clipboard> instance;
    return instance;
}

Clipboard& clipboard() { return clipboardSlot().get(); }

std::unique_ptr<Clipboard> installClipboard(std::unique_ptr<Clipboard> replacement) {
    return clipboardSlot().install(std::move(replacement));
}

}  // namespace tessavo::platform
