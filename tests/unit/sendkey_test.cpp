// The key language over the recording US keyboard: the exact events of each text, what a US
// keyboard would type from them, the messages, the result, and the errors.
#include <gtest/gtest.h>
#include <optional>

#include <QString>
#include <string>
#include <vector>

#include "autofill/Unit_SendKey.h"
#include "platform/base/Error.h"
#include "tests/support/RecordingKeyboard.h"
#include "tests/support/ScriptedDialogs.h"

namespace tessavo {
namespace {

using namespace std::string_literals;

// kNoKey is the message expected for a character or name without a key, and kNoClose the one for a
// brace left open.
const std::string kNoKey = "程序不支持（中文、全角等非ASCII码字符的密码）自动输入.";
const std::string kNoClose = "No Close";

// Converts UTF-16 to UTF-8 through QString, for comparisons and readable failure output.
std::string utf8(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())).toStdString();
}

// One case: the text, the expected event text, what a US keyboard would type from those events,
// the messages shown in order, and the result, true with no messages unless given.
struct SendCase {
    std::u16string text;
    std::string events;
    std::string typed;
    std::vector<std::string> messages = {};
    bool result = true;
};

// Makes gtest print a case as its quoted text rather than as raw bytes.
void PrintTo(const SendCase& c, std::ostream* out) { *out << '"' << utf8(c.text) << '"'; }

class SendKeyTest : public ::testing::Test {
protected:
    // Takes and clears the dialog texts shown so far, as UTF-8.
    std::vector<std::string> takeMessages() {
        std::vector<std::string> texts;
        for (const QString& text : dialogs->takeTexts()) texts.push_back(text.toStdString());
        return texts;
    }

    test::ScopedRecordingKeyboard keyboard;
    test::ScopedScriptedDialogs dialogs;
};

class SendKeyLanguageTest : public SendKeyTest, public ::testing::WithParamInterface<SendCase> {};

TEST_P(SendKeyLanguageTest, SendsExactlyTheseEvents) {
    // Every case runs with wait set and must end with no key still held, which also covers open
    // braces and groups left open.
    const SendCase& c = GetParam();
    EXPECT_EQ(autofill::SendKeyString(c.text, true), c.result);
    EXPECT_EQ(keyboard->eventText(), c.events);
    EXPECT_EQ(keyboard->typedText(), c.typed);
    EXPECT_EQ(takeMessages(), c.messages);
    EXPECT_TRUE(keyboard->keysDown().empty()) << "a key stays held after the call";
}

// Capitals and shifted symbols get their own Shift, } is Shift with the key shown as xDD, and a
// NUL ends the text, so ab\0cd types only ab.
INSTANTIATE_TEST_SUITE_P(PlainCharacters, SendKeyLanguageTest,
                         ::testing::Values(SendCase{u"abc", "A↓ A↑ B↓ B↑ C↓ C↑", "abc"},
                                           SendCase{u"A", "Shift↓ A↓ A↑ Shift↑", "A"},
                                           SendCase{u"a}b", "A↓ A↑ Shift↓ xDD↓ xDD↑ Shift↑ B↓ B↑", "a}b"},
                                           SendCase{u"1 ;", "1↓ 1↑ Space↓ Space↑ xBA↓ xBA↑", "1 ;"},
                                           SendCase{u"ab\0cd"s, "A↓ A↑ B↓ B↑", "ab"}));

// +, ^ and % hold Shift, Ctrl or Alt for the next key only, and ~ is Enter; the typed text shows a
// chord as <Mods+Key>.
INSTANTIATE_TEST_SUITE_P(
    Modifiers, SendKeyLanguageTest,
    ::testing::Values(SendCase{u"+abc", "Shift↓ A↓ A↑ Shift↑ B↓ B↑ C↓ C↑", "Abc"},
                      SendCase{u"^c", "Ctrl↓ C↓ C↑ Ctrl↑", "<Ctrl+C>"}, SendCase{u"%f", "Alt↓ F↓ F↑ Alt↑", "<Alt+F>"},
                      SendCase{u"a+b%c", "A↓ A↑ Shift↓ B↓ B↑ Shift↑ Alt↓ C↓ C↑ Alt↑", "aB<Alt+C>"},
                      // Released in the order they went down, not in reverse.
                      SendCase{u"+^%a", "Shift↓ Ctrl↓ Alt↓ A↓ A↑ Shift↑ Ctrl↑ Alt↑", "<Ctrl+Alt+Shift+A>"},
                      // The capital's own Shift comes and goes inside the held one.
                      SendCase{u"+A", "Shift↓ Shift↓ A↓ A↑ Shift↑ Shift↑", "A"},
                      SendCase{u"^A", "Ctrl↓ Shift↓ A↓ A↑ Shift↑ Ctrl↑", "<Ctrl+Shift+A>"},
                      SendCase{u"+~", "Shift↓ Enter↓ Enter↑ Shift↑", "<Shift+Enter>"},
                      SendCase{u"a~", "A↓ A↑ Enter↓ Enter↑", "a<Enter>"}));

// A modifier before ( is held for the whole group until its ), or until the text ends.
INSTANTIATE_TEST_SUITE_P(Groups, SendKeyLanguageTest,
                         ::testing::Values(SendCase{u"+(abc)", "Shift↓ A↓ A↑ B↓ B↑ C↓ C↑ Shift↑", "ABC"},
                                           SendCase{u"+(Ab)", "Shift↓ Shift↓ A↓ A↑ Shift↑ B↓ B↑ Shift↑", "Ab"},
                                           SendCase{u"p(a)ss", "P↓ P↑ A↓ A↑ S↓ S↑ S↓ S↑", "pass"},
                                           SendCase{u"(+a)b", "Shift↓ A↓ A↑ Shift↑ B↓ B↑", "Ab"},
                                           // Groups do not nest: the first ")" ends the group.
                                           SendCase{u"+((a)b)", "Shift↓ A↓ A↑ Shift↑ B↓ B↑", "Ab"},
                                           SendCase{u"^(+ab)", "Ctrl↓ Shift↓ A↓ A↑ B↓ B↑ Shift↑ Ctrl↑",
                                                    "<Ctrl+Shift+A><Ctrl+Shift+B>"},
                                           // A group left open does not leave Shift held after the call.
                                           SendCase{u"+(ab", "Shift↓ A↓ A↑ B↓ B↑ Shift↑", "AB"}));

// Names match in any case; a count after a space repeats the key and 0 sends nothing, while * in
// the event text goes only with the keys listed as extended, Left and Del.
INSTANTIATE_TEST_SUITE_P(
    NamedKeys, SendKeyLanguageTest,
    ::testing::Values(SendCase{u"{ENTER}", "Enter↓ Enter↑", "<Enter>"},
                      SendCase{u"{enter}", "Enter↓ Enter↑", "<Enter>"},
                      SendCase{u"{Enter}", "Enter↓ Enter↑", "<Enter>"},
                      SendCase{u"{TAB 3}", "Tab↓ Tab↑ Tab↓ Tab↑ Tab↓ Tab↑", "<Tab><Tab><Tab>"},
                      SendCase{u"{LEFT 0}", "", ""},
                      SendCase{u"{LEFT 2}", "Left*↓ Left*↑ Left*↓ Left*↑", "<Left><Left>"},
                      SendCase{u"{BS}", "Back↓ Back↑", "<Back>"}, SendCase{u"{BKSP}", "Back↓ Back↑", "<Back>"},
                      SendCase{u"{BACKSPACE}", "Back↓ Back↑", "<Back>"}, SendCase{u"{DEL}", "Del*↓ Del*↑", "<Del>"},
                      SendCase{u"{DELETE}", "Del*↓ Del*↑", "<Del>"},
                      SendCase{u"+{TAB 2}", "Shift↓ Tab↓ Tab↑ Tab↓ Tab↑ Shift↑", "<Shift+Tab><Shift+Tab>"},
                      SendCase{u"{ESC}x", "Esc↓ Esc↑ X↓ X↑", "<Esc>x"}));

// A count may start with +, $, 0x or x and may follow more than one space.
INSTANTIATE_TEST_SUITE_P(RepeatCounts, SendKeyLanguageTest,
                         ::testing::Values(SendCase{u"{TAB $2}", "Tab↓ Tab↑ Tab↓ Tab↑", "<Tab><Tab>"},
                                           SendCase{u"{TAB 0x2}", "Tab↓ Tab↑ Tab↓ Tab↑", "<Tab><Tab>"},
                                           SendCase{u"{TAB x2}", "Tab↓ Tab↑ Tab↓ Tab↑", "<Tab><Tab>"},
                                           SendCase{u"{TAB +2}", "Tab↓ Tab↑ Tab↓ Tab↑", "<Tab><Tab>"},
                                           SendCase{u"{TAB  2}", "Tab↓ Tab↑ Tab↓ Tab↑", "<Tab><Tab>"},
                                           // Only the low 16 bits count: 65 538 is 2.
                                           SendCase{u"{TAB 65538}", "Tab↓ Tab↑ Tab↓ Tab↑", "<Tab><Tab>"},
                                           // The name keeps 20 bytes: "ENTER 00000000000000" repeats 0 times.
                                           SendCase{u"{ENTER 00000000000000003}", "", ""},
                                           SendCase{u"{a 3}", "Shift↓ A↓ A↑ A↓ A↑ A↓ A↑ Shift↑", "AAA"}));

// A single braced character is typed as itself, which is how the key language's signs +, ^, %, ~,
// ( and ) get typed; a braced letter is upper-cased, so {a} gives A.
INSTANTIATE_TEST_SUITE_P(
    BracedCharacters, SendKeyLanguageTest,
    ::testing::Values(SendCase{u"{a}", "Shift↓ A↓ A↑ Shift↑", "A"}, SendCase{u"{1}", "1↓ 1↑", "1"},
                      SendCase{u"{+}", "Shift↓ xBB↓ xBB↑ Shift↑", "+"}, SendCase{u"{^}", "Shift↓ 6↓ 6↑ Shift↑", "^"},
                      SendCase{u"{%}", "Shift↓ 5↓ 5↑ Shift↑", "%"}, SendCase{u"{~}", "Shift↓ xC0↓ xC0↑ Shift↑", "~"},
                      SendCase{u"{(}", "Shift↓ 9↓ 9↑ Shift↑", "("}, SendCase{u"{)}", "Shift↓ 0↓ 0↑ Shift↑", ")"}));

// A { right after the opening brace is the character { and the next character is skipped, as {{x
// shows; with a } after the closing brace, as in {ENTER}}, only } is typed.
INSTANTIATE_TEST_SUITE_P(Braces, SendKeyLanguageTest,
                         ::testing::Values(SendCase{u"{{}", "Shift↓ xDB↓ xDB↑ Shift↑", "{"},
                                           SendCase{u"{}}", "Shift↓ xDD↓ xDD↑ Shift↑", "}"},
                                           SendCase{u"{{x", "Shift↓ xDB↓ xDB↑ Shift↑", "{"},
                                           SendCase{u"{{}a", "Shift↓ xDB↓ xDB↑ Shift↑ A↓ A↑", "{a"},
                                           SendCase{u"{ENTER}}", "Shift↓ xDD↓ xDD↑ Shift↑", "}"},
                                           // The right brace comes before the count is read.
                                           SendCase{u"{ENTER x}}", "Shift↓ xDD↓ xDD↑ Shift↑", "}"},
                                           SendCase{u"^{{}", "Ctrl↓ Shift↓ xDB↓ xDB↑ Shift↑ Ctrl↑", "<Ctrl+Shift+xDB>"},
                                           SendCase{u"{{", "Shift↓ xDB↓ xDB↑ Shift↑", "{"}));

// With no closing brace the call shows No Close once, returns false and types nothing from the
// brace on, such as ~b; keys before it still go, and held modifiers are released.
INSTANTIATE_TEST_SUITE_P(UnclosedBraces, SendKeyLanguageTest,
                         ::testing::Values(SendCase{u"{ENTER", "", "", {kNoClose}, false},
                                           SendCase{u"x+{ENTER", "X↓ X↑ Shift↓ Shift↑", "x", {kNoClose}, false},
                                           SendCase{u"{", "", "", {kNoClose}, false},
                                           SendCase{u"a{", "A↓ A↑", "a", {kNoClose}, false},
                                           SendCase{u"{a~b", "", "", {kNoClose}, false},
                                           SendCase{u"+(a{b", "Shift↓ A↓ A↑ Shift↑", "A", {kNoClose}, false}));

// A name not in the table shows one no-key message and types nothing, yet the call returns true;
// INSERT, PAGEUP and F17 are not listed spellings, and {} is an empty name that is reported while
// ab is typed.
INSTANTIATE_TEST_SUITE_P(
    UnknownNames, SendKeyLanguageTest,
    ::testing::Values(SendCase{u"{XYZ}", "", "", {kNoKey}}, SendCase{u"{}ab", "A↓ A↑ B↓ B↑", "ab", {kNoKey}},
                      SendCase{u"{INSERT}", "", "", {kNoKey}}, SendCase{u"{PAGEUP}", "", "", {kNoKey}},
                      SendCase{u"{PAGEDOWN}", "", "", {kNoKey}}, SendCase{u"{SPACE}", "", "", {kNoKey}},
                      SendCase{u"{SHIFT}", "", "", {kNoKey}}, SendCase{u"{DE}", "", "", {kNoKey}},
                      SendCase{u"{DELETEX}", "", "", {kNoKey}}, SendCase{u"{F17}", "", "", {kNoKey}},
                      SendCase{u"{ABCDEFGHIJKLMNOPQRSTU}", "", "", {kNoKey}},
                      // Longer than 20 bytes: cut to "BACKSPACEBACKSPACEBA".
                      SendCase{u"{BACKSPACEBACKSPACEBACKSPACE}", "", "", {kNoKey}}, SendCase{u"{中}", "", "", {kNoKey}},
                      // No key for the name: the held Shift waits for the next key.
                      SendCase{u"+{XYZ}a", "Shift↓ A↓ A↑ Shift↑", "A", {kNoKey}}));

// Each character without a US key is reported and skipped; the emoji is two UTF-16 units and gives
// two messages.
INSTANTIATE_TEST_SUITE_P(CharactersWithoutKey, SendKeyLanguageTest,
                         ::testing::Values(SendCase{u"中a", "A↓ A↑", "a", {kNoKey}}, SendCase{u"é", "", "", {kNoKey}},
                                           SendCase{u"😀", "", "", {kNoKey, kNoKey}},
                                           SendCase{u"+中a", "Shift↓ A↓ A↑ Shift↑", "A", {kNoKey}},
                                           // A one-character braced name without a key: skipped silently.
                                           SendCase{u"{\u0001}", "", ""}));

// An empty text, or one that starts with NUL, sends nothing, shows nothing and returns false.
INSTANTIATE_TEST_SUITE_P(EmptyTexts, SendKeyLanguageTest,
                         ::testing::Values(SendCase{u"", "", "", {}, false}, SendCase{u"\0abc"s, "", "", {}, false}));

TEST_F(SendKeyTest, MessagesComeInTheSendKeysBox) {
    // Both messages of this text, for 中 and for the open brace, must use the SendKeys title, no
    // icon and only an OK button.
    autofill::SendKeyString(u"中{ENTER", true);
    const std::vector<platform::Dialogs::Box> boxes = dialogs->take();
    ASSERT_EQ(boxes.size(), 2u);
    for (const auto& box : boxes) {
        EXPECT_EQ(box.title, QStringLiteral("SendKeys"));
        EXPECT_EQ(box.icon, platform::Dialogs::Icon::None);
        EXPECT_EQ(box.buttons, platform::Dialogs::Buttons::Ok);
    }
}

// Passing a QString types the same as the UTF-16 text with the same characters.
TEST_F(SendKeyTest, QtTextIsTypedLikeTheSameUtf16Text) {
    EXPECT_TRUE(autofill::SendKeyString(QStringLiteral("+(ab)c{TAB}"), true));
    EXPECT_EQ(keyboard->typedText(), "ABc<Tab>");
}

// A text whose count is not an integer, the events expected before the error, and the error's
// text.
struct BadCountCase {
    std::u16string text;
    std::string eventsBefore;
    std::string error;
};

void PrintTo(const BadCountCase& c, std::ostream* out) { *out << '"' << utf8(c.text) << '"'; }

class SendKeyBadCountTest : public SendKeyTest, public ::testing::WithParamInterface<BadCountCase> {};

// The Error thrown ends the call: events sent before the bad count stay, every held key is
// released, and no message box is shown.
TEST_P(SendKeyBadCountTest, EndsTheCallWithTheIntegerError) {
    const BadCountCase& c = GetParam();
    try {
        autofill::SendKeyString(c.text, true);
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(std::string(error.what()), c.error);
    }
    EXPECT_EQ(keyboard->eventText(), c.eventsBefore);
    EXPECT_TRUE(keyboard->keysDown().empty()) << "a key stays held after the error";
    EXPECT_TRUE(takeMessages().empty());
}

// The count is all the text after the first space, so {XYZ 1 2} reports 1 2, and an empty count,
// as in {ENTER }, is an error, not a count of one.
INSTANTIATE_TEST_SUITE_P(
    Cases, SendKeyBadCountTest,
    // The count text is shown as collected, a to z upper-cased.
    ::testing::Values(BadCountCase{u"{ENTER x}", "", "'X' is not a valid integer value"},
                      BadCountCase{u"{ENTER }", "", "'' is not a valid integer value"},
                      BadCountCase{u"{ }", "", "'' is not a valid integer value"},
                      BadCountCase{u"+{ENTER x}", "Shift↓ Shift↑", "'X' is not a valid integer value"},
                      BadCountCase{u"a{TAB 1x}b", "A↓ A↑", "'1X' is not a valid integer value"},
                      BadCountCase{u"{ENTER 中}", "", "'中' is not a valid integer value"},
                      // The name is looked up only after the count: an unknown name gives no message.
                      BadCountCase{u"{XYZ 1 2}", "", "'1 2' is not a valid integer value"},
                      BadCountCase{u"+(a{TAB y}b)", "Shift↓ A↓ A↑ Shift↑", "'Y' is not a valid integer value"}));

// What a text types, looked at before any key goes out: the characters asked keys for, never the
// key language's signs or named keys, with nothing sent and nothing shown, even for a text the
// typing itself would report.
TEST_F(SendKeyTest, TheCharactersTypedAreReadWithoutAKeyOrAMessage) {
    // Modifiers, parentheses, ~ and named keys give no characters while braced single characters
    // do; reading stops at an open brace or a bad count, so ab{TAB x}cd gives only ab.
    struct Case {
        std::u16string text;
        std::u16string characters;
    };
    for (const Case& c : {Case{u"abc", u"abc"}, Case{u"+a^b%(cd)~", u"abcd"}, Case{u"x{TAB 3}y{ENTER}", u"xy"},
                          Case{u"{{}{}}{+}", u"{}+"}, Case{u"é中{XYZ}€", u"é中€"}, Case{u"ab{TAB x}cd", u"ab"},
                          Case{u"ab{cd", u"ab"}}) {
        SCOPED_TRACE(utf8(c.text));
        EXPECT_EQ(utf8(autofill::CharactersTyped(c.text)), utf8(c.characters));
    }
    // Checked after all the cases, so no case may have sent an event or shown a message.
    EXPECT_EQ(keyboard->eventText(), "");
    EXPECT_TRUE(takeMessages().empty());
}

// Where the desktop's layout lacks a character, a text the key language reads as characters only
// is pasted as what its typing would give; any held key, named key or Enter, or anything the typing
// would tell the user of, makes it no such text.
TEST_F(SendKeyTest, ATextOfCharactersOnlyIsReadAsTheTextItsTypingGives) {
    // A text counts only if every part is a character, bare, braced or with a count; a modifier,
    // group, Enter, named key, unknown name, open brace or bad count gives an empty optional.
    struct Case {
        std::u16string text;
        std::optional<std::u16string> pasted;
    };
    // {é} gives none, since its typing would report a missing key, while a bare é is pasted as it
    // is; {b 0} has a count of zero and drops the b.
    for (const Case& c :
         {Case{u"Pé中x", u"Pé中x"}, Case{u"a{^}b{`}{~}{%}{+}", u"a^b`~%+"}, Case{u"{{}{}}{(}{)}", u"{}()"},
          Case{u"x{a 3}y", u"xAAAy"} /* a braced name is read upper-cased */, Case{u"{é}", {}}, Case{u"+a", {}},
          Case{u"^c", {}}, Case{u"%(ab)", {}}, Case{u"a~", {}}, Case{u"a{TAB}b", {}}, Case{u"{ENTER}", {}},
          Case{u"{NUMLOCK}", {}}, Case{u"a{XYZ}b", {}}, Case{u"ab{cd", {}}, Case{u"ab{TAB x}", {}},
          Case{u"a{b 0}c", u"ac"}}) {
        SCOPED_TRACE(utf8(c.text));
        const std::optional<std::u16string> pasted = autofill::TextTypedAsCharacters(c.text);
        EXPECT_EQ(pasted.has_value(), c.pasted.has_value());
        // Texts are compared only when both sides have one; the has_value check above already
        // fails a mismatch.
        if (pasted && c.pasted) {
            EXPECT_EQ(utf8(*pasted), utf8(*c.pasted));
        }
    }
    EXPECT_EQ(keyboard->eventText(), "");
    EXPECT_TRUE(takeMessages().empty());
}

}  // namespace
}  // namespace tessavo
