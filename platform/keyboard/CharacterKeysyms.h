#pragma once

#include <vector>

#include "platform/keyboard/KeyStrokes.h"

namespace tessavo::platform {

// The keysyms that could type a character, whichever display server the keys go to: its named
// keysym and its Unicode one; the function keysyms of Tab, Enter, Backspace and Esc; none for
// other control characters and surrogates.
std::vector<KeySymbol> characterSymbols(char32_t ch);

}  // namespace tessavo::platform
