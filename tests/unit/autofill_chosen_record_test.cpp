// The record the fills read: what a choice, an edit of the account field and the page reset leave
// for a fill.
#include <gtest/gtest.h>

#include <QString>
#include <functional>
#include <string>

#include "autofill/ChosenRecord.h"

using namespace tessavo;

namespace {

struct RecordCase {
    std::string name;
    std::function<void(autofill::ChosenRecord&)> steps;
    QString account;
    QString password;
    bool chosen;
};

class ChosenRecordAfter : public ::testing::TestWithParam<RecordCase> {};

TEST_P(ChosenRecordAfter, HoldsWhatAFillReads) {
    autofill::ChosenRecord record;
    GetParam().steps(record);
    EXPECT_EQ(record.account(), GetParam().account);
    EXPECT_EQ(record.password(), GetParam().password);
    EXPECT_EQ(record.text(autofill::RecordText::Account), GetParam().account);
    EXPECT_EQ(record.text(autofill::RecordText::Password), GetParam().password);
    EXPECT_EQ(record.chosen(), GetParam().chosen);
}

const QString kAlice = QStringLiteral("alice");
const QString kSecret = QStringLiteral("s3cret 中");

INSTANTIATE_TEST_SUITE_P(
    Steps, ChosenRecordAfter,
    ::testing::Values(
        RecordCase{"NothingChosen", [](autofill::ChosenRecord&) {}, {}, {}, false},
        RecordCase{"ARowChosen", [](autofill::ChosenRecord& r) { r.choose(kAlice, kSecret); }, kAlice, kSecret, true},
        RecordCase{"AnotherRowChosen",
                   [](autofill::ChosenRecord& r) {
                       r.choose(kAlice, kSecret);
                       r.choose(QStringLiteral("bob"), QStringLiteral("pw"));
                   },
                   QStringLiteral("bob"), QStringLiteral("pw"), true},
        // A record without a password cannot have its account filled either.
        RecordCase{"ARowWithoutPassword", [](autofill::ChosenRecord& r) { r.choose(kAlice, {}); }, kAlice, {}, false},
        RecordCase{"ARowWithoutAccount", [](autofill::ChosenRecord& r) { r.choose({}, kSecret); }, {}, kSecret, false},
        RecordCase{"TheAccountEditedByHand",
                   [](autofill::ChosenRecord& r) {
                       r.choose(kAlice, kSecret);
                       r.setAccount(QStringLiteral("alice2"));
                   },
                   QStringLiteral("alice2"), kSecret, true},
        RecordCase{"TheAccountEmptiedByHand",
                   [](autofill::ChosenRecord& r) {
                       r.choose(kAlice, kSecret);
                       r.setAccount({});
                   },
                   {},
                   kSecret,
                   false},
        RecordCase{"ThePageReset",
                   [](autofill::ChosenRecord& r) {
                       r.choose(kAlice, kSecret);
                       r.clear();
                   },
                   {},
                   {},
                   false},
        // An account typed into the emptied field after the reset finds no password to go with it.
        RecordCase{"AnAccountTypedAfterTheReset",
                   [](autofill::ChosenRecord& r) {
                       r.choose(kAlice, kSecret);
                       r.clear();
                       r.setAccount(kAlice);
                   },
                   kAlice,
                   {},
                   false}),
    [](const auto& info) { return info.param.name; });

// The record's texts are its own: wiping them on a change never reaches a copy the caller holds
// (the editor's field keeps what it shows).
TEST(ChosenRecord, WipingItsTextsLeavesTheCallersCopies) {
    QString account = QStringLiteral("alice");
    QString password = QStringLiteral("s3cret");
    {
        autofill::ChosenRecord record;
        record.choose(account, password);
        record.setAccount(QStringLiteral("bob"));
        record.clear();
    }
    EXPECT_EQ(account, QStringLiteral("alice"));
    EXPECT_EQ(password, QStringLiteral("s3cret"));
}

}  // namespace
