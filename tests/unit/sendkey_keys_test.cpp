// The keys behind the key language: every key name, the extended-key flag, scan codes, long
// repeat counts, the Num Lock toggle, the message drain and the typing burst around a call.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "autofill/Unit_SendKey.h"
#include "platform/base/Error.h"
#include "platform/keyboard/UsKeyboardLayout.h"
#include "tests/support/RecordingKeyboard.h"
#include "tests/support/ScriptedDialogs.h"

namespace tessavo {
namespace {

using test::RecordedKeyEvent;

// Each test gets a recording keyboard and scripted dialogs installed for its own duration;
// keyboard collects events, state writes, drains and bursts, and dialogs collects the message
// boxes shown.
class SendKeyKeysTest : public ::testing::Test {
protected:
    test::ScopedRecordingKeyboard keyboard;
    test::ScopedScriptedDialogs dialogs;
};

// One single-key name of the key language, the X keysym that the virtual key it sends must carry,
// and whether its events carry the extended-key flag.
struct NamedKey {
    const char* name;
    std::uint32_t keysym;  // X's own name for the key, from its headers
    bool extended;         // the navigation block and the arrows
};

// Every name of the key language that stands for one key, with the key X knows by that meaning.
// BREAK and PRTSC follow below.
const NamedKey kNamedKeys[] = {
    {"BACKSPACE", XK_BackSpace, false},
    {"BKSP", XK_BackSpace, false},
    {"BS", XK_BackSpace, false},
    {"CAPSLOCK", XK_Caps_Lock, false},
    {"CLEAR", XK_Clear, false},
    {"DEL", XK_Delete, true},
    {"DELETE", XK_Delete, true},
    {"DOWN", XK_Down, true},
    {"END", XK_End, true},
    {"ENTER", XK_Return, false},
    {"ESC", XK_Escape, false},
    {"ESCAPE", XK_Escape, false},
    {"F1", XK_F1, false},
    {"F10", XK_F10, false},
    {"F11", XK_F11, false},
    {"F12", XK_F12, false},
    {"F13", XK_F13, false},
    {"F14", XK_F14, false},
    {"F15", XK_F15, false},
    {"F16", XK_F16, false},
    {"F2", XK_F2, false},
    {"F3", XK_F3, false},
    {"F4", XK_F4, false},
    {"F5", XK_F5, false},
    {"F6", XK_F6, false},
    {"F7", XK_F7, false},
    {"F8", XK_F8, false},
    {"F9", XK_F9, false},
    {"HELP", XK_Help, false},
    {"HOME", XK_Home, true},
    {"INS", XK_Insert, true},
    {"LEFT", XK_Left, true},
    {"PGDN", XK_Next, true},
    {"PGUP", XK_Prior, true},
    {"RIGHT", XK_Right, true},
    {"SCROLLLOCK", XK_Scroll_Lock, false},
    {"TAB", XK_Tab, false},
    {"UP", XK_Up, true},
};

// Wraps an ASCII key name in braces as UTF-16, e.g. TAB becomes {TAB}; each byte widens to one
// code unit, so only ASCII names come out right.
std::u16string braced(const std::string& name) { return u"{" + std::u16string(name.begin(), name.end()) + u"}"; }

std::string lowerCase(std::string text) {
    // The cast to unsigned char keeps std::tolower defined for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The key sent is the one X knows by the name's meaning: its virtual key's symbol is X's.
TEST_F(SendKeyKeysTest, EveryKeyNameSendsItsKeyInEitherCase) {
    for (const NamedKey& key : kNamedKeys) {
        // Each name is sent as listed and lower-cased, so a name must be matched whatever its
        // case.
        for (const std::string& name : {std::string(key.name), lowerCase(key.name)}) {
            keyboard->events.clear();
            EXPECT_TRUE(autofill::SendKeyString(braced(name), true));
            // A named key sends exactly one press and one release, with no modifier around them.
            ASSERT_EQ(keyboard->events.size(), 2u) << name;
            const std::uint8_t vk = keyboard->events[0].vk;
            // The vk is checked through the US layout's keysym table rather than by number, which
            // ties each name to the key X knows by that meaning.
            EXPECT_EQ(platform::us::keySymbols(vk)[0], key.keysym) << name;
            const std::uint32_t extended = key.extended ? platform::KeyEventExtendedKey : 0;
            // The expected scan code is whatever the keyboard maps the vk to, and the release adds
            // KeyEventKeyUp to the extended bit.
            const std::uint8_t scan = static_cast<std::uint8_t>(keyboard->mapVirtualKey(vk));
            const std::vector<RecordedKeyEvent> expected = {{vk, scan, extended},
                                                            {vk, scan, extended | platform::KeyEventKeyUp}};
            EXPECT_EQ(keyboard->events, expected) << name;
        }
    }
    EXPECT_TRUE(dialogs->take().empty());
}

// Flags here are 1 for the extended key and 2 for key up, so LEFT goes down with 1 and up with 3,
// while Ctrl and A use 0 and 2.
TEST_F(SendKeyKeysTest, EventsCarryTheScanCodesOfTheUsKeyboard) {
    autofill::SendKeyString(u"^a{LEFT}", true);
    const std::vector<RecordedKeyEvent> expected = {
        {0x11, 0x1D, 0}, {0x41, 0x1E, 0}, {0x41, 0x1E, 2}, {0x11, 0x1D, 2}, {0x25, 0x4B, 1}, {0x25, 0x4B, 3},
    };
    EXPECT_EQ(keyboard->events, expected);
}

TEST_F(SendKeyKeysTest, BreakIsControlAndPause) {
    // A count repeats only Pause's press and release inside a single Ctrl hold, as break 2 shows.
    EXPECT_TRUE(autofill::SendKeyString(u"a{BREAK}b{break 2}", true));
    EXPECT_EQ(keyboard->eventText(), "A↓ A↑ Ctrl↓ Pause↓ Pause↑ Ctrl↑ B↓ B↑ Ctrl↓ Pause↓ Pause↑ Pause↓ Pause↑ Ctrl↑");
    // Event 2 is the first BREAK's Ctrl press, which keeps Ctrl's own scan code.
    EXPECT_EQ(keyboard->events[2].scan, 0x1D);
    EXPECT_EQ(keyboard->events[3].scan, 0x45) << "the Pause key's own scan code";
    EXPECT_TRUE(dialogs->take().empty());
}

// A US keyboard without the keys that many PC keyboards lack.
class ShortKeyboard final : public test::RecordingKeyboard {
public:
    // A zero scan code is how this keyboard says a key is missing; every other key maps as on the
    // recording keyboard.
    std::uint32_t mapVirtualKey(std::uint8_t vk) override {
        const bool missing = vk == 0x0C || (vk >= 0x7C && vk <= 0x7F);  // Clear, F13 to F16
        return missing ? 0 : RecordingKeyboard::mapVirtualKey(vk);
    }
};

// A named key the keyboard has no key for types nothing and says so; the text goes on, and
// modifiers held for it wait for the next key. PRTSC names the old Print key, never Print
// Screen, and no PC keyboard has it.
TEST(SendKeyMissingKeys, AreReportedAndSkipped) {
    test::ScopedScriptedDialogs dialogs;
    // ScopedFake installs a ShortKeyboard through installKeyboard for this scope in place of the
    // usual recording keyboard.
    test::ScopedFake<ShortKeyboard, platform::Keyboard> keyboard(&platform::installKeyboard);
    // In each text Shift is held for the missing key, so it goes with y instead; one message comes
    // per text, even with a count of 3.
    for (const char* name : {"PRTSC", "CLEAR", "F13", "F14", "F15", "f16", "CLEAR 3"}) {
        keyboard->events.clear();
        const std::string text = std::string("x+{") + name + "}y";
        EXPECT_TRUE(autofill::SendKeyString(QString::fromStdString(text), true)) << text;
        EXPECT_EQ(keyboard->eventText(), "X↓ X↑ Shift↓ Y↓ Y↑ Shift↑") << text;
        EXPECT_EQ(dialogs->takeTexts(),
                  std::vector<QString>{QStringLiteral("程序不支持（中文、全角等非ASCII码字符的密码）自动输入.")})
            << text;
    }
    keyboard->events.clear();
    // NUMLOCK sends no events, so only F12's press and release show, and the call returns true
    // with no message.
    EXPECT_TRUE(autofill::SendKeyString(u"{F12}{NUMLOCK}", true)) << "keys the keyboard has still go";
    EXPECT_EQ(keyboard->eventText(), "F12↓ F12↑");
    EXPECT_TRUE(dialogs->take().empty());
}

// A keyboard whose scan codes have a high byte: only the low byte goes with the events.
class WideScanKeyboard final : public test::RecordingKeyboard {
public:
    // Each scan code has 0x42 in its high byte and vk+1 below it, e.g. Shift 0x10 maps to 0x4211,
    // so 0x11 must be sent.
    std::uint32_t mapVirtualKey(std::uint8_t vk) override { return 0x4200u | static_cast<std::uint8_t>(vk + 1); }
};

TEST(SendKeyScanCodes, OnlyTheLowByteOfTheScanCodeIsSent) {
    test::ScopedFake<WideScanKeyboard, platform::Keyboard> keyboard(&platform::installKeyboard);
    autofill::SendKeyString(u"+b", false);
    const std::vector<RecordedKeyEvent> expected = {{0x10, 0x11, 0}, {0x42, 0x43, 0}, {0x42, 0x43, 2}, {0x10, 0x11, 2}};
    EXPECT_EQ(keyboard->events, expected);
}

// The count is taken as 16 bits, so -1 becomes 65535 and ENTER goes down and up that many times,
// flags alternating between 0 and key up.
TEST_F(SendKeyKeysTest, MinusOneRepeatsTheKey65535Times) {
    autofill::SendKeyString(u"{ENTER -1}", false);
    // ASSERT stops at the first wrong event instead of reporting thousands.
    ASSERT_EQ(keyboard->events.size(), 2u * 65535u);
    for (std::size_t i = 0; i < keyboard->events.size(); ++i) {
        const RecordedKeyEvent& event = keyboard->events[i];
        ASSERT_EQ(event.vk, 0x0D);
        ASSERT_EQ(event.flags, i % 2 == 0 ? 0u : platform::KeyEventKeyUp) << "event " << i;
    }
}

TEST_F(SendKeyKeysTest, HexadecimalCountsRepeatTheKey) {
    std::string sixteenTabs;
    for (int i = 0; i < 16; ++i) sixteenTabs += "<Tab>";
    // The $, 0x and X prefixes each mark hexadecimal, so 10 with any of them means the same 16
    // Tabs as decimal 16.
    for (const char16_t* text : {u"{TAB $10}", u"{TAB 0x10}", u"{TAB X10}", u"{TAB 16}"}) {
        keyboard->events.clear();
        autofill::SendKeyString(text, false);
        EXPECT_EQ(keyboard->typedText(), sixteenTabs);
    }
}

// Runs once with Num Lock off and once with it on.
class SendKeyNumLockTest : public SendKeyKeysTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SendKeyNumLockTest, FlipsTheToggleInTheKeyboardStateOnly) {
    const bool wasOn = GetParam();
    // Only bit 0 of the NumLock byte is flipped and the rest is kept: 0x01 is written as 0x00, and
    // 0x80 as 0x81.
    keyboard->state[platform::vk::NumLock] = wasOn ? 0x01 : 0x80;
    // Another key's byte is set to show that the write copies the rest of the state unchanged.
    keyboard->state[0x41] = 0x81;
    EXPECT_TRUE(autofill::SendKeyString(u"{NUMLOCK}", true));
    // NUMLOCK sends no key event; the toggle changes only through one keyboard-state write.
    EXPECT_TRUE(keyboard->events.empty());
    ASSERT_EQ(keyboard->stateWrites.size(), 1u);
    const auto& written = keyboard->stateWrites.front();
    EXPECT_EQ(written[platform::vk::NumLock], wasOn ? 0x00 : 0x81);
    EXPECT_EQ(written[0x41], 0x81) << "other keys keep their state";
}

INSTANTIATE_TEST_SUITE_P(OffAndOn, SendKeyNumLockTest, ::testing::Bool());

TEST_F(SendKeyKeysTest, NumLockWithACountFlipsOnce) {
    // A count on NUMLOCK still makes one write and one flip, not three; the second call flips the
    // bit back to 0.
    autofill::SendKeyString(u"{NUMLOCK 3}", true);
    ASSERT_EQ(keyboard->stateWrites.size(), 1u);
    EXPECT_EQ(keyboard->state[platform::vk::NumLock] & 1, 1);
    autofill::SendKeyString(u"{numlock}", true);
    EXPECT_EQ(keyboard->state[platform::vk::NumLock] & 1, 0);
}

TEST_F(SendKeyKeysTest, NumLockReleasesHeldModifiersLikeAnyKey) {
    // Held modifiers go down and up around NUMLOCK as around any key, though it sends no event of
    // its own, so a stays lower-case.
    autofill::SendKeyString(u"+{NUMLOCK}a", true);
    EXPECT_EQ(keyboard->eventText(), "Shift↓ Shift↑ A↓ A↑");
    EXPECT_EQ(keyboard->stateWrites.size(), 1u);
}

TEST_F(SendKeyKeysTest, WaitDrainsAfterEveryEvent) {
    // With wait set the keyboard drains its messages once after each event: after event 1, then 2,
    // up to the last.
    autofill::SendKeyString(u"+(ab)~", true);
    std::vector<std::size_t> afterEach(keyboard->events.size());
    for (std::size_t i = 0; i < afterEach.size(); ++i) afterEach[i] = i + 1;
    EXPECT_EQ(keyboard->drainsAfterEvents, afterEach);
}

TEST_F(SendKeyKeysTest, WithoutWaitNothingIsDrained) {
    // Without wait no drain happens at all, though events are still sent.
    autofill::SendKeyString(u"+(ab)~", false);
    EXPECT_FALSE(keyboard->events.empty());
    EXPECT_TRUE(keyboard->drainsAfterEvents.empty());
}

TEST_F(SendKeyKeysTest, EveryCallTypesInsideOneBurst) {
    // A normal end, an end with messages and an end by an Error thrown each open and close exactly
    // one typing burst; typingDepth back at 0 and no event outside a burst show the burst closes
    // on the throw as well.
    autofill::SendKeyString(u"ab{ENTER", true);
    autofill::SendKeyString(u"中c", true);
    EXPECT_THROW(autofill::SendKeyString(u"d{TAB z}", true), Error);
    // Throws away the messages for the open brace and the character without a key.
    dialogs->take();
    EXPECT_EQ(keyboard->bursts, 3);
    EXPECT_EQ(keyboard->typingDepth, 0);
    EXPECT_EQ(keyboard->eventsOutsideTyping, 0);
}

TEST_F(SendKeyKeysTest, AnEmptyTextOpensNoBurst) {
    // An empty text returns false before a burst opens, and nothing reaches the timeline.
    EXPECT_FALSE(autofill::SendKeyString(u"", true));
    EXPECT_EQ(keyboard->bursts, 0);
    EXPECT_TRUE(keyboard->timeline.empty());
}

}  // namespace
}  // namespace tessavo
