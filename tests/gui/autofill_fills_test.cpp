// Every fill of the table, asked for by its name as `tessavo --fill NAME` asks after a login, in
// both typing modes: each text of the record chosen in the grid through the key language or the
// clipboard, each key as the key it is. The keyboard and the clipboard record instead of reaching
// the system.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <ostream>
#include <string>
#include <vector>

#include "app/Unit1.h"
#include "autofill/Fills.h"
#include "autofill/Hotkeys.h"
#include "platform/desktop/Guard.h"
#include "tests/support/AccountPage.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/RecordingClipboard.h"
#include "tests/support/RecordingHotkeys.h"
#include "tests/support/RecordingInputMethod.h"
#include "tests/support/RecordingKeyboard.h"

using namespace tessavo;

namespace {

const char* const kPaste = "sleep 800 ungrab modifiers 2000 begin Ctrl↓ V↓ sleep 300 V↑ Ctrl↑ end";

struct FillCase {
    const char* name;
    std::string typed;                // keystroke mode, as the keys read
    std::vector<std::string> copies;  // paste mode, in order
    std::string pasteTimeline;        // paste mode
};

void PrintTo(const FillCase& c, std::ostream* out) { *out << c.name; }

const QString kChooseFirst = QStringLiteral("请先选择一组帐号,才能自动输入账户密码.!");

class Fills : public test::AccountPage, public ::testing::WithParamInterface<FillCase> {
protected:
    void SetUp() override {
        AccountPage::SetUp();
        hotkeys->timeline = &keyboard->timeline;  // the hotkey's grab let go of shows among the keys
        logIn();
        chooseRecord(QStringLiteral("alice"), QStringLiteral("Pw-9 x"));
    }

    bool fill() { return autofill::FillNamed(QString::fromLatin1(GetParam().name)); }

    test::ScopedRecordingKeyboard keyboard;
    test::ScopedRecordingHotkeys hotkeys;
    test::ScopedRecordingClipboard clipboard;
    test::ScopedRecordingInputMethod inputMethod;
};

TEST_P(Fills, KeystrokeModeTypesTheTextsAndPressesTheKeys) {
    main().RadioButton_IntoPass2->click();
    ASSERT_TRUE(fill());

    EXPECT_EQ(keyboard->typedText(), GetParam().typed);
    EXPECT_TRUE(keyboard->keysDown().empty());
    EXPECT_EQ(keyboard->eventsOutsideTyping, 0);
    EXPECT_TRUE(clipboard->calls.empty());
    EXPECT_TRUE(dialogs->take().empty());
}

// The paste copies through the clipboard's own timed wipe: no copy button is clicked (nor its
// field's text selected), and the one wipe is armed all the same.
TEST_P(Fills, PasteModePastesEachTextWithTheKeysBetween) {
    main().RadioButton_IntoPass1->click();
    QSignalSpy accountCopies(main().ButtonCopyZhangHao, &QPushButton::clicked);
    QSignalSpy passwordCopies(main().ButtonCopyEdit_MiMa, &QPushButton::clicked);
    ASSERT_TRUE(fill());

    EXPECT_EQ(clipboard->calls, GetParam().copies);
    EXPECT_EQ(keyboard->timelineText(), GetParam().pasteTimeline);
    EXPECT_TRUE(keyboard->keysDown().empty());
    EXPECT_TRUE(main().Timer_ClearClipbrd->isActive());
    EXPECT_EQ(accountCopies.count() + passwordCopies.count(), 0);
    EXPECT_FALSE(main().Edit_ZhangHao->hasSelectedText());
    EXPECT_TRUE(dialogs->take().empty());

    QMetaObject::invokeMethod(main().Timer_ClearClipbrd, "timeout");  // the 60 seconds are up
    EXPECT_TRUE(clipboard->text.isEmpty());
    EXPECT_FALSE(main().Timer_ClearClipbrd->isActive());
}

// What the user typed into the account field after the choice is what a fill types.
TEST_P(Fills, TheAccountFieldEditedByHandIsWhatIsFilled) {
    main().RadioButton_IntoPass2->click();
    QLineEdit* account = main().Edit_ZhangHao;
    account->setFocus();
    account->end(false);
    QTest::keyClicks(account, QStringLiteral("2"));
    ASSERT_EQ(account->text(), QStringLiteral("alice2"));

    ASSERT_TRUE(fill());

    std::string typed = GetParam().typed;
    if (const std::size_t at = typed.find("alice"); at != std::string::npos) typed.insert(at + 5, "2");
    EXPECT_EQ(keyboard->typedText(), typed);
}

// The editor reset (after a refresh, a category's choice, an add, a change, a delete) leaves no
// record to fill, also once an account name is typed into the emptied field; a row's click
// chooses one again.
TEST_P(Fills, ThePageResetLeavesNoRecordToFill) {
    main().RadioButton_IntoPass2->click();
    platform::trigger(main().Button_ClearAllEdit);
    ASSERT_TRUE(fill());
    EXPECT_EQ(dialogs->takeTexts(), std::vector<QString>{kChooseFirst});

    QTest::keyClicks(main().Edit_ZhangHao, QStringLiteral("alice"));
    ASSERT_TRUE(fill());
    EXPECT_EQ(dialogs->takeTexts(), std::vector<QString>{kChooseFirst});
    EXPECT_EQ(keyboard->timelineText(), "");
    EXPECT_TRUE(clipboard->calls.empty());
    EXPECT_FALSE(main().Timer_ClearClipbrd->isActive());

    clickRow(0);
    ASSERT_TRUE(fill());
    EXPECT_EQ(keyboard->typedText(), GetParam().typed);
    EXPECT_TRUE(dialogs->take().empty());
}

TEST_P(Fills, ARefreshOfTheListingLeavesNoRecordToFill) {
    platform::trigger(main().Button_Refresh);
    ASSERT_TRUE(fill());
    EXPECT_EQ(dialogs->takeTexts(), std::vector<QString>{kChooseFirst});
    EXPECT_EQ(keyboard->timelineText(), "");
}

INSTANTIATE_TEST_SUITE_P(EveryFill, Fills,
                         ::testing::Values(FillCase{"account", "alice", {"text alice (secret)"}, kPaste},
                                           FillCase{"password", "Pw-9 x", {"text Pw-9 x (secret)"}, kPaste},
                                           FillCase{"login",
                                                    "alice<Tab>Pw-9 x<Enter>",
                                                    {"text alice (secret)", "text Pw-9 x (secret)"},
                                                    std::string(kPaste) +
                                                        " ungrab modifiers 2000 begin Tab↓ Tab↑ end " + kPaste +
                                                        " ungrab modifiers 2000 begin Enter↓ Enter↑ end"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FillTable, EveryFillIsAskedForByItsOwnName) {
    for (std::size_t row = 0; row < autofill::kFills.size(); ++row)
        EXPECT_EQ(autofill::fillNamed(QString::fromLatin1(autofill::kFills[row].name)), row) << row;
    EXPECT_EQ(autofill::fillNamed(u"nothing"), autofill::kFills.size());
}

TEST_F(Fills, ANameNoFillHasFillsNothing) {
    EXPECT_FALSE(autofill::FillNamed(u"nothing"));
    EXPECT_EQ(keyboard->timelineText(), "");
}

}  // namespace
