// The auto-fill hotkeys on the real windows: registration at login, the two checks and their
// message, paste mode and keystroke mode event by event, the release at shutdown. The hotkeys,
// the keyboard and the clipboard record instead of reaching the system.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <optional>
#include <string>
#include <vector>

#include "access/Unit_Login.h"
#include "app/Unit1.h"
#include "autofill/Hotkeys.h"
#include "platform/desktop/Guard.h"
#include "platform/keyboard/GlobalAtoms.h"
#include "platform/keyboard/GlobalHotkeys.h"
#include "platform/keyboard/Keyboard.h"
#include "tests/support/AccountPage.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/RecordingClipboard.h"
#include "tests/support/RecordingFocusedWindow.h"
#include "tests/support/RecordingHotkeys.h"
#include "tests/support/RecordingInputMethod.h"
#include "tests/support/RecordingKeyboard.h"

using namespace tessavo;
namespace vk = platform::vk;

namespace {

// Each mode is one radio button that useMode clicks: Paste clicks RadioButton_IntoPass1 and
// Keystroke clicks RadioButton_IntoPass2.
enum class Mode { Paste, Keystroke };
// A Hotkey chooses the arrow pressed with Ctrl through arrowOf. In AutoFillModes it also chooses
// the field whose text the fill must carry.
enum class Hotkey { Account, Password };

// Tests compare the shown dialog texts to this string verbatim, so it must match the application's
// message character for character.
const QString kChooseFirst = QStringLiteral("请先选择一组帐号,才能自动输入账户密码.!");

// Account maps to Left, and every other value, which here means Password, maps to Right. The
// registration test expects exactly these two keys, each with Control.
std::uint8_t arrowOf(Hotkey hotkey) { return hotkey == Hotkey::Account ? vk::Left : vk::Right; }

// AccountPage supplies the windows, logIn, chooseRecord and the recorded dialogs. The four
// recorders below stand in for the system's keyboard, hotkeys, clipboard and input method.
class AutoFill : public test::AccountPage {
protected:
    void SetUp() override {
        // Pointing the hotkeys and the input method at the keyboard's timeline merges their
        // entries, such as "ungrab modifiers 2000" and "im inactive", into one ordered list.
        // timelineText then shows them between the sleeps and the key bursts.
        AccountPage::SetUp();
        hotkeys->timeline = &keyboard->timeline;
        inputMethod->timeline = &keyboard->timeline;
    }

    // A click on the grid row of a record with this account and password.
    void choose(const QString& account, const QString& password) { chooseRecord(account, password); }

    // The mode is set by a click on the button alone, with nothing saved.
    // TheModeIsReadAtEveryPressSavedOrNot relies on that click changing the very next fill.
    void useMode(Mode mode) {
        (mode == Mode::Paste ? main().RadioButton_IntoPass1 : main().RadioButton_IntoPass2)->click();
    }

    // Ctrl plus the hotkey's arrow, from whichever program has the focus.
    void press(Hotkey hotkey) {
        // The recorder's press returns false when no hotkey is registered for that modifier and
        // key. AfterTheReleaseTheHotkeysAreGone checks that return value directly instead of
        // calling this helper.
        ASSERT_TRUE(hotkeys->press(platform::ModControl, arrowOf(hotkey))) << "no hotkey is registered";
    }

    // Nothing was typed, copied or waited for.
    void expectNothingFilled() {
        // An empty timeline means there was no sleep, no grab release and no key. An inactive wipe
        // timer means paste mode copied nothing either.
        EXPECT_EQ(keyboard->timelineText(), "");
        EXPECT_TRUE(clipboard->calls.empty());
        EXPECT_FALSE(main().Timer_ClearClipbrd->isActive());
    }

    // Set up before the windows exist, so they use these from the start.
    test::ScopedRecordingKeyboard keyboard;
    test::ScopedRecordingHotkeys hotkeys;
    test::ScopedRecordingClipboard clipboard;
    test::ScopedRecordingInputMethod inputMethod;  // none running unless a test says so
};

// ---- registration and release -------------------------------------------------------------

TEST_F(AutoFill, NoHotkeyBeforeTheLoginAndBothAfterIt) {
    // Before logIn nothing is registered, and the account identifier reads 0.
    EXPECT_TRUE(hotkeys->registered.empty());
    EXPECT_EQ(autofill::HotkeyAccountId(), 0);

    logIn();

    // Registrations are looked up by identifier. at() throws if either identifier is not among
    // them, which fails the test.
    ASSERT_EQ(hotkeys->registered.size(), 2u);
    const auto& account = hotkeys->registered.at(autofill::HotkeyAccountId());
    const auto& password = hotkeys->registered.at(autofill::HotkeyPasswordId());
    EXPECT_EQ(account.modifiers, platform::ModControl);
    EXPECT_EQ(account.vk, vk::Left);
    EXPECT_EQ(password.modifiers, platform::ModControl);
    EXPECT_EQ(password.vk, vk::Right);
    // The two identifiers must be the global atoms found under the names "8" and "9" once the
    // login has run.
    EXPECT_EQ(autofill::HotkeyAccountId(), platform::GlobalFindAtom(QStringLiteral("8")));
    EXPECT_EQ(autofill::HotkeyPasswordId(), platform::GlobalFindAtom(QStringLiteral("9")));
}

TEST_F(AutoFill, ALoginAfterHidingRegistersAgainAndTheDestructionReleasesOnce) {
    logIn();
    const int account = autofill::HotkeyAccountId();
    const int password = autofill::HotkeyPasswordId();
    platform::trigger(main().HideME);
    // Hiding and logging in again runs the registration a second time. The second login adds a
    // reference to each existing atom instead of creating new ones.
    logIn();  // the gate asks again; the atoms gain a reference

    // Two logins, each registering both hotkeys, make the four recorded calls.
    EXPECT_EQ(hotkeys->calls.size(), 4u);
    // One reference to each atom comes from each login.
    EXPECT_EQ(platform::globalAtomReferences(account), 2);
    EXPECT_EQ(platform::globalAtomReferences(password), 2);

    // FormDestroy unregisters both hotkeys and drops one reference from each atom, so the counts
    // fall from 2 to 1.
    main().FormDestroy();
    EXPECT_TRUE(hotkeys->registered.empty());
    EXPECT_EQ(platform::globalAtomReferences(account), 1);
    EXPECT_EQ(platform::globalAtomReferences(password), 1);
    // The one reference left belongs to no one: this process goes on with other tests.
    platform::GlobalDeleteAtom(static_cast<std::uint16_t>(account));
    platform::GlobalDeleteAtom(static_cast<std::uint16_t>(password));
}

// With no login there is nothing registered, and FormDestroy makes no hotkey call at all, not even
// an unregister.
TEST_F(AutoFill, DestroyingTheWindowsWithoutALoginReleasesNothing) {
    main().FormDestroy();
    EXPECT_TRUE(hotkeys->calls.empty());
}

// A record is chosen before the release, so an empty fill here comes from the missing hotkey and
// not from the checks.
TEST_F(AutoFill, AfterTheReleaseTheHotkeysAreGone) {
    logIn();
    choose(QStringLiteral("alice"), QStringLiteral("pw"));
    main().FormDestroy();
    EXPECT_FALSE(hotkeys->press(platform::ModControl, vk::Right));
    expectNothingFilled();
}

// ---- the two checks -----------------------------------------------------------------------

struct Selection {
    // The name becomes the first part of the generated test name.
    const char* name;
    // An empty string stands for a blank account field in the chosen record.
    const char* account;
    const char* password;
};

// Combining three selections, two hotkeys and two modes gives twelve cases.
class AutoFillChecks : public AutoFill, public ::testing::WithParamInterface<std::tuple<Selection, Hotkey, Mode>> {};

TEST_P(AutoFillChecks, ShowTheMessageAndFillNothing) {
    const auto& [selection, hotkey, mode] = GetParam();
    logIn();
    // Either field may be an empty string, and it is chosen into the editor as it is.
    choose(QString::fromUtf8(selection.account), QString::fromUtf8(selection.password));
    useMode(mode);

    press(hotkey);

    // takeTexts returns the shown messages and empties the record. Exactly one message is
    // expected.
    EXPECT_EQ(dialogs->takeTexts(), std::vector<QString>{kChooseFirst});
    expectNothingFilled();
}

INSTANTIATE_TEST_SUITE_P(EmptyFields, AutoFillChecks,
                         ::testing::Combine(::testing::Values(Selection{"NoAccount", "", "pw"},
                                                              Selection{"NoPassword", "alice", ""},
                                                              Selection{"Nothing", "", ""}),
                                            ::testing::Values(Hotkey::Account, Hotkey::Password),
                                            ::testing::Values(Mode::Paste, Mode::Keystroke)),
                         [](const auto& info) {
                             // For example, Selection NoPassword with Hotkey::Password and
                             // Mode::Keystroke is named "NoPasswordPasswordKeystroke".
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == Hotkey::Account ? "Account" : "Password") +
                                    (std::get<2>(info.param) == Mode::Paste ? "Paste" : "Keystroke");
                         });

// With the main window hidden, the check still shows its box.
TEST_F(AutoFill, TheMessageComesAlsoWhileTheWindowIsHidden) {
    logIn();
    choose(QString(), QStringLiteral("pw"));
    platform::trigger(main().HideME);
    ASSERT_FALSE(main().isVisible());

    press(Hotkey::Account);

    const auto boxes = dialogs->take();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, kChooseFirst);
    // The title is compared verbatim, like the text.
    EXPECT_EQ(boxes[0].title, QStringLiteral("Tessavo个人版"));
    expectNothingFilled();
}

TEST_F(AutoFill, AnotherIdentifierDoesNothingAfterTheChecks) {
    logIn();
    useMode(Mode::Paste);
    // The test treats an identifier one past the password hotkey's as neither hotkey. A valid
    // record must then fill nothing and show nothing.
    const int other = autofill::HotkeyPasswordId() + 1;

    choose(QStringLiteral("alice"), QStringLiteral("pw"));
    hotkeys->deliver(other);
    EXPECT_TRUE(dialogs->take().empty());
    expectNothingFilled();

    choose(QString(), QStringLiteral("pw"));  // the checks come first, whatever the identifier
    hotkeys->deliver(other);
    EXPECT_EQ(dialogs->takeTexts(), std::vector<QString>{kChooseFirst});
    expectNothingFilled();
}

// ---- paste mode and keystroke mode ----------------------------------------------------------

class AutoFillModes : public AutoFill, public ::testing::WithParamInterface<Hotkey> {
protected:
    // The chosen record's text the hotkey fills.
    QString fieldText() {
        // Account reads Edit_ZhangHao and Password reads Edit_MiMa_Temp. These are the editor
        // fields the chosen record filled.
        return (GetParam() == Hotkey::Account ? main().Edit_ZhangHao : main().Edit_MiMa_Temp)->text();
    }
};

TEST_P(AutoFillModes, PasteModeCopiesTheRecordsTextWaitsAndSendsCtrlVWithVHeld) {
    logIn();
    choose(QStringLiteral("alice@example.org"), QStringLiteral("Pw-9 x"));
    useMode(Mode::Paste);

    press(GetParam());

    // The whole text, marked secret, and the wipe armed.
    EXPECT_EQ(clipboard->calls, std::vector<std::string>{"text " + fieldText().toStdString() + " (secret)"});
    // The copy arms Timer_ClearClipbrd, which later empties the clipboard.
    EXPECT_TRUE(main().Timer_ClearClipbrd->isActive());
    // Paste mode waits 800, releases the modifiers and sends one burst. V is held for 300 between
    // its press and its release, inside Ctrl.
    EXPECT_EQ(keyboard->timelineText(), "sleep 800 ungrab modifiers 2000 begin Ctrl↓ V↓ sleep 300 V↑ Ctrl↑ end");
    // Scan codes come from the recorder's own mapVirtualKey with only the low byte kept. The
    // expected events therefore use whatever codes it maps, not fixed numbers.
    const std::uint8_t ctrlScan = keyboard->mapVirtualKey(vk::Control) & 0xFF;
    const std::uint8_t vScan = keyboard->mapVirtualKey(vk::KeyV) & 0xFF;
    // Four events in this order: a flag of 0 is a press and KeyEventKeyUp is a release.
    EXPECT_EQ(keyboard->events,
              (std::vector<test::RecordedKeyEvent>{{vk::Control, ctrlScan, 0},
                                                   {vk::KeyV, vScan, 0},
                                                   {vk::KeyV, vScan, platform::KeyEventKeyUp},
                                                   {vk::Control, ctrlScan, platform::KeyEventKeyUp}}));
}

TEST_P(AutoFillModes, KeystrokeModeWaitsAndTypesTheFieldThroughTheKeySender) {
    logIn();
    choose(QStringLiteral("alice@example.org"), QStringLiteral("Pw-9 x"));
    useMode(Mode::Keystroke);

    press(GetParam());

    const std::string timeline = keyboard->timelineText();
    // rfind with position 0 equal to 0 is a starts-with test. Keystroke mode waits 300, where
    // paste mode waits 800.
    EXPECT_EQ(timeline.rfind("sleep 300 ungrab modifiers 2000 begin ", 0), 0u) << timeline;
    // The timeline ends with the burst, so nothing happens after the keys.
    EXPECT_EQ(timeline.substr(timeline.size() - 4), " end") << timeline;
    EXPECT_EQ(keyboard->typedText(), fieldText().toStdString());
    // The whole field goes out in a single begin…end burst, with no key event outside it.
    EXPECT_EQ(keyboard->bursts, 1);
    EXPECT_EQ(keyboard->eventsOutsideTyping, 0);
    EXPECT_TRUE(keyboard->keysDown().empty());
    // Nothing goes by the clipboard.
    EXPECT_TRUE(clipboard->calls.empty());
    EXPECT_FALSE(main().Timer_ClearClipbrd->isActive());
}

// The record chosen before hiding stays in the fields, and the hotkeys type it without any
// message.
TEST_P(AutoFillModes, TheHotkeysKeepTypingTheLastRecordWhileTheProgramIsHidden) {
    logIn();
    choose(QStringLiteral("bob"), QStringLiteral("hidden-pw"));
    useMode(Mode::Keystroke);
    platform::trigger(main().HideME);
    ASSERT_FALSE(main().isVisible());

    press(GetParam());

    EXPECT_EQ(keyboard->typedText(), fieldText().toStdString());
    EXPECT_TRUE(dialogs->take().empty());
}

TEST_P(AutoFillModes, TheModeIsReadAtEveryPressSavedOrNot) {
    logIn();
    choose(QStringLiteral("carol"), QStringLiteral("pw1"));
    useMode(Mode::Keystroke);
    press(GetParam());
    EXPECT_TRUE(clipboard->calls.empty());

    useMode(Mode::Paste);
    // Clearing the timeline makes front() the second press's first entry.
    keyboard->timeline.clear();
    press(GetParam());
    EXPECT_EQ(clipboard->text, fieldText());
    // The 800 wait belongs to paste mode only, so it shows the second press read the new mode.
    EXPECT_EQ(keyboard->timeline.front(), "sleep 800");
}

// The generated names are "Account" and "Password".
INSTANTIATE_TEST_SUITE_P(BothHotkeys, AutoFillModes, ::testing::Values(Hotkey::Account, Hotkey::Password),
                         [](const auto& info) { return info.param == Hotkey::Account ? "Account" : "Password"; });

// A terminal takes Ctrl+V as a control character: paste mode sends the paste key of the program
// whose window has the focus, and for one that pastes the primary selection puts the field there too.
struct PasteKeyCase {
    const char* name;
    // std::nullopt stands for a focused window whose class is unknown.
    std::optional<platform::WindowClass> focused;
    const char* keys;  // between the burst's begin and end
    // When true, the field is also put in the primary selection after the clipboard copy.
    bool primary;
};

class PasteKeyOfTheFocusedProgram : public AutoFill, public ::testing::WithParamInterface<PasteKeyCase> {
protected:
    // The recorder reports the focused window's class to the paste step.
    test::ScopedRecordingFocusedWindow focus;
};

TEST_P(PasteKeyOfTheFocusedProgram, IsSentAfterTheCopy) {
    logIn();
    choose(QStringLiteral("alice"), QStringLiteral("Pw-9 x"));
    useMode(Mode::Paste);
    // The class is set after choosing, so it is what the paste sees at the press.
    focus->focused = GetParam().focused;

    press(Hotkey::Password);

    EXPECT_EQ(keyboard->timelineText(),
              std::string("sleep 800 ungrab modifiers 2000 begin ") + GetParam().keys + " end");
    std::vector<std::string> copies{"text Pw-9 x (secret)"};
    // The primary copy follows the clipboard copy and only for programs marked primary.
    if (GetParam().primary) copies.push_back("primary Pw-9 x (secret)");
    EXPECT_EQ(clipboard->calls, copies);
    EXPECT_TRUE(keyboard->keysDown().empty());
    EXPECT_TRUE(main().Timer_ClearClipbrd->isActive());

    // The wipe empties what the paste key read, the primary selection too.
    QMetaObject::invokeMethod(main().Timer_ClearClipbrd, "timeout");
    // One timer wipes both the clipboard text and the primary selection.
    EXPECT_TRUE(clipboard->text.isEmpty());
    EXPECT_TRUE(clipboard->primary.isEmpty());
}

// In each sequence the modifiers go down first, the last key is held for 300, then all keys come
// up in reverse order.
const char* const kCtrlV = "Ctrl↓ V↓ sleep 300 V↑ Ctrl↑";
const char* const kCtrlShiftV = "Ctrl↓ Shift↓ V↓ sleep 300 V↑ Shift↑ Ctrl↑";
const char* const kShiftInsert = "Shift↓ Ins*↓ sleep 300 Ins*↑ Shift↑";

// xtermRenamed changes only the first field of xterm's class and still expects Shift+Insert, so
// the second field alone must identify the program. With no known window the paste falls back to
// plain Ctrl+V and makes no primary copy.
INSTANTIATE_TEST_SUITE_P(
    Programs, PasteKeyOfTheFocusedProgram,
    ::testing::Values(PasteKeyCase{"xterm", platform::WindowClass{"xterm", "XTerm"}, kShiftInsert, true},
                      PasteKeyCase{"xtermRenamed", platform::WindowClass{"mine", "XTerm"}, kShiftInsert, true},
                      PasteKeyCase{"urxvt", platform::WindowClass{"urxvt", "URxvt"}, kShiftInsert, true},
                      PasteKeyCase{"gnomeTerminal", platform::WindowClass{"gnome-terminal-server", "Gnome-terminal"},
                                   kCtrlShiftV, false},
                      PasteKeyCase{"xfce4Terminal", platform::WindowClass{"xfce4-terminal", "Xfce4-terminal"},
                                   kCtrlShiftV, false},
                      PasteKeyCase{"konsole", platform::WindowClass{"konsole", "konsole"}, kCtrlShiftV, false},
                      PasteKeyCase{"alacritty", platform::WindowClass{"Alacritty", "Alacritty"}, kCtrlShiftV, false},
                      PasteKeyCase{"firefox", platform::WindowClass{"Navigator", "firefox"}, kCtrlV, false},
                      PasteKeyCase{"gedit", platform::WindowClass{"gedit", "Gedit"}, kCtrlV, false},
                      PasteKeyCase{"noWindowKnown", std::nullopt, kCtrlV, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A password is handed to the key sender unchanged, so its command characters act as commands.
struct KeyLanguageCase {
    const char* name;
    const char16_t* password;
    const char* typed;
};

class AutoFillKeyLanguage : public AutoFill, public ::testing::WithParamInterface<KeyLanguageCase> {};

// The password goes to the key sender as it stands. typedText shows the keys the recorder saw,
// with named keys written in angle brackets.
TEST_P(AutoFillKeyLanguage, ReadsThePasswordAsTheKeyLanguage) {
    logIn();
    choose(QStringLiteral("alice"), QString::fromUtf16(GetParam().password));
    useMode(Mode::Keystroke);
    press(Hotkey::Password);
    EXPECT_EQ(keyboard->typedText(), GetParam().typed);
}

// Traced cases: "p(a)ss" types "pass", "a+b" shifts the b to give "aB", "~" gives Enter, and
// "{{}k{}}" gives a literal "{k}".
INSTANTIATE_TEST_SUITE_P(Passwords, AutoFillKeyLanguage,
                         ::testing::Values(KeyLanguageCase{"Group", u"p(a)ss", "pass"},
                                           KeyLanguageCase{"ShiftMark", u"a+b", "aB"},
                                           KeyLanguageCase{"Enter", u"x~", "x<Enter>"},
                                           KeyLanguageCase{"Braces", u"{{}k{}}", "{k}"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A malformed count inside braces stops the sender. Its message reaches an error box, and only the
// text before the braces is typed.
TEST_F(AutoFill, AnErrorOfTheKeySenderReachesTheStandardErrorBox) {
    logIn();
    choose(QStringLiteral("alice"), QStringLiteral("a{ENTER -}b"));
    useMode(Mode::Keystroke);

    press(Hotkey::Password);

    const auto boxes = dialogs->take();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, platform::Dialogs::Icon::Error);
    // The text is compared verbatim to the key sender's own message.
    EXPECT_EQ(boxes[0].text, QStringLiteral("'-' is not a valid integer value"));
    EXPECT_EQ(keyboard->typedText(), "a");  // nothing after the bad count
}

// A character with no key gets one box titled "SendKeys", and the characters around it are still
// typed.
TEST_F(AutoFill, ACharacterWithoutAKeyGetsTheSendersMessageAndTheRestIsTyped) {
    logIn();
    choose(QStringLiteral("alice"), QStringLiteral("a中b"));
    useMode(Mode::Keystroke);

    press(Hotkey::Password);

    const auto boxes = dialogs->take();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, QStringLiteral("SendKeys"));
    EXPECT_EQ(keyboard->typedText(), "ab");
}

// ---- an input method in the focused window ----------------------------------------------------

TEST_F(AutoFill, KeystrokesGoPastAnActiveInputMethodWhichIsActiveAgainAfterwards) {
    logIn();
    choose(QStringLiteral("alice"), QStringLiteral("abc123"));
    useMode(Mode::Keystroke);
    inputMethod->active = true;

    press(Hotkey::Password);

    const std::string timeline = keyboard->timelineText();
    // The input method is switched off after the modifier release and before the burst begins.
    EXPECT_EQ(timeline.rfind("sleep 300 ungrab modifiers 2000 im inactive begin ", 0), 0u) << timeline;
    // The input method comes back after a wait that lets the focused program take in the keys.
    EXPECT_NE(timeline.find(" end sleep "), std::string::npos) << timeline;
    // " im active" is exactly ten characters long, so it must be the last entry in the timeline.
    EXPECT_EQ(timeline.substr(timeline.size() - 10), " im active") << timeline;
    EXPECT_EQ(keyboard->typedText(), "abc123");
    // The recorder's state is active again after the fill.
    EXPECT_EQ(inputMethod->active, true);
}

TEST_F(AutoFill, AnInactiveOrUnreachableInputMethodIsLeftAloneAndTheKeysGoOut) {
    logIn();
    choose(QStringLiteral("alice"), QStringLiteral("abc123"));
    useMode(Mode::Keystroke);
    // false is an inactive input method, and an empty optional is one whose state cannot be read.
    for (const std::optional<bool> state : {std::optional<bool>(false), std::optional<bool>()}) {
        inputMethod->active = state;
        // Clearing the events keeps the second round's typedText from including the first round's
        // keys.
        keyboard->events.clear();
        press(Hotkey::Password);
        EXPECT_EQ(keyboard->typedText(), "abc123");
        // In neither state was any switch attempted.
        EXPECT_TRUE(inputMethod->switches.empty());
        EXPECT_EQ(inputMethod->active, state);
    }
}

TEST_F(AutoFill, PasteModeLeavesAnActiveInputMethodAlone) {
    logIn();
    choose(QStringLiteral("alice"), QStringLiteral("abc123"));
    useMode(Mode::Paste);
    inputMethod->active = true;

    press(Hotkey::Password);

    EXPECT_TRUE(inputMethod->switches.empty());
    // In paste mode the recorder reads the sent burst as "<Ctrl+V>", with no input method switch.
    EXPECT_EQ(keyboard->typedText(), "<Ctrl+V>");
}

TEST_F(AutoFill, AnErrorOfTheKeySenderStillMakesTheInputMethodActiveAgain) {
    logIn();
    choose(QStringLiteral("alice"), QStringLiteral("a{ENTER x}b"));
    useMode(Mode::Keystroke);
    inputMethod->active = true;

    press(Hotkey::Password);

    EXPECT_EQ(dialogs->take().size(), 1u);
    // The switch back runs even though the key sender failed and its box was shown.
    EXPECT_EQ(inputMethod->switches, (std::vector<std::string>{"inactive", "active"}));
}

}  // namespace
