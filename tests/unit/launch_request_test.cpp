// The command line: a fill request is read strictly, anything else starts the program as before.
#include <gtest/gtest.h>

#include <QStringList>

#include "app/LaunchRequest.h"
#include "autofill/Fills.h"
#include "tests/support/QtPrinters.h"

namespace tessavo::app {
namespace {

// One command line and the Launch that launchOf must give for it; Launch is compared with ==, so
// both the kind and the fill name count.
struct LaunchCase {
    QStringList arguments;
    Launch launch;
};

// Program and BadUsage carry no fill name; only a Fill launch names one.
const Launch kProgram{Launch::Kind::Program, {}};
const Launch kBadUsage{Launch::Kind::BadUsage, {}};
// Builds the expected Fill launch for a name given as Latin-1 text.
Launch fill(const char* name) { return {Launch::Kind::Fill, QString::fromLatin1(name)}; }

// Arguments without --fill, such as -style, give a normal start; once --fill appears, the whole
// line must be that one option with one known lower-case name, given as the next argument or after
// =, or it is BadUsage.
TEST(LaunchRequest, TheCommandLineTellsWhatToDo) {
    const Launch Program = kProgram;
    const Launch BadUsage = kBadUsage;
    const LaunchCase cases[] = {
        {{}, Program},
        {{"-style", "fusion"}, Program},  // ignored, as ever
        {{"--fill", "account"}, fill("account")},
        {{"--fill", "password"}, fill("password")},
        {{"--fill", "login"}, fill("login")},
        {{"--fill=password"}, fill("password")},
        {{"--fill=account"}, fill("account")},
        {{"--fill=login"}, fill("login")},
        {{"--fill"}, BadUsage},
        {{"--fill", "foo"}, BadUsage},
        {{"--fill", ""}, BadUsage},
        {{"--fill", "Password"}, BadUsage},
        {{"--fill", "password", "account"}, BadUsage},
        {{"--fill", "password", "--fill", "password"}, BadUsage},
        {{"password", "--fill"}, BadUsage},
        {{"-x", "--fill", "password"}, BadUsage},
        {{"--fill="}, BadUsage},
        {{"--fill=password", "x"}, BadUsage},
        {{"--fill=password=account"}, BadUsage},
    };
    for (const LaunchCase& c : cases) {
        EXPECT_EQ(launchOf(c.arguments), c.launch) << c.arguments.join(u' ').toStdString();
    }
}

// Walks every row of autofill::kFills, so a row added to the table must also be accepted by
// launchOf, map to the same InstanceCommand and appear in the usage text as --fill, its name and a
// space.
TEST(LaunchRequest, EveryFillOfTheTableIsAskedForByItsName) {
    for (const autofill::Fill& row : autofill::kFills) {
        const Launch launch = launchOf({QStringLiteral("--fill"), QLatin1StringView(row.name)});
        ASSERT_EQ(launch.kind, Launch::Kind::Fill) << row.name;
        EXPECT_EQ(fillCommandOf(launch), platform::InstanceCommand::fill(row.name));
        EXPECT_TRUE(usageText().contains(QStringLiteral("--fill %1 ").arg(QLatin1StringView(row.name)))) << row.name;
    }
    // fillCommandOf gives a command only for a Fill launch.
    EXPECT_FALSE(fillCommandOf(kProgram).has_value());
    EXPECT_FALSE(fillCommandOf(kBadUsage).has_value());
}

// The usage text is matched literally, including the spacing after login and the exact first line
// with its newline.
TEST(LaunchRequest, TheUsageSaysWhatEachFillTypes) {
    EXPECT_TRUE(usageText().contains(
        QStringLiteral("--fill login      让正在运行的 Tessavo个人版 向当前窗口自动输入帐号、Tab、密码、回车")))
        << usageText().toStdString();
    EXPECT_TRUE(usageText().startsWith(QStringLiteral("用法: tessavo [--fill account|password|login]\n")));
}

}  // namespace
}  // namespace tessavo::app
