// The requests a later start sends the running instance: one line each, read strictly.
#include <gtest/gtest.h>

#include <QByteArray>
#include <utility>

#include "platform/process/InstanceMessages.h"
#include "platform/process/SingleInstance.h"

namespace tessavo::platform {
namespace {

// Each pair is a command and its exact line, checked both ways, so instanceMessage and
// parseInstanceMessage must agree byte for byte on the version prefix, the single spaces and the
// closing newline.
TEST(InstanceMessages, EachRequestIsOneLineAndReadsBack) {
    // The last entry's name has exactly kMaxFillName bytes, the longest that is accepted; one byte
    // more is rejected in the tests below.
    const std::pair<InstanceCommand, QByteArray> requests[] = {
        {InstanceCommand::show(), "tessavo/1 show\n"},
        {InstanceCommand::fill("account"), "tessavo/1 fill account\n"},
        {InstanceCommand::fill("password"), "tessavo/1 fill password\n"},
        // Which fills exist the program knows: the exchange carries any plain word.
        {InstanceCommand::fill("login"), "tessavo/1 fill login\n"},
        {InstanceCommand::fill("note-2"), "tessavo/1 fill note-2\n"},
        {InstanceCommand::fill(QByteArray(kMaxFillName, 'a')),
         "tessavo/1 fill " + QByteArray(kMaxFillName, 'a') + "\n"},
    };
    for (const auto& [command, line] : requests) {
        EXPECT_EQ(instanceMessage(command), line);
        // Parsing the line that was built gives an equal command back; the line is streamed so
        // that a failure shows which request broke.
        EXPECT_EQ(parseInstanceMessage(line), command) << line.toStdString();
    }
}

// Each entry differs from a valid line in one way: a missing or other line end, two lines, a
// doubled or trailing space, case, version, a missing or extra field, a forbidden character, an
// embedded NUL, trailing bytes or too much length.
TEST(InstanceMessages, AnythingElseIsNoRequest) {
    const QByteArray rejected[] = {
        "",
        "\n",
        "tessavo/1 show",                    // no line end
        "tessavo/1 show\r\n",                // another line end
        "tessavo/1 show\ntessavo/1 show\n",  // two requests
        "tessavo/1 show \n",
        "tessavo/1  show\n",
        "tessavo/1 SHOW\n",
        "tessavo/2 show\n",  // a later protocol
        "tessavo/1 fill\n",  // a fill names its field
        "tessavo/1 fill  password\n",
        "tessavo/1 fill password \n",
        "tessavo/1 fill Password\n",
        "tessavo/1 fill account password\n",
        "tessavo/1 fillaccount\n",
        "tessavo/1 fill password\nshow\n",
        "tessavo/1 fill pass/word\n",
        "tessavo/1 fill pass\tword\n",
        "tessavo/1 fill " + QByteArray(kMaxFillName + 1, 'a') + "\n",
        "tessavo/1 fill-password\n",
        "tessavo/1 dance\n",
        QByteArray("tessavo/1 show\0\n", 16),
        QByteArray("tessavo/1 show\n") + QByteArray(100, 'x'),
        QByteArray(200, 'a') + '\n',
    };
    for (const QByteArray& message : rejected) {
        // Only has_value is checked, so any command returned counts as a failure whatever it
        // holds.
        EXPECT_FALSE(parseInstanceMessage(message).has_value()) << message.toStdString();
    }
}

// instanceMessage builds no line for a name that parsing would refuse (empty, with a space,
// upper-case, with a newline, or one byte over kMaxFillName) and returns an empty QByteArray
// instead.
TEST(InstanceMessages, AFillNameThatIsNoPlainWordMakesNoRequest) {
    for (const QByteArray& name :
         {QByteArray(), QByteArray("a b"), QByteArray("A"), QByteArray("x\n"), QByteArray(kMaxFillName + 1, 'a')}) {
        EXPECT_TRUE(instanceMessage(InstanceCommand::fill(name)).isEmpty()) << name.toStdString();
    }
}

// Both paths are the directory, then the name with .lock or .socket added; a directory that does
// not exist still gives them, and the non-ASCII name passes through unchanged.
TEST(InstanceMessages, TheSocketLiesBesideTheLock) {
    const SingleInstance instance(QStringLiteral("Tessavo个人版"), QStringLiteral("/nonexistent/run"));
    EXPECT_EQ(instance.lockFilePath(), QStringLiteral("/nonexistent/run/Tessavo个人版.lock"));
    EXPECT_EQ(instance.socketPath(), QStringLiteral("/nonexistent/run/Tessavo个人版.socket"));
    // With an empty directory there is no socket path at all, not a path relative to the working
    // directory.
    EXPECT_TRUE(SingleInstance(QStringLiteral("x"), QString()).socketPath().isEmpty());
}

}  // namespace
}  // namespace tessavo::platform
