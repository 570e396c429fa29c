/*
 * Maps a character to keysyms: four control characters get their function key; other controls,
 * surrogates and code points past U+10FFFF get none.
 */
#include "platform/keyboard/CharacterKeysyms.h"

#include <xkbcommon/xkbcommon.h>

namespace tessavo::platform {

std::vector<KeySymbol> characterSymbols(char32_t ch) {
    switch (ch) {
        case U'\t':
            return {XKB_KEY_Tab};
        case U'\r':
            return {XKB_KEY_Return};
        case U'\b':
            return {XKB_KEY_BackSpace};
        case 0x1B:
            return {XKB_KEY_Escape};
        default:
            break;
    }
    const bool control = ch < 0x20 || (ch >= 0x7F && ch < 0xA0);
    const bool surrogate = ch >= 0xD800 && ch <= 0xDFFF;
    if (control || surrogate || ch > 0x10FFFF) return {};
    // Unicode keysyms are 0x01000000 plus the code point; 'a' also has the named keysym 0x61, so
    // it yields both 0x61 and 0x01000061.
    const KeySymbol unicode = 0x01000000 | ch;
    const KeySymbol named = xkb_utf32_to_keysym(ch);
    if (named == XKB_KEY_NoSymbol || named == unicode) return {unicode};
    return {named, unicode};
}

}  // namespace tessavo::platform
