// Every fill of the table, asked for by its name as `tessavo --fill NAME` asks after a login, in
// both typing modes: each text through the key language or the clipboard, each key as the key it
// is. The keyboard and the clipboard record instead of reaching the system.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>
#include <ostream>
#include <string>
#include <vector>

#include "app/Unit1.h"
#include "autofill/Fills.h"
#include "autofill/Hotkeys.h"
#include "tests/support/ProgramFixture.h"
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

class Fills : public test::ProgramFixture, public ::testing::WithParamInterface<FillCase> {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        hotkeys->timeline = &keyboard->timeline;  // the hotkey's grab let go of shows among the keys
        logIn();
        main().Edit_ZhangHao->setText(QStringLiteral("alice"));
        main().Edit_MiMa->setText(QStringLiteral("not-this-field"));
        main().Edit_MiMa_Temp->setText(QStringLiteral("Pw-9 x"));
    }

    test::ScopedRecordingKeyboard keyboard;
    test::ScopedRecordingHotkeys hotkeys;
    test::ScopedRecordingClipboard clipboard;
    test::ScopedRecordingInputMethod inputMethod;
};

TEST_P(Fills, KeystrokeModeTypesTheTextsAndPressesTheKeys) {
    main().RadioButton_IntoPass2->click();
    ASSERT_TRUE(autofill::FillNamed(QString::fromLatin1(GetParam().name)));

    EXPECT_EQ(keyboard->typedText(), GetParam().typed);
    EXPECT_TRUE(keyboard->keysDown().empty());
    EXPECT_EQ(keyboard->eventsOutsideTyping, 0);
    EXPECT_TRUE(clipboard->calls.empty());
    EXPECT_TRUE(dialogs->take().empty());
}

TEST_P(Fills, PasteModePastesEachTextWithTheKeysBetween) {
    main().RadioButton_IntoPass1->click();
    ASSERT_TRUE(autofill::FillNamed(QString::fromLatin1(GetParam().name)));

    EXPECT_EQ(clipboard->calls, GetParam().copies);
    EXPECT_EQ(keyboard->timelineText(), GetParam().pasteTimeline);
    EXPECT_TRUE(keyboard->keysDown().empty());
    EXPECT_TRUE(main().Timer_ClearClipbrd->isActive());
    EXPECT_TRUE(dialogs->take().empty());
}

TEST_P(Fills, WithoutAChosenRecordNothingIsFilledAndTheUserIsTold) {
    main().Edit_MiMa_Temp->clear();
    ASSERT_TRUE(autofill::FillNamed(QString::fromLatin1(GetParam().name)));

    EXPECT_EQ(dialogs->takeTexts(), std::vector<QString>{QStringLiteral("请先选择一组帐号,才能自动输入账户密码.!")});
    EXPECT_EQ(keyboard->timelineText(), "");
    EXPECT_TRUE(clipboard->calls.empty());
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
