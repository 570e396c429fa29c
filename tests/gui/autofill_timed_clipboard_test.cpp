// The clipboard with its timed wipe, on a timer of the test's own with a short interval, over a
// clipboard that records and can refuse to open: a copy arms the one wipe, a later copy does not
// postpone it, a wipe that fails stays armed and tries again.
#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "autofill/Unit_Clipbrd.h"
#include "platform/base/Error.h"
#include "tests/support/RecordingClipboard.h"

using namespace tessavo;
using namespace std::chrono_literals;

namespace {

using Calls = std::vector<std::string>;

constexpr int kPatienceMilliseconds = 30000;

class TimedClipboardWipe : public ::testing::Test {
protected:
    // The timer's owner runs the wipe when it fires, as the main window does; a wipe that fails
    // is counted where the window shows its error.
    void wipeAfter(std::chrono::milliseconds interval) {
        clipboard.emplace(timer, interval);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            try {
                clipboard->wipeWhenDue();
            } catch (const Error&) {
                ++failedWipes;
            }
        });
    }

    test::ScopedRecordingClipboard system;
    QTimer timer;
    std::optional<autofill::TimedClipboard> clipboard;
    int failedWipes = 0;
};

TEST_F(TimedClipboardWipe, WaitsAMinuteUnlessToldOtherwise) {
    clipboard.emplace(timer);
    EXPECT_EQ(timer.interval(), 60000);
    EXPECT_FALSE(clipboard->wipePending());
}

TEST_F(TimedClipboardWipe, ACopyArmsTheWipeWhichEmptiesTheClipboardAndDisarms) {
    wipeAfter(100ms);
    clipboard->copy(QStringLiteral("s3cret"), true);
    EXPECT_EQ(system->text, QStringLiteral("s3cret"));
    EXPECT_TRUE(system->secret);
    EXPECT_TRUE(clipboard->wipePending());

    ASSERT_TRUE(QTest::qWaitFor([&] { return !clipboard->wipePending(); }, kPatienceMilliseconds));
    EXPECT_EQ(system->calls, (Calls{"text s3cret (secret)", "open", "empty", "close"}));
    EXPECT_TRUE(system->text.isEmpty());

    clipboard->copy(QStringLiteral("https://example.org"), false);  // idle again: a new wipe
    EXPECT_FALSE(system->secret);
    EXPECT_TRUE(clipboard->wipePending());
}

// A later copy changes what the wipe empties, not when: the time left keeps running down from
// the first copy.
TEST_F(TimedClipboardWipe, ALaterCopyDoesNotPostponeThePendingWipe) {
    wipeAfter(60s);
    clipboard->copy(QStringLiteral("alice"), true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return timer.remainingTime() < 59000; }, kPatienceMilliseconds));

    clipboard->copy(QStringLiteral("s3cret"), true);

    EXPECT_EQ(system->text, QStringLiteral("s3cret"));
    EXPECT_TRUE(clipboard->wipePending());
    EXPECT_LT(timer.remainingTime(), 59000);
}

TEST_F(TimedClipboardWipe, AWipeThatCannotOpenTheClipboardStaysArmedAndTriesAgain) {
    wipeAfter(50ms);
    clipboard->copy(QStringLiteral("s3cret"), true);
    system->refuseOpen = true;

    ASSERT_TRUE(QTest::qWaitFor([&] { return failedWipes >= 2; }, kPatienceMilliseconds));
    EXPECT_TRUE(clipboard->wipePending());
    EXPECT_EQ(system->text, QStringLiteral("s3cret"));

    system->refuseOpen = false;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !clipboard->wipePending(); }, kPatienceMilliseconds));
    EXPECT_TRUE(system->text.isEmpty());
}

}  // namespace
